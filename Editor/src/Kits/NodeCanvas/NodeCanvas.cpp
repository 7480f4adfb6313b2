/*
 * Runs an immediate-mode node editor on top of ImGui, with one canvas for each ImGui window, held
 * by the editor context made current with SetCurrentEditor. Begin opens the canvas, turns last
 * frame's pending requests (link drag, deletions, context menu) into this frame's requests, splits
 * the draw list into link, box and content channels, and draws the grid. Nodes, pins and links are
 * then laid out at scale 1 and recorded in the frame state. End stores their boxes in screen
 * space, runs the mouse and Delete-key gestures against them, merges the channels, scales the
 * vertices by the zoom and clips them to the area. The create, delete and menu queries only answer
 * between Begin and End, because End clears what they read.
 */
#include "Kits/NodeCanvas/NodeCanvas.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui_internal.h>

namespace UI::NodeCanvas
{
    namespace
    {
        // Every free function acts on this context; while it is null, each call returns early or
        // returns its fallback value.
        EditorContext* s_CurrentEditor = nullptr;

        const ImVec2 kNodePadding{8.0f, 8.0f};
        constexpr float kNodeRounding = 6.0f;
        // Measured in layout units, so grid lines are 32 × zoom pixels apart on screen.
        constexpr float kGridStep = 32.0f;
        // Compared against the mouse in layout units, so the screen hit radius grows and shrinks
        // with the zoom.
        constexpr float kLinkHitDistance = 5.0f;
        // Side of the bottom-right square of a group that starts a resize drag; the triangle
        // EndNode draws fills half of it.
        constexpr float kGroupHandle = 10.0f;
        // NearCurve tests the 25 points t = 0, 1/24, …, 1.
        constexpr int kLinkSegments = 24;
        constexpr float kMinZoom = 0.25f;
        constexpr float kMaxZoom = 4.0f;
        // Below this zoom, group boxes get their titles drawn at screen size.
        constexpr float kGroupHintZoom = 0.75f;
        // Items are laid out beyond the area when zoomed out: nothing is culled while drawing.
        constexpr float kUnclipped = 1.0e6f;

        // Draw-list channels of a canvas: links under node boxes under node contents.
        enum Channel : int
        {
            // Channels merge in index order, so channel 0 ends up at the back.
            kLinkChannel = 0,
            kNodeBoxChannel = 1,
            kContentChannel = 2,
            kChannelCount = 3,
        };

        // What one canvas frame has drawn so far, and the item being drawn.
        struct FrameState
        {
            ImDrawList* DrawList = nullptr;
            // The area's button counts while it is active too, so a drag that leaves the area
            // keeps its gestures.
            bool CanvasHovered = false;
            bool Suspended = false;

            // These three lists are in layout space while the frame is drawn; End stores
            // screen-space copies in the canvas.
            std::vector<DrawnPin> Pins;
            std::vector<DrawnLink> Links;
            std::vector<DrawnNode> Nodes;

            // Zero means no node is open: EndNode and Group do nothing then, and pins record zero
            // as their node.
            NodeId Node = 0;
            ImVec2 NodeMin;
            bool NodeIsGroup = false;
            // Screen-space top-left corner of the hinted group, for GetGroupMin.
            ImVec2 GroupMin;

            DrawnPin Pin;
            // Fraction of the pin's rectangle where links attach; (0.5, 0.5) is its centre.
            ImVec2 PivotAlignment{0.5f, 0.5f};
            ImVec2 PivotSize{0.0f, 0.0f};

            // Pushed style values with the values they replaced.
            std::vector<std::pair<StyleVar, float>> StyleStack;
            // Indexed by the StyleVar value, so only three style variables fit.
            float Style[3] = {0.0f, 0.0f, 0.0f};

            // The first vertex of the canvas, and the vertex ranges drawn at
            // screen size (group hints), left out of the zoom.
            int VertexStart = 0;
            // Negative while no hint is open.
            int HintStart = -1;
            // Half-open [first, second) vertex ranges, appended in drawing order; ToScreenSpace
            // relies on them being ascending.
            std::vector<std::pair<int, int>> Unscaled;

            // The item last given by a deletion query: true for a link.
            bool QueriedLink = false;
            // Zero means there is nothing to accept.
            uint32_t QueriedId = 0;
        };

        // One frame state for all canvases, so only one canvas can be open at a time. Begin resets
        // it.
        FrameState s_Frame;
        // Kept apart from the frame state, which is reset each frame: it keeps its buffers.
        ImDrawListSplitter s_Splitter;

        // Null outside Begin/End.
        Canvas* CurrentCanvas() { return s_CurrentEditor ? s_CurrentEditor->Current : nullptr; }

        // The canvas whose view converts positions: the current one, else the one ended last.
        const Canvas* ViewCanvas()
        {
            if (!s_CurrentEditor)
                return nullptr;
            // Falling back to the last ended canvas lets conversions work after End, for example
            // in popups.
            return s_CurrentEditor->Current ? s_CurrentEditor->Current : s_CurrentEditor->Last;
        }

        ImU32 Colour(const ImVec4& colour) { return ImGui::ColorConvertFloat4ToU32(colour); }

        // Nodes are laid out at scale 1 in layout space, whose corner is the
        // area's corner; the canvas's drawing is scaled from there to the
        // screen when the canvas ends.
        ImVec2 ToLayout(const Canvas& canvas, const ImVec2& screen)
        {
            // Inverse of ToScreen about the fixed origin. For example, with origin (100, 50) and
            // zoom 2, screen (300, 150) maps to (200, 100).
            return ImVec2(canvas.Origin.x + (screen.x - canvas.Origin.x) / canvas.Zoom,
                          canvas.Origin.y + (screen.y - canvas.Origin.y) / canvas.Zoom);
        }

