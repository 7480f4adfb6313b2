/*
 * Checks the matrices that Graphics::Camera::Update builds from its mode, position, orientation,
 * FOV and aspect, and the cursor unprojection in InputManager that depends on them. Each test
 * takes the fresh g_Camera from the shared event fixture, sets fields, calls Update, and then
 * projects chosen world points through viewProjectionMatrix with ToDevice to compare them with
 * expected device coordinates. The matrices are read only after Update, so every field change is
 * followed by an Update call.
 */
#include "EventTestSupport.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

using namespace Vantor;
using Graphics::Camera;
using Graphics::CameraMode;

namespace
{
    // Multiplies the point by the view-projection and divides by w, which gives normalised device
    // coordinates for both camera modes.
    glm::vec3 ToDevice(const glm::mat4& viewProjection, glm::vec3 world)
    {
        const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
        return glm::vec3(clip) / clip.w;
    }

    // Compares each component within the tolerance and streams the label, so a failure names the
    // point that missed.
    void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
        EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
        EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
    }

    class CameraTest : public EventTest::Fixture
    {
    };
}

TEST_F(CameraTest, PerspectiveWithStartUpValues)
{
    Camera& camera = *Graphics::g_Camera;
    camera.Update();

    // Together these checks pin the start-up camera: a 60 degree vertical opening (cot of half of
    // it), aspect 16:9, near 0.1, far 10000, and a camera at z 1 with no rotation.
    const float cot30 = 1.0f / std::tan(glm::radians(30.0f));
    EXPECT_NEAR(camera.projectionMatrix[0][0], cot30 / (16.0f / 9.0f), 1e-5f);
    EXPECT_NEAR(camera.projectionMatrix[1][1], cot30, 1e-5f);
    EXPECT_EQ(camera.projectionMatrix[2][3], -1.0f);
    EXPECT_EQ(camera.viewMatrix, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -1.0f)));
    EXPECT_EQ(camera.viewProjectionMatrix, camera.projectionMatrix * camera.viewMatrix);

    // The camera at z 1 looks down -z: the near plane maps to depth -1, the
    // far plane to +1, the top edge of the opening to y +1.
    const float distance = 5.0f;
    ExpectNear(ToDevice(camera.viewProjectionMatrix, {0.0f, 0.0f, 1.0f - 0.1f}), {0.0f, 0.0f, -1.0f}, 1e-4f, "near");
    // The wider tolerance is for depth, which flattens toward the far plane when far over near is
    // 100000.
    ExpectNear(ToDevice(camera.viewProjectionMatrix, {0.0f, 0.0f, 1.0f - 10000.0f}), {0.0f, 0.0f, 1.0f}, 1e-3f, "far");
    // At eye distance 5 the half-height of the opening is 5 × tan 30° ≈ 2.887, and that point must
    // land on y +1. The expected depth is taken from the centre point at the same distance, so
    // only x and y are pinned.
    ExpectNear(ToDevice(camera.viewProjectionMatrix, {0.0f, distance / cot30, 1.0f - distance}),
               {0.0f, 1.0f, ToDevice(camera.viewProjectionMatrix, {0.0f, 0.0f, 1.0f - distance}).z}, 1e-4f, "top");
}

