#pragma once

#include <cstdint>
#include <string>

#include <imgui.h>

#include "Vantor/ECS/Types.h"
#include "Window/Window.h"

namespace Vantor::ECS
{
    class Entity;
}

namespace Vantor::System
{
    class EntityPool;
    class Scene;
}

namespace UI
{
    // The current scene as a tree of canvases and layers with their entities:
    // selection, renaming in place, context menus and drag and drop to create,
    // copy, paste, move, delete and instantiate entities. Every structural
    // change is made on the scene's entity pool and then pushed as an action.
    class HierarchyWindow : public Window
    {
    public:
        HierarchyWindow() : Window("Hierarchy") {}

        void Init() override;
        void Show() override;
        void Shutdown() override;

        // The record a dragged row hands over as the "MOVE_ENTITY" payload (by pointer).
        struct MoveRecord
        {
            uint64_t Position = 0;
            Vantor::ECS::EntityID Parent = Vantor::ECS::NULL_ENTITY;
            Vantor::ECS::EntityID Entity = Vantor::ECS::NULL_ENTITY;
        };
        static MoveRecord& DraggedRow();

        // Commands on the current scene's pool; each pushes one action when it
        // changed something. They draw nothing.
        static void AddLayer();
        static void DeleteLayer(uint64_t position);
        static void DeleteCanvas(uint64_t position);
        static void AddEntity(Vantor::ECS::EntityID parent, uint64_t position);
        static void DeleteEntity(Vantor::ECS::EntityID entity);
        static void AddButton(Vantor::ECS::EntityID canvas);
        static void RenameEntity(Vantor::System::EntityPool& pool, Vantor::ECS::EntityID entity,
                                 const std::string& typedName);
        static void InstantiatePrefab(uint64_t layerPosition, const Vantor::ECS::Entity& prefab);
        // The drop of a dragged row onto (parent, position); false when nothing moved.
        static bool MoveEntityTo(const MoveRecord& dragged, Vantor::ECS::EntityID newParent, uint64_t newPosition);

        // The id of the dock space the scene tree docks into.
        ImGuiID DockSpaceId = 0;
        ImGuiTextFilter Filter;
        // The canvas, layer or entity whose name is edited, and the state of
        // the edit: 0 none, 1 requested, 2 editing.
        Vantor::ECS::EntityID NameEditTarget = 0;
        int32_t NameEditState = 0;

    private:
        void DrawBody();
        void DrawSceneTree(Vantor::System::Scene& scene, Vantor::System::EntityPool& pool);
        // One canvas or layer row with its entities; true when its menu deleted it.
        bool DrawRootRow(Vantor::System::EntityPool& pool, bool canvas, uint64_t position);
        void DrawEntityRow(Vantor::System::EntityPool& pool, Vantor::ECS::EntityID entity,
                           Vantor::ECS::EntityID parent, uint64_t position);
        // The name field of the row being renamed; true while it is drawn instead of the row.
        bool DrawNameEdit(Vantor::System::EntityPool& pool, Vantor::ECS::EntityID entity, const char* glyph);
        bool RootMenu(bool canvas, Vantor::ECS::EntityID root, uint64_t position);
        bool EntityMenu(Vantor::ECS::EntityID entity, Vantor::ECS::EntityID parent, uint64_t position);
        void WindowMenu(const Vantor::System::Scene& scene);
        // A "MOVE_ENTITY" drop target on the last item for (parent, position).
        static void MoveEntityDropTarget(Vantor::ECS::EntityID newParent, uint64_t newPosition);

        // 49 characters and the terminator.
        char m_NameBuffer[50] = {};
        // The field's text when the edit began.
        std::string m_NameAtEditStart;
    };
}