        ImVec2 ToScreen(const Canvas& canvas, const ImVec2& layout)
        {
            return ImVec2(canvas.Origin.x + (layout.x - canvas.Origin.x) * canvas.Zoom,
                          canvas.Origin.y + (layout.y - canvas.Origin.y) * canvas.Zoom);
        }

        // A canvas point in layout space.
        ImVec2 LayoutOf(const Canvas& canvas, const ImVec2& point)
        {
            // Scroll is in canvas units. For example, with origin (100, 50), scroll (10, -20) and
            // point (5, 5), the result is (115, 35).
            return ImVec2(canvas.Origin.x + canvas.Scroll.x + point.x, canvas.Origin.y + canvas.Scroll.y + point.y);
        }

        bool Contains(const ImVec2& min, const ImVec2& max, const ImVec2& point)
        {
            // Half-open, so a point on the max edge is outside.
            return point.x >= min.x && point.y >= min.y && point.x < max.x && point.y < max.y;
        }

        template <typename T>
        void AppendOnce(std::vector<T>& list, T value)
        {
            // Linear search; it keeps a deletion list free of duplicates so that each item is
            // reported once.
            if (std::find(list.begin(), list.end(), value) == list.end())
                list.push_back(value);
        }

        template <typename T>
        void EraseValue(std::vector<T>& list, T value)
        {
            // Removes every equal element.
            std::erase(list, value);
        }

        // The control points of a link's curve from an output pivot to an input pivot.
        void LinkCurve(const ImVec2& start, const ImVec2& end, ImVec2 (&points)[4])
        {
            // The handles reach half the horizontal gap, but at least 30, so near-vertical links
            // still bow out. For example, start x 0 and end x 200 give reach 100. The gap is taken
            // as an absolute value, so a link running right to left loops out and back.
            const float reach = std::max(std::fabs(end.x - start.x) * 0.5f, 30.0f);
            points[0] = start;
            points[1] = ImVec2(start.x + reach, start.y);
            points[2] = ImVec2(end.x - reach, end.y);
            points[3] = end;
        }

        bool NearCurve(const ImVec2 (&points)[4], const ImVec2& point)
        {
            // Only the sampled points are tested, not the segments between them.
            for (int i = 0; i <= kLinkSegments; ++i)
            {
                const ImVec2 at = ImBezierCubicCalc(points[0], points[1], points[2], points[3],
                                                    static_cast<float>(i) / kLinkSegments);
                const float dx = at.x - point.x, dy = at.y - point.y;
                if (dx * dx + dy * dy <= kLinkHitDistance * kLinkHitDistance)
                    return true;
            }
            return false;
        }

        // Linear search returning the first match. The pointer refers into the vector and is
        // invalid once the vector grows.
        const DrawnPin* FindPin(const std::vector<DrawnPin>& pins, PinId id)
        {
            for (const DrawnPin& pin : pins)
                if (pin.Id == id)
                    return &pin;
            return nullptr;
        }

        // Queues deletions for the next frame; a node takes the links of its
        // pins (as drawn in the last frame) with it.
        void QueueDeletion(Canvas& canvas, const std::vector<LinkId>& links, const std::vector<NodeId>& nodes)
        {
            for (LinkId link : links)
                AppendOnce(canvas.PendingDeletedLinks, link);
            for (NodeId node : nodes)
            {
                // Uses the links and pins stored by the last End, because this frame's may not be
                // drawn yet. Only the pins' node ids are read, so their screen-space boxes do not
                // matter.
                for (const DrawnLink& link : canvas.Links)
                {
                    const DrawnPin* start = FindPin(canvas.Pins, link.Start);
                    const DrawnPin* end = FindPin(canvas.Pins, link.End);
                    if ((start && start->Node == node) || (end && end->Node == node))
                        AppendOnce(canvas.PendingDeletedLinks, link.Id);
                }
                AppendOnce(canvas.PendingDeletedNodes, node);
            }
        }

        void DrawGrid(Canvas& canvas, ImDrawList& drawList)
        {
            // The grid is drawn in layout space, so the area is divided by the zoom to fill it
            // once scaled. For example, 800 px at zoom 2 gives 400 units, which become 800 px
            // again.
            const ImVec2 size(canvas.Size.x / canvas.Zoom, canvas.Size.y / canvas.Zoom);
            const ImVec2 max(canvas.Origin.x + size.x, canvas.Origin.y + size.y);
            // Drawn in the link channel first, so it lies under everything.
            drawList.AddRectFilled(canvas.Origin, max, IM_COL32(38, 38, 38, 255));
            const ImU32 line = IM_COL32(64, 64, 64, 96);
            // fmod of a negative scroll is negative; for example, -40 gives -8, so the first line
            // starts left of the area and is clipped.
            for (float x = std::fmod(canvas.Scroll.x, kGridStep); x < size.x; x += kGridStep)
                drawList.AddLine(ImVec2(canvas.Origin.x + x, canvas.Origin.y), ImVec2(canvas.Origin.x + x, max.y), line);
            for (float y = std::fmod(canvas.Scroll.y, kGridStep); y < size.y; y += kGridStep)
                drawList.AddLine(ImVec2(canvas.Origin.x, canvas.Origin.y + y), ImVec2(max.x, canvas.Origin.y + y), line);
        }

