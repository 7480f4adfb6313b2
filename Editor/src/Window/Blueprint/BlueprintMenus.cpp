/*
 * Handles the blueprint editor canvas's requests each frame. A link being dragged is judged
 * through LinkRules, then refused, made, or replaced by a cast node placed halfway between the two
 * nodes. Links and nodes the canvas reports as deleted are removed from the graph. The node, pin,
 * link and background context menus are drawn between Canvas::Suspend and Resume. The target ids
 * of these menus, and the mouse position of a background click, are kept in members so the popups
 * and the node palette still know their target on later frames.
 */
#include <cstdint>
#include <string>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "Interface/ItemProbe.h"
#include "Kits/NodeCanvas/NodeCanvas.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Blueprint/Graph/IGraph.h"
#include "Vantor/Blueprint/Node/GroupNode.h"
#include "Window/Blueprint/BlueprintRenderer.h"
#include "Window/Blueprint/LinkRules.h"
#include "Window/Blueprint/NodePalette.h"
#include "Window/DrawComponent/DragWidgets.h"

// The canvas steps of the blueprint editor that answer the canvas's
// requests: link creation and deletion, the context menus and the node palette.
namespace UI
{
    namespace
    {
        namespace Canvas = NodeCanvas;

        // This text is shown in the tooltip of the palette's "(?)" marker.
        constexpr const char* kFilterHelp = "Filter Usage:\n"
                                            "  \"xxx\"      display lines containing \"xxx\"\n"
                                            "  \"xxx,yyy\"  display lines containing \"xxx\" or \"yyy\"\n"
                                            "  \"-xxx\"     hide lines containing \"xxx\"";

        void Label(const char* text, const ImVec4& background)
        {
            // LabelWithBackground takes a plain float[4], so the ImVec4 is unpacked component by
            // component.
            const float colour[4] = {background.x, background.y, background.z, background.w};
            LabelWithBackground(text, colour);
        }

        // A menu item reported to the probe under its label; true when chosen.
        bool MenuItem(const char* label)
        {
            const bool chosen = ImGui::MenuItem(label);
            Probe::Item(label);
            return chosen;
        }

        // Places a node made from a popup at the canvas point of the popup's position.
        void PlaceAt(const Vantor::Node& node, const ImVec2& screen)
        {
            // The popup's screen point is converted to canvas space, so the node appears where the
            // menu was opened.
            Canvas::SetNodePosition(node.ID, Canvas::ScreenToCanvas(screen));
        }
    }

    bool BlueprintRenderer::GetCastLabel(Vantor::PinType from, Vantor::PinType to)
    {
        // A null label means the two types have no cast. The caller gets false and no label is
        // drawn.
        const char* label = LinkRules::CastLabel(from, to);
        if (!label)
            return false;
        Label(label, LinkRules::kAcceptanceBackground);
        return true;
    }

