// The geometry and light passes on a 64 x 36 frame, read back with float
// precision and checked against a CPU reference of the shading formula.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <glad/gl.h>

#include "RenderTestSupport.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/OpenGL/Texture.h"
#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/ResourceManager/ResourceManager.h"

using RenderTest::Controller;
using RenderTest::Pixels;

namespace
{
    using RenderTest::H;
    using RenderTest::W;

    // ------------------------------------------------ CPU shading reference

    struct Fragment
    {
        // World position unprojected from depth, normal decoded from the normal target, albedo,
        // emissive from the material target's rgb, stored depth, roughness from the normal
        // target's alpha and metallic from the material target's alpha.
        glm::vec3 position, normal, albedo, emissive;
        float depth, roughness, metallic;
    };

    glm::vec3 SafeNormalize(glm::vec3 v, glm::vec3 fallback)
    {
        const float len = glm::length(v);
        // Any vector of length at most 1e-12, such as the zero vector, yields the fallback instead
        // of a division by zero.
        return len > 1e-12f ? v / len : fallback;
    }

    // Equals nv / (nv(1 - k) + k): 1 when nv is 1 and 0 when nv is 0.
    float PartialGeometry(float nv, float k) { return nv / glm::mix(nv, 1.0f, k); }

    // One light's share without emissive (ambient, diffuse, specular).
    glm::vec3 ShadeLight(const Fragment& f, const glm::vec3& camera, glm::vec3 l, glm::vec3 colour, float intensity)
    {
        // Direction from the fragment to the camera; +z is used when the fragment sits at the
        // camera position.
        const glm::vec3 v = SafeNormalize(camera - f.position, {0, 0, 1});
        // Both values are pulled into 0.05..0.95, so a metallic of 0 is shaded as 0.05 and a
        // roughness of 1 as 0.95.
        const float roughness = std::clamp(f.roughness, 0.05f, 0.95f);
        const float metallic = std::clamp(f.metallic, 0.05f, 0.95f);
        // If v and l cancel out, the half vector falls back to the surface normal.
        const glm::vec3 h = SafeNormalize(v + l, f.normal);
        const float nv = glm::dot(f.normal, v), nl = glm::dot(f.normal, l), nh = glm::dot(f.normal, h),
                    hv = glm::dot(h, v);
        glm::vec3 fk(0.0f), specular(0.0f);
        // Fresnel and specular are computed only when both camera and light are on the front side;
        // otherwise fk stays zero, and diffuse keeps the full (1 - metallic).
        if (nv >= 0.0f && nl >= 0.0f)
        {
            // Base reflectance runs from 0.04 for a dielectric towards the albedo as metallic
            // rises.
            const glm::vec3 f0 = glm::mix(glm::vec3(0.04f), f.albedo, metallic);
            const float t = 0.125f * roughness + 0.125f;
            // k = (roughness + 1)^2 / 8; roughness 0.3 gives t = 0.1625 and k = 0.21125.
            const float k = roughness * t + t;
            const float g = PartialGeometry(nv, k) * PartialGeometry(nl, k);
            // Roughness to the fourth power, e.g. 0.3 gives 0.0081.
            const float a = roughness * roughness * roughness * roughness;
            const float dd = nh * nh * (a - 1.0f) + 1.0f;
            // At nh = 1, dd equals a, so d = 1 / (pi a), the distribution's peak.
            const float d = a / (3.1415926535f * dd * dd);
            // At hv = 1 the power is 2^-12.54, so fk is nearly f0; at hv = 0 it is 1, so fk is 1.
            fk = f0 + (1.0f - f0) * std::pow(2.0f, (-5.55473f * hv - 6.98316f) * hv);
            // The denominator is floored at 1e-6 so grazing angles with nl or nv at 0 do not
            // divide by zero; each channel ends in 0..1.
            specular = glm::clamp(d * fk * g / std::max(4.0f * nl * nv, 1e-6f), 0.0f, 1.0f);
        }
        // Equals albedo (1 - metallic)(1 - fk), so light reflected specularly is taken away from
        // diffuse.
        const glm::vec3 diffuse = f.albedo * ((1.0f - metallic) - (1.0f - metallic) * fk);
        // Ambient ignores the light's direction, but is still scaled by the light's colour and
        // intensity below, so each light adds its own share.
        const glm::vec3 ambient = 0.5f * f.albedo;
        const float nlClamped = std::clamp(glm::dot(f.normal, l), 0.0f, 1.0f);
        return (ambient + (diffuse + specular) * nlClamped) * colour * intensity;
    }

