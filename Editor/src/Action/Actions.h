/*
 * Declares one action class per undoable edit on layers, canvases, entities, prefabs, blueprints
 * and animation groups, mostly in create, delete and rename sets. A create action is built holding
 * only an id, name or position, fills its snapshot on Undo and empties it on Redo; a delete action
 * is built with its snapshot full, empties it on Undo and refills it on Redo. Rename actions keep
 * both names and apply one or the other, and MoveEntity keeps both parent and position pairs. The
 * entry aliases are node handles of the owning maps, so a prefab or animation group moves with its
 * key.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Action/Action.h"
#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Blueprint/BlueprintID.h"
#include "Vantor/Core.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Prefab/PrefabManager.h"

namespace Vantor
{
    // Declared only; the two blueprint actions that own one define their destructors in
    // Actions.cpp.
    class Blueprint;
}

// The undoable edits. Each action is built after its edit was made and holds
// what it takes to reverse and repeat it. Whatever an edit removes (an entity
// subtree, a layer, a canvas, a prefab, a blueprint, an animation group) is
// moved out of its owner into the action, never copied, and moved back when
// the removal is reversed. Entity, layer and canvas actions work on the pool
// of the current scene.
namespace UI::Action
{
    using Vantor::ECS::EntityID;
    using Vantor::System::RemovedEntities;
    using Vantor::System::RemovedRoot;
    using PrefabEntry = decltype(Vantor::PrefabManager::Prefabs)::node_type;
    using AnimationGroupEntry = Vantor::System::AnimationManager::GroupMap::node_type;

    class AddLayer : public IAction
    {
    public:
        explicit AddLayer(uint64_t position);
        void Undo() override;
        void Redo() override;

        // Index in the pool's layer list that Undo takes the added layer from.
        uint64_t Position;
        // Empty until Undo succeeds; Redo moves it back into the pool when a scene is open and
        // empties it.
        std::optional<RemovedRoot> Snapshot;
    };

    class DeleteLayer : public IAction
    {
    public:
        DeleteLayer(uint64_t position, RemovedRoot snapshot);
        void Undo() override;
        void Redo() override;

        // Index the layer had in the layer list; Redo removes whatever stands there.
        uint64_t Position;
        // Full when built; Undo empties it, Redo refills it from the pool.
        std::optional<RemovedRoot> Snapshot;
    };

    class DeleteCanvas : public IAction
    {
    public:
        DeleteCanvas(uint64_t position, RemovedRoot snapshot);
        void Undo() override;
        void Redo() override;

        uint64_t Position;
        std::optional<RemovedRoot> Snapshot;
    };

    class RenameEntity : public IAction
    {
    public:
        RenameEntity(EntityID entity, std::string newName, std::string oldName);
        void Undo() override;
        void Redo() override;

        EntityID Entity;
        std::string NewName;
        std::string OldName;
    };

    class CreateMultipleEntities : public IAction
    {
    public:
        explicit CreateMultipleEntities(std::vector<EntityID> entities);
        void Undo() override;
        void Redo() override;

        // The created roots, in the order of the copied ids.
        std::vector<EntityID> Entities;
        // One entry per entity Undo could take out, possibly fewer than Entities; emptied by Redo.
        std::vector<RemovedEntities> Snapshots;
    };

    class CreateEntity : public IAction
    {
    public:
        explicit CreateEntity(EntityID entity);
        void Undo() override;
        void Redo() override;

        EntityID Entity;
        // Empty until Undo; empty again after Redo or when the take-out fails.
        std::optional<RemovedEntities> Snapshot;
    };

    class DeleteEntity : public IAction
    {
    public:
        DeleteEntity(RemovedEntities snapshot, EntityID entity);
        void Undo() override;
        void Redo() override;

        // Optional so a failed Redo take-out can leave it empty, which the next Undo check
        // catches.
        std::optional<RemovedEntities> Snapshot;
        EntityID Entity;
    };

    class MoveEntity : public IAction
    {
    public:
        MoveEntity(EntityID entity, EntityID oldParent, uint64_t oldPosition, EntityID newParent,
                   uint64_t newPosition);
        void Undo() override;
        void Redo() override;

        EntityID Entity;
        EntityID OldParent;
        // Index among the old parent's children before the move; Undo may pass one more to the
        // pool.
        uint64_t OldPosition;
        EntityID NewParent;
        uint64_t NewPosition;
    };

    class CreatePrefab : public IAction
    {
    public:
        explicit CreatePrefab(std::string name);
        void Undo() override;
        void Redo() override;

        std::string Name;
        // Node handle with key and value; empty until Undo extracts it.
        PrefabEntry Entry;
    };

    class DeletePrefab : public IAction
    {
    public:
        DeletePrefab(PrefabEntry entry, std::string name);
        void Undo() override;
        void Redo() override;

        PrefabEntry Entry;
        std::string Name;
    };

    class RenamePrefab : public IAction
    {
    public:
        RenamePrefab(std::string currentName, std::string newName, std::string oldName);
        void Undo() override;
        void Redo() override;

        // Name the prefab has now, replaced by whatever the manager returns on each rename.
        std::string CurrentName;
        std::string NewName;
        std::string OldName;
    };

    class CreateBlueprint : public IAction
    {
    public:
        explicit CreateBlueprint(Vantor::BlueprintID id);
        ~CreateBlueprint() override;
        void Undo() override;
        void Redo() override;

        Vantor::BlueprintID Id;
        // Null until Undo extracts the blueprint; Redo hands it back to the manager or releases
        // it.
        Vantor::Scope<Vantor::Blueprint> Entry;
    };

    class DeleteBlueprint : public IAction
    {
    public:
        DeleteBlueprint(Vantor::Scope<Vantor::Blueprint> entry, Vantor::BlueprintID id);
        ~DeleteBlueprint() override;
        void Undo() override;
        void Redo() override;

        // Full when built; Undo inserts it under Id, Redo extracts it again.
        Vantor::Scope<Vantor::Blueprint> Entry;
        Vantor::BlueprintID Id;
    };

    class RenameBlueprint : public IAction
    {
    public:
        RenameBlueprint(Vantor::BlueprintID id, std::string newName, std::string oldName);
        void Undo() override;
        void Redo() override;

        Vantor::BlueprintID Id;
        std::string NewName;
        std::string OldName;
    };

    class CreateAnimationGroup : public IAction
    {
    public:
        explicit CreateAnimationGroup(Vantor::AnimationGroupID id);
        void Undo() override;
        void Redo() override;

        Vantor::AnimationGroupID Id;
        // Empty handle until Undo extracts the group by Id.
        AnimationGroupEntry Entry;
    };

    class DeleteAnimationGroup : public IAction
    {
    public:
        DeleteAnimationGroup(AnimationGroupEntry entry, Vantor::AnimationGroupID id);
        void Undo() override;
        void Redo() override;

        AnimationGroupEntry Entry;
        Vantor::AnimationGroupID Id;
    };

    class RenameAnimationGroup : public IAction
    {
    public:
        RenameAnimationGroup(Vantor::AnimationGroupID id, std::string newName, std::string oldName);
        void Undo() override;
        void Redo() override;

        Vantor::AnimationGroupID Id;
        std::string NewName;
        std::string OldName;
    };
}
