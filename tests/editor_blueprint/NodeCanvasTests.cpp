/*
 * Tests the node canvas on its own. SetUp makes an editor context and places a plain node (id 11)
 * at (100, 80) and a group node (id 12) at (300, 200). Body draws both into a fixed 800x600 window
 * and asks for the group's title hint on every frame. Each test feeds input through the rig, runs
 * Body, and then reads the Canvas state that the context keeps for the window.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "Kits/NodeCanvas/NodeCanvas.h"
#include "support/InterfaceRig.h"

// The node canvas on its own: a window with one canvas, drawn by the test.
namespace
{
    namespace Canvas = UI::NodeCanvas;

    class NodeCanvasTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Context = Canvas::CreateEditor();
            Canvas::SetCurrentEditor(Context.get());
            // Positions are set before the first frame, so both nodes start at these canvas
            // coordinates.
            Canvas::SetNodePosition(kNode, ImVec2(100.0f, 80.0f));
            Canvas::SetNodePosition(kGroup, ImVec2(300.0f, 200.0f));
            Body = [this] {
                ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
                ImGui::SetNextWindowSize(ImVec2(800.0f, 600.0f));
                ImGui::Begin(kWindow);
                Canvas::Begin("Canvas");
                Canvas::BeginNode(kNode);
                ImGui::TextUnformatted("A node title");
                Canvas::EndNode();
                Canvas::BeginNode(kGroup);
                ImGui::TextUnformatted("Group");
                Canvas::Group(ImVec2(120.0f, 60.0f));
                Canvas::EndNode();
                // Hinted records whether BeginGroupHint asked for a title this frame; the test
                // expects false at zoom 1 and true once zoomed out, with the corner matching the
                // drawn group box.
                Hinted = Canvas::BeginGroupHint(kGroup);
                if (Hinted)
                    HintCorner = Canvas::GetGroupMin();
                Canvas::EndGroupHint();
                Canvas::End();
                ImGui::End();
            };
            Rig.Settle(Body);
        }

        // The context is destroyed after each test, so the next SetUp starts from a new editor.
        void TearDown() override { Canvas::DestroyEditor(Context); }

        const Canvas::Canvas& State() { return *Context->FindCanvas(kWindow); }

        // Writes the wheel amount straight into ImGui's IO at the given mouse position, then runs
        // two frames before the caller reads State().
        void Wheel(ImVec2 at, float turns)
        {
            Rig.MoveMouse(at);
            Rig.Context()->IO.MouseWheel = turns;
            Rig.Frame(Body);
            Rig.Frame(Body);
        }

        static constexpr const char* kWindow = "Canvas window";
        static constexpr Canvas::NodeId kNode = 11;
        static constexpr Canvas::NodeId kGroup = 12;

        Vantor::Scope<Canvas::EditorContext> Context;
        VantorTest::InterfaceRig Rig;
        VantorTest::InterfaceRig::Body Body;
        bool Hinted = false;
        ImVec2 HintCorner;
    };
}

TEST_F(NodeCanvasTest, TheWheelZoomsAboutTheMouseAndScalesTheNodes)
{
    ASSERT_EQ(State().Nodes.size(), 2u);
    const Canvas::DrawnNode before = State().Nodes[0];
    // At zoom 1 the point 250, 150 pixels past the canvas origin is canvas point (250, 150); the
    // checks after the wheel confirm it still maps there.
    const ImVec2 mouse(State().Origin.x + 250.0f, State().Origin.y + 150.0f);
    EXPECT_FALSE(Hinted);

    // Minus 8 turns zooms out; the test only bounds the result to [0.25, 0.5), and 8 turns the
    // other way brings it back to 1.
    Wheel(mouse, -8.0f);
    const float zoom = State().Zoom;
    EXPECT_LT(zoom, 0.5f);
    EXPECT_GE(zoom, 0.25f);
    // The node keeps its canvas position and is drawn smaller, and the
    // canvas point under the mouse stayed under it.
    EXPECT_EQ(Canvas::GetNodePosition(kNode).x, 100.0f);
    const Canvas::DrawnNode& after = State().Nodes[0];
    EXPECT_NEAR(after.Max.x - after.Min.x, (before.Max.x - before.Min.x) * zoom, 0.01f);
    // Outside a canvas, positions convert with the view of the canvas ended last.
    const ImVec2 point = Canvas::ScreenToCanvas(mouse);
    EXPECT_NEAR(point.x, 250.0f, 0.01f);
    EXPECT_NEAR(point.y, 150.0f, 0.01f);
    const ImVec2 back = Canvas::CanvasToScreen(point);
    EXPECT_NEAR(back.x, mouse.x, 0.01f);
    EXPECT_NEAR(back.y, mouse.y, 0.01f);

    // Zoomed out, group boxes ask for their titles at their screen corner.
    EXPECT_TRUE(Hinted);
    const Canvas::DrawnNode& group = State().Nodes[1];
    EXPECT_FLOAT_EQ(HintCorner.x, group.Min.x);
    EXPECT_FLOAT_EQ(HintCorner.y, group.Min.y);
    // The group's drawn height is checked against the 60 passed to Group plus 16 twice, scaled by
    // the zoom, within 8 pixels.
    EXPECT_NEAR(group.Max.y - group.Min.y, (60.0f + 16.0f + 16.0f) * zoom, 8.0f);

    Wheel(mouse, 8.0f);
    EXPECT_NEAR(State().Zoom, 1.0f, 0.001f);
    EXPECT_FALSE(Hinted);
}

// A right-click on a node or on the empty background sets PendingMenu and PendingMenuId, and the
// next frame's context-menu call reports it once.
TEST_F(NodeCanvasTest, RightClicksAskForTheMenuOfWhatIsUnderTheMouse)
{
    const Canvas::DrawnNode node = State().Nodes[0];
    struct Case
    {
        const char* Name;
        ImVec2 At;
        Canvas::ContextTarget Target;
        uint32_t Id;
    };
    const Case cases[] = {
        {.Name = "a node", .At = ImVec2(node.Min.x + 5.0f, node.Min.y + 5.0f), .Target = Canvas::ContextTarget::Node,
         .Id = kNode},
        {.Name = "empty canvas", .At = ImVec2(State().Origin.x + 700.0f, State().Origin.y + 500.0f),
         .Target = Canvas::ContextTarget::Background, .Id = 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Rig.MoveMouse(c.At);
        Rig.Frame(Body);
        Rig.SetMouseButton(ImGuiMouseButton_Right, true);
        Rig.Frame(Body);
        Rig.SetMouseButton(ImGuiMouseButton_Right, false);
        Rig.Frame(Body);
        EXPECT_EQ(State().PendingMenu, c.Target);
        EXPECT_EQ(State().PendingMenuId, c.Id);
        // The next frame reports it once.
        Canvas::ContextTarget reported = Canvas::ContextTarget::None;
        Canvas::NodeId id = 0;
        Rig.Frame([&] {
            ImGui::Begin(kWindow);
            Canvas::Begin("Canvas");
            // The node menu is asked first and writes the node ID into id; the background menu is
            // asked only when no node menu was reported.
            if (Canvas::ShowNodeContextMenu(&id))
                reported = Canvas::ContextTarget::Node;
            else if (Canvas::ShowBackgroundContextMenu())
                reported = Canvas::ContextTarget::Background;
            Canvas::End();
            ImGui::End();
        });
        EXPECT_EQ(reported, c.Target);
        EXPECT_EQ(id, c.Id);
        Rig.Frame(Body, 0.5f);
    }
}