    void BlueprintRenderer::UpdateCreate(Vantor::IGraph& graph)
    {
        Canvas::PinId start = 0, end = 0;
        // Both BeginCreate and a new-link query must succeed before the link is judged. EndCreate
        // runs at the end whatever they returned. An empty verdict draws nothing and changes
        // nothing.
        if (Canvas::BeginCreate(ImVec4(1.0f, 1.0f, 1.0f, 1.0f), 1.0f) && Canvas::QueryNewLink(&start, &end))
            if (std::optional<LinkRules::Verdict> verdict = LinkRules::Judge(graph, start, end))
            {
                // For a cast, the label is the cast between the two pin types. Otherwise it is the
                // verdict's own label and background.
                if (verdict->Result == LinkRules::Outcome::InsertCast)
                    GetCastLabel(verdict->From->Type, verdict->To->Type);
                else
                    Label(verdict->Label, verdict->LabelBackground);

                // A refusal is shown in the verdict's colour and thickness. In every other case
                // the graph is changed only once AcceptNewItem returns true.
                if (verdict->Result == LinkRules::Outcome::Refuse)
                    Canvas::RejectNewItem(verdict->Colour, verdict->Thickness);
                else if (Canvas::AcceptNewItem(verdict->Colour, verdict->Thickness))
                {
                    if (verdict->Result == LinkRules::Outcome::MakeLink)
                        LinkRules::MakeLink(graph, *verdict->From, *verdict->To);
                    else
                    {
                        const ImVec2 to = Canvas::GetNodePosition(verdict->To->NodeID);
                        const ImVec2 from = Canvas::GetNodePosition(verdict->From->NodeID);
                        // The cast node goes at the midpoint of the two nodes' positions. For
                        // example, from (0,0) and to (200,100) give middle (100,50).
                        const vek::Vector2<float> middle((from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f);
                        // The canvas position is set only when InsertCast actually returns a node.
                        if (Vantor::Node* cast = LinkRules::InsertCast(graph, *verdict->From, *verdict->To, middle))
                            Canvas::SetNodePosition(cast->ID, ImVec2(middle.x, middle.y));
                    }
                }
            }
        Canvas::EndCreate();
    }

    void BlueprintRenderer::UpdateDelete(Vantor::IGraph& graph)
    {
        if (Canvas::BeginDelete())
        {
            Canvas::LinkId link = 0;
            // Each deleted link is accepted on the canvas and then removed from the graph. All
            // links are handled before any nodes.
            while (Canvas::QueryDeletedLink(&link))
            {
                Canvas::AcceptDeletedItem();
                LinkRules::DeleteLink(graph, link);
            }
            Canvas::NodeId node = 0;
            while (Canvas::QueryDeletedNode(&node))
            {
                Canvas::AcceptDeletedItem();
                // Removing a node from the graph needs g_BlueprintManager's ElementIDs, so that
                // step is skipped when the manager is null.
                if (Vantor::g_BlueprintManager)
                    LinkRules::DeleteNode(graph, node, Vantor::g_BlueprintManager->ElementIDs);
            }
        }
        Canvas::EndDelete();
    }

    void BlueprintRenderer::ShowContextMenus(Vantor::IGraph& graph)
    {
        Canvas::Suspend();
        // The else-if chain opens at most one popup per frame. The Show calls write the clicked
        // target's id into the member that the popup reads on later frames.
        if (Canvas::ShowNodeContextMenu(&ContextNodeId))
            ImGui::OpenPopup("Node Context Menu");
        else if (Canvas::ShowPinContextMenu(&ContextPinId))
            ImGui::OpenPopup("Pin Context Menu");
        else if (Canvas::ShowLinkContextMenu(&ContextLinkId))
            ImGui::OpenPopup("Link Context Menu");
        else if (Canvas::ShowBackgroundContextMenu())
        {
            // The mouse position is kept so that nodes created from the popup, possibly frames
            // later, are placed at the point of the right click.
            PopupPosition = ImGui::GetMousePos();
            ImGui::OpenPopup("Create New Node");
        }

        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 8.0f));
        // This is called every frame and returns at once unless its popup is open.
        ShowNodeContextMenu(graph, ContextNodeId);

        if (ImGui::BeginPopup("Pin Context Menu"))
        {
            ImGui::TextUnformatted("Pin Context Menu");
            ImGui::Separator();
            if (const Vantor::Pin* pin = LinkRules::FindPin(graph, ContextPinId))
            {
                ImGui::Text("ID: %p", reinterpret_cast<void*>(static_cast<uintptr_t>(pin->ID)));
                if (pin->NodeID == 0xFFFFFFFFu)
                    ImGui::Text("Node: %s", "<none>");
                else
                    ImGui::Text("Node: %u", pin->NodeID);
            }
            else
                ImGui::Text("Unknown pin: %u", ContextPinId);
            ImGui::EndPopup();
        }

        if (ImGui::BeginPopup("Link Context Menu"))
        {
            ImGui::TextUnformatted("Link Context Menu");
            ImGui::Separator();
            // The link is looked up by id every frame. A link that is gone since the menu opened
            // shows as unknown.
            const auto link = std::find_if(graph.Links.begin(), graph.Links.end(),
                                           [this](const Vantor::Link& l) { return l.ID == ContextLinkId; });
            if (link != graph.Links.end())
            {
                ImGui::Text("ID: %u", link->ID);
                ImGui::Text("From: %u", link->Start);
                ImGui::Text("To: %u", link->End);
            }
            else
                ImGui::Text("Unknown link: %u", ContextLinkId);
            ImGui::Separator();
            if (MenuItem("Delete"))
                Canvas::DeleteLink(ContextLinkId);
            ImGui::EndPopup();
        }

