/*
 * Implements each edit's reverse and repeat as moves between the current scene or a manager and
 * the action's own members. The helpers below look for the pool or manager first and, when
 * something is missing, hand back nothing, often with a warning, so the action's snapshot ends
 * empty and the following restore stops at its editor check. Layers and canvases are taken by list
 * position, entities by id with their parent required, prefab and animation group entries as map
 * node handles, and blueprints as owned pointers by id.
 */
#include "Action/Actions.h"

#include <algorithm>

#include "Entity/EditingState.h"
#include "Interface/EditorAssert.h"
#include "Interface/IconGlyphs.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/Log.h"

namespace UI::Action
{
    namespace
    {
        // Texts handed to the editor check when a Redo or Undo finds no snapshot to restore.
        constexpr const char* s_RedoCorrupted = " Redo Stack Corrupted.";
        constexpr const char* s_UndoCorrupted = " Undo Stack Corrupted.";
        // The map-entry actions use the texts without the leading space.
        constexpr const char* s_EntryRedoCorrupted = s_RedoCorrupted + 1;
        // Pointing one character into the text drops its leading space without a second literal.
        constexpr const char* s_EntryUndoCorrupted = s_UndoCorrupted + 1;

        // The current scene's pool, with a warning naming the calling action when no scene is
        // open; every scene-side helper here starts with it.
        Vantor::System::EntityPool* PoolFor(const char* action)
        {
            Vantor::System::EntityPool* pool = CurrentEntityPool();
            if (!pool)
                VANTOR_CORE_WARN("{0} - No scene is open", action);
            return pool;
        }

        // Takes the root at the position out of the list with everything below it.
        std::optional<RemovedRoot> TakeRootOut(std::vector<EntityID>& roots, uint64_t position, const char* action)
        {
            Vantor::System::EntityPool* pool = PoolFor(action);
            if (!pool)
                return std::nullopt;
            // A position past the end or a root the pool no longer has yields nothing and leaves
            // the list as it was.
            if (position >= roots.size() || !pool->HasEntity(roots[position]))
            {
                VANTOR_CORE_WARN("{0} - No root at position {1}", action, position);
                return std::nullopt;
            }
            RemovedRoot removed;
            removed.Root = roots[position];
            // The snapshot carries where the root stood: with roots [A, B, C] and position 1, B is
            // taken, the list becomes [A, C] and Index is 1.
            removed.Index = position;
            roots.erase(roots.begin() + static_cast<std::ptrdiff_t>(position));
            pool->MoveEntityOut(removed.Root, removed.Entities);
            return removed;
        }

        // Layers and canvases share TakeRootOut and differ only in which list of the pool is
        // passed.
        std::optional<RemovedRoot> TakeLayerOut(uint64_t position, const char* action)
        {
            Vantor::System::EntityPool* pool = PoolFor(action);
            return pool ? TakeRootOut(pool->Layers, position, action) : std::nullopt;
        }

        std::optional<RemovedRoot> TakeCanvasOut(uint64_t position, const char* action)
        {
            Vantor::System::EntityPool* pool = PoolFor(action);
            return pool ? TakeRootOut(pool->Canvases, position, action) : std::nullopt;
        }

        // Puts a held root back; the snapshot is absent afterwards.
        void PutLayerBack(std::optional<RemovedRoot>& snapshot, const char* message, bool canvas, const char* action)
        {
            // A missing snapshot means the earlier take-out failed; the check gets the caller's
            // text and the pool is left untouched.
            if (!EditorCheck(snapshot.has_value(), message))
                return;
            Vantor::System::EntityPool* pool = PoolFor(action);
            // Without a scene the snapshot stays held, so a later call with a scene open can still
            // restore it.
            if (!pool)
                return;
            if (canvas)
                pool->MoveCanvasIn(std::move(*snapshot));
            else
                pool->MoveLayerIn(std::move(*snapshot));
            snapshot.reset();
        }

