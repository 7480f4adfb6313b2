// Utility, camera and gameplay nodes: the mouse formulas at the view's
// corners, printing, the camera's rotation round trip and front vector, and
// the inert damage node.

#include "NodeKindTestSupport.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "Vantor/ECS/Components/Health.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/IO/InputManager.h"

using namespace Vantor;

namespace
{
    using NodeKindTest::Near;
    using Vec2 = vek::Vector2<float>;
    using Vec3 = vek::Vector3<float>;


    class UtilityNodes : public NodeKindTest::Fixture
    {
    };

    class CameraNodes : public NodeKindTest::Fixture
    {
    protected:
        // Builds a camera script whose flow goes to the next counter.
        NodeScript::INodeScript* Camera(const std::string& kind)
        {
            NodeScript::INodeScript* script = Script("Camera", kind);
            script->SetNext(&next, 0);
            return script;
        }

        // The global camera that the camera nodes read and write.
        static Graphics::Camera& Cam() { return *Graphics::g_Camera; }

        NodeKindTest::Counter next;
    };
}

TEST_F(UtilityNodes, MouseFormulasAtTheViewsCornersAndCentre)
{
    // Each row gives a viewport and a cursor in screen pixels. Correct is in 1600 x 900 reference
    // pixels with y up. Device runs from -1 to 1 on both axes, also with y up.
    struct Case
    {
        const char* Label;
        System::ViewportRect View;
        glm::vec2 Cursor; // screen pixels
        Vec2 Correct;
        Vec2 Device;
    };
    // The full rows show that a default rect covers the 1600 x 900 reference from the origin.
    const System::ViewportRect full{};
    // A view of half the reference size placed at (100, 50) on the screen:
    // the input manager maps its pixels into the 1600 x 900 reference.
    const System::ViewportRect placed{100.0f, 50.0f, 800.0f, 450.0f, 1600.0f, 900.0f};
    // Worked example for placed centre (500, 275): x = (500 - 100) / 800 * 1600 = 800. For y, (275
    // - 50) / 450 * 900 = 450, and flipping gives 900 - 450 = 450. Device = 800 / 800 - 1 = 0. For
    // placed bottom-left, y = 450 / 450 * 900 = 900, which flips to 0, so device y is -1.
    const Case cases[] = {
        {"top-left", full, {0, 0}, {0, 900}, {-1, 1}},
        {"centre", full, {800, 450}, {800, 450}, {0, 0}},
        {"bottom-right", full, {1600, 900}, {1600, 0}, {1, -1}},
        {"top-right", full, {1600, 0}, {1600, 900}, {1, 1}},
        {"placed top-left", placed, {100, 50}, {0, 900}, {-1, 1}},
        {"placed centre", placed, {500, 275}, {800, 450}, {0, 0}},
        {"placed bottom-left", placed, {100, 500}, {0, 0}, {-1, -1}},
    };
    NodeScript::INodeScript* correct = Script("Utility", "GetCorrectMousePosition");
    NodeScript::INodeScript* device = Script("Utility", "GetMousePosition");
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Label);
        *System::g_ViewportRect = row.View;
        System::g_MouseState->CursorPosition = row.Cursor;
        // The same two scripts are pulled for every row, so each pull reads the current viewport
        // and cursor.
        EXPECT_EQ(Pull<Vec2>(correct), row.Correct);
        EXPECT_EQ(Pull<Vec2>(device), row.Device);
    }
}

TEST_F(UtilityNodes, MouseDeltaIsTheCursorsMovementSinceTheLastFrame)
{
    NodeScript::INodeScript* delta = Script("Utility", "GetMouseDelta");
    System::g_MouseState->PreviousCursorPosition = {4, 25};
    System::g_MouseState->CursorPosition = {10, 20};
    // The delta is current minus previous: (10 - 4, 20 - 25) = (6, -5), with y not flipped.
    EXPECT_EQ(Pull<Vec2>(delta), (Vec2{6, -5}));
    System::g_MouseState->PreviousCursorPosition = {10, 20};
    EXPECT_EQ(Pull<Vec2>(delta), (Vec2{0, 0}));
}