TEST_F(CameraTest, OrthographicSpansPositionZAndReversesDepth)
{
    Camera& camera = *Graphics::g_Camera;
    // The mode stays orthographic for every case; only Position changes between them.
    camera.Mode = CameraMode::ORTHOGRAPHIC;
    struct Case
    {
        float Z;
        glm::vec3 World;
        glm::vec3 Device;
    };
    const float aspect = 16.0f / 9.0f;
    // The cases imply a half-width of aspect × z and a half-height of z: at z 2 the point (2 ×
    // 16/9, -2) maps to (1, -1). Depth runs opposite to the perspective case, with the near plane
    // (z - 0.1) at +1 and the far plane at -1.
    const Case cases[] = {
        {1.0f, {aspect, 1.0f, 1.0f - 0.1f}, {1.0f, 1.0f, 1.0f}},
        {1.0f, {-aspect, -1.0f, 1.0f - 10000.0f}, {-1.0f, -1.0f, -1.0f}},
        {2.0f, {2.0f * aspect, -2.0f, 2.0f - 0.1f}, {1.0f, -1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        camera.Position = {0.0f, 0.0f, c.Z};
        camera.Update();
        ExpectNear(ToDevice(camera.viewProjectionMatrix, c.World), c.Device, 1e-4f, "orthographic");
    }
}

TEST_F(CameraTest, OrientationChangesOnlyTheViewSide)
{
    Camera& camera = *Graphics::g_Camera;
    camera.Update();
    const glm::mat4 projection = camera.projectionMatrix;
    const glm::mat4 view = camera.viewMatrix;

    // A 90 degree turn about y must change only the view, and viewProjection is recombined from
    // the unchanged projection and the new view.
    camera.Orientation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    camera.Update();
    EXPECT_EQ(camera.projectionMatrix, projection);
    EXPECT_NE(camera.viewMatrix, view);
    EXPECT_EQ(camera.viewProjectionMatrix, camera.projectionMatrix * camera.viewMatrix);
    // Rotation after translation: the camera position itself maps to the eye origin.
    const glm::vec4 eye = camera.viewMatrix * glm::vec4(camera.Position, 1.0f);
    ExpectNear(glm::vec3(eye), glm::vec3(0.0f), 1e-6f, "eye");
}

TEST_F(CameraTest, UnknownModeOrZeroAspectKeepsTheProjection)
{
    Camera& camera = *Graphics::g_Camera;
    camera.Update();
    const glm::mat4 projection = camera.projectionMatrix;

    // 7 is a mode value that the test expects Update to ignore, so even with the FOV change the
    // projection from the start-up Update stays in place.
    camera.Mode = static_cast<CameraMode>(7);
    camera.FOV = 90.0f;
    camera.Update();
    EXPECT_EQ(camera.projectionMatrix, projection);

    camera.Mode = CameraMode::PERSPECTIVE;
    // Zero aspect also keeps the stored projection, which is still the start-up one. The view
    // still follows the new position, and viewProjection is rebuilt from both.
    camera.Aspect = 0.0f;
    camera.Position = {1.0f, 2.0f, 3.0f};
    camera.Update();
    EXPECT_EQ(camera.projectionMatrix, projection);
    EXPECT_EQ(camera.viewProjectionMatrix, projection * camera.viewMatrix);
}

TEST_F(CameraTest, MouseWorldPositionUnprojectsTheCursor)
{
    Camera& camera = *Graphics::g_Camera;
    const float aspect = 16.0f / 9.0f;
    struct Case
    {
        CameraMode Mode;
        System::ViewportRect View;
        glm::vec2 Cursor;
        glm::vec2 Device; // expected x, y in normalised device coordinates
    };
    // An empty ViewportRect acts here as the full 1600 by 900 area at the origin, as the centre
    // case shows. Cursor y grows downward and device y upward: (1200, 225) gives x = 1200/1600 × 2
    // - 1 = 0.5 and y = 1 - 225/900 × 2 = 0.5. The offset view maps its own corner (100, 50) to
    // (-1, 1).
    const Case cases[] = {
        {CameraMode::ORTHOGRAPHIC, {}, {0, 0}, {-1, 1}},
        {CameraMode::ORTHOGRAPHIC, {}, {800, 450}, {0, 0}},
        {CameraMode::ORTHOGRAPHIC, {}, {1600, 900}, {1, -1}},
        {CameraMode::ORTHOGRAPHIC, {100, 50, 800, 450, 1600, 900}, {100, 50}, {-1, 1}},
        {CameraMode::PERSPECTIVE, {}, {0, 0}, {-1, 1}},
        {CameraMode::PERSPECTIVE, {}, {1200, 225}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        camera.Mode = c.Mode;
        camera.Update();
        *System::g_ViewportRect = c.View;
        System::g_MouseState->CursorPosition = c.Cursor;

        const glm::vec3 world = System::InputManager::GetMouseWorldPosition();
        // Depth is the near-clip value taken as a device depth.
        ExpectNear(ToDevice(camera.viewProjectionMatrix, world), {c.Device, 0.1f}, 1e-3f, "round trip");
        // With the camera at z 1 the orthographic opening spans ±aspect by ±1, so world x and y
        // are the device values scaled by those half-sizes.
        if (c.Mode == CameraMode::ORTHOGRAPHIC)
        {
            EXPECT_NEAR(world.x, c.Device.x * aspect, 1e-4f);
            EXPECT_NEAR(world.y, c.Device.y, 1e-4f);
        }
    }
}