        // The entity's subtree out of the pool, or nothing when the pool lacks
        // the entity or its parent.
        std::optional<RemovedEntities> TakeEntityOut(EntityID entity, const char* action)
        {
            Vantor::System::EntityPool* pool = PoolFor(action);
            if (!pool)
                return std::nullopt;
            // Meta is read only after the entity is known, so GetEntity is never called for an id
            // the pool lacks.
            const Vantor::ECS::Meta* meta = pool->HasEntity(entity) ? pool->GetEntity(entity).GetComponent<Vantor::ECS::Meta>() : nullptr;
            // Requiring the parent here matches PutEntityBack, which refuses to restore under a
            // parent the pool lacks.
            if (!meta || !pool->HasEntity(meta->parent))
            {
                VANTOR_CORE_WARN("{0} - Entity {1} is not in the scene", action, entity);
                return std::nullopt;
            }
            return pool->MoveEntitiesOut(entity);
        }

        // The snapshot is taken by value: when the parent is gone it is released at return, so the
        // subtree is lost rather than kept for a retry.
        void PutEntityBack(RemovedEntities snapshot, const char* action)
        {
            Vantor::System::EntityPool* pool = PoolFor(action);
            if (!pool)
                return;
            if (!pool->HasEntity(snapshot.Parent))
            {
                VANTOR_CORE_WARN("{0} - Parent {1} is not in the scene", action, snapshot.Parent);
                return;
            }
            pool->MoveEntitiesIn(std::move(snapshot));
        }

        void Rename(EntityID entity, const std::string& name, const char* action)
        {
            Vantor::System::EntityPool* pool = PoolFor(action);
            if (!pool)
                return;
            if (!pool->HasEntity(entity))
            {
                VANTOR_CORE_WARN("{0} - Entity {1} is not in the scene", action, entity);
                return;
            }
            pool->RenameEntity(entity, name);
        }

        // Inserts a held map entry; when its key is taken meanwhile, the entry
        // is released with what it holds. The entry is empty afterwards.
        template <typename Map, typename Entry>
        void InsertEntry(Map* map, Entry& entry, const char* message)
        {
            // An empty entry means the matching extract found no key or no map, so there is
            // nothing to insert.
            if (!EditorCheck(!entry.empty(), message))
                return;
            // With no map the entry is released at once rather than kept.
            if (!map)
            {
                entry = Entry();
                return;
            }
            // A refused entry comes back in the result and is released with it.
            map->insert(std::move(entry));
            // Assigning a fresh handle guarantees empty() for the next check whether the insert
            // took the node or not.
            entry = Entry();
        }

        template <typename Map, typename Key>
        typename Map::node_type ExtractEntry(Map* map, const Key& key)
        {
            // extract returns an empty handle when the key is absent, and so does a missing map,
            // so a failed Undo leaves an empty Entry that the following Redo check rejects.
            return map ? map->extract(key) : typename Map::node_type();
        }

        auto* Prefabs()
        {
            // Null while no prefab manager exists, which the entry helpers treat as no map.
            return Vantor::g_PrefabManager ? &Vantor::g_PrefabManager->Prefabs : nullptr;
        }

        auto* AnimationGroups()
        {
            return Vantor::System::g_AnimationManager ? &Vantor::System::g_AnimationManager->AnimationGroups : nullptr;
        }

        void InsertBlueprint(Vantor::BlueprintID id, Vantor::Scope<Vantor::Blueprint>& entry, const char* message)
        {
            if (!EditorCheck(entry != nullptr, message))
                return;
            // try_emplace moves the pointer out only when it inserts, so after a success the entry
            // is already null and the reset below does nothing.
            if (Vantor::g_BlueprintManager)
                Vantor::g_BlueprintManager->Blueprints.try_emplace(id, std::move(entry));
            // Not inserted (the id is taken, or no manager): released.
            entry.reset();
        }

        Vantor::Scope<Vantor::Blueprint> ExtractBlueprint(Vantor::BlueprintID id)
        {
            // Keeps only the second member of the manager's result; without a manager the entry
            // becomes null and the next insert's check stops it.
            return Vantor::g_BlueprintManager ? Vantor::g_BlueprintManager->ExtractBlueprint(id).second : nullptr;
        }
    }

