/*
 * Tests the matrices Camera::Update derives from the camera's settings. It checks the
 * reversed-depth perspective against entries worked out by hand, the orthographic mapping of near
 * and far corners, and the screen matrix from window pixels to clip space. Changing the
 * orientation moves only the view side. Settings that give no usable matrix keep the previous ones
 * and warn once per kind, and a zero aspect keeps both projections until a valid aspect returns.
 * Project applies a matrix and divides by w; IsFinite checks all 16 entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "support/TestSupport.h"
#include "Vantor/Graphics/Camera.h"

using Vantor::Graphics::Camera;
using Vantor::Graphics::CameraMode;

namespace
{
    glm::vec3 Project(const glm::mat4& matrix, glm::vec3 point)
    {
        const glm::vec4 clip = matrix * glm::vec4(point, 1.0f);
        // The perspective divide; for the orthographic matrix w stays 1.
        return glm::vec3(clip) / clip.w;
    }

    bool IsFinite(const glm::mat4& matrix)
    {
        const float* values = glm::value_ptr(matrix);
        return std::all_of(values, values + 16, [](float value) { return std::isfinite(value); });
    }

    class CameraMatrices : public ::testing::Test
    {
    protected:
        void SetUp() override { VantorTest::Log().Clear(); }
        // The tests read these defaults through their numbers: a half field of view of 30 degrees,
        // aspect 16/9, near 0.1, far 10000, a 1600 x 900 viewport, and the camera at z 1.
        Camera camera; // start-up values
    };
}

TEST_F(CameraMatrices, ReversedPerspectiveEntriesWorkedOutByHand)
{
    camera.Update();
    const float g = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f); // cot 30 deg = sqrt 3
    struct Entry
    {
        int Column, Row;
        float Value;
    };
    // Indexed [column][row]. Column 2 row 3 is -1, so w = -z in eye space, and column 3 row 2 is
    // the near distance, so depth = 0.1 / -z; with [2][2] and [3][3] at 0 there is no far plane.
    const Entry entries[] = {
        {0, 0, g / (16.0f / 9.0f)}, {1, 1, g}, {2, 3, -1.0f}, {3, 2, 0.1f},
        {2, 2, 0.0f}, {3, 3, 0.0f}, {0, 1, 0.0f}, {3, 0, 0.0f},
    };
    for (const Entry& e : entries)
    {
        SCOPED_TRACE(testing::Message() << "column " << e.Column << " row " << e.Row);
        EXPECT_NEAR(camera.reversedProjectionMatrix[e.Column][e.Row], e.Value, 1e-6f);
    }
    EXPECT_EQ(camera.reversedViewProjectionMatrix, camera.reversedProjectionMatrix * camera.viewMatrix);

    // Camera at z 1 looking down -z: the near plane lands on depth 1, far
    // points approach 0.
    EXPECT_NEAR(Project(camera.reversedViewProjectionMatrix, {0, 0, 1.0f - 0.1f}).z, 1.0f, 1e-6f);
    // Eye depth 1e6 gives 0.1 / 1e6 = 1e-7, well inside the tolerance.
    EXPECT_NEAR(Project(camera.reversedViewProjectionMatrix, {0, 0, 1.0f - 1e6f}).z, 0.0f, 1e-6f);
}

TEST_F(CameraMatrices, OrthographicMapsNearToPlusOneAndFarToMinusOne)
{
    camera.Mode = CameraMode::ORTHOGRAPHIC;
    camera.Update();
    const float aspect = 16.0f / 9.0f;
    struct Case
    {
        const char* Name;
        glm::vec3 World;
        glm::vec3 Device;
    };
    // The orthographic box reaches ±aspect across and ±1 up; the near plane at z 0.9 maps to +1
    // and the far plane at 1 - 10000 to -1.
    const Case cases[] = {
        {.Name = "near, top right", .World = {aspect, 1.0f, 1.0f - 0.1f}, .Device = {1, 1, 1}},
        {.Name = "far, bottom left", .World = {-aspect, -1.0f, 1.0f - 10000.0f}, .Device = {-1, -1, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const glm::vec3 device = Project(camera.reversedViewProjectionMatrix, c.World);
        EXPECT_NEAR(device.x, c.Device.x, 1e-5f);
        EXPECT_NEAR(device.y, c.Device.y, 1e-5f);
        EXPECT_NEAR(device.z, c.Device.z, 1e-4f);
    }
    // In orthographic mode the reversed matrices are the plain ones.
    EXPECT_EQ(camera.reversedProjectionMatrix, camera.projectionMatrix);
    EXPECT_EQ(camera.reversedViewProjectionMatrix, camera.viewProjectionMatrix);
}

TEST_F(CameraMatrices, ScreenMatrixMapsTheWindowCornersToClipCorners)
{
    struct Case
    {
        glm::vec3 Pixel;
        glm::vec3 Clip;
    };
    // x maps as 2x/1600 - 1 and y as 2y/900 - 1, while z is negated: pixel (800, 225, 0.25) gives
    // (0, -0.5, -0.25). Each value is exact in float, so the check uses EXPECT_EQ.
    const Case cases[] = {
        {.Pixel = {1600, 900, 0}, .Clip = {1, 1, 0}},
        {.Pixel = {0, 0, 0}, .Clip = {-1, -1, 0}},
        {.Pixel = {800, 225, 0.25f}, .Clip = {0, -0.5f, -0.25f}},
    };
    camera.Update();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Pixel.x << ", " << c.Pixel.y);
        const glm::vec4 clip = camera.screenProjectionMatrix * glm::vec4(c.Pixel, 1.0f);
        EXPECT_EQ(glm::vec3(clip), c.Clip);
        EXPECT_EQ(clip.w, 1.0f);
    }
}

TEST_F(CameraMatrices, OrientationChangesViewSideOnly)
{
    camera.Update();
    // A copy of the whole camera is the baseline for every matrix.
    const Camera before = camera;
    camera.Orientation = glm::angleAxis(0.5f, glm::vec3(1.0f, 0.0f, 0.0f));
    camera.Update();
    EXPECT_EQ(camera.projectionMatrix, before.projectionMatrix);
    EXPECT_EQ(camera.reversedProjectionMatrix, before.reversedProjectionMatrix);
    EXPECT_EQ(camera.screenProjectionMatrix, before.screenProjectionMatrix);
    EXPECT_NE(camera.viewMatrix, before.viewMatrix);
    EXPECT_NE(camera.viewProjectionMatrix, before.viewProjectionMatrix);
    EXPECT_NE(camera.reversedViewProjectionMatrix, before.reversedViewProjectionMatrix);
}

// Settings a scene file or script may hold that give no usable matrix: the
// previous matrices stay, nothing turns non-finite, one warning per kind.
TEST_F(CameraMatrices, UnusableSettingsKeepThePreviousMatricesAndWarnOnce)
{
    struct Case
    {
        const char* Name;
        void (*Break)(Camera&);
        const char* Warning; // start of the expected warning
        // Set when the breaking change also moves the camera, so the view matrices may differ
        // while the projections still must not.
        bool MovesView = false; // the breaking change is also a usable view change
    };
    const Case cases[] = {
        {.Name = "zero aspect", .Break = [](Camera& c) { c.Aspect = 0.0f; }, .Warning = "Camera: no projection for aspect 0,"},
        {.Name = "negative aspect", .Break = [](Camera& c) { c.Aspect = -1.5f; }, .Warning = "Camera: no projection for aspect -1.5,"},
        {.Name = "near equals far", .Break = [](Camera& c) { c.NearClip = c.FarClip = 5.0f; }, .Warning = "Camera: no projection"},
        {.Name = "zero near", .Break = [](Camera& c) { c.NearClip = 0.0f; }, .Warning = "Camera: no projection"},
        {.Name = "zero field of view", .Break = [](Camera& c) { c.FOV = 0.0f; }, .Warning = "Camera: no projection"},
        {.Name = "orthographic at z 0",
         .Break = [](Camera& c) {
             c.Mode = CameraMode::ORTHOGRAPHIC;
             // Changing the position also changes the view, hence MovesView below.
             c.Position.z = 0.0f;
         },
         .Warning = "Camera: no projection",
         .MovesView = true},
        {.Name = "empty viewport", .Break = [](Camera& c) { c.viewportWidth = 0; },
         .Warning = "Camera: no screen projection for a viewport of 0 x 900;"},
        {.Name = "negative viewport", .Break = [](Camera& c) { c.viewportHeight = -4; }, .Warning = "Camera: no screen projection"},
        {.Name = "position not a number", .Break = [](Camera& c) { c.Position.x = std::nanf(""); }, .Warning = "Camera: no view"},
        {.Name = "orientation infinite", .Break = [](Camera& c) { c.Orientation.w = INFINITY; }, .Warning = "Camera: no view"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Camera subject;
        subject.Update();
        const Camera good = subject;
        // Clears the log so only the warnings from the broken Update are counted.
        VantorTest::Log().Clear();

        c.Break(subject);
        subject.Update();
        // A second Update with the same fault must not add a warning.
        subject.Update(); // the same fault again warns no more
        EXPECT_TRUE(IsFinite(subject.reversedViewProjectionMatrix));
        // A non-zero determinant shows the matrix kept is still invertible.
        EXPECT_NE(glm::determinant(subject.reversedViewProjectionMatrix), 0.0f);
        EXPECT_EQ(subject.projectionMatrix, good.projectionMatrix);
        EXPECT_EQ(subject.reversedProjectionMatrix, good.reversedProjectionMatrix);
        EXPECT_EQ(subject.screenProjectionMatrix, good.screenProjectionMatrix);
        if (!c.MovesView)
        {
            EXPECT_EQ(subject.viewMatrix, good.viewMatrix);
            EXPECT_EQ(subject.reversedViewProjectionMatrix, good.reversedViewProjectionMatrix);
            EXPECT_EQ(subject.viewProjectionMatrix, good.viewProjectionMatrix);
        }

        const auto warnings = VantorTest::Log().Messages(spdlog::level::warn);
        ASSERT_EQ(warnings.size(), 1u);
        // rfind at position 0 is a prefix match, so only the start of each warning is fixed.
        EXPECT_EQ(warnings[0].rfind(c.Warning, 0), 0u) << warnings[0];
    }
}

TEST_F(CameraMatrices, ZeroAspectKeepsBothProjections)
{
    camera.Update();
    const Camera good = camera;
    camera.Aspect = 0.0f;
    camera.Position = {1, 2, 3};
    camera.Update();
    EXPECT_EQ(camera.projectionMatrix, good.projectionMatrix);
    EXPECT_EQ(camera.reversedProjectionMatrix, good.reversedProjectionMatrix);
    // The view still follows the new position, combined with the projection that was kept.
    EXPECT_EQ(camera.reversedViewProjectionMatrix, good.reversedProjectionMatrix * camera.viewMatrix);

    // Once the aspect is valid again the projections follow it.
    camera.Aspect = 1.0f;
    camera.Update();
    // With aspect 1 the x scale g / aspect equals the y scale g, showing the projection was
    // rebuilt.
    EXPECT_NEAR(camera.reversedProjectionMatrix[0][0], camera.reversedProjectionMatrix[1][1], 1e-6f);
}