TEST_F(UtilityNodes, MouseOnTheGroundUnderACameraLookingStraightDown)
{
    Graphics::Camera& camera = *Graphics::g_Camera;
    camera.Position = {5, 10, -3};
    // A quarter turn about x makes the camera at (5, 10, -3) look straight down after Update. The
    // screen centre then hits the ground directly below it, at (5, 0, -3).
    camera.Orientation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    camera.Update();
    NodeScript::INodeScript* ground = Script("Utility", "GetMousePositionXZ");

    System::g_MouseState->CursorPosition = {800, 450};
    EXPECT_TRUE(Near(Pull<Vec3>(ground), {5, 0, -3}, 1e-3f));

    // Off centre the point moves on the ground and stays at y = 0.
    System::g_MouseState->CursorPosition = {1600, 450};
    const Vec3 right = Pull<Vec3>(ground);
    // Moving the cursor only sideways changes only x on the ground, so z stays at -3.
    EXPECT_GT(right.x, 5.0f);
    EXPECT_NEAR(right.y, 0.0f, 1e-4f);
    EXPECT_NEAR(right.z, -3.0f, 1e-3f);
}

TEST_F(UtilityNodes, MouseOnTheGroundUnderATiltedPerspectiveCamera)
{
    // The game's view: a perspective camera above and behind, looking about
    // 60 degrees down. Wherever a ground point shows on screen, the cursor
    // there gives that point back.
    Graphics::Camera& camera = *Graphics::g_Camera;
    // The mode is set before Update so that viewProjectionMatrix is built with the perspective
    // projection.
    camera.Mode = Graphics::CameraMode::PERSPECTIVE;
    camera.Position = {9, 25, 8};
    camera.Orientation = glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0));
    camera.Update();
    NodeScript::INodeScript* ground = Script("Utility", "GetMousePositionXZ");
    const System::ViewportRect& view = *System::g_ViewportRect;
    for (const glm::vec3 point : {glm::vec3{9, 0, -6.43f}, glm::vec3{20, 0, -12}, glm::vec3{-2, 0, 0}, glm::vec3{14, 0, -20}})
    {
        SCOPED_TRACE(point.x);
        // Each ground point is projected with the camera's own matrix and divided by w to give
        // NDC. NDC is mapped to viewport pixels with y flipped, so NDC (0, 0) lands on the
        // viewport's centre.
        const glm::vec4 clip = camera.viewProjectionMatrix * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // These assertions keep the point on screen, so the cursor lands inside the viewport.
        ASSERT_LT(glm::abs(ndc.x), 1.0f);
        ASSERT_LT(glm::abs(ndc.y), 1.0f);
        System::g_MouseState->CursorPosition = {view.X + (ndc.x + 1.0f) * 0.5f * view.Width,
                                                view.Y + (1.0f - ndc.y) * 0.5f * view.Height};
        EXPECT_TRUE(Near(Pull<Vec3>(ground), {point.x, 0, point.z}, 2e-3f)) << Pull<Vec3>(ground).x << ", "
                                                                             << Pull<Vec3>(ground).z;
    }
}

TEST_F(UtilityNodes, PrintLogsItsInputAndGoesOn)
{
    NodeKindTest::Counter next;
    NodeScript::INodeScript* print = Script("Utility", "Print");
    print->SetNext(&next, 0);
    // The {0} is logged literally, so Print passes its input on without formatting it.
    Feed(print, 0, std::string("Boss {0} down"));
    // An unbound Print logs an empty line. Its flow is not wired to next, so next counts only the
    // first Print.
    NodeScript::INodeScript* unbound = Script("Utility", "Print");
    VantorTest::Log().Clear();
    print->Run();
    unbound->Run();
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::info),
              (std::vector<std::string>{"Boss {0} down", ""}));
    EXPECT_EQ(next.Runs, 1);
}