        // Centres the view on the nodes drawn in the last frame.
        void Navigate(Canvas& canvas)
        {
            // Without nodes from the last frame, the view is left as it is.
            if (canvas.Nodes.empty())
                return;
            // The union of last frame's node boxes, which End stored in screen space.
            ImVec2 min(FLT_MAX, FLT_MAX), max(-FLT_MAX, -FLT_MAX);
            for (const DrawnNode& node : canvas.Nodes)
            {
                min = ImMin(min, node.Min);
                max = ImMax(max, node.Max);
            }
            // From last frame's screen boxes back to canvas units, then centred.
            const ImVec2 centre = ToLayout(canvas, ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f));
            // The union's centre in canvas units: layout position minus origin and scroll.
            const ImVec2 point(centre.x - canvas.Origin.x - canvas.Scroll.x, centre.y - canvas.Origin.y - canvas.Scroll.y);
            // Chooses the scroll that puts that point at the area centre: origin + (point +
            // scroll) × zoom = origin + size / 2. For example, size (800, 600), zoom 1 and point
            // (1000, 200) give scroll (-600, 100).
            canvas.Scroll = ImVec2(canvas.Size.x * 0.5f / canvas.Zoom - point.x, canvas.Size.y * 0.5f / canvas.Zoom - point.y);
        }

        // Zooms about the mouse: the canvas point under it stays there.
        void ZoomAt(Canvas& canvas, const ImVec2& mouse, float wheel)
        {
            // The canvas point under the mouse before the zoom changes.
            const ImVec2 point((mouse.x - canvas.Origin.x) / canvas.Zoom - canvas.Scroll.x,
                               (mouse.y - canvas.Origin.y) / canvas.Zoom - canvas.Scroll.y);
            // Each wheel notch multiplies the zoom by 1.1, clamped to 0.25..4.
            canvas.Zoom = ImClamp(canvas.Zoom * std::pow(1.1f, wheel), kMinZoom, kMaxZoom);
            // Solves for the scroll that maps the same point back under the mouse. For example,
            // with origin 0, zoom 1, scroll 0 and mouse x 100, zoom 1.1 gives scroll x ≈ -9.09,
            // and (100 - 9.09) × 1.1 = 100.
            canvas.Scroll = ImVec2((mouse.x - canvas.Origin.x) / canvas.Zoom - point.x,
                                   (mouse.y - canvas.Origin.y) / canvas.Zoom - point.y);
        }

        // Scales the canvas's vertices from layout space to the screen (but
        // the hints'), and clips every command to the area.
        void ToScreenSpace(const Canvas& canvas, float zoom, ImDrawList& drawList)
        {
            // At zoom 1 the vertices are already in place; only the clipping below is needed.
            if (zoom != 1.0f)
            {
                size_t hint = 0;
                // Starts at the canvas's first vertex, so the window's earlier drawing is
                // untouched. The splitter separates only commands and indices, so vertex indices
                // recorded while drawing still hold after Merge.
                for (int i = s_Frame.VertexStart; i < drawList.VtxBuffer.Size; ++i)
                {
                    // The ranges are ascending and i only grows, so one forward pass over the
                    // ranges is enough. For example, with range (10, 20), vertices 5 and 20 are
                    // scaled and 10 to 19 are kept.
                    while (hint < s_Frame.Unscaled.size() && i >= s_Frame.Unscaled[hint].second)
                        ++hint;
                    if (hint < s_Frame.Unscaled.size() && i >= s_Frame.Unscaled[hint].first)
                        continue;
                    ImVec2& pos = drawList.VtxBuffer[i].pos;
                    pos = ImVec2(canvas.Origin.x + (pos.x - canvas.Origin.x) * zoom,
                                 canvas.Origin.y + (pos.y - canvas.Origin.y) * zoom);
                }
            }
            // Begin pushed an unbounded clip rectangle, so each command is intersected with the
            // area here to keep zoomed-out content from spilling outside it.
            const ImVec4 area(canvas.Origin.x, canvas.Origin.y, canvas.Origin.x + canvas.Size.x,
                              canvas.Origin.y + canvas.Size.y);
            for (ImDrawCmd& command : drawList.CmdBuffer)
                command.ClipRect = ImVec4(std::max(command.ClipRect.x, area.x), std::max(command.ClipRect.y, area.y),
                                          std::min(command.ClipRect.z, area.z), std::min(command.ClipRect.w, area.w));
        }

        // Converts a layout-space box to the screen-space form the canvas stores.
        DrawnNode ScreenBox(const Canvas& canvas, const DrawnNode& node)
        {
            return {node.Id, ToScreen(canvas, node.Min), ToScreen(canvas, node.Max)};
        }

        DrawnPin ScreenBox(const Canvas& canvas, DrawnPin pin)
        {
            pin.Min = ToScreen(canvas, pin.Min);
            pin.Max = ToScreen(canvas, pin.Max);
            pin.Pivot = ToScreen(canvas, pin.Pivot);
            return pin;
        }

