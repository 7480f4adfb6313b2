/*
 * Keeps the scene's entity tree: the Entities map owns each handle by id, while the shape of the
 * tree lives in each entity's Meta record as a parent link and an ordered child list, reached
 * through the global ECS manager. Building inserts the id into the parent's child list, sets the
 * parent link and then stores the handle. Moving rewrites both parents' lists and marks transforms
 * dirty for the next UpdateTransform walk. Undo takes a subtree out in post-order, disabling each
 * entity, and MoveEntityIn pops that vector back in the mirrored order, so the two must stay in
 * step. Deletion unlinks from the parent or root lists, then RemoveEntity clears other systems'
 * references before the handles are erased.
 */
#include "Vantor/EntityPool/EntityPool.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "Vantor/AI/GridMesh.h"
#include "Vantor/Assert.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/Log.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"

namespace Vantor::System
{
    Scope<EntityPool> g_EntityPool;

    namespace
    {
        template <typename T>
        T* Component(EntityID entity)
        {
            // Goes straight to the component manager, so it works for ids that are not in
            // Entities; callers here treat a null result as "no such component".
            return ECS::g_ECSManager->GetComponentManager().GetComponent<T>(entity);
        }

        template <typename List>
        void InsertAt(List& list, uint64_t position, typename List::value_type value)
        {
            // Clamps the position, so any position past the end appends: with 3 elements, position
            // 7 gives index 3, after the last one. AddEntityCopy and MoveRootIn rely on this.
            const uint64_t index = std::min<uint64_t>(position, list.size());
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), value);
        }
    }

    // ---------------------------------------------------------------- building

    void EntityPool::AddChild(EntityID child, EntityID parent, uint64_t position)
    {
        ECS::Meta* meta = Component<ECS::Meta>(parent);
        VANTOR_ASSERT(meta != nullptr, "Entity {0} has no Meta component", parent);
        // The assert alone does not guard the dereference below; this check keeps a parent without
        // Meta from being touched when execution continues past the assert.
        if (!meta)
            return;
        InsertAt(meta->children, position, child);
    }

    EntityID EntityPool::CreateEntity(EntityID parent, uint64_t position, const std::string& name)
    {
        return AddEntity(parent, position, ECS::Entity(name));
    }

    EntityID EntityPool::AddEntity(EntityID parent, uint64_t position, ECS::Entity&& handle)
    {
        // Taking the handle into a local first leaves the caller's handle empty even when the id
        // is refused below.
        ECS::Entity entity(std::move(handle));
        const EntityID id = entity.ID;
        if (id == ECS::NULL_ENTITY)
            return ECS::NULL_ENTITY; // a refused entity: the handle already warned

        // The child is linked into the parent's list and given its parent link before the handle
        // is stored.
        AddChild(id, parent, position);
        if (ECS::Meta* meta = entity.GetComponent<ECS::Meta>())
            meta->parent = parent;
        Entities.try_emplace(id, std::move(entity));
        return id;
    }

    EntityID EntityPool::AddEntityCopy(EntityID parent, const ECS::Entity& source)
    {
        ECS::Entity copy;
        copy = source;
        copy.Name = "undefined";
        // -1 becomes the largest uint64_t, which InsertAt clamps to the end of the parent's child
        // list.
        return AddEntity(parent, static_cast<uint64_t>(-1), std::move(copy));
    }

    void EntityPool::AddLayer(ECS::Entity&& handle, uint64_t position)
    {
        ECS::Entity layer(std::move(handle));
        const EntityID id = layer.ID;
        if (id == ECS::NULL_ENTITY)
            return;
        // A layer is stored disabled and is not linked into any parent's child list; it is
        // reachable only through Layers.
        ECS::g_ECSManager->DisableEntity(id);
        Entities.try_emplace(id, std::move(layer));
        InsertAt(Layers, position, id);
    }

    // ------------------------------------------------------- lookups and names

    bool EntityPool::HasEntity(EntityID entity) const
    {
        return Entities.count(entity) != 0;
    }

    ECS::Entity& EntityPool::GetEntity(EntityID entity)
    {
        auto found = Entities.find(entity);
        VANTOR_ASSERT(found != Entities.end(), "Entity {0} not found!", entity);
        if (found == Entities.end())
        {
            // Reset to a default handle on every miss, so a write made through an earlier returned
            // reference, such as a rename, does not carry over to the next caller.
            static ECS::Entity none;
            none = ECS::Entity();
            return none;
        }
        return found->second;
    }

    void EntityPool::RenameEntity(EntityID entity, const std::string& name)
    {
        GetEntity(entity).Name = name;
    }

    std::string EntityPool::GetUniqueName(const std::string& name) const
    {
        // The set is rebuilt from every pool entity on each call. A copy that is not yet stored is
        // not counted, so only names already in Entities are avoided.
        std::unordered_set<std::string> taken;
        taken.reserve(Entities.size());
        for (const auto& [id, entity] : Entities)
            taken.insert(entity.Name);
        if (!taken.count(name))
            return name;
        // With "Tree" and "Tree_1" taken, the loop tries "Tree_1" and then returns "Tree_2".
        for (uint64_t n = 1;; ++n)
        {
            std::string candidate = name + "_" + std::to_string(n);
            if (!taken.count(candidate))
                return candidate;
        }
    }

    namespace
    {
        // Depth-first through the child lists; components only, so ids outside
        // the pool are walked too.
        bool SubtreeHolds(EntityID node, EntityID candidate, EntityID ancestor)
        {
            const ECS::Meta* meta = Component<ECS::Meta>(node);
            if (!meta)
                return false;
            for (EntityID child : meta->children)
            {
                if (child == candidate)
                    return true;
                // Only a cycle that leads back to the starting ancestor is caught here; without
                // this check such a cycle would recurse without end.
                if (child == ancestor)
                {
                    VANTOR_ASSERT(false, "Recursive inheritance found in Entity {0}!", ancestor);
                    return false;
                }
                if (SubtreeHolds(child, candidate, ancestor))
                    return true;
            }
            return false;
        }
    }

    bool EntityPool::IsChildOfParent(EntityID candidate, EntityID ancestor) const
    {
        // An entity is not counted as lying in its own subtree.
        if (candidate == ancestor)
            return false;
        return SubtreeHolds(ancestor, candidate, ancestor);
    }

    // ------------------------------------------------------------------ moving

    bool EntityPool::MoveEntity(EntityID entity, EntityID newParent, uint64_t position)
    {
        // The second test refuses a new parent that lies inside the moving entity's own subtree,
        // since that would cut the subtree off from its root.
        if (entity == newParent || IsChildOfParent(newParent, entity))
            return false;

        ECS::Meta* meta = Component<ECS::Meta>(entity);
        ECS::Meta* oldParentMeta = meta ? Component<ECS::Meta>(meta->parent) : nullptr;
        // A parentless entity, or one whose parent has no Meta, has no list to be taken out of.
        if (!oldParentMeta)
        {
            // Roots are not moved this way; the hierarchy window may still ask.
            VANTOR_CORE_WARN("EntityPool::MoveEntity - Entity {0} has no parent", entity);
            return false;
        }
        ECS::Meta* newParentMeta = Component<ECS::Meta>(newParent);
        if (!newParentMeta)
        {
            VANTOR_CORE_WARN("EntityPool::MoveEntity - Entity {0} has no Meta component", newParent);
            return false;
        }

        const EntityID oldParent = meta->parent;
        const bool sameParent = oldParent == newParent;
        if (sameParent)
        {
            const auto& children = oldParentMeta->children;
            // Example: with children [a, b, c], moving b with position 1 finds b already at index
            // 1 and changes nothing. A position past the end counts as in place when the entity is
            // already last.
            const bool inPlace = position < children.size() ? children[position] == entity
                                                            : !children.empty() && children.back() == entity;
            if (inPlace)
                return false;
        }

        // Computed before the relink. A root is a pool entity with no parent link, as layers and
        // canvases are.
        const bool newParentIsRoot = newParentMeta->parent == ECS::NULL_ENTITY && HasEntity(newParent);

        auto& oldChildren = oldParentMeta->children;
        auto found = std::find(oldChildren.begin(), oldChildren.end(), entity);
        VANTOR_ASSERT_OR_RETURN(found != oldChildren.end(), false, "Entity {0} not found!", entity);

        const uint64_t oldIndex = static_cast<uint64_t>(found - oldChildren.begin());
        // Example: with [a, b, c, d], moving b to position 3 (before d) gives oldIndex 1, so
        // position becomes 2. After the erase the list is [a, c, d], and the insert at 2 gives [a,
        // c, b, d].
        if (sameParent && oldIndex < position)
            --position; // the entity's own removal shifts the later elements
        oldChildren.erase(found);
        InsertAt(newParentMeta->children, position, entity);
        meta->parent = newParent;

        ECS::Transform* transform = Component<ECS::Transform>(entity);
        if (!transform)
            return true;
        if (newParentIsRoot)
        {
            // Below a root the inherited values are reset to identity, so the entity's world
            // placement becomes its own values. Elsewhere, marking the new parent dirty makes
            // UpdateSubtree hand the parent's world values down on its next walk.
            transform->parentTranslation = {0.0f, 0.0f, 0.0f};
            transform->parentRotation = {0.0f, 0.0f, 0.0f};
            transform->parentScale = {1.0f, 1.0f, 1.0f};
            transform->dirty = true;
        }
        else if (ECS::Transform* parentTransform = Component<ECS::Transform>(newParent))
        {
            parentTransform->dirty = true;
        }
        return true;
    }

    // ------------------------------------------------------------- duplicating

    EntityID EntityPool::DuplicateEntities(EntityID parent, uint64_t position, EntityID source)
    {
        auto found = Entities.find(source);
        VANTOR_ASSERT_OR_RETURN(found != Entities.end(), ECS::NULL_ENTITY, "Entity {0} not found!", source);

        ECS::Entity copy;
        copy = found->second;
        if (copy.ID == ECS::NULL_ENTITY)
            return ECS::NULL_ENTITY;
        copy.Name = GetUniqueName(copy.Name);

        // The child ids are taken into a local vector before the copies are made, so the loop does
        // not read the source's Meta while new records are being created.
        std::vector<EntityID> sourceChildren;
        if (const ECS::Meta* meta = Component<ECS::Meta>(source))
            sourceChildren = meta->children;
        for (EntityID child : sourceChildren)
        {
            // Children are copied first so that their ids can be appended to the copy's list in
            // the source's order. The top copy goes in last, through AddEntity, which links it
            // below the parent.
            EntityID childCopy = DuplicateChild(copy.ID, child);
            if (childCopy == ECS::NULL_ENTITY)
                continue;
            if (ECS::Meta* meta = copy.GetComponent<ECS::Meta>())
                meta->children.push_back(childCopy);
        }
        return AddEntity(parent, position, std::move(copy));
    }

    EntityID EntityPool::DuplicateChild(EntityID newParent, EntityID source)
    {
        auto found = Entities.find(source);
        VANTOR_ASSERT_OR_RETURN(found != Entities.end(), ECS::NULL_ENTITY, "Entity {0} not found!", source);

        ECS::Entity copy;
        copy = found->second;
        if (copy.ID == ECS::NULL_ENTITY)
            return ECS::NULL_ENTITY;
        // Unlike the top copy, a child copy sets its own parent link and goes straight into
        // Entities, because its new parent appends the child's id itself.
        if (ECS::Meta* meta = copy.GetComponent<ECS::Meta>())
            meta->parent = newParent;
        copy.Name = GetUniqueName(copy.Name);

        std::vector<EntityID> sourceChildren;
        if (const ECS::Meta* meta = Component<ECS::Meta>(source))
            sourceChildren = meta->children;
        for (EntityID child : sourceChildren)
        {
            EntityID childCopy = DuplicateChild(copy.ID, child);
            if (childCopy == ECS::NULL_ENTITY)
                continue;
            if (ECS::Meta* meta = copy.GetComponent<ECS::Meta>())
                meta->children.push_back(childCopy);
        }

        const EntityID id = copy.ID;
        Entities.try_emplace(id, std::move(copy));
        return id;
    }

    // ------------------------------------------------- taking out, putting back

    RemovedEntities EntityPool::MoveEntitiesOut(EntityID entity)
    {
        RemovedEntities removed;
        const ECS::Meta* meta = Component<ECS::Meta>(entity);
        // An entity without Meta, or a root, has a parent of NULL_ENTITY. That fails the checks
        // below and returns an empty RemovedEntities, which MoveEntitiesIn then refuses.
        const EntityID parent = meta ? meta->parent : ECS::NULL_ENTITY;
        VANTOR_ASSERT(HasEntity(parent), "Entity {0} not found!", parent);
        ECS::Meta* parentMeta = HasEntity(parent) ? Component<ECS::Meta>(parent) : nullptr;
        if (!parentMeta)
            return removed;

        auto& children = parentMeta->children;
        auto found = std::find(children.begin(), children.end(), entity);
        VANTOR_ASSERT_OR_RETURN(found != children.end(), removed, "Entity {0} not found!", entity);

        // The index and parent are saved before the erase so that MoveEntitiesIn can reinsert the
        // entity at the same place.
        removed.Index = static_cast<uint64_t>(found - children.begin());
        removed.Parent = parent;
        children.erase(found);
        MoveEntityOut(entity, removed.Entities);
        return removed;
    }

    void EntityPool::MoveEntityOut(EntityID entity, std::vector<ECS::Entity>& entities)
    {
        auto found = Entities.find(entity);
        VANTOR_ASSERT_OR_RETURN_VOID(found != Entities.end(), "Entity {0} not found!", entity);
        // The handle is moved out first, and its map entry holds an empty handle until the erase
        // at the end.
        ECS::Entity held(std::move(found->second));

        std::vector<EntityID> children;
        if (const ECS::Meta* meta = held.GetComponent<ECS::Meta>())
            children = meta->children;
        // Children are pushed before their parent, giving post-order. For A with children B (which
        // holds C) and D, the vector ends as [C, B, D, A], the top entity last.
        for (EntityID child : children)
            MoveEntityOut(child, entities);

        ECS::g_ECSManager->DisableEntity(held.ID);
        entities.push_back(std::move(held));
        Entities.erase(entity);
    }

    void EntityPool::MoveEntitiesIn(RemovedEntities removed)
    {
        VANTOR_ASSERT_OR_RETURN_VOID(!removed.Entities.empty(), "Recreation Fail: not enough entities to recreate");
        // The last handle is the top entity; it is relinked at its saved index, which is clamped
        // to the end if the list has shrunk meanwhile.
        AddChild(removed.Entities.back().ID, removed.Parent, removed.Index);
        MoveEntityIn(removed.Entities);
    }

    void EntityPool::MoveEntityIn(std::vector<ECS::Entity>& entities)
    {
        VANTOR_ASSERT_OR_RETURN_VOID(!entities.empty(), "Recreation Fail: not enough entities to recreate");
        // Each pop takes an entity, then its Meta child count says how many subtrees to pop next.
        // With [C, B, D, A] this pops A, then D with no children, then B, whose one child pops C.
        // This works only while the child lists stay unchanged during the time out.
        ECS::Entity entity(std::move(entities.back()));
        entities.pop_back();

        const ECS::Meta* meta = entity.GetComponent<ECS::Meta>();
        VANTOR_ASSERT(meta != nullptr, "Recreation Fail: Entity {0} no meta component!", entity.ID);
        const size_t childCount = meta ? meta->children.size() : 0;
        for (size_t i = 0; i < childCount; ++i)
            MoveEntityIn(entities);

        const EntityID id = entity.ID;
        Entities.try_emplace(id, std::move(entity));
        // Each entity is enabled only after its whole subtree is back in the pool.
        ECS::g_ECSManager->EnableEntity(id);
    }

    void EntityPool::MoveRootIn(std::vector<EntityID>& roots, RemovedRoot removed)
    {
        VANTOR_ASSERT_OR_RETURN_VOID(!removed.Entities.empty(), "Recreation Fail: not enough entities to recreate");
        // A position past the end (the list shrank meanwhile) puts the root last.
        InsertAt(roots, removed.Index, removed.Root);
        // The root's own Meta parent link is not touched here.
        MoveEntityIn(removed.Entities);
    }

    void EntityPool::MoveLayerIn(RemovedRoot removed)
    {
        MoveRootIn(Layers, std::move(removed));
    }

    void EntityPool::MoveCanvasIn(RemovedRoot removed)
    {
        MoveRootIn(Canvases, std::move(removed));
    }

    // ---------------------------------------------------------------- deletion

    void EntityPool::MarkForDeletion(EntityID entity)
    {
        // A set, so marking the same entity twice queues it once.
        DeletionQueue.insert(entity);
    }

    bool EntityPool::IsMarkedForDeletion(EntityID entity) const
    {
        return DeletionQueue.count(entity) != 0;
    }

    void EntityPool::DeleteEntity(EntityID entity)
    {
        if (!HasEntity(entity))
            return;

        const ECS::Meta* meta = Component<ECS::Meta>(entity);
        const EntityID parent = meta ? meta->parent : ECS::NULL_ENTITY;
        // A parentless entity, including one without Meta, is treated as a root. std::erase does
        // nothing for the list that lacks it.
        if (parent == ECS::NULL_ENTITY)
        {
            // A layer or canvas root: it leaves its root list and goes with
            // everything below it.
            std::erase(Layers, entity);
            std::erase(Canvases, entity);
            RemoveEntity(entity);
            return;
        }

        VANTOR_ASSERT(HasEntity(parent), "Entity {0} not found!", parent);
        // The entity is unlinked from its parent before its removal, so the parent's list never
        // keeps a dangling id.
        if (ECS::Meta* parentMeta = HasEntity(parent) ? Component<ECS::Meta>(parent) : nullptr)
        {
            auto& children = parentMeta->children;
            auto found = std::find(children.begin(), children.end(), entity);
            VANTOR_ASSERT(found != children.end(), "Entity {0} not found!", entity);
            if (found != children.end())
                children.erase(found);
        }
        RemoveEntity(entity);
    }

    void EntityPool::RemoveEntity(EntityID entity)
    {
        if (!HasEntity(entity))
            return;

        // Removing the children destroys their records, which moves other
        // records of the same arrays, this entity's Meta among them: walk a copy
        // of the child list and fetch every component again afterwards.
        std::vector<EntityID> children;
        if (const ECS::Meta* meta = Component<ECS::Meta>(entity))
            children = meta->children;
        // Descendants go first, so each one's references in other systems are cleared before its
        // parent's.
        for (EntityID child : children)
            RemoveEntity(child);

        // The id will come back for another entity, which must meet its
        // partners anew.
        if (ECS::g_PhysicsEngine)
            ECS::g_PhysicsEngine->ReleaseEntity(entity);
        // The id is free from now on and will come back for another entity:
        // the navigation lists must not keep it.
        if (AI::g_GridMesh)
        {
            // std::erase drops every occurrence of the id, not just the first one.
            std::erase(AI::g_GridMesh->agents, entity);
            std::erase(AI::g_GridMesh->obstacles, entity);
        }
        if (g_EventManager)
            g_EventManager->RemoveListeners(entity);
        if (NodeScript::g_NodeScriptManager)
            NodeScript::g_NodeScriptManager->DeleteScripts(entity);

        // Destroying the handle destroys the entity and its records; an
        // AudioSource record stops its channel as it goes.
        Entities.erase(entity);
    }
}
