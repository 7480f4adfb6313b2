/*
 * Tests the gizmo layer on its own. DecomposeMatrixToComponents is checked against known matrices,
 * and Manipulate is driven by the mouse inside an interface window, with ViewManipulate checked
 * last. GizmoTest's Frame builds the body that draws the handles for one operation and mode over a
 * 400 x 300 rectangle. Each test runs a first frame, reads LastHandles for the handle ends, ring
 * points and world length, then presses, moves and releases through the rig. It compares the Model
 * and per-frame Delta that Manipulate wrote against geometry worked out by GizmoGeometry's helpers
 * or by hand. The gizmo keeps its drag state between calls, so ClearStates runs before and after
 * every test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>
#include <imgui_internal.h>

#include "Gizmo/Gizmo.h"
#include "editor_viewport/GizmoGeometry.h"
#include "support/InterfaceRig.h"

// The gizmo layer on its own: decomposition, and the handles in a window of
// their own over a 400 x 300 rectangle.
namespace
{
    using VantorTest::InterfaceRig;
    using ViewportTest::ShareAlong;

    TEST(GizmoDecompose, GivesTranslationEulerDegreesAndAxisLengths)
    {
        struct Case
        {
            const char* Name;
            glm::mat4 Matrix;
            glm::vec3 Translation, Rotation, Scale;
        };
        const glm::mat4 identity(1.0f);
        // Rotations come back as Euler degrees and scales as the lengths of the axes. In
        // TurnedAboutX the translation is applied before the rotation, so the translation stays
        // (5, 0, 0).
        const Case cases[] = {
            {.Name = "Identity", .Matrix = identity, .Translation = {0, 0, 0}, .Rotation = {0, 0, 0}, .Scale = {1, 1, 1}},
            {.Name = "Moved", .Matrix = glm::translate(identity, {1, -2, 3}), .Translation = {1, -2, 3}, .Rotation = {0, 0, 0}, .Scale = {1, 1, 1}},
            {.Name = "Scaled", .Matrix = glm::scale(identity, {2, 3, 4}), .Translation = {0, 0, 0}, .Rotation = {0, 0, 0}, .Scale = {2, 3, 4}},
            {.Name = "TurnedAboutZ", .Matrix = glm::rotate(identity, glm::radians(30.0f), {0, 0, 1}), .Translation = {0, 0, 0}, .Rotation = {0, 0, 30}, .Scale = {1, 1, 1}},
            {.Name = "TurnedAboutX", .Matrix = glm::rotate(glm::translate(identity, {5, 0, 0}), glm::radians(-45.0f), {1, 0, 0}), .Translation = {5, 0, 0}, .Rotation = {-45, 0, 0}, .Scale = {1, 1, 1}},
            {.Name = "TurnedAboutYScaled", .Matrix = glm::scale(glm::rotate(identity, glm::radians(20.0f), {0, 1, 0}), {2, 2, 2}), .Translation = {0, 0, 0}, .Rotation = {0, 20, 0}, .Scale = {2, 2, 2}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            glm::vec3 translation, rotation, scale;
            UI::Gizmo::DecomposeMatrixToComponents(glm::value_ptr(c.Matrix), glm::value_ptr(translation),
                                                   glm::value_ptr(rotation), glm::value_ptr(scale));
            for (int axis = 0; axis < 3; ++axis)
            {
                EXPECT_NEAR(translation[axis], c.Translation[axis], 1e-5f);
                EXPECT_NEAR(rotation[axis], c.Rotation[axis], 1e-4f);
                EXPECT_NEAR(scale[axis], c.Scale[axis], 1e-5f);
            }
        }
    }

    class GizmoTest : public ::testing::Test
    {
    protected:
        // Clearing before and after each test stops a drag or hover left by one test from being
        // picked up by the next.
        void SetUp() override { UI::Gizmo::ClearStates(); }
        void TearDown() override { UI::Gizmo::ClearStates(); }

        // The model seen from (0, 0, 10) through a 60 degree perspective over a
        // 400 x 300 rectangle at (50, 50).
        InterfaceRig::Body Frame(int operation, int mode, bool* changed = nullptr)
        {
            // operation, mode and changed are copied into the body, but View, Projection and Model
            // are read through this on every frame. A test can therefore change them after
            // building the body.
            return [=, this] {
                ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
                ImGui::SetNextWindowSize(ImVec2(500.0f, 400.0f));
                ImGui::Begin("Scene");
                UI::Gizmo::SetRect(50.0f, 50.0f, 400.0f, 300.0f);
                glm::mat4 delta(0.0f);
                const bool moved = UI::Gizmo::Manipulate(glm::value_ptr(View), glm::value_ptr(Projection), operation,
                                                         mode, glm::value_ptr(Model), glm::value_ptr(delta));
                // Each frame's result is OR'ed into *changed, so a move in any frame is kept until
                // the test resets the flag itself.
                if (changed)
                    *changed = *changed || moved;
                Delta = delta;
                ImGui::End();
            };
        }

        // Moves onto the point and presses there.
        void Press(const InterfaceRig::Body& body, ImVec2 at)
        {
            // The mouse reaches the point one frame before the button goes down, so the gizmo sees
            // the handle under the mouse when the press arrives.
            Rig.MoveMouse(at);
            Rig.Frame(body);
            Rig.SetMouseButton(0, true);
            Rig.Frame(body);
        }

        // Presses on the point, moves by the offset over two frames and releases.
        void Drag(const InterfaceRig::Body& body, ImVec2 from, ImVec2 offset)
        {
            Press(body, from);
            // The move is split over two frames, halfway and then the full offset, before the
            // release.
            Rig.MoveMouse(ImVec2(from.x + offset.x * 0.5f, from.y + offset.y * 0.5f));
            Rig.Frame(body);
            Rig.MoveMouse(ImVec2(from.x + offset.x, from.y + offset.y));
            Rig.Frame(body);
            Rig.SetMouseButton(0, false);
            Rig.Frame(body);
        }

        static ImVec2 Along(const UI::Gizmo::Handles& handles, int axis, float share)
        {
            // This is a straight interpolation on the screen from the origin to the axis end: 0 is
            // the origin, 1 is the end, and values above 1 lie beyond the handle.
            return ImVec2(handles.Origin.x + (handles.AxisEnd[axis].x - handles.Origin.x) * share,
                          handles.Origin.y + (handles.AxisEnd[axis].y - handles.Origin.y) * share);
        }

        // Where the point appears in the rectangle.
        ImVec2 ScreenOf(const glm::vec3& point) const
        {
            const glm::vec4 clip = Projection * View * glm::vec4(point, 1.0f);
            // Clip space is divided by w, then x in -1..1 maps to 50..450 and y is flipped into
            // 50..350. For example, the world origin lands at (250, 200).
            return ImVec2(50.0f + (clip.x / clip.w * 0.5f + 0.5f) * 400.0f,
                          50.0f + (0.5f - clip.y / clip.w * 0.5f) * 300.0f);
        }

        float SweptDegrees(ImVec2 from, ImVec2 to, const glm::vec3& origin, const glm::vec3& axis) const
        {
            return ViewportTest::SweptDegrees(Projection * View, ImVec4(50.0f, 50.0f, 400.0f, 300.0f), from, to,
                                              origin, axis);
        }

        static void ExpectNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance)
        {
            // glm matrices are indexed by column and then by row.
            for (int column = 0; column < 4; ++column)
                for (int row = 0; row < 4; ++row)
                    EXPECT_NEAR(actual[column][row], expected[column][row], tolerance) << column << ", " << row;
        }

        // This places the camera at z = 10, looking down -z at the origin.
        glm::mat4 View = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -10.0f));
        glm::mat4 Projection = glm::perspective(glm::radians(60.0f), 400.0f / 300.0f, 0.1f, 100.0f);
        glm::mat4 Model{1.0f};
        glm::mat4 Delta{1.0f};
        InterfaceRig Rig;
    };
}

TEST_F(GizmoTest, TheHandlesStartAtTheModelsOriginOnTheScreen)
{
    Model = glm::translate(glm::mat4(1.0f), glm::vec3(2.0f, 1.0f, 0.0f));
    Rig.Frame(Frame(UI::Gizmo::Translate, UI::Gizmo::World));
    const UI::Gizmo::Handles& handles = UI::Gizmo::LastHandles();
    ASSERT_TRUE(handles.Visible);
    // 300 pixels span 2 tan(30) 10 units in the model's plane.
    const float pixelsPerUnit = 300.0f / (20.0f * std::tan(glm::radians(30.0f)));
    EXPECT_NEAR(handles.Origin.x, 250.0f + 2.0f * pixelsPerUnit, 1e-2f);
    EXPECT_NEAR(handles.Origin.y, 200.0f - 1.0f * pixelsPerUnit, 1e-2f);
    // The x handle points right, the y handle up, each 45 pixels long (15 % of 300).
    EXPECT_NEAR(handles.AxisEnd[0].x - handles.Origin.x, 45.0f, 1e-2f);
    EXPECT_NEAR(handles.AxisEnd[1].y - handles.Origin.y, -45.0f, 1e-2f);
    EXPECT_NEAR(handles.WorldLength * pixelsPerUnit, 45.0f, 1e-2f);
}

TEST_F(GizmoTest, DraggingTheYHandleMovesAlongYOnlyAndReportsTheDelta)
{
    bool changed = false;
    const InterfaceRig::Body body = Frame(UI::Gizmo::Translate, UI::Gizmo::World, &changed);
    Rig.Frame(body);
    const ImVec2 grab = Along(UI::Gizmo::LastHandles(), 1, 0.6f);
    Rig.MoveMouse(grab);
    Rig.Frame(body);
    Rig.SetMouseButton(0, true);
    Rig.Frame(body);
    // Only the vertical 30 px counts along the y handle, so y moves by 30 / 25.98 ≈ 1.155 units
    // and the 25 px sideways is dropped. The button is still held, so Delta holds just this
    // frame's move.
    Rig.MoveMouse(ImVec2(grab.x + 25.0f, grab.y - 30.0f));
    Rig.Frame(body);
    EXPECT_TRUE(changed);
    const float pixelsPerUnit = 300.0f / (20.0f * std::tan(glm::radians(30.0f)));
    EXPECT_NEAR(Model[3].y, 30.0f / pixelsPerUnit, 1e-3f);
    EXPECT_FLOAT_EQ(Model[3].x, 0.0f);
    EXPECT_NEAR(Delta[3].y, 30.0f / pixelsPerUnit, 1e-3f);
    // Holding still moves nothing more.
    changed = false;
    // A frame with no mouse motion reports no change and an identity Delta, even while the drag
    // goes on.
    Rig.Frame(body);
    EXPECT_FALSE(changed);
    EXPECT_EQ(Delta, glm::mat4(1.0f));
    Rig.SetMouseButton(0, false);
    Rig.Frame(body);
    EXPECT_FALSE(UI::Gizmo::IsUsing());
}

TEST_F(GizmoTest, LocalModeFollowsTheModelsAxes)
{
    // A quarter turn about z sends the model's x axis along world y. In local mode the x handle
    // points up, and dragging it 20 px up moves the model 20 / 25.98 units in y.
    Model = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    const InterfaceRig::Body body = Frame(UI::Gizmo::Translate, UI::Gizmo::Local);
    Rig.Frame(body);
    const UI::Gizmo::Handles handles = UI::Gizmo::LastHandles();
    // The model's x axis points up on the screen.
    EXPECT_NEAR(handles.AxisEnd[0].x, handles.Origin.x, 1e-2f);
    EXPECT_LT(handles.AxisEnd[0].y, handles.Origin.y - 40.0f);
    Drag(body, Along(handles, 0, 0.6f), ImVec2(0.0f, -20.0f));
    const float pixelsPerUnit = 300.0f / (20.0f * std::tan(glm::radians(30.0f)));
    EXPECT_NEAR(Model[3].y, 20.0f / pixelsPerUnit, 1e-3f);
    EXPECT_NEAR(Model[3].x, 0.0f, 1e-5f);
}

TEST_F(GizmoTest, NothingHappensAwayFromTheHandlesOrForOtherOperations)
{
    struct Case
    {
        const char* Name;
        int Operation;
        float Share; // where along the x handle the press starts; beyond 1 misses it
    };
    const Case cases[] = {
        {.Name = "PastTheEnd", .Operation = UI::Gizmo::Translate, .Share = 1.6f},
        // Inside the rings; the x and y rings are seen edge on and cannot be taken.
        {.Name = "Rotate", .Operation = UI::Gizmo::Rotate, .Share = 0.6f},
        {.Name = "RotateOutsideTheRings", .Operation = UI::Gizmo::Rotate, .Share = 1.6f},
        // The part of a scale handle next to the origin does not take the mouse.
        {.Name = "ScaleAtTheOrigin", .Operation = UI::Gizmo::Scale, .Share = 0.0f},
        {.Name = "ScalePastTheEnd", .Operation = UI::Gizmo::Scale, .Share = 1.6f},
        {.Name = "UnknownOperation", .Operation = 3, .Share = 0.6f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Model = glm::mat4(1.0f);
        // The handles are always read from a translate frame, so each case presses at the same
        // screen point along the x handle before dragging with its own operation.
        Rig.Frame(Frame(UI::Gizmo::Translate, UI::Gizmo::World));
        const ImVec2 from = Along(UI::Gizmo::LastHandles(), 0, c.Share);
        bool changed = false;
        Drag(Frame(c.Operation, UI::Gizmo::World, &changed), from, ImVec2(30.0f, 0.0f));
        EXPECT_FALSE(changed);
        // exact comparison: no operation may move the model even slightly.
        EXPECT_EQ(Model, glm::mat4(1.0f));
        EXPECT_FALSE(UI::Gizmo::IsUsing());
    }
}

TEST_F(GizmoTest, ClearingTheStatesEndsADrag)
{
    const InterfaceRig::Body body = Frame(UI::Gizmo::Translate, UI::Gizmo::World);
    Rig.Frame(body);
    Press(body, Along(UI::Gizmo::LastHandles(), 0, 0.6f));
    ASSERT_TRUE(UI::Gizmo::IsUsing());
    ASSERT_TRUE(UI::Gizmo::IsOver());
    // ClearStates mid-drag drops both the drag and the hover at once, so the move that follows
    // leaves the model as it was.
    UI::Gizmo::ClearStates();
    EXPECT_FALSE(UI::Gizmo::IsUsing());
    EXPECT_FALSE(UI::Gizmo::IsOver());
    Rig.MoveMouse(ImVec2(400.0f, 300.0f));
    Rig.Frame(body);
    EXPECT_EQ(Model, glm::mat4(1.0f));
}

TEST_F(GizmoTest, ChoosingAnotherOperationEndsADrag)
{
    const InterfaceRig::Body scale = Frame(UI::Gizmo::Scale, UI::Gizmo::World);
    Rig.Frame(scale);
    const ImVec2 grab = Along(UI::Gizmo::LastHandles(), 0, 0.6f);
    Press(scale, grab);
    ASSERT_TRUE(UI::Gizmo::IsUsing());
    bool changed = false;
    Rig.MoveMouse(ImVec2(grab.x + 20.0f, grab.y));
    // The operation changes while the button is still held. The translate frame ends the scale
    // drag and does not start a move of its own.
    Rig.Frame(Frame(UI::Gizmo::Translate, UI::Gizmo::World, &changed));
    EXPECT_FALSE(UI::Gizmo::IsUsing());
    EXPECT_FALSE(changed);
    EXPECT_EQ(Model, glm::mat4(1.0f));
}

TEST_F(GizmoTest, AModelBehindTheCameraShowsNoHandles)
{
    // The camera sits at z = 10 looking toward -z, so a model at z = 20 is behind it and no
    // operation shows handles.
    Model = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 20.0f));
    for (const int operation : {UI::Gizmo::Translate, UI::Gizmo::Rotate, UI::Gizmo::Scale})
    {
        SCOPED_TRACE(operation);
        Rig.Frame(Frame(operation, UI::Gizmo::World));
        EXPECT_FALSE(UI::Gizmo::LastHandles().Visible);
    }
}

TEST_F(GizmoTest, DraggingARingTurnsTheModelAboutTheAxisByTheSweptAngle)
{
    struct Case
    {
        const char* Name;
        int Mode;
        int Axis;
        glm::mat4 Model;
        int From, To; // ring points; To - From points of 360 / 64 degrees each about the axis
    };
    const glm::mat4 identity(1.0f);
    const glm::mat4 turned = glm::rotate(identity, glm::radians(40.0f), glm::normalize(glm::vec3(1, 1, 0)));
    View = glm::lookAt(glm::vec3(4.0f, 3.0f, 8.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // The model's x axis points at the camera, its y axis right and its z axis up.
    const glm::mat4 camera = glm::inverse(View);
    // The columns of the inverse view are the camera's right, up and backward directions. Using
    // backward, right and up as the model's x, y and z points its x axis at the camera.
    const glm::mat4 facing(camera[2], camera[0], camera[1], glm::vec4(0, 0, 0, 1));
    // Each ring point is 360 / 64 = 5.625 degrees. So 2 to 10 is 45 degrees, 4 to 20 is 90, and 18
    // to 6 is -67.5. In LocalZPastPointZero, 60 to 4 is -56 points, or -315 degrees, which
    // remainder folds to +45 across point 0.
    const Case cases[] = {
        {.Name = "WorldX", .Mode = UI::Gizmo::World, .Axis = 0, .Model = identity, .From = 2, .To = 10},
        {.Name = "WorldYOfATurnedModel", .Mode = UI::Gizmo::World, .Axis = 1, .Model = turned, .From = 4, .To = 20},
        {.Name = "WorldZBackwards", .Mode = UI::Gizmo::World, .Axis = 2, .Model = glm::translate(identity, {1.0f, 0.5f, 0.0f}), .From = 18, .To = 6},
        {.Name = "LocalX", .Mode = UI::Gizmo::Local, .Axis = 0, .Model = glm::scale(glm::translate(identity, {1.0f, 0.0f, -1.0f}) * turned, {1.0f, 2.0f, 1.0f}), .From = 3, .To = 13},
        {.Name = "LocalZPastPointZero", .Mode = UI::Gizmo::Local, .Axis = 2, .Model = glm::rotate(identity, glm::radians(30.0f), {0, 1, 0}), .From = 60, .To = 4},
        // The x handle is a point on the screen; its ring faces the viewer.
        {.Name = "LocalXAtTheViewer", .Mode = UI::Gizmo::Local, .Axis = 0, .Model = facing, .From = 2, .To = 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Model = c.Model;
        bool changed = false;
        const InterfaceRig::Body body = Frame(UI::Gizmo::Rotate, c.Mode, &changed);
        Rig.Frame(body);
        const UI::Gizmo::Handles handles = UI::Gizmo::LastHandles();
        ASSERT_TRUE(handles.Visible);
        const ImVec2 from = handles.Ring[c.Axis][c.From], to = handles.Ring[c.Axis][c.To];
        Drag(body, from, ImVec2(to.x - from.x, to.y - from.y));
        EXPECT_TRUE(changed);
        EXPECT_FALSE(UI::Gizmo::IsUsing());

        // World mode turns about a world axis. Local mode turns about the model's own axis,
        // normalised because the LocalX model is scaled.
        const glm::vec3 axis = c.Mode == UI::Gizmo::World ? glm::vec3(identity[c.Axis])
                                                          : glm::normalize(glm::vec3(c.Model[c.Axis]));
        const float sweep = SweptDegrees(from, to, glm::vec3(c.Model[3]), axis);
        // Whole mouse pixels move the ring points by several degrees where a ring is seen aslant.
        const float pointsSwept = static_cast<float>(c.To - c.From) / UI::Gizmo::Handles::kRingPoints;
        // The angle actually swept by the pixel-rounded mouse is checked against the ring-point
        // angle within 8 degrees. The exact expectation below uses the measured sweep.
        EXPECT_NEAR(sweep, std::remainder(360.0f * pointsSwept, 360.0f), 8.0f);
        // The turn is applied in world space to the model's rotation and scale part alone, and the
        // model keeps its original translation.
        glm::mat4 expected = glm::rotate(identity, glm::radians(sweep), axis) * glm::mat4(glm::mat3(c.Model));
        expected[3] = c.Model[3];
        ExpectNear(Model, expected, 1e-4f);
    }
}

TEST_F(GizmoTest, DraggingAScaleHandleScalesTheModelAlongItsOwnAxisByTheDistanceRatio)
{
    struct Case
    {
        const char* Name;
        int Mode;
        int Axis;
        glm::mat4 Model;
        float From, To; // distances from the origin along the axis, in handle lengths
        float Factor;
    };
    const glm::mat4 identity(1.0f);
    const glm::mat4 turned =
        glm::scale(glm::rotate(glm::translate(identity, {1.0f, 0.0f, 0.0f}), glm::radians(35.0f),
                               glm::normalize(glm::vec3(0, 1, 1))),
                   {1.5f, 1.0f, 1.0f});
    const Case cases[] = {
        {.Name = "WorldY", .Mode = UI::Gizmo::World, .Axis = 1, .Model = identity, .From = 0.5f, .To = 1.0f, .Factor = 2.0f},
        {.Name = "LocalXOfATurnedModel", .Mode = UI::Gizmo::Local, .Axis = 0, .Model = turned, .From = 0.4f, .To = 0.8f, .Factor = 2.0f},
        // World mode scales along the model's axes too.
        {.Name = "WorldModeOfATurnedModel", .Mode = UI::Gizmo::World, .Axis = 0, .Model = turned, .From = 0.4f, .To = 0.8f, .Factor = 2.0f},
        {.Name = "ShrinkZ", .Mode = UI::Gizmo::World, .Axis = 2, .Model = glm::rotate(identity, glm::radians(20.0f), {1, 0, 0}), .From = 0.8f, .To = 0.2f, .Factor = 0.25f},
        // Past the origin the axis keeps a hundredth of its length.
        {.Name = "PastTheOrigin", .Mode = UI::Gizmo::Local, .Axis = 0, .Model = identity, .From = 0.5f, .To = -0.5f, .Factor = 0.01f},
    };
    // An orthographic view keeps distances along each axis in proportion on the screen.
    View = glm::lookAt(glm::vec3(4.0f, 3.0f, 8.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    Projection = glm::ortho(-4.0f, 4.0f, -3.0f, 3.0f, 0.1f, 100.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Model = c.Model;
        bool changed = false;
        const InterfaceRig::Body body = Frame(UI::Gizmo::Scale, c.Mode, &changed);
        Rig.Frame(body);
        const UI::Gizmo::Handles handles = UI::Gizmo::LastHandles();
        const glm::vec3 origin(c.Model[3]), axis = glm::normalize(glm::vec3(c.Model[c.Axis]));
        // The press and release points are world points at c.From and c.To handle lengths along
        // the model's axis, projected to the screen.
        const ImVec2 from = ScreenOf(origin + axis * (c.From * handles.WorldLength));
        const ImVec2 to = ScreenOf(origin + axis * (c.To * handles.WorldLength));
        Drag(body, from, ImVec2(to.x - from.x, to.y - from.y));
        EXPECT_TRUE(changed);
        EXPECT_FALSE(UI::Gizmo::IsUsing());

        // The factor is the ratio of the two screen shares, floored at 0.01. For example, 0.5 to
        // 1.0 gives 2, 0.8 to 0.2 gives 0.25, and 0.5 to -0.5 gives -1, which the floor turns into
        // 0.01.
        const float factor = std::max(ShareAlong(handles, c.Axis, to) / ShareAlong(handles, c.Axis, from), 0.01f);
        // A 10 % tolerance allows for the mouse landing on whole pixels.
        EXPECT_NEAR(factor, c.Factor, 0.1f * c.Factor);
        glm::vec3 factors(1.0f);
        factors[c.Axis] = factor;
        // Scaling after the model matrix stretches the model along its own axis, whichever mode
        // was used.
        ExpectNear(Model, glm::scale(c.Model, factors), 1e-4f);
    }
}

TEST_F(GizmoTest, AFramesDeltaHoldsThatFramesTurnOrScaleAlone)
{
    struct Case
    {
        const char* Name;
        int Operation;
        int Mode;
        glm::mat4 Model;
        int Axis;
        glm::vec3 Rotation, Scale; // the delta decomposed (degrees, factors)
    };
    const glm::mat4 identity(1.0f);
    const glm::mat4 quarterTurn = glm::rotate(identity, glm::radians(90.0f), {0, 0, 1});
    const Case cases[] = {
        // Ring points 2 to 10 of the z ring, seen face on: 45 degrees.
        {.Name = "RotateZ", .Operation = UI::Gizmo::Rotate, .Mode = UI::Gizmo::World, .Model = identity, .Axis = 2, .Rotation = {0, 0, 45}, .Scale = {1, 1, 1}},
        // Handle points 0.4 to 0.8 along the axis: twice as long.
        {.Name = "ScaleY", .Operation = UI::Gizmo::Scale, .Mode = UI::Gizmo::Local, .Model = identity, .Axis = 1, .Rotation = {0, 0, 0}, .Scale = {1, 2, 1}},
        // The model's x axis points up on the screen.
        {.Name = "ScaleXOfATurnedModel", .Operation = UI::Gizmo::Scale, .Mode = UI::Gizmo::World, .Model = quarterTurn, .Axis = 0, .Rotation = {0, 0, 0}, .Scale = {2, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Model = c.Model;
        bool changed = false;
        const InterfaceRig::Body body = Frame(c.Operation, c.Mode, &changed);
        Rig.Frame(body);
        const UI::Gizmo::Handles handles = UI::Gizmo::LastHandles();
        const bool rotate = c.Operation == UI::Gizmo::Rotate;
        // Rotate cases drag from ring point 2 to 10, and scale cases from 0.4 to 0.8 along the
        // handle. The button stays down, so the frame after the move holds the whole change in
        // Delta.
        const ImVec2 from = rotate ? handles.Ring[c.Axis][2] : Along(handles, c.Axis, 0.4f);
        const ImVec2 to = rotate ? handles.Ring[c.Axis][10] : Along(handles, c.Axis, 0.8f);
        Press(body, from);
        ASSERT_TRUE(UI::Gizmo::IsUsing());
        EXPECT_FALSE(changed);
        Rig.MoveMouse(to);
        Rig.Frame(body);
        EXPECT_TRUE(changed);

        // The ring points lie off whole pixels; the handle points lie on them.
        const glm::vec3 expectedRotation =
            c.Rotation * (rotate ? SweptDegrees(from, to, glm::vec3(0.0f), glm::vec3(0, 0, 1)) / 45.0f : 1.0f);
        glm::vec3 translation, rotation, scale;
        // Delta must hold only the turn or the scale: no translation, the measured rotation in
        // degrees, and the case's scale factors.
        UI::Gizmo::DecomposeMatrixToComponents(glm::value_ptr(Delta), glm::value_ptr(translation),
                                               glm::value_ptr(rotation), glm::value_ptr(scale));
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(translation[axis], 0.0f, 1e-5f);
            EXPECT_NEAR(rotation[axis], expectedRotation[axis], 1e-3f);
            EXPECT_NEAR(scale[axis], c.Scale[axis], 1e-5f);
        }
        // The ring points lie off whole pixels, so the measured sweep only has to come within 1.5
        // degrees of the ideal 45.
        EXPECT_NEAR(expectedRotation.z, c.Rotation.z, 1.5f);
        // A rotation Delta is applied in world space before the model, and a scale Delta in the
        // model's own space after it.
        ExpectNear(Model, rotate ? Delta * c.Model : c.Model * Delta, 1e-6f);

        // Holding still changes nothing more.
        changed = false;
        Rig.Frame(body);
        EXPECT_FALSE(changed);
        // Without further motion the next frame's Delta is back to identity.
        EXPECT_EQ(Delta, identity);
        Rig.SetMouseButton(0, false);
        Rig.Frame(body);
    }
}

TEST_F(GizmoTest, TheViewCubeFillsItsSquareAndShowsThreeFacesWhenTurned)
{
    auto vertices = [this](const glm::mat4& view) {
        Rig.Frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(ImVec2(300.0f, 300.0f));
            ImGui::Begin("Cube");
            // The cube is drawn in a 128 x 128 square at (100, 50) inside the Cube window, so the
            // vertices it adds go into that window's draw list.
            UI::Gizmo::ViewManipulate(glm::value_ptr(view), 1.0f, ImVec2(100.0f, 50.0f), ImVec2(128.0f, 128.0f),
                                      0x10101010);
            ImGui::End();
        });
        return Rig.FindWindow("Cube")->DrawList->VtxBuffer.Size;
    };
    const int front = vertices(glm::mat4(1.0f));
    const int turned = vertices(glm::mat4_cast(glm::quat(glm::vec3(0.5f, 0.6f, 0.0f))));
    EXPECT_GT(front, 0);
    // The turned view shows three faces and the front view fewer, so the turned view should need
    // more vertices.
    EXPECT_GT(turned, front);
}
