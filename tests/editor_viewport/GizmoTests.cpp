#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>
#include <imgui_internal.h>

#include "Gizmo/Gizmo.h"
#include "support/InterfaceRig.h"

// The gizmo layer on its own: decomposition, and the handles in a window of
// their own over a 400 x 300 rectangle.
namespace
{
    using VantorTest::InterfaceRig;

    TEST(GizmoDecompose, GivesTranslationEulerDegreesAndAxisLengths)
    {
        struct Case
        {
            const char* Name;
            glm::mat4 Matrix;
            glm::vec3 Translation, Rotation, Scale;
        };
        const glm::mat4 identity(1.0f);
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
        void SetUp() override { UI::Gizmo::ClearStates(); }
        void TearDown() override { UI::Gizmo::ClearStates(); }

        // The model seen from (0, 0, 10) through a 60 degree perspective over a
        // 400 x 300 rectangle at (50, 50).
        InterfaceRig::Body Frame(int operation, int mode, bool* changed = nullptr)
        {
            return [=, this] {
                ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
                ImGui::SetNextWindowSize(ImVec2(500.0f, 400.0f));
                ImGui::Begin("Scene");
                UI::Gizmo::SetRect(50.0f, 50.0f, 400.0f, 300.0f);
                glm::mat4 delta(0.0f);
                const bool moved = UI::Gizmo::Manipulate(glm::value_ptr(View), glm::value_ptr(Projection), operation,
                                                         mode, glm::value_ptr(Model), glm::value_ptr(delta));
                if (changed)
                    *changed = *changed || moved;
                Delta = delta;
                ImGui::End();
            };
        }

        // Presses on the point, moves by the offset over two frames and releases.
        void Drag(const InterfaceRig::Body& body, ImVec2 from, ImVec2 offset)
        {
            Rig.MoveMouse(from);
            Rig.Frame(body);
            Rig.SetMouseButton(0, true);
            Rig.Frame(body);
            Rig.MoveMouse(ImVec2(from.x + offset.x * 0.5f, from.y + offset.y * 0.5f));
            Rig.Frame(body);
            Rig.MoveMouse(ImVec2(from.x + offset.x, from.y + offset.y));
            Rig.Frame(body);
            Rig.SetMouseButton(0, false);
            Rig.Frame(body);
        }

        static ImVec2 Along(const UI::Gizmo::Handles& handles, int axis, float share)
        {
            return ImVec2(handles.Origin.x + (handles.AxisEnd[axis].x - handles.Origin.x) * share,
                          handles.Origin.y + (handles.AxisEnd[axis].y - handles.Origin.y) * share);
        }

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
    Rig.MoveMouse(ImVec2(grab.x + 25.0f, grab.y - 30.0f));
    Rig.Frame(body);
    EXPECT_TRUE(changed);
    const float pixelsPerUnit = 300.0f / (20.0f * std::tan(glm::radians(30.0f)));
    EXPECT_NEAR(Model[3].y, 30.0f / pixelsPerUnit, 1e-3f);
    EXPECT_FLOAT_EQ(Model[3].x, 0.0f);
    EXPECT_NEAR(Delta[3].y, 30.0f / pixelsPerUnit, 1e-3f);
    // Holding still moves nothing more.
    changed = false;
    Rig.Frame(body);
    EXPECT_FALSE(changed);
    EXPECT_EQ(Delta, glm::mat4(1.0f));
    Rig.SetMouseButton(0, false);
    Rig.Frame(body);
    EXPECT_FALSE(UI::Gizmo::IsUsing());
}

TEST_F(GizmoTest, LocalModeFollowsTheModelsAxes)
{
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
        {.Name = "Rotate", .Operation = UI::Gizmo::Rotate, .Share = 0.6f},
        {.Name = "Scale", .Operation = UI::Gizmo::Scale, .Share = 0.6f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Model = glm::mat4(1.0f);
        Rig.Frame(Frame(UI::Gizmo::Translate, UI::Gizmo::World));
        const ImVec2 from = Along(UI::Gizmo::LastHandles(), 0, c.Share);
        bool changed = false;
        Drag(Frame(c.Operation, UI::Gizmo::World, &changed), from, ImVec2(30.0f, 0.0f));
        EXPECT_FALSE(changed);
        EXPECT_EQ(Model, glm::mat4(1.0f));
        EXPECT_FALSE(UI::Gizmo::IsUsing());
    }
}

TEST_F(GizmoTest, ClearingTheStatesEndsADrag)
{
    const InterfaceRig::Body body = Frame(UI::Gizmo::Translate, UI::Gizmo::World);
    Rig.Frame(body);
    Rig.MoveMouse(Along(UI::Gizmo::LastHandles(), 0, 0.6f));
    Rig.Frame(body);
    Rig.SetMouseButton(0, true);
    Rig.Frame(body);
    ASSERT_TRUE(UI::Gizmo::IsUsing());
    ASSERT_TRUE(UI::Gizmo::IsOver());
    UI::Gizmo::ClearStates();
    EXPECT_FALSE(UI::Gizmo::IsUsing());
    EXPECT_FALSE(UI::Gizmo::IsOver());
    Rig.MoveMouse(ImVec2(400.0f, 300.0f));
    Rig.Frame(body);
    EXPECT_EQ(Model, glm::mat4(1.0f));
}

TEST_F(GizmoTest, AModelBehindTheCameraShowsNoHandles)
{
    Model = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 20.0f));
    Rig.Frame(Frame(UI::Gizmo::Translate, UI::Gizmo::World));
    EXPECT_FALSE(UI::Gizmo::LastHandles().Visible);
}

TEST_F(GizmoTest, TheViewCubeFillsItsSquareAndShowsThreeFacesWhenTurned)
{
    auto vertices = [this](const glm::mat4& view) {
        Rig.Frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(ImVec2(300.0f, 300.0f));
            ImGui::Begin("Cube");
            UI::Gizmo::ViewManipulate(glm::value_ptr(view), 1.0f, ImVec2(100.0f, 50.0f), ImVec2(128.0f, 128.0f),
                                      0x10101010);
            ImGui::End();
        });
        return Rig.FindWindow("Cube")->DrawList->VtxBuffer.Size;
    };
    const int front = vertices(glm::mat4(1.0f));
    const int turned = vertices(glm::mat4_cast(glm::quat(glm::vec3(0.5f, 0.6f, 0.0f))));
    EXPECT_GT(front, 0);
    EXPECT_GT(turned, front);
}
