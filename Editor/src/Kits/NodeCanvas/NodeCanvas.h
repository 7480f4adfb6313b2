#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <imgui.h>

#include "Vantor/Core.h"

// The graph canvas on which the blueprint editor draws nodes, pins and links.
// One context serves every canvas; it is made current by the node editor
// window and holds the canvas state between frames.
//
// A canvas is begun inside an interface window and drawn in immediate mode:
// nodes with their pins, then links between pins drawn in the same frame. The
// canvas pans (right or middle mouse drag), selects and drags nodes, drags
// links out of pins, and turns gestures into requests (a new link, deletions,
// a context menu) that the program reads between Begin and End of the next
// frame and answers. Tests inject the same requests instead of gestures.
//
// Node, pin and link ids are the program's own and are reported back
// unchanged; they must be unique within the context. A node's position is its
// top-left corner in canvas units, shared by every canvas of the context.
namespace UI::NodeCanvas
{
    using NodeId = uint32_t;
    using PinId = uint32_t;
    using LinkId = uint32_t;

    enum class PinKind
    {
        Input,
        Output,
    };

    enum class StyleVar
    {
        PinArrowSize,
        PinArrowWidth,
        PinCorners,
    };

    // What a right-click (or an injected request) asks a menu for.
    enum class ContextTarget
    {
        None,
        Node,
        Pin,
        Link,
        Background,
    };

    // The program's answer to the link being dragged, as the canvas previews it.
    enum class LinkAnswer
    {
        None,
        Accepted,
        Rejected,
    };

    struct Config
    {
        // Where the canvas keeps its view and node settings.
        std::string SettingsFile = "NodeEditor.json";
    };

    // A pin drawn in a frame: its rectangle and the point links attach to (screen pixels).
    struct DrawnPin
    {
        PinId Id = 0;
        NodeId Node = 0;
        PinKind Kind = PinKind::Input;
        ImVec2 Min, Max;
        ImVec2 Pivot;
    };

    // A node drawn in a frame: its box (screen pixels).
    struct DrawnNode
    {
        NodeId Id = 0;
        ImVec2 Min, Max;
    };

    // A link drawn in a frame.
    struct DrawnLink
    {
        LinkId Id = 0;
        PinId Start = 0;
        PinId End = 0;
        ImVec4 Colour;
        float Thickness = 0.0f;
    };

    // A link drag: the pin it started from, the pin under the mouse (0 for
    // none) and whether the mouse was released there.
    struct LinkDrag
    {
        PinId Start = 0;
        PinId End = 0;
        bool Released = false;
    };

    // The state of one canvas, kept under the name of the window it is drawn in.
    struct Canvas
    {
        std::string Name;
        // Screen position and size of the canvas area in the frame it was last drawn.
        ImVec2 Origin, Size;
        // Offset of the canvas origin from the area's top-left corner, in canvas units.
        ImVec2 Scroll;
        // Screen pixels per canvas unit; the mouse wheel changes it.
        float Zoom = 1.0f;

        std::vector<NodeId> SelectedNodes;
        std::vector<LinkId> SelectedLinks;

        // What the last frame drew (complete after End), in drawing order.
        std::vector<DrawnPin> Pins;
        std::vector<DrawnLink> Links;
        std::vector<DrawnNode> Nodes;

        // Requests made in one frame and read in the next one.
        bool HasLinkDrag = false;
        LinkDrag PendingLink;
        std::vector<LinkId> PendingDeletedLinks;
        std::vector<NodeId> PendingDeletedNodes;
        ContextTarget PendingMenu = ContextTarget::None;
        uint32_t PendingMenuId = 0;
        bool NavigatePending = false;

        // The requests of this frame (between Begin and End).
        bool CreateActive = false;
        LinkDrag ActiveLink;
        std::vector<LinkId> DeletedLinks;
        std::vector<NodeId> DeletedNodes;
        size_t NextDeletedLink = 0;
        size_t NextDeletedNode = 0;
        ContextTarget Menu = ContextTarget::None;
        uint32_t MenuId = 0;

        // The program's last answer to the link drag, with the preview's colour and thickness.
        LinkAnswer Answer = LinkAnswer::None;
        ImVec4 AnswerColour{1.0f, 1.0f, 1.0f, 1.0f};
        float AnswerThickness = 1.0f;

        // Mouse gestures in progress.
        bool DraggingLink = false;
        bool DraggingNodes = false;
        NodeId ResizingGroup = 0;
    };

    class EditorContext
    {
    public:
        explicit EditorContext(Config config) : m_Config(std::move(config)) {}

        const Config& GetConfig() const { return m_Config; }

        // The canvas drawn in that window, or null when none has been.
        Canvas* FindCanvas(const std::string& window);
        // The canvas of the window, made when it has none yet.
        Canvas& CanvasOf(const std::string& window);