TEST_F(UtilityNodes, QuitGameWithoutAWindowDoesNothing)
{
    // This fixture has no window, so QuitGame must run quietly.
    Script("Utility", "QuitGame")->Run();
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(CameraNodes, ReadersRefreshOnlyWhenTheirFlowRuns)
{
    Cam().Position = {1, 2, 3};
    NodeScript::INodeScript* position = Camera("GetCameraPosition");
    // A reader holds the value from its last run. Before any run it gives zeros, and after the
    // camera moves it keeps the old position until it runs again.
    EXPECT_EQ(Pull<Vec3>(position, 0), (Vec3{0, 0, 0}));
    position->Run();
    EXPECT_EQ(Pull<Vec3>(position, 0), (Vec3{1, 2, 3}));
    Cam().Position = {4, 5, 6};
    EXPECT_EQ(Pull<Vec3>(position, 0), (Vec3{1, 2, 3}));

    NodeScript::INodeScript* front = Camera("GetCameraFrontVector");
    front->Run();
    EXPECT_EQ(Pull<Vec3>(front, 0), (Vec3{0, 0, -1})) << "identity orientation";
    // Each reader's run continued into the counter.
    EXPECT_EQ(next.Runs, 2);
}

TEST_F(CameraNodes, RotationRoundTripAndFrontVector)
{
    NodeScript::INodeScript* set = Camera("SetCameraRotation");
    Feed(set, 0, Vec3{0.3f, -0.5f, 0.2f});
    NodeScript::INodeScript* get = Camera("GetCameraRotation");
    NodeScript::INodeScript* front = Camera("GetCameraFrontVector");
    // Rewiring the flow makes the single run of set also run get and then front, which refreshes
    // both of their outputs.
    set->SetNext(get, 0);
    get->SetNext(front, 0);
    set->Run();
    EXPECT_TRUE(Near(Pull<Vec3>(get, 0), {0.3f, -0.5f, 0.2f}));
    // The input is Euler angles in radians. The front vector is the conjugate of that quaternion
    // applied to (0, 0, -1).
    const glm::vec3 expected = glm::conjugate(glm::quat(glm::vec3(0.3f, -0.5f, 0.2f))) * glm::vec3(0, 0, -1);
    EXPECT_TRUE(Near(Pull<Vec3>(front, 0), {expected.x, expected.y, expected.z}));

    // A quarter turn about x looks straight down.
    Cam().Orientation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    // The orientation is changed directly, so front must run again to refresh its output.
    front->Run();
    EXPECT_TRUE(Near(Pull<Vec3>(front, 0), {0, -1, 0}));
}

TEST_F(CameraNodes, WritersSetPositionFieldOfViewAndMoveByAnOffset)
{
    NodeScript::INodeScript* place = Camera("SetCameraPosition");
    Feed(place, 0, Vec3{1, 2, 3});
    place->Run();
    EXPECT_EQ(Cam().Position, glm::vec3(1, 2, 3));

    NodeScript::INodeScript* fov = Camera("SetFOV");
    Feed(fov, 0, 250.0f);
    fov->Run();
    EXPECT_EQ(Cam().FOV, 250.0f) << "not clamped";

    NodeScript::INodeScript* stay = Camera("MoveCamera");
    // With no offset bound, MoveCamera moves by zero and outputs the current position.
    stay->Run();
    EXPECT_EQ(Cam().Position, glm::vec3(1, 2, 3));
    EXPECT_EQ(Pull<Vec3>(stay, 0), (Vec3{1, 2, 3}));

    NodeScript::INodeScript* move = Camera("MoveCamera");
    Feed(move, 0, Vec3{0.5f, -2, 10});
    move->Run();
    // (1, 2, 3) + (0.5, -2, 10) = (1.5, 0, 13).
    EXPECT_EQ(Cam().Position, glm::vec3(1.5f, 0, 13));
    EXPECT_EQ(Pull<Vec3>(move, 0), (Vec3{1.5f, 0, 13}));
    EXPECT_EQ(next.Runs, 4);
}

TEST_F(UtilityNodes, ApplyDamageBuildsAScriptThatChangesNothing)
{
    const ECS::EntityID layer = AddLayer("Layer");
    const ECS::EntityID target = Pool().CreateEntity(layer, VantorTest::kEnd, "Target");
    // The Health starts from its default values. After both runs the test still expects
    // CurrentHealth 10 and state 0.
    ECS::g_ECSManager->AddComponent(target, ECS::Health{});

    NodeScript::INodeScript* damage = Script("Gameplay", "ApplyDamage");
    ASSERT_NE(damage, nullptr);
    Feed(damage, 0, NodeScript::EntitySet{target});
    Feed(damage, 1, 5.0f);
    Feed(damage, 2, int32_t{1});
    damage->Run();
    // A second script with owner 8 and all inputs unbound must also run without changes or
    // warnings.
    Script("Gameplay", "ApplyDamage", 8)->Run(); // unbound inputs
    EXPECT_EQ(Get<ECS::Health>(target)->CurrentHealth, 10.0f);
    EXPECT_EQ(Get<ECS::Health>(target)->state, 0);
    EXPECT_TRUE(Warnings().empty());
}
