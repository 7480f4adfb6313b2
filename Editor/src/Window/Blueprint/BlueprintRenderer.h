#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <imgui.h>

#include "Vantor/Blueprint/BlueprintID.h"
#include "Vantor/Blueprint/Node/PinType.h"
#include "Vantor/Core.h"

namespace Vantor
{
    class Blueprint;
    class BlueprintManager;
    class IGraph;
    class Node;
    class VariableManager;
    struct VariableData;
}

namespace UI
{
    struct PaletteTree;

    // The blueprint editor's state, kept for the whole run: the side bar's
    // layout, the variable being dragged or renamed and the open blueprints
    // with their open graphs. Graph edits change the graphs in memory at once;
    // nothing here writes a file or records an undoable action.
    class BlueprintRenderer
    {
    public:
        // A rename or delete of a variable that the side bar carries out on a later frame.
        struct PendingVariableAction
        {
            enum Kind : int32_t
            {
                RenameRequested = 0,
                Renaming = 1,
                Idle = 2,
                DeleteRequested = 3,
            };

            int32_t Kind = Idle;
            std::string Name;
            std::string NewName;
            bool Local = false;
            // For a local variable, the blueprint whose window chose the action:
            // only that blueprint's variable of the name is renamed or deleted.
            Vantor::BlueprintID Blueprint = Vantor::NULL_BLUEPRINT;
        };

        // Draws the dock space and a window per open blueprint. An open id
        // whose blueprint is gone, or whose window was closed, leaves the open
        // list at the end of the call.
        void Show();
        // The splitter between side bar and graphs; dragging it changes the
        // side-bar width within its bounds.
        void ShowSplitter();
        // The side bar of one blueprint window.
        void ShowSideBar(Vantor::Blueprint& blueprint);
        // A canvas window per open graph of the blueprint; names no graph has are closed.
        void ShowGraphTabs(Vantor::Blueprint& blueprint);
        // One graph's window with its canvas.
        void ShowCanvas(Vantor::IGraph& graph, Vantor::BlueprintID blueprint);
        // Removes the first tab of that name; the blueprint's entry goes with its last tab.
        void CloseGraphTab(Vantor::BlueprintID blueprint, const std::string& graph);

        // One node on the current canvas: a group box or a node with its pins.
        void DrawNode(Vantor::Node& node, Vantor::IGraph& graph);
        // Draws a node with its pins and copies the canvas's position of it into the node.
        void DrawNodeBody(Vantor::Node& node, Vantor::IGraph& graph);

        // The colour of a pin type (white for one without an entry).
        static ImVec4 GetPinColour(Vantor::PinType type);
        // The pin type's 24 x 24 icon at the cursor, filled when connected; no
        // icon and no space for a type without one.
        static void DrawPinIcon(Vantor::PinType type, bool connected);
        // Whether a pin type has an icon.
        static bool HasPinIcon(Vantor::PinType type);
        // A text's width as node layout counts it: the integer part of (width + 0.95).
        static float TextWidth(const std::string& text);
        // The width of a node's outputs column: title plus widest output name, at least 50.
        static float OutputColumnWidth(const Vantor::Node& node);

        // Link creation and deletion on the current canvas, for its graph:
        // the canvas's requests answered by the link rules.
        void UpdateCreate(Vantor::IGraph& graph);
        void UpdateDelete(Vantor::IGraph& graph);
        // Draws the label of the conversion between the types at the cursor;
        // false (nothing drawn) when the editor offers none.
        static bool GetCastLabel(Vantor::PinType from, Vantor::PinType to);

