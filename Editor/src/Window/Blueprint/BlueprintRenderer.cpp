/*
 * Draws the blueprint editor each frame. Show docks one window per open blueprint id, and each
 * window holds the splitter, the variables side bar and a dock space of graph canvases. ShowCanvas
 * lets the canvas answer link requests and menus before DrawNode lays out every node with its
 * input and output pin columns, and then the links are drawn. Node positions flow both ways:
 * DrawNodeBody copies the canvas's position into the node every frame, and PlaceLoadedNodes pushes
 * stored positions into the canvas. Open blueprints and tabs are plain id and name lists that drop
 * entries whose blueprint or graph no longer exists.
 */
#include "Window/Blueprint/BlueprintRenderer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "Interface/ItemProbe.h"
#include "Kits/Docking/Docking.h"
#include "Kits/NodeCanvas/Icons.h"
#include "Kits/NodeCanvas/NodeCanvas.h"
#include "Vantor/Blueprint/Blueprint.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Blueprint/Graph/IGraph.h"

namespace UI
{
    // The single renderer instance; the header declares it extern so other editor code can reach
    // it.
    Vantor::Scope<BlueprintRenderer> g_BlueprintRenderer;

    namespace
    {
        namespace Canvas = NodeCanvas;
        using Vantor::PinType;

        // Side of the square each pin icon is drawn in and reserves with a Dummy, whether or not
        // it is visible.
        constexpr float kPinIconSize = 24.0f;
        // The space between an output's name and the column's right end, where its icon goes.
        constexpr float kOutputIconSpace = 26.0f;
        // Lower bound of the outputs column, so a node with a short title and no outputs still
        // keeps this width.
        constexpr float kMinColumnWidth = 50.0f;
        // Passed to DrawIcon as the icon's inner colour: an opaque dark grey.
        constexpr ImU32 kIconInnerColour = IM_COL32(32, 32, 32, 255);

        // Pin colours as 8-bit components, by pin type from Flow to Vector (END unused).
        constexpr uint8_t s_PinColours[][3] = {
            {192, 192, 192}, // Flow
            {128, 0, 0},     // Bool
            {0, 82, 83},     // Byte
            {46, 139, 87},   // Int
            {173, 223, 173}, // Int64
            {154, 205, 50},  // Float
            {212, 175, 55},  // String
            {224, 176, 255}, // vec2
            {255, 0, 255},   // vec3
            {255, 192, 203}, // vec4
            {255, 255, 255}, // END
            {17, 166, 212},  // Entity
            {235, 217, 52},  // Vector
        };

        // Maps a pin type to its icon shape; several types share a shape and differ only by
        // colour. For any type not listed (such as END) it returns false and leaves kind unset,
        // which DrawPinIcon treats as no icon.
        bool IconOf(PinType type, Canvas::IconKind& kind)
        {
            switch (type)
            {
            case PinType::Flow: kind = Canvas::IconKind::Flow; return true;
            case PinType::Bool: kind = Canvas::IconKind::Diamond; return true;
            case PinType::Byte:
            case PinType::Int:
            case PinType::Int64: kind = Canvas::IconKind::Circle; return true;
            case PinType::Float:
            case PinType::Entity:
            case PinType::Vector: kind = Canvas::IconKind::Square; return true;
            case PinType::String: kind = Canvas::IconKind::Grid; return true;
            case PinType::vec2:
            case PinType::vec3:
            case PinType::vec4: kind = Canvas::IconKind::RoundSquare; return true;
            default: return false;
            }
        }

        // Whether any link of the graph starts or ends at the pin.
        bool IsConnected(const Vantor::IGraph& graph, uint32_t pin)
        {
            // Linear scan over every link; DrawNodeBody calls it once per pin per frame, so the
            // cost grows with pins times links.
            return std::any_of(graph.Links.begin(), graph.Links.end(),
                               [pin](const Vantor::Link& link) { return link.Start == pin || link.End == pin; });
        }

        // Tab lists store names, so each frame a tab finds its graph here: the first graph with
        // that exact name, or null.
        Vantor::IGraph* FindGraph(Vantor::Blueprint& blueprint, const std::string& name)
        {
            for (const Vantor::Scope<Vantor::IGraph>& graph : blueprint.Graphs)
                if (graph->Name == name)
                    return graph.get();
            return nullptr;
        }

        // Component-wise copy of a link colour into the type the canvas takes.
        ImVec4 ToImVec4(const vek::Vector4<float>& colour) { return ImVec4(colour.x, colour.y, colour.z, colour.w); }
    }

    // Only the part before '##' is shown, but the whole string is hashed into the window id, so
    // two blueprints with the same name still get separate windows. Example: name "Player" and id
    // 7 give "Player.bp | id: 7##7", shown as "Player.bp | id: 7".
    std::string BlueprintRenderer::BlueprintWindowTitle(const std::string& name, Vantor::BlueprintID id)
    {
        const int32_t shown = static_cast<int32_t>(id);
        return fmt::format("{}.bp | id: {}##{}", name, shown, shown);
    }

