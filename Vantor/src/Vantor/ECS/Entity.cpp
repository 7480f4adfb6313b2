/*
 * Implements the owning Entity handle over the global g_ECSManager. Constructing a handle from a
 * name creates an entity with a Transform and a Meta, and moving hands the id over. Copy
 * assignment builds a new entity and copies its records type by type, and Release destroys the
 * owned entity.
 */
#include "Vantor/ECS/Entity.h"

#include <utility>

#include "Vantor/Assert.h"
#include "Vantor/ECS/Components/ComponentList.h"
#include "Vantor/Log.h"

namespace Vantor::ECS
{
    namespace
    {
        // Adds the source's T record to the target only when the source has one, so types the
        // source lacks are skipped.
        template <typename T>
        void CopyIfPresent(ComponentManager& components, EntityID source, EntityID target)
        {
            if (const T* record = components.GetComponent<T>(source))
                g_ECSManager->AddComponent<T>(target, *record);
        }
    }

    Entity::Entity() = default;

    Entity::Entity(std::string name) : Name(std::move(name))
    {
        ID = g_ECSManager->CreateEntity();
        if (ID == NULL_ENTITY)
        {
            VANTOR_CORE_WARN("Entity::Entity - Unable to create entity {0}: the world is full", Name);
            return;
        }
        AddComponent<Transform>(Transform{});
        AddComponent<Meta>(Meta{});
    }

    // The moved-from handle ends with NULL_ENTITY, so its destructor's Release destroys nothing.
    Entity::Entity(Entity&& other) noexcept
        : ID(std::exchange(other.ID, NULL_ENTITY)), Name(std::exchange(other.Name, "undefined"))
    {
    }

    Entity& Entity::operator=(Entity&& other) noexcept
    {
        if (this == &other)
            return *this;
        Release();
        ID = std::exchange(other.ID, NULL_ENTITY);
        Name = std::exchange(other.Name, "undefined");
        // The editor fields go back to their defaults instead of being taken from the other
        // handle.
        EditorValue = -1;
        Expanded = true;
        EditorFlag = false;
        return *this;
    }

    Entity& Entity::operator=(const Entity& source)
    {
        if (this == &source)
            return *this;

        // A handle that already owns an entity lets it go first; adding a second
        // Meta to it would be refused by the component array.
        Release();

        EntityID copy = g_ECSManager->CreateEntity();
        if (copy == NULL_ENTITY)
        {
            VANTOR_CORE_WARN("Entity::Entity - Unable to create entity {0}: the world is full", source.Name);
            // On a full world the handle is left empty, since Release already cleared the ID, and
            // it keeps its previous name.
            return *this;
        }
        ID = copy;
        Name = source.Name;

        // The copy starts outside any hierarchy: no parent, no children, active.
        g_ECSManager->AddComponent<Meta>(ID, Meta{});
        CopyComponentsFrom(source.ID);
        return *this;
    }

    Entity::~Entity()
    {
        Release();
    }

    // Clearing the ID makes a second call do nothing, and the check on g_ECSManager skips
    // destruction when there is no world.
    void Entity::Release()
    {
        if (ID != NULL_ENTITY && g_ECSManager)
            g_ECSManager->DestroyEntity(ID);
        ID = NULL_ENTITY;
    }

    void Entity::CopyComponentsFrom(EntityID source)
    {
        // The component list says which records a copy takes. An AudioSource
        // copy carries no channel.
        ComponentManager& components = g_ECSManager->GetComponentManager();
        ForEachComponentType([&]<typename T>() {
            if constexpr (ComponentKey<T>::Copied)
                CopyIfPresent<T>(components, source, ID);
        });
    }

    Entity Entity::Clone() const
    {
        Entity copy;
        copy = *this;
        // Only the copy's parent is set here; this entity's own children list is not changed.
        if (Meta* meta = copy.GetComponent<Meta>())
            meta->parent = ID;
        return copy;
    }

    std::vector<EntityID>& Entity::GetChildren()
    {
        Meta* meta = GetComponent<Meta>();
        VANTOR_ASSERT(meta != nullptr, "Entity {0} has no Meta component", ID);
        if (!meta)
        {
            // Callers get a writable reference, so the shared fallback is emptied on each call in
            // case an earlier caller filled it.
            static std::vector<EntityID> none;
            none.clear();
            return none;
        }
        return meta->children;
    }
}