        ShowCreateNodePopup(graph);
        // This pops the padding pushed before the popups, ahead of handing control back to the
        // canvas.
        ImGui::PopStyleVar();
        Canvas::Resume();
    }

    void BlueprintRenderer::ShowNodeContextMenu(Vantor::IGraph& graph, uint32_t nodeId)
    {
        if (!ImGui::BeginPopup("Node Context Menu"))
            return;
        ImGui::TextUnformatted("Node Context Menu");
        ImGui::Separator();
        if (const Vantor::Node* node = LinkRules::FindNode(graph, nodeId))
        {
            ImGui::Text("ID: %u", node->ID);
            ImGui::Text("Inputs: %d", static_cast<int>(node->Inputs.size()));
            ImGui::Text("Outputs: %d", static_cast<int>(node->Outputs.size()));
            ImGui::Separator();
            if (MenuItem("Delete"))
                Canvas::DeleteNode(nodeId);
        }
        else
            ImGui::Text("Unknown node: %u", nodeId);
        ImGui::EndPopup();
    }

    void BlueprintRenderer::ShowCreateNodePopup(Vantor::IGraph& graph)
    {
        if (!ImGui::BeginPopup("Create New Node", ImGuiWindowFlags_NoResize))
            return;
        ImGui::TextUnformatted("All Actions For This Blueprint");
        ImGui::TextUnformatted("Filter:");
        ImGui::SameLine();
        ImGui::TextDisabled("(?)");
        Probe::Item("(?)");
        if (ImGui::IsItemHovered())
        {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
            ImGui::TextUnformatted(kFilterHelp);
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
        ImGui::SameLine();
        ImGui::Separator();

        ImGui::BeginChild("Nodes", ImVec2(350.0f, 300.0f), false);
        // Each palette tree is drawn as a collapsible category whose items create nodes at the
        // stored popup position.
        for (const PaletteTree& tree : NodePalette())
            ShowNodeCategory(tree, graph, PopupPosition);
        ImGui::EndChild();

        ImGui::TextUnformatted("Create New Grouping");
        ImGui::PushItemWidth(-1.0f);
        ImGui::InputText("##NodeGroupName", &GroupName);
        Probe::Item("##NodeGroupName");
        ImGui::PopItemWidth();
        const bool add = ImGui::Button("Add Group");
        Probe::Item("Add Group");
        // The group takes the typed name. The popup stays open after adding it, unlike after
        // choosing a palette item.
        if (add)
            if (Vantor::Node* group = graph.AddNode(Vantor::GroupNode::CreateNode(GroupName)))
                PlaceAt(*group, PopupPosition);
        ImGui::EndPopup();
    }

    void BlueprintRenderer::ShowNodeCategory(const PaletteTree& tree, Vantor::IGraph& graph, const ImVec2& position)
    {
        auto items = [&](const std::vector<PaletteItem>& list) {
            for (const PaletteItem& item : list)
            {
                ImGui::Indent(10.0f);
                const bool clicked = ImGui::Selectable(item.Name.c_str(), false, 0, ImVec2(0.0f, 0.0f));
                Probe::Item(item.Name);
                ImGui::Unindent(10.0f);
                if (!clicked)
                    continue;
                // A null node from AddNode places nothing, but the popup still closes.
                if (Vantor::Node* node = graph.AddNode(tree.Create(item.TypeString)))
                    PlaceAt(*node, position);
                ImGui::CloseCurrentPopup();
            }
        };

        // The label is reported whether or not the node is open. TreePop runs only for opened
        // nodes, as ImGui requires.
        const bool open = ImGui::TreeNodeEx(tree.Label.c_str(), 0);
        Probe::Item(tree.Label);
        if (!open)
            return;
        items(tree.Items);
        for (const PaletteSubTree& sub : tree.SubTrees)
        {
            const bool subOpen = ImGui::TreeNodeEx(sub.Label.c_str(), 0);
            Probe::Item(sub.Label);
            if (!subOpen)
                continue;
            items(sub.Items);
            ImGui::TreePop();
        }
        ImGui::TreePop();
    }
}