    std::string BlueprintRenderer::CanvasWindowTitle(const std::string& graph, Vantor::BlueprintID id)
    {
        // The graph name is the tab title, and the blueprint id keeps same-named graphs of
        // different blueprints in separate windows. Example: "Main##NodeEditorCanvas3".
        return fmt::format("{}##NodeEditorCanvas{}", graph, id);
    }

    std::string BlueprintRenderer::NavigateButtonLabel(const std::string& graph)
    {
        // The visible text is padded with spaces, and the suffix after '##' ties the button's id
        // to the graph name.
        return fmt::format(" Navigate To Content##NodeEditorCanvas{} ", graph);
    }

    void BlueprintRenderer::Show()
    {
        // Hashed from a fixed string within the current id stack, so the same dock space id comes
        // back every frame.
        DockSpaceId = ImGui::GetID("NodeEditorDockSpace");
        Docking::DockSpace(DockSpaceId);

        // Ids to drop are collected here and removed after the loop, so OpenBlueprints is not
        // changed while it is being indexed.
        std::vector<uint32_t> closing;
        for (size_t i = 0; i < OpenBlueprints.size(); ++i)
        {
            const uint32_t id = OpenBlueprints[i];
            // Without a blueprint manager every open id counts as gone and its window is closed.
            Vantor::Blueprint* blueprint =
                Vantor::g_BlueprintManager ? Vantor::g_BlueprintManager->GetBlueprint(id) : nullptr;
            if (!blueprint)
            {
                closing.push_back(id);
                continue;
            }
            Docking::SetNextWindowDock(DockSpaceId);
            bool open = true;
            // The window's close button sets open to false; the flag is only read when Begin
            // returned true.
            if (ImGui::Begin(BlueprintWindowTitle(blueprint->Name, id).c_str(), &open))
            {
                // The splitter restores the cursor after drawing, so the side bar still starts at
                // the original spot and the splitter button lies at its right edge.
                ShowSplitter();
                ShowSideBar(*blueprint);
                ImGui::SameLine();
                ShowGraphTabs(*blueprint);
                if (!open)
                    closing.push_back(id);
            }
            ImGui::End();
        }
        std::erase_if(OpenBlueprints, [&closing](uint32_t id) {
            return std::find(closing.begin(), closing.end(), id) != closing.end();
        });
    }