    // ------------------------------------------------------------ layers, canvases

    AddLayer::AddLayer(uint64_t position) : IAction(ICON_F0FE " Add Layer"), Position(position) {}

    void AddLayer::Undo()
    {
        // Snapshot becomes empty when the layer at Position is gone, which makes the next Redo
        // stop at its check.
        Snapshot = TakeLayerOut(Position, "AddLayer::Undo");
    }

    void AddLayer::Redo()
    {
        PutLayerBack(Snapshot, s_RedoCorrupted, false, "AddLayer::Redo");
    }

    // Built after the layer was removed, with its snapshot already taken, so Undo runs first.
    DeleteLayer::DeleteLayer(uint64_t position, RemovedRoot snapshot)
        : IAction(ICON_F1F8 " Delete Layer"), Position(position), Snapshot(std::move(snapshot))
    {
    }

    void DeleteLayer::Undo()
    {
        PutLayerBack(Snapshot, s_UndoCorrupted, false, "DeleteLayer::Undo");
    }

    void DeleteLayer::Redo()
    {
        // Removes whatever root stands at Position; it is the same layer only if the list matches
        // its state at deletion.
        Snapshot = TakeLayerOut(Position, "DeleteLayer::Redo");
    }

    DeleteCanvas::DeleteCanvas(uint64_t position, RemovedRoot snapshot)
        : IAction(ICON_F1F8 " Delete Canvas"), Position(position), Snapshot(std::move(snapshot))
    {
    }

    void DeleteCanvas::Undo()
    {
        PutLayerBack(Snapshot, s_UndoCorrupted, true, "DeleteCanvas::Undo");
    }

    void DeleteCanvas::Redo()
    {
        Snapshot = TakeCanvasOut(Position, "DeleteCanvas::Redo");
    }

    // -------------------------------------------------------------------- entities

    RenameEntity::RenameEntity(EntityID entity, std::string newName, std::string oldName)
        : IAction(ICON_F573 " Rename Entity"), Entity(entity), NewName(std::move(newName)), OldName(std::move(oldName))
    {
    }

    void RenameEntity::Undo()
    {
        Rename(Entity, OldName, "RenameEntity::Undo");
    }

    void RenameEntity::Redo()
    {
        Rename(Entity, NewName, "RenameEntity::Redo");
    }

    CreateMultipleEntities::CreateMultipleEntities(std::vector<EntityID> entities)
        : IAction(ICON_F0EA " Paste Entity"), Entities(std::move(entities))
    {
    }

    // Entities that can no longer be taken out are skipped, so Snapshots may hold fewer items than
    // Entities, in the order of Entities.
    void CreateMultipleEntities::Undo()
    {
        for (EntityID entity : Entities)
            if (std::optional<RemovedEntities> removed = TakeEntityOut(entity, "CreateMultipleEntities::Undo"))
                Snapshots.push_back(std::move(*removed));
    }

    void CreateMultipleEntities::Redo()
    {
        // An Undo that took nothing out leaves Snapshots empty and Redo stops here.
        if (!EditorCheck(!Snapshots.empty(), s_RedoCorrupted))
            return;
        // Last first, so that roots sharing a parent regain their positions.
        for (auto snapshot = Snapshots.rbegin(); snapshot != Snapshots.rend(); ++snapshot)
            PutEntityBack(std::move(*snapshot), "CreateMultipleEntities::Redo");
        // Emptied so the next Undo appends to an empty list rather than after moved-from
        // snapshots.
        Snapshots.clear();
    }

    CreateEntity::CreateEntity(EntityID entity) : IAction(ICON_F0FE " Create Entity"), Entity(entity) {}

    void CreateEntity::Undo()
    {
        Snapshot = TakeEntityOut(Entity, "CreateEntity::Undo");
    }

    void CreateEntity::Redo()
    {
        if (!EditorCheck(Snapshot.has_value(), s_RedoCorrupted))
            return;
        // PutEntityBack takes the snapshot by value; the moved-from optional is reset right after
        // so has_value reflects it.
        PutEntityBack(std::move(*Snapshot), "CreateEntity::Redo");
        Snapshot.reset();
    }

