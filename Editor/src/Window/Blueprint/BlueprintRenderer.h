#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <imgui.h>

#include "Vantor/Core.h"

namespace UI
{
    // The blueprint editor's state, kept for the whole run: the side bar's
    // layout, the variable being dragged or renamed and the open blueprints
    // with their open graphs.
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
    };

    extern Vantor::Scope<BlueprintRenderer> g_BlueprintRenderer;
}
