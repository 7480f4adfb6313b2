#pragma once

#include <cstdint>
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
}

namespace UI
{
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

        // Window titles, by the names they are built from.
        static std::string BlueprintWindowTitle(const std::string& name, Vantor::BlueprintID id);
        static std::string CanvasWindowTitle(const std::string& graph, Vantor::BlueprintID id);
        static std::string NavigateButtonLabel(const std::string& graph);

    private:
        // The steps of a canvas frame that Parts of the editor add (link
        // rules, menus, variable drops); run in this order around the drawing.
        void UpdateCreate(Vantor::IGraph& graph);
        void UpdateDelete(Vantor::IGraph& graph);
        void ShowContextMenus(Vantor::IGraph& graph);
        void VariableDropTarget();
        void AddSetVarPopup(Vantor::IGraph& graph);
    };

    extern Vantor::Scope<BlueprintRenderer> g_BlueprintRenderer;
}