    // ------------------------------------------------------------- fixture

    class PassTest : public RenderTest::FrameTest
    {
    protected:
        void SetUp() override
        {
            FrameTest::SetUp();
            // Orthographic, one world unit per 18 pixels: x -1.78..1.78, y -1..1.
            camera.Mode = Vantor::Graphics::CameraMode::ORTHOGRAPHIC;
            camera.Position = {0.0f, 0.0f, 1.0f};
            camera.Update();
        }

        // A quad covering the whole frame at depth z.
        static Vantor::ECS::Transform Covering(float z = 0.0f, float shrink = 1.0f)
        {
            // Width 2 W / H is about 3.556 by height 2, the full orthographic view; a shrink of
            // 0.2 gives about 0.711 by 0.4.
            return Quad(0.0f, 0.0f, z, 2.0f * W / H * shrink, 2.0f * shrink);
        }

        // The geometry and light passes; the lit image.
        std::vector<glm::vec4> Lit()
        {
            // The geometry pass must run first, because the light pass reads the targets it fills.
            Geometry();
            controller->LightPass(controller->views[0]);
            return Pixels(controller->CurrentImage());
        }

        // The fragment the light pass reads at pixel (x, y).
        Fragment At(int x, int y)
        {
            // Row-major index, e.g. (32, 18) gives 18 * 64 + 32 = 1184.
            const size_t i = static_cast<size_t>(y * W + x);
            const glm::vec4 albedo = Pixels(*controller->viewTargets.albedo)[i];
            const glm::vec4 normal = Pixels(*controller->viewTargets.normal)[i];
            const glm::vec4 material = Pixels(*controller->viewTargets.material)[i];
            const float depth = RenderTest::Depths(*controller->viewTargets.depth)[i];
            const glm::vec2 uv((x + 0.5f) / W, (y + 0.5f) / H);
            // The pixel centre maps to NDC x and y in -1..1, with the stored depth as z; the
            // inverse view-projection takes this back to world space, and the w divide follows.
            const glm::vec4 p = controller->views[0].invViewProjMatrix * glm::vec4(2.0f * uv - 1.0f, depth, 1.0f);
            // Only 0.5 is subtracted from the stored normal; normalizing afterwards removes any
            // uniform scale.
            return {glm::vec3(p) / p.w,
                    SafeNormalize(glm::vec3(normal) - 0.5f, {0, 0, 1}),
                    glm::vec3(albedo),
                    glm::vec3(material),
                    depth,
                    normal.a,
                    material.a};
        }

    };