    DeleteEntity::DeleteEntity(RemovedEntities snapshot, EntityID entity)
        : IAction(ICON_F146 " Delete Entity"), Snapshot(std::move(snapshot)), Entity(entity)
    {
    }

    void DeleteEntity::Undo()
    {
        // The snapshot was taken when the entity was deleted, so the first Undo has it; a failed
        // Redo take-out leaves it empty.
        if (!EditorCheck(Snapshot.has_value(), s_UndoCorrupted))
            return;
        PutEntityBack(std::move(*Snapshot), "DeleteEntity::Undo");
        Snapshot.reset();
    }

    void DeleteEntity::Redo()
    {
        Snapshot = TakeEntityOut(Entity, "DeleteEntity::Redo");
    }

    MoveEntity::MoveEntity(EntityID entity, EntityID oldParent, uint64_t oldPosition, EntityID newParent,
                           uint64_t newPosition)
        : IAction(ICON_F0B2 " Move Entity"), Entity(entity), OldParent(oldParent), OldPosition(oldPosition),
          NewParent(newParent), NewPosition(newPosition)
    {
    }

    void MoveEntity::Undo()
    {
        Vantor::System::EntityPool* pool = PoolFor("MoveEntity::Undo");
        if (!pool || !pool->HasEntity(Entity) || !pool->HasEntity(OldParent))
            return;
        // The pool counts a target position before the entity leaves its list.
        // The old position is the index the entity had; when it now stands
        // before that index in the same list, its own removal shifts the
        // target, so it is asked for one place further.
        uint64_t position = OldPosition;
        // Only a move within the same parent shifts; under another parent the entity's removal
        // does not touch the target list.
        if (const auto* meta = pool->GetEntity(Entity).GetComponent<Vantor::ECS::Meta>(); meta && meta->parent == OldParent)
        {
            const auto& siblings = pool->GetEntity(OldParent).GetChildren();
            const auto index = static_cast<uint64_t>(std::find(siblings.begin(), siblings.end(), Entity) - siblings.begin());
            // Example: the old parent's children were [A, E, B, C] with OldPosition 1 and are now
            // [E, A, B, C]; E's index 0 is below 1, so 2 is asked for, E goes before B and leaves
            // index 0, giving [A, E, B, C] again.
            if (index < OldPosition)
                ++position;
        }
        pool->MoveEntity(Entity, OldParent, position);
    }

    void MoveEntity::Redo()
    {
        Vantor::System::EntityPool* pool = PoolFor("MoveEntity::Redo");
        if (!pool || !pool->HasEntity(Entity) || !pool->HasEntity(NewParent))
            return;
        pool->MoveEntity(Entity, NewParent, NewPosition);
    }

    // --------------------------------------------------------------------- prefabs

    CreatePrefab::CreatePrefab(std::string name) : IAction(ICON_F0FE "Create Prefab"), Name(std::move(name)) {}

    void CreatePrefab::Undo()
    {
        // The entry leaves the map with its key, so a Redo restores it under the same name.
        Entry = ExtractEntry(Prefabs(), Name);
    }

    void CreatePrefab::Redo()
    {
        InsertEntry(Prefabs(), Entry, s_EntryRedoCorrupted);
    }

    DeletePrefab::DeletePrefab(PrefabEntry entry, std::string name)
        : IAction(ICON_F146 "Delete Prefab"), Entry(std::move(entry)), Name(std::move(name))
    {
    }

    void DeletePrefab::Undo()
    {
        InsertEntry(Prefabs(), Entry, s_EntryUndoCorrupted);
    }

    void DeletePrefab::Redo()
    {
        Entry = ExtractEntry(Prefabs(), Name);
    }

    RenamePrefab::RenamePrefab(std::string currentName, std::string newName, std::string oldName)
        : IAction(ICON_F573 " Rename Prefab"), CurrentName(std::move(currentName)), NewName(std::move(newName)),
          OldName(std::move(oldName))
    {
    }