        // The side bar's lists, add menus, rows and fields. A pending rename
        // or delete is carried out by the list that holds its variable.
        void ShowGlobalVariables(Vantor::VariableManager& manager,
                                 std::unordered_map<std::string, Vantor::Ref<Vantor::VariableData>>& variables);
        void ShowLocalVariables(Vantor::Blueprint& blueprint,
                                std::unordered_map<std::string, Vantor::Scope<Vantor::VariableData>>& variables);
        void ShowAddGlobalVariableMenu();
        void ShowAddLocalVariableMenu(Vantor::Blueprint& blueprint);
        // blueprint: the owner of a local variable (none for a global one).
        void ShowVariableRow(const std::string& name, Vantor::VariableData& variable, bool local,
                             Vantor::BlueprintID blueprint = Vantor::NULL_BLUEPRINT);
        static void ShowVariableValueEditor(Vantor::VariableData& variable);
        void ShowGlobalVariableName(Vantor::VariableManager& manager, const std::string& name,
                                    Vantor::VariableData& variable);
        void ShowLocalVariableName(Vantor::Blueprint& blueprint, const std::string& name,
                                   Vantor::VariableData& variable);
        void VariableDragSource(const std::string& name, const Vantor::VariableData& variable, bool local);
        // The getter and setter popup of a canvas, after a variable was dropped on it.
        void AddSetVarPopup(Vantor::IGraph& graph);

        // Right-click menus and the node palette of the current canvas.
        void ShowContextMenus(Vantor::IGraph& graph);
        void ShowNodeContextMenu(Vantor::IGraph& graph, uint32_t node);
        void ShowCreateNodePopup(Vantor::IGraph& graph);
        // One tree of the palette; a chosen item's node is placed at the
        // canvas point of the screen position.
        static void ShowNodeCategory(const PaletteTree& tree, Vantor::IGraph& graph, const ImVec2& position);

        // Gives the current canvas context the stored position of every node
        // of every graph of every blueprint, so that loaded graphs show as saved.
        static void PlaceLoadedNodes(const Vantor::BlueprintManager& blueprints);

        PendingVariableAction PendingAction;
        float SplitterThickness = 10.0f;
        float SideBarWidth = 250.0f;
        float SideBarMinWidth = 50.0f;
        float SideBarMaxWidth = 500.0f;
        bool VariablePopupRequest = false;
        // The dragged variable's pin type name, ':' and its name.
        std::string DraggedVariable;
        // "Local" or "Global".
        std::string DraggedVariableScope;
        std::string VariablePopupTitle;
        // Where the last node-creating popup opened; new nodes are placed there.
        ImVec2 PopupPosition{0.0f, 0.0f};
        ImGuiID DockSpaceId = 0;
        // Blueprint ids with a window, in drawing order.
        std::vector<uint32_t> OpenBlueprints;
        // Per blueprint id, the graph names that have a tab, in order.
        std::unordered_map<uint32_t, std::vector<std::string>> OpenGraphs;
        // The node, pin and link of the last context menus, shared by every canvas.
        uint32_t ContextNodeId = 0;
        uint32_t ContextPinId = 0;
        uint32_t ContextLinkId = 0;
        // The name field of "Create New Grouping".
        std::string GroupName = "name";

        // Window titles, by the names they are built from.
        static std::string BlueprintWindowTitle(const std::string& name, Vantor::BlueprintID id);
        static std::string CanvasWindowTitle(const std::string& graph, Vantor::BlueprintID id);
        static std::string NavigateButtonLabel(const std::string& graph);

    private:
        // Walks a variable list: rows, name fields and pending deletions;
        // returns the names to delete.
        template <typename Map, typename NameField>
        std::vector<std::string> WalkVariables(Map& variables, bool local, Vantor::BlueprintID blueprint,
                                               NameField&& nameField);
        void ShowNameField(const std::string& name, Vantor::VariableData& variable);
        void VariableDropTarget();

        // A rename entered in a name field, applied by the list of its
        // variable after the walk, since it changes the list.
        struct EnteredRename
        {
            std::string From;
            std::string To;
            bool Local = false;
            Vantor::BlueprintID Blueprint = Vantor::NULL_BLUEPRINT;
        };
        // The entered rename for that list, taken out; nothing when there is none for it.
        std::optional<EnteredRename> TakeRename(bool local, Vantor::BlueprintID blueprint);

        std::optional<EnteredRename> m_EnteredRename;
    };

    extern Vantor::Scope<BlueprintRenderer> g_BlueprintRenderer;
}