    void BlueprintRenderer::ShowSplitter()
    {
        // The cursor is saved so it can be put back at the end; the splitter is placed
        // SideBarWidth to the right, at the side bar's right edge.
        const ImVec2 cursor = ImGui::GetCursorPos();
        ImGui::SetCursorPosX(cursor.x + SideBarWidth);

        // Transparent when idle or held and faintly lit on hover, so only hovering reveals the
        // handle; the three pushes are matched by PopStyleColor(3).
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.6f, 0.6f, 0.6f, 0.1f));
        // A height of -1 stretches the button down to the bottom of the available region.
        ImGui::Button("##Splitter", ImVec2(SplitterThickness, -1.0f));
        Probe::Item("##Splitter");
        ImGui::PopStyleColor(3);
        // Lets items drawn later over the same area take input where they overlap the button.
        ImGui::SetItemAllowOverlap();

        if (ImGui::IsItemActive())
        {
            ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
            const float movement = ImGui::GetIO().MouseDelta.x;
            // The delta is clamped so the new width stays within [SideBarMinWidth,
            // SideBarMaxWidth]. Example: width 480, max 500 and delta 40 give a bound of 500 - 480
            // = 20, so the width becomes 500.
            SideBarWidth += ImClamp(movement, SideBarMinWidth - SideBarWidth, SideBarMaxWidth - SideBarWidth);
        }
        else
            ImGui::SetMouseCursor(ImGui::IsItemHovered() ? ImGuiMouseCursor_ResizeEW : ImGuiMouseCursor_Arrow);

        // Restoring the cursor lets the side bar be laid out as if the splitter were not there.
        ImGui::SetCursorPos(cursor);
    }

    void BlueprintRenderer::ShowGraphTabs(Vantor::Blueprint& blueprint)
    {
        // Each blueprint window gets its own dock space, hashed from the blueprint id, so its
        // graph tabs dock only inside it.
        const ImGuiID dockSpace = ImGui::GetID(fmt::format("DockspaceID{}", blueprint.ID).c_str());
        Docking::DockSpace(dockSpace);

        // Names whose graph is gone are closed after the loop. CloseGraphTab erases from the very
        // list held by tabs and may erase its map entry, which would invalidate the reference
        // during the loop.
        std::vector<std::string> missing;
        // operator[] inserts an empty list for a blueprint with no tabs yet, and the loop then
        // draws nothing.
        const std::vector<std::string>& tabs = OpenGraphs[blueprint.ID];
        for (size_t i = 0; i < tabs.size(); ++i)
        {
            if (Vantor::IGraph* graph = FindGraph(blueprint, tabs[i]))
            {
                Docking::SetNextWindowDock(dockSpace);
                ShowCanvas(*graph, blueprint.ID);
            }
            else
                missing.push_back(tabs[i]);
        }
        for (const std::string& name : missing)
            CloseGraphTab(blueprint.ID, name);
    }

    void BlueprintRenderer::CloseGraphTab(Vantor::BlueprintID blueprint, const std::string& graph)
    {
        // An unknown blueprint id is ignored. Closing a name that has no tab leaves the list as it
        // is, but a list that is already empty still removes the blueprint's entry.
        auto entry = OpenGraphs.find(blueprint);
        if (entry == OpenGraphs.end())
            return;
        std::vector<std::string>& tabs = entry->second;
        if (auto tab = std::find(tabs.begin(), tabs.end(), graph); tab != tabs.end())
            tabs.erase(tab);
        if (tabs.empty())
            OpenGraphs.erase(entry);
    }

    void BlueprintRenderer::ShowCanvas(Vantor::IGraph& graph, Vantor::BlueprintID blueprint)
    {
        // No open flag is passed, so canvas windows get no close button; tabs close only through
        // CloseGraphTab.
        if (ImGui::Begin(CanvasWindowTitle(graph.Name, blueprint).c_str(), nullptr, 0))
        {
            const std::string navigate = NavigateButtonLabel(graph.Name);
            if (ImGui::Button(navigate.c_str()))
                Canvas::NavigateToContent();
            Probe::Item(navigate);

            Canvas::Begin("NodeEditorContext", ImVec2(0.0f, 0.0f));
            // These act on what the canvas recorded in earlier frames.
            UpdateCreate(graph);
            UpdateDelete(graph);
            ShowContextMenus(graph);

            // Scopes the ImGui ids of node widgets by graph name, so equal labels in two graphs do
            // not clash.
            ImGui::PushID(graph.Name.c_str());
            for (const Vantor::Scope<Vantor::Node>& node : graph.Nodes)
                DrawNode(*node, graph);
            for (const Vantor::Link& link : graph.Links)
                Canvas::Link(link.ID, link.Start, link.End, ToImVec4(link.Colour), 2.0f);
            ImGui::PopID();
            Canvas::End();

            // Called after Canvas::End because ImGui binds a drop target to the last submitted
            // item. The popup it requests opens in AddSetVarPopup on the same frame.
            VariableDropTarget();
            AddSetVarPopup(graph);
        }
        ImGui::End();
    }

    void BlueprintRenderer::DrawNode(Vantor::Node& node, Vantor::IGraph& graph)
    {
        // Only Group nodes take the box path; every other category is drawn with its pins.
        if (node.Category != Vantor::NodeCategory::Group)
        {
            DrawNodeBody(node, graph);
            return;
        }

        // The box's position and size stay the canvas's; the node keeps its own.
        Canvas::BeginNode(node.ID);
        ImGui::TextUnformatted(node.Name.c_str());
        Canvas::Group(ImVec2(node.Size.x, node.Size.y));
        Canvas::EndNode();
        // When the canvas shows a hint, the group's name is drawn above the group's top-left
        // corner: 8 px in, and one text line plus item spacing plus 4 px up.
        if (Canvas::BeginGroupHint(node.ID))
        {
            const ImGuiStyle& style = ImGui::GetStyle();
            const ImVec2 min = Canvas::GetGroupMin();
            ImGui::SetCursorScreenPos(
                ImVec2(min.x + 8.0f, min.y - (ImGui::GetFontSize() + style.ItemSpacing.y + 4.0f)));
            ImGui::BeginGroup();
            ImGui::TextUnformatted(node.Name.c_str());
            ImGui::EndGroup();
        }
        Canvas::EndGroupHint();
    }

    float BlueprintRenderer::TextWidth(const std::string& text)
    {
        // Rounds up unless the fraction is at most 0.05. Example: 37.2 gives floor(38.15) = 38,
        // while 37.04 gives floor(37.99) = 37.
        return std::floor(ImGui::CalcTextSize(text.c_str()).x + 0.95f);
    }

    float BlueprintRenderer::OutputColumnWidth(const Vantor::Node& node)
    {
        float widest = 0.0f;
        for (const Vantor::Pin& pin : node.Outputs)
            widest = std::max(widest, TextWidth(pin.Name));
        // Example: a title of 60 and a widest output of 40 give 100; a title of 30 with no outputs
        // gives max(30, 50) = 50.
        return std::max(TextWidth(node.Name) + widest, kMinColumnWidth);
    }

    void BlueprintRenderer::DrawNodeBody(Vantor::Node& node, Vantor::IGraph& graph)
    {
        Canvas::BeginNode(node.ID);
        ImGui::TextUnformatted(node.Name.c_str());
        // Computed before any pin is drawn, so every output row right-aligns to the same column
        // end.
        const float column = OutputColumnWidth(node);

        // The canvas holds the node's position while it is shown; copying it back every frame
        // keeps node.Position equal to where the user dragged the node.
        const ImVec2 position = Canvas::GetNodePosition(node.ID);
        node.Position = vek::Vector2<float>(position.x, position.y);

        ImGui::BeginGroup();
        for (const Vantor::Pin& pin : node.Inputs)
        {
            Canvas::BeginPin(pin.ID, Canvas::PinKind::Input);
            // The arrow and corner styles are pushed after BeginPin so they apply to this pin; the
            // three pops come after EndPin.
            Canvas::PushStyleVar(Canvas::StyleVar::PinArrowSize, 10.0f);
            Canvas::PushStyleVar(Canvas::StyleVar::PinArrowWidth, 10.0f);
            Canvas::PushStyleVar(Canvas::StyleVar::PinCorners, 12.0f);
            // Input pins pivot at their left middle and outputs, below, at their right middle,
            // which is where links attach.
            Canvas::PinPivotAlignment(ImVec2(0.0f, 0.5f));
            Canvas::PinPivotSize(ImVec2(0.0f, 0.0f));
            DrawPinIcon(pin.Type, IsConnected(graph, pin.ID));
            ImGui::SameLine();
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(pin.Name.c_str());
            Canvas::EndPin();
            Canvas::PopStyleVar(3);
        }
        ImGui::EndGroup();

        ImGui::SameLine();
        ImGui::BeginGroup();
        for (const Vantor::Pin& pin : node.Outputs)
        {
            Canvas::BeginPin(pin.ID, Canvas::PinKind::Output);
            Canvas::PinPivotAlignment(ImVec2(1.0f, 0.5f));
            Canvas::PinPivotSize(ImVec2(0.0f, 0.0f));
            // Right-aligns the output name so it starts at column - name width - 26 from the
            // column's left. Example: column 100 and name 40 give an offset of 34, so the name
            // ends at 74 and the icon follows in the 26 px left.
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + column - TextWidth(pin.Name) - kOutputIconSpace);
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(pin.Name.c_str());
            ImGui::SameLine();
            DrawPinIcon(pin.Type, IsConnected(graph, pin.ID));
            Canvas::EndPin();
        }
        ImGui::EndGroup();
        Canvas::EndNode();
    }

    ImVec4 BlueprintRenderer::GetPinColour(PinType type)
    {
        // Indexes the table by the enum's numeric value, so the table rows must follow PinType's
        // order. Example: Int's row {46, 139, 87} gives (0.180, 0.545, 0.341, 1).
        const auto index = static_cast<size_t>(type);
        if (index >= std::size(s_PinColours))
            return ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
        const uint8_t* rgb = s_PinColours[index];
        return ImVec4(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
    }

    bool BlueprintRenderer::HasPinIcon(PinType type)
    {
        // The kind is filled only because IconOf needs somewhere to write it, and is then
        // discarded.
        Canvas::IconKind kind;
        return IconOf(type, kind);
    }

    void BlueprintRenderer::DrawPinIcon(PinType type, bool connected)
    {
        Canvas::IconKind kind;
        if (!IconOf(type, kind))
            return;
        const ImVec2 size(kPinIconSize, kPinIconSize);
        // Drawing is skipped when the square is clipped, but the Dummy below still reserves it, so
        // the layout is the same either way.
        if (ImGui::IsRectVisible(size))
        {
            const ImVec2 min = ImGui::GetCursorScreenPos();
            Canvas::DrawIcon(*ImGui::GetWindowDrawList(), min, ImVec2(min.x + size.x, min.y + size.y), kind, connected,
                             ImGui::ColorConvertFloat4ToU32(GetPinColour(type)), kIconInnerColour);
        }
        ImGui::Dummy(size);
    }

    void BlueprintRenderer::PlaceLoadedNodes(const Vantor::BlueprintManager& blueprints)
    {
        // Null blueprint entries are skipped. The positions land in whichever canvas context is
        // current at the call.
        for (const auto& [id, blueprint] : blueprints.Blueprints)
            if (blueprint)
                for (const Vantor::Scope<Vantor::IGraph>& graph : blueprint->Graphs)
                    for (const Vantor::Scope<Vantor::Node>& node : graph->Nodes)
                        Canvas::SetNodePosition(node->ID, ImVec2(node->Position.x, node->Position.y));
    }
}