    void RenamePrefab::Undo()
    {
        if (Vantor::g_PrefabManager)
            CurrentName = Vantor::g_PrefabManager->RenamePrefab(CurrentName, OldName);
    }

    void RenamePrefab::Redo()
    {
        if (Vantor::g_PrefabManager)
            CurrentName = Vantor::g_PrefabManager->RenamePrefab(CurrentName, NewName);
    }

    // ------------------------------------------------------------------ blueprints

    CreateBlueprint::CreateBlueprint(Vantor::BlueprintID id) : IAction(ICON_F0FE "Create Blueprint"), Id(id) {}
    // Defaulted here, where the blueprint manager header is included, because Actions.h only
    // forward-declares the type the held entry points to.
    CreateBlueprint::~CreateBlueprint() = default;

    void CreateBlueprint::Undo()
    {
        Entry = ExtractBlueprint(Id);
    }

    void CreateBlueprint::Redo()
    {
        InsertBlueprint(Id, Entry, s_EntryRedoCorrupted);
    }

    DeleteBlueprint::DeleteBlueprint(Vantor::Scope<Vantor::Blueprint> entry, Vantor::BlueprintID id)
        : IAction(ICON_F146 "Delete Blueprint"), Entry(std::move(entry)), Id(id)
    {
    }
    DeleteBlueprint::~DeleteBlueprint() = default;

    void DeleteBlueprint::Undo()
    {
        InsertBlueprint(Id, Entry, s_EntryUndoCorrupted);
    }

    void DeleteBlueprint::Redo()
    {
        Entry = ExtractBlueprint(Id);
    }

    RenameBlueprint::RenameBlueprint(Vantor::BlueprintID id, std::string newName, std::string oldName)
        : IAction(ICON_F573 " Rename Blueprint"), Id(id), NewName(std::move(newName)), OldName(std::move(oldName))
    {
    }

    void RenameBlueprint::Undo()
    {
        // The blueprint is found by id, so no current name needs tracking, unlike the prefab
        // rename.
        if (Vantor::g_BlueprintManager)
            Vantor::g_BlueprintManager->RenameBlueprint(Id, OldName);
    }

    void RenameBlueprint::Redo()
    {
        if (Vantor::g_BlueprintManager)
            Vantor::g_BlueprintManager->RenameBlueprint(Id, NewName);
    }

    // ------------------------------------------------------------ animation groups

    CreateAnimationGroup::CreateAnimationGroup(Vantor::AnimationGroupID id)
        : IAction(ICON_F0FE "Create Animation Group"), Id(id)
    {
    }

    void CreateAnimationGroup::Undo()
    {
        Entry = ExtractEntry(AnimationGroups(), Id);
    }

    void CreateAnimationGroup::Redo()
    {
        InsertEntry(AnimationGroups(), Entry, s_EntryRedoCorrupted);
    }

    DeleteAnimationGroup::DeleteAnimationGroup(AnimationGroupEntry entry, Vantor::AnimationGroupID id)
        : IAction(ICON_F146 "Delete Animation Group"), Entry(std::move(entry)), Id(id)
    {
    }

    void DeleteAnimationGroup::Undo()
    {
        InsertEntry(AnimationGroups(), Entry, s_EntryUndoCorrupted);
    }

    void DeleteAnimationGroup::Redo()
    {
        Entry = ExtractEntry(AnimationGroups(), Id);
    }

    RenameAnimationGroup::RenameAnimationGroup(Vantor::AnimationGroupID id, std::string newName, std::string oldName)
        : IAction(ICON_F573 " Rename Animation Group"), Id(id), NewName(std::move(newName)), OldName(std::move(oldName))
    {
    }

    void RenameAnimationGroup::Undo()
    {
        if (Vantor::System::g_AnimationManager)
            Vantor::System::g_AnimationManager->RenameAnimationGroup(Id, OldName);
    }

    void RenameAnimationGroup::Redo()
    {
        if (Vantor::System::g_AnimationManager)
            Vantor::System::g_AnimationManager->RenameAnimationGroup(Id, NewName);
    }
}
