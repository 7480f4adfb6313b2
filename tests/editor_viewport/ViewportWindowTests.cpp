/*
 * Tests of the viewport window, driven frame by frame through the interface rig, plus direct calls
 * to its static SceneMouse and Pick helpers with hand-built image rectangles and camera poses.
 * Each frame runs Body, which pins the window's place and size, shows it, then refreshes the model
 * matrix of entities in Moved. The window and the tests share the image rectangle from the last
 * Show, the global viewport rectangle and gizmo state, the camera and the selection. Image() only
 * holds real values after a frame, so tests settle once before reading it or clicking relative to
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <imgui.h>
#include <imgui_internal.h>

#include "Vantor/Log.h"
#include "editor_viewport/GizmoGeometry.h"
#include "editor_viewport/ViewportFixture.h"

// The viewport window driven through the headless interface: mouse mapping,
// picking, the gizmo, camera navigation and the rectangles it reports.
namespace
{
    using namespace ViewportTest;
    using UI::ViewPortWindow;
    using VantorTest::InterfaceRig;

    // The "###" prefix makes ImGui identify the window by this part alone, so FindWindow locates
    // it whatever title the window shows.
    constexpr const char* kViewport = "###Viewport";
    // The window's content is 800 pixels wide, so the image is 800 x 450.
    const ImVec2 kWindowPos(20.0f, 10.0f);
    // Only the width sets the image: 450 is 800 at the client's 1600 x 900 ratio, and the height
    // leaves room below it.
    const ImVec2 kWindowSize(816.0f, 520.0f);

    // Adds to the fixture a viewport window, a headless rig, the per-frame Body and the list of
    // entities whose transforms are refreshed after each Show.
    class ViewportWindowTest : public ViewportFixture
    {
    protected:
        void SetUp() override
        {
            ViewportFixture::SetUp();
            // The window is initialised once here, before any frame shows it.
            Window.Init();
            // Pinning position and size every frame keeps the image rectangle identical across
            // frames, so values read from one frame stay valid for the next click; refreshing
            // Moved after Show lets a gizmo edit reach the model matrix before the next frame
            // draws from it.
            Body = [this] {
                ImGui::SetNextWindowPos(kWindowPos);
                ImGui::SetNextWindowSize(kWindowSize);
                Window.Show();
                UpdateTransforms(Moved);
            };
        }

        // Before the first frame this is the zeroed rectangle set by the fixture, which SceneMouse
        // treats as degenerate.
        ViewPortWindow::ImageRect Image() const { return ViewPortWindow::PreviousImage(); }
        ImVec2 ImageCentre() const
        {
            const ViewPortWindow::ImageRect image = Image();
            return ImVec2((image.X0 + image.X1) * 0.5f, (image.Y0 + image.Y1) * 0.5f);
        }
        // Model units per image pixel in the plane z = 0, seen from z = 10
        // with the 60 degree field of view over the image's height.
        float UnitsPerPixel() const
        {
            // The visible height at distance 10 is 2 * 10 * tan(30 deg) = 11.547 units; over 450
            // image pixels that is about 0.02566 units per pixel.
            return 2.0f * 10.0f * std::tan(glm::radians(30.0f)) / (Image().Y1 - Image().Y0);
        }

        ViewPortWindow Window;
        InterfaceRig Rig;
        InterfaceRig::Body Body;
        std::vector<EntityID> Moved;
    };
}

// The first Show has no previous image yet, so the mouse maps to the origin; from the second frame
// on, mouse offsets from the image corner scale by 1600 / 800 = 2.
TEST_F(ViewportWindowTest, TheFirstShowMapsTheMouseToTheOriginAndLaterShowsUseThePreviousImage)
{
    Rig.MoveMouse(ImVec2(300.0f, 200.0f));
    Rig.Frame(Body);
    EXPECT_EQ(Window.MouseScenePosition, glm::vec2(0.0f, 0.0f));

    const ViewPortWindow::ImageRect image = Image();
    EXPECT_FLOAT_EQ(image.X1 - image.X0, 800.0f);
    EXPECT_FLOAT_EQ(image.Y1 - image.Y0, 450.0f);
    Rig.Frame(Body);
    EXPECT_NEAR(Window.MouseScenePosition.x, (300.0f - image.X0) * 2.0f, 1e-3f);
    EXPECT_NEAR(Window.MouseScenePosition.y, (200.0f - image.Y0) * 2.0f, 1e-3f);

    // Without a window of the engine the screen origin of the client area is (0, 0).
    const Vantor::System::ViewportRect& rect = *Vantor::System::g_ViewportRect;
    EXPECT_FLOAT_EQ(rect.X, image.X0);
    EXPECT_FLOAT_EQ(rect.Y, image.Y0);
    EXPECT_FLOAT_EQ(rect.Width, 800.0f);
    EXPECT_FLOAT_EQ(rect.Height, 450.0f);
}

// SceneMouse scales the offset from the image's top-left corner by client size over image size and
// does not clamp.
TEST_F(ViewportWindowTest, SceneMouseScalesThroughTheImageAndADegenerateImageGivesTheOrigin)
{
    struct Case
    {
        const char* Name;
        ViewPortWindow::ImageRect Image;
        glm::vec2 Mouse;
        glm::vec2 Expected;
    };
    // HalfSize: (410 - 10) * 1600 / 800 = 800 and (245 - 20) * 900 / 450 = 450. FullSize has
    // factor 1, so a point outside stays outside. A zero width, or an all-zero image, yields the
    // origin instead of a division by zero.
    const Case cases[] = {
        {.Name = "HalfSize", .Image = {10.0f, 20.0f, 810.0f, 470.0f}, .Mouse = {410.0f, 245.0f}, .Expected = {800.0f, 450.0f}},
        {.Name = "FullSize", .Image = {0.0f, 0.0f, 1600.0f, 900.0f}, .Mouse = {-5.0f, 950.0f}, .Expected = {-5.0f, 950.0f}},
        {.Name = "NoWidth", .Image = {10.0f, 20.0f, 10.0f, 470.0f}, .Mouse = {410.0f, 245.0f}, .Expected = {0.0f, 0.0f}},
        {.Name = "Zero", .Image = {}, .Mouse = {410.0f, 245.0f}, .Expected = {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const glm::vec2 scene = ViewPortWindow::SceneMouse(c.Mouse, c.Image);
        EXPECT_NEAR(scene.x, c.Expected.x, 1e-3f);
        EXPECT_NEAR(scene.y, c.Expected.y, 1e-3f);
    }
}

// The cases place the hit limit between 0.4 and 0.59 units from an entity: 0.4 off the ray hits,
// 0.59 and 0.6 miss. Among hits the nearest wins, and at equal depth the later entity wins.
TEST_F(ViewportWindowTest, PickingFollowsTheClicksWorldSpaceRay)
{
    struct Case
    {
        const char* Name;
        glm::vec3 CameraPosition;
        glm::vec3 CameraAngles{0.0f, 0.0f, 0.0f}; // radians
        glm::vec2 Click;        // scene pixels in the 1600 x 900 client
        std::vector<glm::vec3> Entities;
        int Expected; // index into Entities, -1 for none
    };
    const glm::vec3 origin(0.0f);
    // OffCentre: the ray at z = -5 lands at x = 2.566, 0.066 from the second entity.
    // NearAndBeside: click 1120 is 0.4 across, giving 0.4 * 16/9 * tan(30) * 1 = 0.41 at z = -1.
    const Case cases[] = {
        {.Name = "Centre", .CameraPosition = origin, .Click = {800, 450}, .Entities = {{0.4f, -0.4f, -5.0f}}, .Expected = 0},
        {.Name = "BesideTheSquare", .CameraPosition = origin, .Click = {800, 450}, .Entities = {{0.6f, 0.0f, -5.0f}}, .Expected = -1},
        // x = 0.5 across: the ray meets z = -5 at x = 16/9 tan(30) 0.5 5 = 2.566.
        {.Name = "OffCentre", .CameraPosition = origin, .Click = {1200, 450}, .Entities = {{0.0f, 0.0f, -5.0f}, {2.5f, 0.0f, -5.0f}}, .Expected = 1},
        // The ray meets z = -1 at x = 0.41, too far from the entity at x = 1.
        {.Name = "NearAndBeside", .CameraPosition = origin, .Click = {1120, 450}, .Entities = {{1.0f, 0.0f, -1.0f}}, .Expected = -1},
        {.Name = "NearestWins", .CameraPosition = origin, .Click = {800, 450}, .Entities = {{0.0f, 0.0f, -3.0f}, {0.0f, 0.0f, -8.0f}}, .Expected = 0},
        {.Name = "EqualDistanceLaterWins", .CameraPosition = origin, .Click = {800, 450}, .Entities = {{0.2f, 0.0f, -4.0f}, {-0.2f, 0.0f, -4.0f}}, .Expected = 1},
        {.Name = "Behind", .CameraPosition = origin, .Click = {800, 450}, .Entities = {{0.0f, 0.0f, 5.0f}}, .Expected = -1},
        {.Name = "MovedCamera", .CameraPosition = {3.0f, 2.0f, 5.0f}, .Click = {800, 450}, .Entities = {{0.0f, 0.0f, 0.0f}, {3.0f, 2.0f, 0.0f}}, .Expected = 1},
        // Looking down -x, the centre ray runs along every x-y plane.
        {.Name = "AlongThePlane", .CameraPosition = {5.0f, 0.0f, 0.0f}, .CameraAngles = {0.0f, glm::radians(90.0f), 0.0f}, .Click = {800, 450}, .Entities = {{0.0f, 0.0f, 0.0f}}, .Expected = -1},
        {.Name = "LeftOfTheClient", .CameraPosition = origin, .Click = {-1, 450}, .Entities = {{-3.0f, 0.0f, -1.0f}}, .Expected = -1},
        {.Name = "BelowTheClient", .CameraPosition = origin, .Click = {800, 901}, .Entities = {{0.0f, -1.0f, -1.0f}}, .Expected = -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Camera().Position = c.CameraPosition;
        // glm builds the quaternion from pitch, yaw and roll in radians; a yaw of 90 degrees turns
        // the forward -z onto -x for AlongThePlane.
        Camera().Orientation = glm::quat(c.CameraAngles);
        Camera().Update();
        const EntityID layer = AddLayer("Layer");
        // The layer itself stands at the camera's aim and is never picked.
        Get<Vantor::ECS::Transform>(layer)->Translation = {0.0f, 0.0f, -5.0f};
        std::vector<EntityID> ids;
        for (const glm::vec3& position : c.Entities)
        {
            ids.push_back(Pool().CreateEntity(layer, VantorTest::kEnd, "Entity"));
            Get<Vantor::ECS::Transform>(ids.back())->Translation = {position.x, position.y, position.z};
        }
        // A negative index stands for no pick, compared against NULL_ENTITY.
        const EntityID expected = c.Expected < 0 ? Vantor::ECS::NULL_ENTITY : ids[c.Expected];
        EXPECT_EQ(ViewPortWindow::Pick(c.Click, 1600.0f, 900.0f, Camera(), Pool()), expected);
        // Each case builds its own layer and deletes it at the end.
        Pool().DeleteEntity(layer);
    }
}

// A zero width or height picks nothing; the final call shows the same entity is picked once the
// client has a real size, so the NULL results come from the size alone.
TEST_F(ViewportWindowTest, PickingInAnEmptyClientAreaPicksNothing)
{
    const EntityID id = EntityAt({0.0f, 0.0f, 0.0f});
    for (const glm::vec2 size : {glm::vec2(0.0f, 900.0f), glm::vec2(1600.0f, 0.0f), glm::vec2(0.0f, 0.0f)})
    {
        SCOPED_TRACE(size.x);
        EXPECT_EQ(ViewPortWindow::Pick({0.0f, 0.0f}, size.x, size.y, Camera(), Pool()), Vantor::ECS::NULL_ENTITY);
    }
    EXPECT_EQ(ViewPortWindow::Pick({800.0f, 450.0f}, 1600.0f, 900.0f, Camera(), Pool()), id);
}

// Two entities are selected first, so the check shows a click replaces the selection instead of
// adding to it; the one at x = 5 lies off the centre ray.
TEST_F(ViewportWindowTest, AClickOnAnEntityReplacesTheSelectionAndLogsIt)
{
    const EntityID other = EntityAt({5.0f, 0.0f, 0.0f});
    const EntityID id = EntityAt({0.0f, 0.0f, 0.0f});
    Selection() = {other, id};
    Rig.Settle(Body);
    VantorTest::CaptureSink& log = VantorTest::Log();
    // The aliasing constructor with an empty owner points at the capture sink without owning it,
    // so the logger never deletes it.
    auto sink = std::shared_ptr<VantorTest::CaptureSink>(std::shared_ptr<VantorTest::CaptureSink>{}, &log);
    Vantor::Log::ClientLogger->sinks().push_back(sink);
    // Cleared after settling, so only lines logged by the click are counted.
    log.Clear();

    // The image centre maps to scene point (800, 450), whose ray from (0, 0, 10) runs through the
    // entity at the origin.
    Rig.ClickAt(ImageCentre(), Body);
    const std::vector<VantorTest::LogLine> lines = log.Lines();
    // Sinks are removed before any ASSERT can leave the test early, so no later logging reaches
    // the capture sink.
    Vantor::Log::ClientLogger->sinks().clear();
    EXPECT_EQ(Selection(), std::vector<EntityID>{id});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Logger, "App");
    EXPECT_EQ(lines[0].Level, spdlog::level::trace);
    EXPECT_EQ(lines[0].Message, "Selected " + std::to_string(id));

    // A click on empty scene keeps the selection.
    Rig.ClickAt(ImVec2(Image().X0 + 10.0f, Image().Y0 + 10.0f), Body);
    EXPECT_EQ(Selection(), std::vector<EntityID>{id});
}

TEST_F(ViewportWindowTest, AClickWhileAnotherWindowIsHoveredPicksNothing)
{
    EntityAt({0.0f, 0.0f, 0.0f});
    // Body runs first, so the cover window is submitted after the viewport and lies on top where
    // it overlaps the image centre.
    auto covered = [this] {
        Body();
        ImGui::SetNextWindowPos(ImVec2(380.0f, 220.0f));
        ImGui::SetNextWindowSize(ImVec2(120.0f, 80.0f));
        ImGui::Begin("Cover");
        ImGui::End();
    };
    Rig.Settle(covered);
    Rig.ClickAt(ImageCentre(), covered);
    EXPECT_TRUE(Selection().empty());
}

TEST_F(ViewportWindowTest, WhilePlayingClicksChangeNothingButTheViewRectangleFollowsTheImage)
{
    const EntityID id = EntityAt({0.0f, 0.0f, 0.0f});
    Vantor::System::g_GameStateMachine->State = Vantor::System::GameStateMachine::Playing;
    Rig.Settle(Body);
    *Vantor::System::g_ViewportRect = {};
    Selection() = {id};
    const glm::vec3 position = Camera().Position;

    // This click lands near the image corner; with the entity selected beforehand, an unchanged
    // selection shows the click had no effect.
    Rig.ClickAt(ImVec2(Image().X0 + 10.0f, Image().Y0 + 10.0f), Body);
    EXPECT_EQ(Selection(), std::vector<EntityID>{id});
    Rig.MoveMouse(ImageCentre());
    Rig.Frame([this] {
        // The wheel is set inside the frame, after the rig's own input, so it counts for this
        // frame only.
        ImGui::GetIO().MouseWheel = 3.0f;
        Body();
    });
    EXPECT_EQ(Camera().Position, position);

    const Vantor::System::ViewportRect& rect = *Vantor::System::g_ViewportRect;
    EXPECT_FLOAT_EQ(rect.X, Image().X0);
    EXPECT_FLOAT_EQ(rect.Y, Image().Y0);
    EXPECT_FLOAT_EQ(rect.Width, 800.0f);
    EXPECT_FLOAT_EQ(rect.Height, 450.0f);
}

TEST_F(ViewportWindowTest, DraggingTheGizmosXHandleMovesTheEntityByTheDraggedAmount)
{
    const EntityID id = EntityAt({0.0f, 0.0f, 0.0f});
    Selection() = {id};
    Moved = {id};
    Rig.Settle(Body);
    // The handle geometry comes from the last frame's gizmo draw, in screen pixels.
    const UI::Gizmo::Handles handles = UI::Gizmo::LastHandles();
    ASSERT_TRUE(handles.Visible);
    const ImVec2 centre = ImageCentre();
    // The entity at the origin lies straight ahead of the camera, so its handle origin projects
    // onto the image centre.
    EXPECT_NEAR(handles.Origin.x, centre.x, 0.5f);
    EXPECT_NEAR(handles.Origin.y, centre.y, 0.5f);
    const ImVec2 windowPos = Rig.FindWindow(kViewport)->Pos;

    // Grab the x handle three quarters along and pull it 40 pixels right, then 10 down.
    const ImVec2 grab(handles.Origin.x + (handles.AxisEnd[0].x - handles.Origin.x) * 0.75f, handles.Origin.y);
    Rig.MoveMouse(grab);
    Rig.Frame(Body);
    // A hover-only frame first; the press follows in the next frame, once the gizmo has registered
    // the hover.
    EXPECT_TRUE(UI::Gizmo::IsOver());
    Rig.SetMouseButton(0, true);
    Rig.Frame(Body);
    EXPECT_TRUE(UI::Gizmo::IsUsing());
    // The drag moves in two steps, 15 then 40 pixels, with a frame each.
    Rig.MoveMouse(ImVec2(grab.x + 15.0f, grab.y));
    Rig.Frame(Body);
    Rig.MoveMouse(ImVec2(grab.x + 40.0f, grab.y + 10.0f));
    Rig.Frame(Body);
    // One more frame with the mouse still, before the button is released.
    Rig.Frame(Body);
    Rig.SetMouseButton(0, false);
    Rig.Frame(Body);
    EXPECT_FALSE(UI::Gizmo::IsUsing());

    const Vantor::ECS::Transform& transform = *Get<Vantor::ECS::Transform>(id);
    // 40 pixels * 0.02566 = 1.026 units along x; the 10 pixels down must not leak into y because
    // the x handle constrains motion to its axis.
    EXPECT_NEAR(transform.Translation.x, 40.0f * UnitsPerPixel(), 1e-3f);
    EXPECT_FLOAT_EQ(transform.Translation.y, 0.0f);
    EXPECT_FLOAT_EQ(transform.Translation.z, 0.0f);
    EXPECT_EQ(Selection(), std::vector<EntityID>{id});
    // The drag went to the gizmo alone: the camera did not pan and the window did not move.
    EXPECT_EQ(Camera().Position, glm::vec3(0.0f, 0.0f, 10.0f));
    EXPECT_EQ(Rig.FindWindow(kViewport)->Pos.x, windowPos.x);
    EXPECT_EQ(Rig.FindWindow(kViewport)->Pos.y, windowPos.y);
    // The gizmo state carries the model and the view it was drawn with.
    EXPECT_NEAR(UI::g_GizmoState->Translation.x, transform.Translation.x, 1e-5f);
    // Exact equality: the view stored by the gizmo must be the camera's matrix itself.
    EXPECT_EQ(UI::g_GizmoState->View, Camera().viewMatrix);
}

// Rotate cases grab two points on an axis's drawn ring and compare with the angle actually swept
// on screen; scale cases drag from 0.4 to 0.8 of a handle, which should double that axis.
TEST_F(ViewportWindowTest, TurningOrScalingThroughTheGizmoChangesTheEntitysRotationOrScale)
{
    struct Case
    {
        const char* Name;
        int Operation;
        int Mode;
        glm::vec3 Rotation; // radians
        glm::vec3 Scale;
        int Axis;
        // Rotate: ring points; Scale: shares of the handle.
        float From, To;
    };
    const Case cases[] = {
        {.Name = "TurnAboutWorldZ", .Operation = UI::GizmoState::Rotate, .Mode = UI::GizmoState::World, .Rotation = {0, 0, 0}, .Scale = {1, 1, 1}, .Axis = 2, .From = 2, .To = 10},
        {.Name = "TurnBackAboutWorldZ", .Operation = UI::GizmoState::Rotate, .Mode = UI::GizmoState::World, .Rotation = {0.2f, -0.4f, 0.7f}, .Scale = {1, 2, 1}, .Axis = 2, .From = 18, .To = 6},
        {.Name = "TurnAboutLocalX", .Operation = UI::GizmoState::Rotate, .Mode = UI::GizmoState::Local, .Rotation = {0.3f, 0.5f, 0.0f}, .Scale = {1, 1, 1}, .Axis = 0, .From = 3, .To = 11},
        {.Name = "ScaleY", .Operation = UI::GizmoState::Scale, .Mode = UI::GizmoState::Local, .Rotation = {0, 0, 0}, .Scale = {1, 1, 1}, .Axis = 1, .From = 0.4f, .To = 0.8f},
        // The entity's x axis points up; scaling follows it in world mode too.
        {.Name = "ScaleXOfATurnedEntity", .Operation = UI::GizmoState::Scale, .Mode = UI::GizmoState::World, .Rotation = {0, 0, glm::radians(90.0f)}, .Scale = {2, 3, 1}, .Axis = 0, .From = 0.4f, .To = 0.8f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const EntityID id = EntityAt({0.5f, -0.25f, 0.0f});
        Vantor::ECS::Transform& transform = *Get<Vantor::ECS::Transform>(id);
        transform.Rotation = {c.Rotation.x, c.Rotation.y, c.Rotation.z};
        transform.Scale = {c.Scale.x, c.Scale.y, c.Scale.z};
        // The model is rebuilt from the new rotation and scale; before keeps it, and its fourth
        // column is the entity's position.
        transform.UpdateModelMatrix();
        const glm::mat4 before = transform.model;
        Selection() = {id};
        // Listing the entity in Moved lets Body refresh its model after each gizmo change.
        Moved = {id};
        UI::g_GizmoState->CurrentOperation = c.Operation;
        UI::g_GizmoState->CurrentMode = c.Mode;
        Rig.Settle(Body);
        const UI::Gizmo::Handles handles = UI::Gizmo::LastHandles();
        ASSERT_TRUE(handles.Visible);

        const bool rotate = c.Operation == UI::GizmoState::Rotate;
        auto onScreen = [&](float at) {
            // A ring point is taken by index, so From and To are whole indices for rotations.
            return rotate ? handles.Ring[c.Axis][static_cast<int>(at)]
                          : ImVec2(handles.Origin.x + (handles.AxisEnd[c.Axis].x - handles.Origin.x) * at,
                                   handles.Origin.y + (handles.AxisEnd[c.Axis].y - handles.Origin.y) * at);
        };
        const ImVec2 from = onScreen(c.From), to = onScreen(c.To);
        Rig.MoveMouse(from);
        Rig.Frame(Body);
        Rig.SetMouseButton(0, true);
        Rig.Frame(Body);
        EXPECT_TRUE(UI::Gizmo::IsUsing());
        // Half-way first, so the drag spans at least two moving frames.
        Rig.MoveMouse(ImVec2((from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f));
        Rig.Frame(Body);
        Rig.MoveMouse(to);
        Rig.Frame(Body);
        Rig.Frame(Body);
        Rig.SetMouseButton(0, false);
        Rig.Frame(Body);
        EXPECT_FALSE(UI::Gizmo::IsUsing());

        // What the mouse swept: a turn about the axis through the entity, or a
        // ratio of distances along the axis.
        const glm::mat4 turn = glm::eulerAngleYXZ(c.Rotation.y, c.Rotation.x, c.Rotation.z);
        // Scale cases keep the starting rotation as expected.
        glm::mat4 expectedTurn = turn;
        glm::vec3 expectedScale = c.Scale;
        if (rotate)
        {
            const UI::GizmoState& gizmo = *UI::g_GizmoState;
            // In world mode the axis is a column of the identity; in local mode it is that column
            // of the entity's own rotation.
            const glm::vec3 axis = c.Mode == UI::GizmoState::World ? glm::vec3(glm::mat4(1.0f)[c.Axis])
                                                                   : glm::vec3(turn[c.Axis]);
            // The gizmo's own projection, view and viewport are passed, so the measured angle uses
            // the same projection the drawing used.
            const float sweep = ViewportTest::SweptDegrees(
                gizmo.Projection * gizmo.View,
                ImVec4(gizmo.ViewportX, gizmo.ViewportY, gizmo.ViewportWidth, gizmo.ViewportHeight), from, to,
                glm::vec3(before[3]), axis);
            const float pointsSwept = (c.To - c.From) / UI::Gizmo::Handles::kRingPoints;
            // std::remainder folds the nominal turn into -180 to 180 degrees, so
            // TurnBackAboutWorldZ (18 to 6) expects a negative sweep; 8 degrees absorbs ring
            // sampling.
            EXPECT_NEAR(sweep, std::remainder(360.0f * pointsSwept, 360.0f), 8.0f);
            // Premultiplying applies the sweep about the axis in world space on top of the
            // starting rotation.
            expectedTurn = glm::rotate(glm::mat4(1.0f), glm::radians(sweep), axis) * turn;
        }
        else
        {
            // The ratio of shares along the handle; 0.8 / 0.4 gives about 2.
            const float factor = ViewportTest::ShareAlong(handles, c.Axis, to) / ViewportTest::ShareAlong(handles, c.Axis, from);
            EXPECT_NEAR(factor, 2.0f, 0.1f);
            // Only the dragged axis scales; the others stay as given.
            expectedScale[c.Axis] *= factor;
        }

        // Rebuilt from the stored Euler angles, so any triple giving the same rotation passes.
        const glm::mat4 turned = glm::eulerAngleYXZ(transform.Rotation.y, transform.Rotation.x, transform.Rotation.z);
        // The expected model is translate * rotate * scale with the original position.
        const glm::mat4 expectedModel = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(before[3])) * expectedTurn, expectedScale);
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
            {
                EXPECT_NEAR(turned[column][row], expectedTurn[column][row], 1e-4f) << column << ", " << row;
                // The transform was marked dirty, so its matrix followed.
                EXPECT_NEAR(transform.model[column][row], expectedModel[column][row], 1e-4f) << column << ", " << row;
            }
        const glm::vec3 scale(transform.Scale.x, transform.Scale.y, transform.Scale.z);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(scale[axis], expectedScale[axis], 1e-4f);
        // Neither operation may move the entity.
        EXPECT_EQ(transform.Translation, (vek::Vector3<float>{0.5f, -0.25f, 0.0f}));
        if (!rotate)
        {
            // A scale must leave the Euler angles exactly as set, not just equivalent.
            EXPECT_EQ(transform.Rotation, (vek::Vector3<float>{c.Rotation.x, c.Rotation.y, c.Rotation.z}));
        }
        EXPECT_EQ(Selection(), std::vector<EntityID>{id});
        // Deleting the layer that EntityAt created for this case.
        Pool().DeleteEntity(Get<Vantor::ECS::Meta>(id)->parent);
    }
}

TEST_F(ViewportWindowTest, TheGizmoIsDrawnOnlyForOneSelectedEntityWhileEnabled)
{
    const EntityID a = EntityAt({0.0f, 0.0f, 0.0f});
    const EntityID b = EntityAt({2.0f, 0.0f, 0.0f});
    // Counts the viewport's vertices after settling with a given selection; the gizmo is the only
    // part expected to vary.
    auto vertices = [this](std::vector<EntityID> selection) {
        Selection() = std::move(selection);
        Rig.Settle(Body);
        return Rig.FindWindow(kViewport)->DrawList->VtxBuffer.Size;
    };
    // With nothing selected, the count is the baseline without a gizmo.
    const int none = vertices({});
    EXPECT_GT(vertices({a}), none);
    // Two selected entities, a null entity, or a disabled gizmo must draw nothing extra.
    EXPECT_EQ(vertices({a, b}), none);
    EXPECT_EQ(vertices({Vantor::ECS::NULL_ENTITY}), none);
    UI::g_GizmoState->Enabled = false;
    EXPECT_EQ(vertices({a}), none);
}

TEST_F(ViewportWindowTest, TheMiddleButtonPansAndTheWheelDolliesWhileTheImageIsHovered)
{
    // Settling first gives Image() real values for the mouse positions below.
    Rig.Settle(Body);
    const ImVec2 start(Image().X0 + 100.0f, Image().Y0 + 100.0f);
    Rig.MoveMouse(start);
    Rig.SetMouseButton(ImGuiMouseButton_Middle, true);
    // Press in a separate frame before the move, so the pan starts from the pressed position.
    Rig.Frame(Body);
    Rig.MoveMouse(ImVec2(start.x + 10.0f, start.y + 5.0f));
    Rig.Frame(Body);
    Rig.Frame(Body);
    Rig.SetMouseButton(ImGuiMouseButton_Middle, false);
    Rig.Frame(Body);
    // 16 ms frames: the scene follows the mouse by 10 and 5 pixels' worth.
    EXPECT_NEAR(Camera().Position.x, -10.0f * 0.016f, 1e-5f);
    EXPECT_NEAR(Camera().Position.y, 5.0f * 0.016f, 1e-5f);
    EXPECT_FLOAT_EQ(Camera().Position.z, 10.0f);

    Rig.Frame([this] {
        ImGui::GetIO().MouseWheel = 2.0f;
        Body();
    });
    // Two wheel notches move the camera 0.5 along its forward, from z = 10 to 9.5.
    EXPECT_FLOAT_EQ(Camera().Position.z, 9.5f);

    // Turned half round about y, the camera's forward is +z.
    Camera().Orientation = glm::quat(glm::vec3(0.0f, glm::radians(180.0f), 0.0f));
    Rig.Frame([this] {
        ImGui::GetIO().MouseWheel = 2.0f;
        Body();
    });
    // Facing +z, the same two notches carry the camera back from 9.5 to 10.
    EXPECT_NEAR(Camera().Position.z, 10.0f, 1e-5f);

    // Outside the image nothing moves.
    Rig.MoveMouse(ImVec2(Image().X0 - 10.0f, Image().Y0 + 100.0f));
    Rig.Frame([this] {
        ImGui::GetIO().MouseWheel = 2.0f;
        Body();
    });
    // The mouse is 10 pixels left of the image, so the wheel is ignored.
    EXPECT_NEAR(Camera().Position.z, 10.0f, 1e-5f);
}

TEST_F(ViewportWindowTest, TheViewCubeSitsAtTheImagesTopRightWhileTheImageIsHovered)
{
    // Whether the viewport's draw list holds the cube's background corner.
    auto cubeDrawn = [this](ImVec2 mouse) {
        Rig.MoveMouse(mouse);
        Rig.Settle(Body, 2);
        // The corner sits 128 pixels left of the image's right edge, at its top.
        const ImVec2 corner(Image().X1 - 128.0f, Image().Y0);
        const ImDrawList& draw = *Rig.FindWindow(kViewport)->DrawList;
        // A vertex with this colour exactly at the corner marks the cube's background.
        for (const ImDrawVert& vertex : draw.VtxBuffer)
            if (vertex.col == 0x10101010u && vertex.pos.x == corner.x && vertex.pos.y == corner.y)
                return true;
        return false;
    };
    Rig.Settle(Body);
    EXPECT_TRUE(cubeDrawn(ImageCentre()));
    // Points left and right of the image, both outside it, must hide the cube.
    EXPECT_FALSE(cubeDrawn(ImVec2(Image().X0 - 4.0f, Image().Y0 + 50.0f)));
    EXPECT_FALSE(cubeDrawn(ImVec2(Image().X1 + 50.0f, Image().Y0 + 50.0f)));
}
