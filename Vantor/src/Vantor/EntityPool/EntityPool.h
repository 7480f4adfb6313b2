#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Vantor/Core.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/ECS/Types.h"

namespace Vantor::System
{
    using ECS::EntityID;

    // An entity's subtree held out of the pool for undo: the handles in
    // post-order (children before their parent, the top entity last), the top
    // entity's index in its parent's child list and that parent.
    struct RemovedEntities
    {
        std::vector<ECS::Entity> Entities;
        uint64_t Index = 0;
        EntityID Parent = ECS::NULL_ENTITY;
    };

    // A layer's or canvas's subtree held out of the pool: the handles in
    // post-order (the root last), the root and its index in Layers or Canvases.
    struct RemovedRoot
    {
        std::vector<ECS::Entity> Entities;
        EntityID Root = ECS::NULL_ENTITY;
        uint64_t Index = 0;
    };

    // Every entity of the scene, owned through handles and found by id, with the
    // scene's roots: the layers and the canvases. Every other entity hangs below
    // a root through its Meta parent link and its parent's Meta child list.
    class EntityPool
    {
    public:
        EntityPool() = default;
        EntityPool(const EntityPool&) = delete;
        EntityPool& operator=(const EntityPool&) = delete;

        // Creates an entity named `name` and inserts it into the parent's child
        // list before `position` (at the end when position is past it).
        EntityID CreateEntity(EntityID parent, uint64_t position, const std::string& name);
        // Takes the handle's entity over (the handle is left empty) and places it
        // below the parent as CreateEntity does.
        EntityID AddEntity(EntityID parent, uint64_t position, ECS::Entity&& entity);
        // Adds a new entity named "undefined" holding a copy of the source's
        // components, appended to the parent's children; returns its id.
        EntityID AddEntityCopy(EntityID parent, const ECS::Entity& source);
        // Inserts the id into the parent's child list; the child's parent link is
        // the caller's business.
        void AddChild(EntityID child, EntityID parent, uint64_t position);
        // Takes the handle over as a disabled layer root at `position` in Layers
        // (at the end when position is past it).
        void AddLayer(ECS::Entity&& layer, uint64_t position);

        bool HasEntity(EntityID entity) const;
        ECS::Entity& GetEntity(EntityID entity);
        void RenameEntity(EntityID entity, const std::string& name);
        // The name itself when no pool entity bears it, else name_1, name_2 ...
        // whichever comes first that no pool entity bears.
        std::string GetUniqueName(const std::string& name) const;
        // Whether the candidate lies in the ancestor's subtree.
        bool IsChildOfParent(EntityID candidate, EntityID ancestor) const;

        // Moves the entity before `position` of the new parent's child list
        // (counted before the move). False when nothing changed or the move
        // would put the entity below itself.
        bool MoveEntity(EntityID entity, EntityID newParent, uint64_t position);
        // Copies the source with its subtree (same shape and order, new ids,
        // unique names) below the parent; returns the copy's id.
        EntityID DuplicateEntities(EntityID parent, uint64_t position, EntityID source);

        // Takes the entity and its subtree out of the pool, disabled, for undo.
        RemovedEntities MoveEntitiesOut(EntityID entity);
        void MoveEntityOut(EntityID entity, std::vector<ECS::Entity>& entities);
        // Puts a subtree taken out by MoveEntitiesOut back where it was, enabled.
        void MoveEntitiesIn(RemovedEntities removed);
        void MoveEntityIn(std::vector<ECS::Entity>& entities);
        void MoveLayerIn(RemovedRoot removed);
        void MoveCanvasIn(RemovedRoot removed);

        // Queues the entity for deletion at the end of the frame's scene update.
        void MarkForDeletion(EntityID entity);
        bool IsMarkedForDeletion(EntityID entity) const;
        // Unlinks a queued entity from its parent (or from the root lists) and
        // removes it with its subtree; an id the pool lacks is ignored.
        void DeleteEntity(EntityID entity);
        // Removes the entity and its subtree for good, with everything that
        // refers to them: contact pair, quadtree entry, navigation lists, event
        // listeners and node scripts.
        void RemoveEntity(EntityID entity);

        // Recomputes the model matrices of the entity's subtree (dirty records
        // only) and hands world values down to the children of dirty parents.
        void UpdateTransform(EntityID entity);

        std::vector<EntityID> Canvases;
        std::vector<EntityID> Layers;
        std::unordered_map<EntityID, ECS::Entity> Entities;
        std::unordered_set<EntityID> DeletionQueue;

    private:
        EntityID DuplicateChild(EntityID newParent, EntityID source);
        void MoveRootIn(std::vector<EntityID>& roots, RemovedRoot removed);
    };

    extern Scope<EntityPool> g_EntityPool;
}