    void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance)
    {
        // Only rgb is compared; alpha is ignored.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual[c], expected[c], tolerance) << "channel " << c;
    }

    // ------------------------------------------------------ geometry pass

    TEST_F(PassTest, AlbedoIsTheColourRaisedToGamma)
    {
        controller->BeginFrame(camera);
        controller->SubmitSprite(Covering(), Coloured(0.5f, 0.25f, 1.0f), &material);
        Geometry();

        const std::vector<glm::vec4> albedo = Pixels(*controller->viewTargets.albedo);
        // Pixel (32, 18) is the centre of the 64 x 36 frame.
        const glm::vec4 centre = albedo[static_cast<size_t>(18 * W + 32)];
        // 0.5^2.2 is about 0.218 and 0.25^2.2 about 0.047, while 1 stays 1.
        EXPECT_NEAR(centre.r, std::pow(0.5f, 2.2f), 1e-3f);
        EXPECT_NEAR(centre.g, std::pow(0.25f, 2.2f), 1e-3f);
        EXPECT_NEAR(centre.b, 1.0f, 1e-3f);
        EXPECT_EQ(centre.a, 1.0f);
        const float depth = RenderTest::Depths(*controller->viewTargets.depth)[static_cast<size_t>(18 * W + 32)];
        // The depth target clears to 0 here, so any value above 0 shows the quad was written.
        EXPECT_GT(depth, 0.0f) << "reversed depth: something was drawn";
    }

    TEST_F(PassTest, TexelsWithLowAlphaLeaveTheClearValue)
    {
        // Four texels: two opaque, then two with alpha 0.5.
        gv::SBTexture2D texture = RenderTest::OpaqueThenTranslucent();
        // Reset at the end of the test, so the material does not keep a pointer to this local
        // texture.
        material.AlbedoMap = &texture;

        controller->BeginFrame(camera);
        controller->SubmitSprite(Covering(), Coloured(1.0f, 1.0f, 1.0f), &material);
        Geometry();

        const std::vector<glm::vec4> albedo = Pixels(*controller->viewTargets.albedo);
        const std::vector<float> depth = RenderTest::Depths(*controller->viewTargets.depth);
        // Column 16 lies in the left half (opaque texels); column 48 lies in the right half, which
        // keeps the clear albedo and depth.
        EXPECT_NEAR(albedo[static_cast<size_t>(18 * W + 16)].r, 1.0f, 1e-3f);
        EXPECT_EQ(albedo[static_cast<size_t>(18 * W + 48)], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(depth[static_cast<size_t>(18 * W + 48)], 0.0f);
        material.AlbedoMap = nullptr;
    }

    TEST_F(PassTest, TransparentQuadsCompositeNearestFirst)
    {
        gv::Material glass;
        glass.IsTransparent = true;
        glass.Transparency = 0.5f;
        controller->BeginFrame(camera);
        controller->SubmitSprite(Covering(-0.5f), Coloured(1.0f, 0.0f, 0.0f), &glass); // farther: red
        controller->SubmitSprite(Covering(0.0f), Coloured(0.0f, 0.0f, 1.0f), &glass);  // nearer: blue
        // Both sprites use a transparent material and must be queued as transparent, not drawn
        // into the opaque pass.
        ASSERT_EQ(controller->transparentQueue.size(), 2u);
        Geometry();

        // Nearest first: blue over black, then red over that.
        const glm::vec3 blue = 0.5f * glm::vec3(0.0f, 0.0f, 1.0f);
        // Blue gives (0, 0, 0.5) over black; red at half weight over that gives (0.5, 0, 0.25).
        const glm::vec3 expected = 0.5f * glm::vec3(1.0f, 0.0f, 0.0f) + 0.5f * blue;
        ExpectNear(glm::vec3(Pixels(*controller->viewTargets.albedo)[static_cast<size_t>(18 * W + 32)]), expected,
                   2e-3f);
        EXPECT_EQ(RenderTest::Depths(*controller->viewTargets.depth)[static_cast<size_t>(18 * W + 32)], 0.0f)
            << "transparent quads write no depth";
    }

    // --------------------------------------------------------- light pass

    TEST_F(PassTest, DirectionalLightMatchesTheReference)
    {
        material.Roughness = 0.3f;
        material.Metalness = 0.2f;
        Vantor::ECS::DirectionalLightSource light;
        light.Direction = {0.3f, 0.4f, 1.0f};
        light.DiffuseColor = {1.0f, 0.8f, 0.6f};
        light.Intensity = 1.5f;

        controller->BeginFrame(camera);
        controller->SubmitSprite(Covering(), Coloured(0.8f, 0.6f, 0.4f), &material);
        controller->SubmitDirectionalLight(Vantor::ECS::Transform{}, light);
        const std::vector<glm::vec4> lit = Lit();

        // The length of (0.3, 0.4, 1) is about 1.118, so l is about (0.268, 0.358, 0.894).
        const glm::vec3 l = glm::normalize(glm::vec3(0.3f, 0.4f, 1.0f));
        // The centre and two points near opposite corners, where the view direction and the
        // light's angle differ.
        for (const auto [x, y] : {std::pair{32, 18}, std::pair{5, 30}, std::pair{60, 2}})
        {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const Fragment f = At(x, y);
            // The reference is built from the read-back targets, so only the shading maths is
            // compared, not the geometry pass.
            const glm::vec3 expected = f.emissive + ShadeLight(f, camera.Position, l, {1.0f, 0.8f, 0.6f}, 1.5f);
            ExpectNear(glm::vec3(lit[static_cast<size_t>(y * W + x)]), expected, 3e-3f);
        }
    }

    TEST_F(PassTest, PointLightFadesToNothingAtItsRadius)
    {
        Vantor::ECS::PointLightSource light;
        light.Radius = 4.0f;
        light.Intensity = 1.0f;

        struct Case
        {
            const char* name;
            float height;
        };
        for (const Case c : {Case{"half the radius away", 2.0f}, Case{"the radius away", 4.0f}})
        {
            SCOPED_TRACE(c.name);
            // Cleared between cases so the first case's sprite and light do not carry over.
            controller->ClearFrame();
            controller->BeginFrame(camera);
            controller->SubmitSprite(Covering(), Coloured(1.0f, 1.0f, 1.0f), &material);
            Vantor::ECS::Transform at;
            at.Translation = {0.0f, 0.0f, c.height};
            controller->SubmitLightSource(at, light);
            const std::vector<glm::vec4> lit = Lit();

            const Fragment f = At(32, 18);
            const glm::vec3 path = glm::vec3(0.0f, 0.0f, c.height) - f.position;
            const float d = glm::length(path);
            // Radius 4: at d = 2 this is 1/4 - 1/16 = 3/16; at d = 4 it is 0, and beyond that it
            // clamps to 0.
            const float attenuation = std::max(1.0f / (d * d) - 1.0f / 16.0f, 0.0f);
            if (c.height == 2.0f)
                EXPECT_NEAR(attenuation, 3.0f / 16.0f, 2e-3f) << "3 / radius^2 at half the radius";
            // The light direction is the unit vector from the fragment towards the light.
            const glm::vec3 expected = f.emissive + ShadeLight(f, camera.Position, path / d, {1, 1, 1}, 1.0f) * attenuation;
            ExpectNear(glm::vec3(lit[static_cast<size_t>(18 * W + 32)]), expected, 3e-3f);
        }
    }

    TEST_F(PassTest, BackgroundStaysFinite)
    {
        Vantor::ECS::DirectionalLightSource sun;
        Vantor::ECS::PointLightSource lamp;
        lamp.Radius = 50.0f;
        // A perspective camera at z = 5 with a quad shrunk to 0.2 leaves most pixels showing
        // background, where no sprite was drawn.
        camera.Mode = Vantor::Graphics::CameraMode::PERSPECTIVE;
        camera.Position = {0.0f, 0.0f, 5.0f};
        camera.Update();
        controller->BeginFrame(camera);
        controller->SubmitSprite(Covering(0.0f, 0.2f), Coloured(1.0f, 1.0f, 1.0f), &material);
        controller->SubmitDirectionalLight(Vantor::ECS::Transform{}, sun);
        controller->SubmitLightSource(Vantor::ECS::Transform{}, lamp);
        // All four channels of every pixel are checked; the first non-finite value stops the test.
        for (const glm::vec4& pixel : Lit())
            for (int c = 0; c < 4; ++c)
                ASSERT_TRUE(std::isfinite(pixel[c]));
    }
}
