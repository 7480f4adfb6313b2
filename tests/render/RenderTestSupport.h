#pragma once

// The render tests' one headless OpenGL context, made before the first test
// with the texture-array manager, and the one render controller built on it
// (in the editor's working folder, whose res/ and ../res/ it reads).

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/Material.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"

namespace gv
{
    class RenderController;
    class Texture;
}

namespace RenderTest
{
    // True once the context is current and the entry points are loaded.
    bool HasGL();

    // The process-wide controller (gv::g_RenderController), made on first
    // use at 64 x 36 and released after the last test while the context is
    // still current.
    gv::RenderController& Controller();

    // A 4 x 1 white texture of the sparse texture arrays: two opaque texels,
    // then two with alpha 0.5 (below the alpha test).
    gv::SBTexture2D OpaqueThenTranslucent();

    // A parameter of level 0 of a texture (its width, height or format).
    int Level0(unsigned texture, unsigned what);

    // Level 0 of a colour texture as RGBA floats, rows bottom first.
    std::vector<glm::vec4> Pixels(const gv::Texture& texture);
    // Level 0 of a depth texture.
    std::vector<float> Depths(const gv::Texture& texture);

    // Writes RGBA floats (0..1, rows bottom first) as an 8-bit PNG in the
    // build's tests folder; gives the path.
    std::string WritePng(const std::string& name, const std::vector<glm::vec4>& pixels, int width, int height);

    inline constexpr int W = 64;
    inline constexpr int H = 36;
    inline constexpr size_t Centre = static_cast<size_t>(18 * W + 32);

    // A test of frames drawn by the controller: an empty frame state, the
    // clear colour the engine sets at start, a perspective camera at
    // (0, 0, 5) looking down -z over the 64 x 36 frame, and no GL error
    // left behind.
    class FrameTest : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // The frame's one view through the geometry pass.
        void Geometry();
        // Fills the current image with one colour.
        void FillCurrent(const glm::vec4& colour);

        static Vantor::ECS::Transform Quad(float x, float y, float z, float sx, float sy, bool screen = false);
        static Vantor::ECS::Sprite Coloured(float r, float g, float b, float a = 1.0f);

        gv::RenderController* controller = nullptr;
        Vantor::Graphics::Camera camera;
        gv::Material material; // no maps: "DEFAULT"'s white, black and blue
    };
}