        // Mouse gestures over the canvas, against what this frame drew.
        void HandleMouse(EditorContext& context, Canvas& canvas)
        {
            const ImGuiIO& io = ImGui::GetIO();
            // Mouse and movement are taken in layout units, so they compare with this frame's
            // boxes. Dragged content then follows the cursor at any zoom: at zoom 2, 10 px of
            // mouse movement moves a node 5 units, which is 10 px on screen.
            const ImVec2 mouse = ToLayout(canvas, io.MousePos);
            const ImVec2 delta(io.MouseDelta.x / canvas.Zoom, io.MouseDelta.y / canvas.Zoom);

            const DrawnPin* pin = nullptr;
            // Searched from the back, because the item drawn last is on top. Pins are searched
            // before nodes because they sit inside nodes.
            for (auto it = s_Frame.Pins.rbegin(); it != s_Frame.Pins.rend() && !pin; ++it)
                if (Contains(it->Min, it->Max, mouse))
                    pin = &*it;
            const DrawnNode* node = nullptr;
            for (auto it = s_Frame.Nodes.rbegin(); it != s_Frame.Nodes.rend() && !node; ++it)
                if (Contains(it->Min, it->Max, mouse))
                    node = &*it;
            const DrawnLink* link = nullptr;
            // Links are tested only over empty space. Link records only links whose two pins were
            // found, so start and end are never null here.
            if (!pin && !node)
                for (const DrawnLink& drawn : s_Frame.Links)
                {
                    const DrawnPin* start = FindPin(s_Frame.Pins, drawn.Start);
                    const DrawnPin* end = FindPin(s_Frame.Pins, drawn.End);
                    ImVec2 points[4];
                    LinkCurve(start->Pivot, end->Pivot, points);
                    if (NearCurve(points, mouse))
                    {
                        link = &drawn;
                        break;
                    }
                }

            const bool hovered = s_Frame.CanvasHovered;
            if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left))
            {
                // Only nodes with a stored group size can be resized, from their bottom-right
                // kGroupHandle square.
                const bool groupHandle = node && context.GroupSizes.contains(node->Id)
                                         && mouse.x >= node->Max.x - kGroupHandle && mouse.y >= node->Max.y - kGroupHandle;
                if (pin)
                {
                    // A click on a pin starts a link drag whose end is the start pin itself until
                    // the mouse moves elsewhere. HasLinkDrag makes the next Begin activate the
                    // create queries.
                    canvas.DraggingLink = true;
                    canvas.HasLinkDrag = true;
                    canvas.PendingLink = {pin->Id, pin->Id, false};
                }
                else if (groupHandle)
                    canvas.ResizingGroup = node->Id;
                else if (node)
                {
                    const bool selected = std::find(canvas.SelectedNodes.begin(), canvas.SelectedNodes.end(),
                                                    node->Id) != canvas.SelectedNodes.end();
                    // Ctrl toggles the node. A plain click on an unselected node replaces the
                    // selection. A click on a selected node keeps the selection, so several nodes
                    // can be dragged together.
                    if (io.KeyCtrl)
                    {
                        if (selected)
                            EraseValue(canvas.SelectedNodes, node->Id);
                        else
                            canvas.SelectedNodes.push_back(node->Id);
                    }
                    else if (!selected)
                    {
                        canvas.SelectedNodes = {node->Id};
                        canvas.SelectedLinks.clear();
                    }
                    // Node dragging starts even when Ctrl has just deselected the node.
                    canvas.DraggingNodes = true;
                }
                else if (link)
                {
                    canvas.SelectedNodes.clear();
                    canvas.SelectedLinks = {link->Id};
                }
                else
                {
                    canvas.SelectedNodes.clear();
                    canvas.SelectedLinks.clear();
                }
            }

            if (canvas.DraggingLink)
            {
                canvas.HasLinkDrag = true;
                // The end is the pin under the mouse, or zero over anything else.
                canvas.PendingLink.End = pin ? pin->Id : 0;
                if (!ImGui::IsMouseDown(ImGuiMouseButton_Left))
                {
                    // The released link is reported at the next Begin, which then drops the drag.
                    canvas.PendingLink.Released = true;
                    canvas.DraggingLink = false;
                }
                else if (const DrawnPin* start = FindPin(s_Frame.Pins, canvas.PendingLink.Start))
                {
                    ImVec2 points[4];
                    // Output pins start the curve and input pins end it, matching LinkCurve's
                    // direction. The preview uses the colour of the last create answer.
                    if (start->Kind == PinKind::Output)
                        LinkCurve(start->Pivot, mouse, points);
                    else
                        LinkCurve(mouse, start->Pivot, points);
                    s_Frame.DrawList->AddBezierCubic(points[0], points[1], points[2], points[3],
                                                     Colour(canvas.AnswerColour), canvas.AnswerThickness);
                }
            }

            if (canvas.DraggingNodes || canvas.ResizingGroup)
            {
                if (!ImGui::IsMouseDown(ImGuiMouseButton_Left))
                {
                    canvas.DraggingNodes = false;
                    canvas.ResizingGroup = 0;
                }
                else if (canvas.ResizingGroup)
                {
                    // The size grows by the mouse movement and is floored at zero on each axis.
                    ImVec2& size = context.GroupSizes[canvas.ResizingGroup];
                    size = ImMax(ImVec2(size.x + delta.x, size.y + delta.y), ImVec2(0.0f, 0.0f));
                }
                else
                    for (NodeId selected : canvas.SelectedNodes)
                    {
                        // Nodes without a stored position are skipped.
                        auto position = context.Positions.find(selected);
                        if (position != context.Positions.end())
                            position->second = ImVec2(position->second.x + delta.x, position->second.y + delta.y);
                    }
            }

            // Right or middle drag pans; a right click without a drag asks for a menu.
            if (hovered && (ImGui::IsMouseDragging(ImGuiMouseButton_Right) || ImGui::IsMouseDragging(ImGuiMouseButton_Middle)))
                canvas.Scroll = ImVec2(canvas.Scroll.x + delta.x, canvas.Scroll.y + delta.y);
            // The zoom changes after drawing, which is why End scales with the zoom taken before
            // this call.
            if (hovered && io.MouseWheel != 0.0f)
                ZoomAt(canvas, io.MousePos, io.MouseWheel);
            // A right release opens a menu only if the button moved less than the drag threshold,
            // so panning never opens one. Squared distances are compared.
            const float threshold = io.MouseDragThreshold * io.MouseDragThreshold;
            if (hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Right)
                && io.MouseDragMaxDistanceSqr[ImGuiMouseButton_Right] < threshold)
            {
                // Priority is pin, node, link, then background. The request is shown at the next
                // Begin, for one frame.
                canvas.PendingMenu = pin    ? ContextTarget::Pin
                                     : node ? ContextTarget::Node
                                     : link ? ContextTarget::Link
                                            : ContextTarget::Background;
                canvas.PendingMenuId = pin ? pin->Id : node ? node->Id : link ? link->Id : 0;
            }

            // The Delete key acts on the canvas that has the focus, unless a text field takes the keys.
            if (ImGui::IsWindowFocused() && !io.WantTextInput
                && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Delete), false)
                && (!canvas.SelectedNodes.empty() || !canvas.SelectedLinks.empty()))
                QueueDeletion(canvas, canvas.SelectedLinks, canvas.SelectedNodes);
        }
    }

    Canvas* EditorContext::FindCanvas(const std::string& window)
    {
        auto found = Canvases.find(window);
        // Null for a window whose canvas has never been begun.
        return found == Canvases.end() ? nullptr : &found->second;
    }

    Canvas& EditorContext::CanvasOf(const std::string& window)
    {
        // Creates a default canvas on first use.
        Canvas& canvas = Canvases[window];
        canvas.Name = window;
        return canvas;
    }

    void EditorContext::InjectLinkDrag(const std::string& window, PinId start, PinId end, bool released)
    {
        // Takes effect at that canvas's next Begin, as if the mouse had dragged it. With released
        // true, that frame reports the link as released and then the drag ends.
        Canvas& canvas = CanvasOf(window);
        canvas.HasLinkDrag = true;
        canvas.PendingLink = {start, end, released};
    }

    void EditorContext::InjectDeletion(const std::string& window, std::vector<LinkId> links, std::vector<NodeId> nodes)
    {
        // Goes through the same queue as the Delete key, so each node also takes the links of its
        // pins from the last frame.
        QueueDeletion(CanvasOf(window), links, nodes);
    }

    void EditorContext::InjectContextMenu(const std::string& window, ContextTarget target, uint32_t id)
    {
        Canvas& canvas = CanvasOf(window);
        canvas.PendingMenu = target;
        canvas.PendingMenuId = id;
    }

    Vantor::Scope<EditorContext> CreateEditor(const Config* config)
    {
        // A null config gives a default-constructed Config.
        return Vantor::CreateScope<EditorContext>(config ? *config : Config{});
    }

    void DestroyEditor(Vantor::Scope<EditorContext>& context)
    {
        // Clears the global so that later calls do not reach a destroyed context.
        if (context && context.get() == s_CurrentEditor)
            s_CurrentEditor = nullptr;
        context.reset();
    }

    void SetCurrentEditor(EditorContext* context) { s_CurrentEditor = context; }
    EditorContext* GetCurrentEditor() { return s_CurrentEditor; }

    void Begin(const char* id, const ImVec2& size)
    {
        // Does nothing without an editor or while a canvas is already open.
        if (!s_CurrentEditor || s_CurrentEditor->Current)
            return;
        EditorContext& context = *s_CurrentEditor;
        // Keyed by the current window's name, so each ImGui window has one canvas and id only
        // names the child window.
        Canvas& canvas = context.CanvasOf(ImGui::GetCurrentWindow()->Name);
        context.Current = &canvas;
        s_Frame = FrameState{};

        const ImVec2 available = ImGui::GetContentRegionAvail();
        canvas.Origin = ImGui::GetCursorScreenPos();
        // A non-positive size axis takes the available space, at least 1 px. For example, size (0,
        // 300) with 640 px free gives (640, 300).
        canvas.Size = ImVec2(size.x > 0.0f ? size.x : std::max(available.x, 1.0f),
                             size.y > 0.0f ? size.y : std::max(available.y, 1.0f));
        // The request is taken once, before drawing, so this frame already uses the new scroll.
        if (context.NavigateNext)
        {
            context.NavigateNext = false;
            Navigate(canvas);
        }

        ImGui::BeginChild(id, canvas.Size, false,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoMove);
        // One button under the whole area takes the mouse, so that drags
        // inside the canvas never move the window.
        ImGui::InvisibleButton("##CanvasArea", canvas.Size,
                               ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight
                                   | ImGuiButtonFlags_MouseButtonMiddle);
        s_Frame.CanvasHovered = ImGui::IsItemHovered() || ImGui::IsItemActive();
        // The button moved the cursor; widgets start again from the area's corner.
        ImGui::SetCursorScreenPos(canvas.Origin);

        // This frame's requests: those made during the last one.
        canvas.CreateActive = canvas.HasLinkDrag;
        // Requests raised by HandleMouse at the end of the last frame become visible between Begin
        // and End of this frame, and End clears them.
        canvas.ActiveLink = canvas.PendingLink;
        canvas.DeletedLinks = std::move(canvas.PendingDeletedLinks);
        canvas.DeletedNodes = std::move(canvas.PendingDeletedNodes);
        // A moved-from vector has no specified contents, so it is cleared before reuse.
        canvas.PendingDeletedLinks.clear();
        canvas.PendingDeletedNodes.clear();
        // Restarts the deletion queries from the first item.
        canvas.NextDeletedLink = canvas.NextDeletedNode = 0;
        canvas.Menu = canvas.PendingMenu;
        canvas.MenuId = canvas.PendingMenuId;
        canvas.PendingMenu = ContextTarget::None;
        // The drag state is dropped now, so only this frame reports the released link.
        if (canvas.ActiveLink.Released)
        {
            canvas.HasLinkDrag = false;
            canvas.PendingLink = {};
        }

        s_Frame.DrawList = ImGui::GetWindowDrawList();
        // Marks where this canvas's vertices begin, for ToScreenSpace.
        s_Frame.VertexStart = s_Frame.DrawList->VtxBuffer.Size;
        // Content is laid out at scale 1 and may reach far beyond the area when zoomed out, so
        // culling is disabled until End clips the commands.
        ImGui::PushClipRect(ImVec2(-kUnclipped, -kUnclipped), ImVec2(kUnclipped, kUnclipped), false);
        s_Splitter.Split(s_Frame.DrawList, kChannelCount);
        s_Splitter.SetCurrentChannel(s_Frame.DrawList, kLinkChannel);
        DrawGrid(canvas, *s_Frame.DrawList);
        // User widgets go to the content channel, above links and node boxes.
        s_Splitter.SetCurrentChannel(s_Frame.DrawList, kContentChannel);
    }

    void End()
    {
        Canvas* canvas = CurrentCanvas();
        if (!canvas)
            return;
        // Gestures and the boxes of this frame are taken with this frame's view.
        canvas->Pins.clear();
        // The boxes are converted with the view they were drawn with, before HandleMouse changes
        // the scroll or zoom.
        for (const DrawnPin& pin : s_Frame.Pins)
            canvas->Pins.push_back(ScreenBox(*canvas, pin));
        canvas->Nodes.clear();
        for (const DrawnNode& node : s_Frame.Nodes)
            canvas->Nodes.push_back(ScreenBox(*canvas, node));
        canvas->Links = s_Frame.Links;
        // The frame was drawn with the zoom from before the wheel turned.
        const float drawnZoom = canvas->Zoom;
        // Runs after all drawing, so gestures test against this frame's boxes. A link preview it
        // draws still lands in the content channel before Merge.
        HandleMouse(*s_CurrentEditor, *canvas);
        s_Splitter.Merge(s_Frame.DrawList);
        ImGui::PopClipRect();
        // The clip rectangle is popped before scaling, and the scaling uses the zoom from before
        // the wheel turned.
        ToScreenSpace(*canvas, drawnZoom, *s_Frame.DrawList);
        ImGui::EndChild();

        // Clears this frame's requests, so queries made after End return false.
        canvas->CreateActive = false;
        canvas->DeletedLinks.clear();
        canvas->DeletedNodes.clear();
        canvas->Menu = ContextTarget::None;
        // The answer is kept while a drag continues, so the preview keeps its last colour.
        if (!canvas->HasLinkDrag)
            canvas->Answer = LinkAnswer::None;
        // Kept for ViewCanvas, so conversions still work after End.
        s_CurrentEditor->Last = canvas;
        s_CurrentEditor->Current = nullptr;
    }

    void BeginNode(NodeId id)
    {
        Canvas* canvas = CurrentCanvas();
        if (!canvas)
            return;
        // A node without a position is placed at (0, 0) and remembered.
        const ImVec2 position = s_CurrentEditor->Positions.try_emplace(id, ImVec2(0.0f, 0.0f)).first->second;
        s_Frame.Node = id;
        s_Frame.NodeIsGroup = false;
        s_Frame.NodeMin = LayoutOf(*canvas, position);
        // The node is laid out in layout space, with its content inset by the padding.
        ImGui::SetCursorScreenPos(ImVec2(s_Frame.NodeMin.x + kNodePadding.x, s_Frame.NodeMin.y + kNodePadding.y));
        // Widgets in different nodes get different ids, even when they share labels.
        ImGui::PushID(static_cast<int>(id));
        ImGui::BeginGroup();
    }

    void EndNode()
    {
        Canvas* canvas = CurrentCanvas();
        if (!canvas || !s_Frame.Node)
            return;
        // After EndGroup, the group is the last item, so its rectangle spans the node's content.
        ImGui::EndGroup();
        ImGui::PopID();
        const ImVec2 contentMax = ImGui::GetItemRectMax();
        const ImVec2 max(contentMax.x + kNodePadding.x, contentMax.y + kNodePadding.y);
        const bool selected = std::find(canvas->SelectedNodes.begin(), canvas->SelectedNodes.end(), s_Frame.Node)
                              != canvas->SelectedNodes.end();

        ImDrawList& drawList = *s_Frame.DrawList;
        // The box is drawn after the content, but in the box channel, so it ends up behind the
        // content.
        s_Splitter.SetCurrentChannel(&drawList, kNodeBoxChannel);
        if (s_Frame.NodeIsGroup)
        {
            drawList.AddRectFilled(s_Frame.NodeMin, max, IM_COL32(255, 255, 255, 24), kNodeRounding);
            // The resize triangle in the corner where HandleMouse looks for the group handle.
            drawList.AddTriangleFilled(ImVec2(max.x - kGroupHandle, max.y), max, ImVec2(max.x, max.y - kGroupHandle),
                                       IM_COL32(255, 255, 255, 64));
        }
        else
            drawList.AddRectFilled(s_Frame.NodeMin, max, IM_COL32(24, 24, 28, 220), kNodeRounding);
        // Selected nodes get an orange outline 2 px wide.
        drawList.AddRect(s_Frame.NodeMin, max, selected ? IM_COL32(255, 176, 50, 255) : IM_COL32(255, 255, 255, 96),
                         kNodeRounding, 0, selected ? 2.0f : 1.0f);
        s_Splitter.SetCurrentChannel(&drawList, kContentChannel);

        s_Frame.Nodes.push_back({s_Frame.Node, s_Frame.NodeMin, max});
        s_Frame.Node = 0;
    }

    void BeginPin(PinId id, PinKind kind)
    {
        if (!CurrentCanvas())
            return;
        // The pin records the node open now, which QueueDeletion uses to find a node's links.
        s_Frame.Pin = DrawnPin{id, s_Frame.Node, kind, {}, {}, {}};
        // Each pin starts with a centred pivot; PinPivotAlignment between BeginPin and EndPin
        // overrides it.
        s_Frame.PivotAlignment = ImVec2(0.5f, 0.5f);
        s_Frame.PivotSize = ImVec2(0.0f, 0.0f);
        ImGui::BeginGroup();
    }

    void EndPin()
    {
        if (!CurrentCanvas())
            return;
        ImGui::EndGroup();
        DrawnPin pin = s_Frame.Pin;
        pin.Min = ImGui::GetItemRectMin();
        pin.Max = ImGui::GetItemRectMax();
        // For example, rectangle (10, 20)-(30, 40) with alignment (1, 0.5) gives pivot (30, 30).
        pin.Pivot = ImVec2(pin.Min.x + (pin.Max.x - pin.Min.x) * s_Frame.PivotAlignment.x,
                           pin.Min.y + (pin.Max.y - pin.Min.y) * s_Frame.PivotAlignment.y);
        s_Frame.Pins.push_back(pin);
    }

    void PinPivotAlignment(const ImVec2& alignment) { s_Frame.PivotAlignment = alignment; }
    void PinPivotSize(const ImVec2& size) { s_Frame.PivotSize = size; }

    void PushStyleVar(StyleVar var, float value)
    {
        // The old value is saved so PopStyleVar can restore it.
        float& slot = s_Frame.Style[static_cast<int>(var)];
        s_Frame.StyleStack.emplace_back(var, slot);
        slot = value;
    }

    void PopStyleVar(int count)
    {
        // Restores in reverse order and stops early at an empty stack.
        for (; count > 0 && !s_Frame.StyleStack.empty(); --count)
        {
            const auto [var, value] = s_Frame.StyleStack.back();
            s_Frame.Style[static_cast<int>(var)] = value;
            s_Frame.StyleStack.pop_back();
        }
    }

    void Group(const ImVec2& size)
    {
        if (!CurrentCanvas() || !s_Frame.Node)
            return;
        // Marks the open node as a group for EndNode's drawing and for resizing.
        s_Frame.NodeIsGroup = true;
        // The canvas keeps the size from the first call on; the user changes it.
        const ImVec2 kept = s_CurrentEditor->GroupSizes.try_emplace(s_Frame.Node, size).first->second;
        // Reserves the kept size, so the node box spans it plus the padding.
        ImGui::Dummy(kept);
    }

    bool BeginGroupHint(NodeId id)
    {
        const Canvas* canvas = CurrentCanvas();
        // Hints exist only below zoom 0.75, and only for the group just ended with EndNode.
        if (!canvas || canvas->Zoom >= kGroupHintZoom || s_Frame.Nodes.empty() || s_Frame.Nodes.back().Id != id
            || !s_CurrentEditor->GroupSizes.contains(id))
            return false;
        // Screen-space corner: vertices drawn from here until EndGroupHint skip the zoom, so the
        // caller draws at screen size.
        s_Frame.GroupMin = ToScreen(*canvas, s_Frame.Nodes.back().Min);
        s_Frame.HintStart = s_Frame.DrawList->VtxBuffer.Size;
        return true;
    }

    // Meaningful only after BeginGroupHint returned true.
    ImVec2 GetGroupMin() { return s_Frame.GroupMin; }

    void EndGroupHint()
    {
        if (!CurrentCanvas() || s_Frame.HintStart < 0)
            return;
        // Records the half-open vertex range that ToScreenSpace leaves unscaled.
        s_Frame.Unscaled.emplace_back(s_Frame.HintStart, s_Frame.DrawList->VtxBuffer.Size);
        s_Frame.HintStart = -1;
    }

    bool Link(LinkId id, PinId start, PinId end, const ImVec4& colour, float thickness)
    {
        Canvas* canvas = CurrentCanvas();
        if (!canvas)
            return false;
        const DrawnPin* from = FindPin(s_Frame.Pins, start);
        const DrawnPin* to = FindPin(s_Frame.Pins, end);
        // Both pins must already have been drawn this frame, so links go after the nodes.
        // Otherwise nothing is drawn or recorded.
        if (!from || !to)
            return false;
        const bool selected =
            std::find(canvas->SelectedLinks.begin(), canvas->SelectedLinks.end(), id) != canvas->SelectedLinks.end();
        ImVec2 points[4];
        LinkCurve(from->Pivot, to->Pivot, points);
        s_Splitter.SetCurrentChannel(s_Frame.DrawList, kLinkChannel);
        // The wider orange curve is drawn first, so it shows as an outline behind the link.
        if (selected)
            s_Frame.DrawList->AddBezierCubic(points[0], points[1], points[2], points[3], IM_COL32(255, 176, 50, 255),
                                             thickness + 3.0f);
        s_Frame.DrawList->AddBezierCubic(points[0], points[1], points[2], points[3], Colour(colour), thickness);
        s_Splitter.SetCurrentChannel(s_Frame.DrawList, kContentChannel);
        // Recorded for hit-testing and for the canvas's link list.
        s_Frame.Links.push_back({id, start, end, colour, thickness});
        return true;
    }

    void SetNodePosition(NodeId id, const ImVec2& position)
    {
        // In canvas units; works outside Begin/End too.
        if (s_CurrentEditor)
            s_CurrentEditor->Positions[id] = position;
    }

    ImVec2 GetNodePosition(NodeId id)
    {
        if (s_CurrentEditor)
            if (auto found = s_CurrentEditor->Positions.find(id); found != s_CurrentEditor->Positions.end())
                return found->second;
        // FLT_MAX on both axes means the position is unknown.
        return ImVec2(FLT_MAX, FLT_MAX);
    }

    ImVec2 ScreenToCanvas(const ImVec2& screen)
    {
        const Canvas* canvas = ViewCanvas();
        if (!canvas)
            return screen;
        // Inverse of CanvasToScreen. For example, with origin (100, 50), zoom 2 and scroll (10,
        // 0), screen (300, 150) gives (90, 50). Outside any canvas, the input is returned
        // unchanged.
        return ImVec2((screen.x - canvas->Origin.x) / canvas->Zoom - canvas->Scroll.x,
                      (screen.y - canvas->Origin.y) / canvas->Zoom - canvas->Scroll.y);
    }

    ImVec2 CanvasToScreen(const ImVec2& point)
    {
        const Canvas* canvas = ViewCanvas();
        if (!canvas)
            return point;
        return ImVec2(canvas->Origin.x + (point.x + canvas->Scroll.x) * canvas->Zoom,
                      canvas->Origin.y + (point.y + canvas->Scroll.y) * canvas->Zoom);
    }

    void NavigateToContent()
    {
        // The flag belongs to the context, so the next canvas begun consumes it.
        if (s_CurrentEditor)
            s_CurrentEditor->NavigateNext = true;
    }

    void Suspend() { s_Frame.Suspended = true; }
    void Resume() { s_Frame.Suspended = false; }

    bool BeginCreate(const ImVec4& colour, float thickness)
    {
        Canvas* canvas = CurrentCanvas();
        // True only in frames where a drag, real or injected, is active.
        if (!canvas || !canvas->CreateActive)
            return false;
        // Resets the answer to None in this colour, which the preview uses unless AcceptNewItem or
        // RejectNewItem overrides it.
        canvas->Answer = LinkAnswer::None;
        canvas->AnswerColour = colour;
        canvas->AnswerThickness = thickness;
        return true;
    }

    bool QueryNewLink(PinId* start, PinId* end)
    {
        const Canvas* canvas = CurrentCanvas();
        // Both ends are nonzero only while the mouse is over a pin. The end equals the start while
        // the mouse is over the starting pin.
        if (!canvas || !canvas->CreateActive || !canvas->ActiveLink.Start || !canvas->ActiveLink.End)
            return false;
        *start = canvas->ActiveLink.Start;
        *end = canvas->ActiveLink.End;
        // Hint labels are drawn at the mouse.
        ImGui::SetCursorScreenPos(ImGui::GetIO().MousePos);
        return true;
    }

    bool AcceptNewItem(const ImVec4& colour, float thickness)
    {
        Canvas* canvas = CurrentCanvas();
        if (!canvas || !canvas->CreateActive)
            return false;
        // Returns true only in the frame that reports the release; the caller creates the link
        // then.
        canvas->Answer = LinkAnswer::Accepted;
        canvas->AnswerColour = colour;
        canvas->AnswerThickness = thickness;
        return canvas->ActiveLink.Released;
    }

    void RejectNewItem(const ImVec4& colour, float thickness)
    {
        Canvas* canvas = CurrentCanvas();
        if (!canvas || !canvas->CreateActive)
            return;
        canvas->Answer = LinkAnswer::Rejected;
        canvas->AnswerColour = colour;
        canvas->AnswerThickness = thickness;
    }

    void EndCreate() {}

    bool BeginDelete()
    {
        const Canvas* canvas = CurrentCanvas();
        // True when deletions were queued during the last frame.
        return canvas && (!canvas->DeletedLinks.empty() || !canvas->DeletedNodes.empty());
    }

    bool QueryDeletedLink(LinkId* id)
    {
        Canvas* canvas = CurrentCanvas();
        if (!canvas || canvas->NextDeletedLink >= canvas->DeletedLinks.size())
            return false;
        *id = canvas->DeletedLinks[canvas->NextDeletedLink++];
        // Remembered for AcceptDeletedItem. An item that is not accepted is dropped at End and
        // never queued again.
        s_Frame.QueriedLink = true;
        s_Frame.QueriedId = *id;
        return true;
    }

    bool QueryDeletedNode(NodeId* id)
    {
        Canvas* canvas = CurrentCanvas();
        if (!canvas || canvas->NextDeletedNode >= canvas->DeletedNodes.size())
            return false;
        *id = canvas->DeletedNodes[canvas->NextDeletedNode++];
        s_Frame.QueriedLink = false;
        s_Frame.QueriedId = *id;
        return true;
    }

    // Applies to the last queried item, once; a second call returns false.
    bool AcceptDeletedItem()
    {
        Canvas* canvas = CurrentCanvas();
        if (!canvas || !s_Frame.QueriedId)
            return false;
        if (s_Frame.QueriedLink)
            EraseValue(canvas->SelectedLinks, s_Frame.QueriedId);
        else
        {
            EraseValue(canvas->SelectedNodes, s_Frame.QueriedId);
            // An accepted node also loses its stored position and group size.
            s_CurrentEditor->Positions.erase(s_Frame.QueriedId);
            s_CurrentEditor->GroupSizes.erase(s_Frame.QueriedId);
        }
        s_Frame.QueriedId = 0;
        return true;
    }

    void EndDelete() {}

    namespace
    {
        bool TakeMenu(ContextTarget target, uint32_t* id)
        {
            const Canvas* canvas = CurrentCanvas();
            // The menu request lasts one frame; id is written only when a pointer is given.
            if (!canvas || canvas->Menu != target)
                return false;
            if (id)
                *id = canvas->MenuId;
            return true;
        }
    }

    bool ShowNodeContextMenu(NodeId* id) { return TakeMenu(ContextTarget::Node, id); }
    bool ShowPinContextMenu(PinId* id) { return TakeMenu(ContextTarget::Pin, id); }
    bool ShowLinkContextMenu(LinkId* id) { return TakeMenu(ContextTarget::Link, id); }
    bool ShowBackgroundContextMenu() { return TakeMenu(ContextTarget::Background, nullptr); }

    bool DeleteNode(NodeId id)
    {
        Canvas* canvas = CurrentCanvas();
        if (!canvas)
            return false;
        // Reported next frame through the deletion queries, together with the links of its pins
        // from the last frame.
        QueueDeletion(*canvas, {}, {id});
        return true;
    }

    bool DeleteLink(LinkId id)
    {
        Canvas* canvas = CurrentCanvas();
        if (!canvas)
            return false;
        QueueDeletion(*canvas, {id}, {});
        return true;
    }
}
