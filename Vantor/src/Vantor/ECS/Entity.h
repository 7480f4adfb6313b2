#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Log.h"

namespace Vantor
{
    class JsonReader;
    class JsonWriter;
}

namespace Vantor::ECS
{
    // The owning handle of one entity of the main world. Constructing a handle
    // from a name creates the entity with a default Transform and Meta;
    // destroying the handle destroys the entity with all its components. A
    // handle whose ID is NULL_ENTITY holds nothing.
    class Entity
    {
    public:
        // An empty handle: ID NULL_ENTITY, name "undefined". Assign an entity
        // into it to make a copy.
        Entity();
        // A handle owning a new entity. When the world is full the handle stays
        // empty (a warning names the refused entity).
        explicit Entity(std::string name);
        // Takes over the other's entity and name; the other is left empty.
        Entity(Entity&& other) noexcept;
        // Releases this handle's entity, then takes over the other's.
        Entity& operator=(Entity&& other) noexcept;
        // Turns this handle into the owner of a new copy of the source entity.
        // An entity this handle already owns is destroyed first.
        Entity& operator=(const Entity& source);
        Entity(const Entity&) = delete;
        ~Entity();

        // A new handle owning a copy of this entity whose Meta parent is this entity.
        Entity Clone() const;

        // The entity's Meta.children.
        std::vector<EntityID>& GetChildren();

        // An empty handle (a refused entity) takes no component.
        template <typename T>
        Entity& AddComponent(T component)
        {
            if (ID == NULL_ENTITY)
            {
                VANTOR_CORE_WARN("Entity::AddComponent - {0} holds no entity", Name);
                return *this;
            }
            g_ECSManager->AddComponent<T>(ID, std::move(component));
            return *this;
        }

        // Adds the component and keeps the entity out of every system that
        // needs a component (prefab templates stay inert this way).
        template <typename T>
        Entity& AddComponentDisabled(T component)
        {
            AddComponent<T>(std::move(component));
            if (ID != NULL_ENTITY)
                g_ECSManager->DisableEntity(ID);
            return *this;
        }

        // The entity's record for writing, or null.
        template <typename T>
        T* GetComponent() const
        {
            return g_ECSManager->GetComponentManager().GetComponent<T>(ID);
        }
        // The entity's record for reading, or null.
        template <typename T>
        const T* ReadComponent() const
        {
            return g_ECSManager->GetComponentManager().ReadComponent<T>(ID);
        }

        // Reads T's member of the entity object (the reader is inside it) into
        // the entity, adding a default T first when the entity lacks one and the
        // object has the member (present: what HasMember answers for T's key);
        // true when a member was read. Defined with the entity serialiser
        // (Serializer/Public/EntitySerializer.h).
        template <typename T>
        bool DeserializeComponent(Vantor::JsonReader& reader, bool present);
        // Writes T's key and an empty object when the entity has T; true when
        // written. Defined with the entity serialiser.
        template <typename T>
        bool SerializeComponent(Vantor::JsonWriter& writer);

        EntityID ID = NULL_ENTITY;
        // Scratch value of the hierarchy window's delete command; -1 when unused.
        int32_t EditorValue = -1;
        std::string Name = "undefined";
        // The hierarchy window lists the children only while this is set.
        bool Expanded = true;
        // Scratch flag of the hierarchy window's delete command.
        bool EditorFlag = false;

    private:
        void Release();
        // Copies the components that travel with a copy from the source entity.
        void CopyComponentsFrom(EntityID source);
    };
}