        // Requests for the canvas of the window, read the next time it is drawn.
        void InjectLinkDrag(const std::string& window, PinId start, PinId end, bool released);
        void InjectDeletion(const std::string& window, std::vector<LinkId> links, std::vector<NodeId> nodes);
        void InjectContextMenu(const std::string& window, ContextTarget target, uint32_t id = 0);

        // Node positions (canvas units) and the sizes of group boxes, by node id.
        std::unordered_map<NodeId, ImVec2> Positions;
        std::unordered_map<NodeId, ImVec2> GroupSizes;

        // Set by NavigateToContent, taken by the next canvas begun.
        bool NavigateNext = false;
        // The canvas between Begin and End (also while suspended), else null.
        Canvas* Current = nullptr;
        // The canvas ended last; positions outside Begin and End convert with its view.
        Canvas* Last = nullptr;
        std::unordered_map<std::string, Canvas> Canvases;

    private:
        Config m_Config;
    };

    // A new context with the given configuration, or the default one.
    Vantor::Scope<EditorContext> CreateEditor(const Config* config = nullptr);
    // Destroys the context; when it is the current one, no context is current afterwards.
    void DestroyEditor(Vantor::Scope<EditorContext>& context);

    void SetCurrentEditor(EditorContext* context);
    EditorContext* GetCurrentEditor();

    // Every operation below acts on the current context and does nothing (or
    // answers false, or the largest float for positions) without one or, for
    // those that need a canvas, outside Begin and End.

    // A canvas filling the given size of the current window (0: the rest of it).
    void Begin(const char* id, const ImVec2& size = ImVec2(0.0f, 0.0f));
    void End();

    void BeginNode(NodeId id);
    void EndNode();
    void BeginPin(PinId id, PinKind kind);
    void EndPin();
    // Where links attach to the pin being drawn: a point of its rectangle (0..1 per axis).
    void PinPivotAlignment(const ImVec2& alignment);
    void PinPivotSize(const ImVec2& size);
    void PushStyleVar(StyleVar var, float value);
    void PopStyleVar(int count = 1);

    // Makes the node being drawn a group box of that size (the user can resize it).
    void Group(const ImVec2& size);
    // True when the group's title should be drawn over the box because the
    // view is zoomed out so far that its own title is hard to read. What is
    // drawn until EndGroupHint keeps its size on screen.
    bool BeginGroupHint(NodeId id);
    // The top-left corner of the hinted group (screen pixels).
    ImVec2 GetGroupMin();
    void EndGroupHint();

    // Draws the link when both pins were drawn in this frame; false otherwise.
    bool Link(LinkId id, PinId start, PinId end, const ImVec4& colour, float thickness);

    void SetNodePosition(NodeId id, const ImVec2& position);
    // The node's top-left corner; both coordinates FLT_MAX for a node the context does not know.
    ImVec2 GetNodePosition(NodeId id);
    // Between screen pixels and canvas units, with the view of the current
    // canvas, else of the canvas ended last (unchanged without either).
    ImVec2 ScreenToCanvas(const ImVec2& screen);
    ImVec2 CanvasToScreen(const ImVec2& canvas);
    // Centres the view of the next canvas begun on its nodes.
    void NavigateToContent();

    // Lets ordinary popups be drawn in screen space while a canvas is begun.
    void Suspend();
    void Resume();

    // Link creation: true while the user drags a link.
    bool BeginCreate(const ImVec4& colour = ImVec4(1.0f, 1.0f, 1.0f, 1.0f), float thickness = 1.0f);
    // The pin the drag started from and the pin under the mouse; false when there is none.
    bool QueryNewLink(PinId* start, PinId* end);
    // Previews acceptance; true on the frame the user releases the mouse on the pin.
    bool AcceptNewItem(const ImVec4& colour = ImVec4(1.0f, 1.0f, 1.0f, 1.0f), float thickness = 1.0f);
    void RejectNewItem(const ImVec4& colour = ImVec4(1.0f, 1.0f, 1.0f, 1.0f), float thickness = 1.0f);
    void EndCreate();

    // Deletion: true when items are to be deleted in this frame. Links come
    // first, among them every link of a node being deleted.
    bool BeginDelete();
    bool QueryDeletedLink(LinkId* id);
    bool QueryDeletedNode(NodeId* id);
    // Accepts the item queried last; an item not accepted is not deleted.
    bool AcceptDeletedItem();
    void EndDelete();

    // The context menu the user asked for in this canvas, at most one per frame.
    bool ShowNodeContextMenu(NodeId* id);
    bool ShowPinContextMenu(PinId* id);
    bool ShowLinkContextMenu(LinkId* id);
    bool ShowBackgroundContextMenu();

    // Asks for the deletion of the item in the next frame; a node takes its links with it.
    bool DeleteNode(NodeId id);
    bool DeleteLink(LinkId id);
}
