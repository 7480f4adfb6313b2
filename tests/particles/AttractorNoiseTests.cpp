/*
 * Tests the particle helpers: Perlin and fractal noise, a colour blend done in linear light, and
 * AttractorStep. For the kind held in an AttractorVariant, AttractorStep adds the frame time to
 * the timer and returns the offset from the given point to the kind's next point. Fixed replaces a
 * kind's coefficient ranges with single values, so every coefficient drawn from the engine is
 * known. Parameters reaches the common AttractorParameters part of whatever the variant holds, to
 * set origin, delay or ranges and read the timer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "Vantor/ECS/ParticleAttractor.h"

using namespace Vantor::ECS;
using V3 = vek::Vector3<float>;

namespace
{
    // Parameters of a kind whose ranges are single values, so every draw is known.
    AttractorVariant Fixed(AttractorType kind, std::vector<float> values)
    {
        // Each range {v, v} holds one value, so the draw gives v whatever the engine returns;
        // ranges are named a to d in order.
        AttractorVariant variant = MakeAttractor(kind);
        // The lambda takes AttractorParameters&, so it returns a reference to the part held inside
        // the variant; edits to it change the variant.
        auto& parameters = std::visit([](AttractorParameters& held) -> AttractorParameters& { return held; }, variant);
        parameters.Limits.clear();
        const char* names[] = {"a", "b", "c", "d"};
        for (std::size_t i = 0; i < values.size(); ++i)
            parameters.Limits.push_back({names[i], {values[i], values[i]}});
        return variant;
    }

    AttractorParameters& Parameters(AttractorVariant& variant)
    {
        // Same visit as in Fixed, kept separate for tests that edit a variant after making it.
        return std::visit([](AttractorParameters& held) -> AttractorParameters& { return held; }, variant);
    }

    void ExpectNear(const V3& actual, const V3& expected, float tolerance = 1e-5f)
    {
        // Per component with a tolerance, since the expected points are computed with sin, cos and
        // sqrt in separate expressions.
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }
}

TEST(NoiseTest, PerlinNoiseIsTheReferenceNoise)
{
    // The value the reference implementation gives for this point.
    EXPECT_NEAR(PerlinNoise(3.14f, 42.0f, 7.0f), 0.136919958784f, 2e-5f);
    // Zero at every lattice point, also below zero and past the 256-cell wrap.
    for (float x : {-300.0f, -1.0f, 0.0f, 1.0f, 17.0f, 255.0f, 256.0f, 1000.0f})
        for (float y : {-2.0f, 0.0f, 5.0f})
            for (float z : {-7.0f, 0.0f, 3.0f})
                EXPECT_EQ(PerlinNoise(x, y, z), 0.0f) << x << ", " << y << ", " << z;
    // The lattice repeats every 256 cells.
    EXPECT_NEAR(PerlinNoise(0.3f, 0.6f, 0.7f), PerlinNoise(256.3f, 0.6f, -255.3f), 1e-4f);
    // Off the lattice it moves, within [-1, 1].
    float low = 0.0f, high = 0.0f;
    // 1000 points along a slanted line that crosses many cells, with low and high starting from 0.
    for (int i = 0; i < 1000; ++i)
    {
        const float n = PerlinNoise(i * 0.173f, i * 0.071f - 20.0f, i * 0.029f);
        low = std::min(low, n);
        high = std::max(high, n);
    }
    // The noise must swing past ±0.3 in both directions yet stay within [-1, 1].
    EXPECT_LT(low, -0.3f);
    EXPECT_GT(high, 0.3f);
    EXPECT_GE(low, -1.0f);
    EXPECT_LE(high, 1.0f);
    // Outside the float range there is nothing to sample.
    EXPECT_EQ(PerlinNoise(INFINITY, 0.5f, 0.5f), 0.0f);
    EXPECT_EQ(PerlinNoise(0.5f, NAN, 0.5f), 0.0f);
}

// Octave k adds 0.5^k times the noise at (2^k x, y, z): only x is scaled.
TEST(NoiseTest, FractalNoiseDoublesOnlyXAndHalvesTheAmplitude)
{
    const float x = 1.37f, y = -2.21f, z = 0.53f;
    // Zero or negative octave counts give 0.
    EXPECT_EQ(FractalNoise(x, y, z, 0), 0.0f);
    EXPECT_EQ(FractalNoise(x, y, z, -3), 0.0f);
    EXPECT_EQ(FractalNoise(x, y, z, 1), PerlinNoise(x, y, z));
    EXPECT_FLOAT_EQ(FractalNoise(x, y, z, 2), PerlinNoise(x, y, z) + 0.5f * PerlinNoise(2 * x, y, z));
    EXPECT_FLOAT_EQ(FractalNoise(x, y, z, 3),
                    PerlinNoise(x, y, z) + 0.5f * PerlinNoise(2 * x, y, z) + 0.25f * PerlinNoise(4 * x, y, z));
    // Any number of octaves ends: past the float range they add nothing.
    EXPECT_EQ(FractalNoise(x, y, z, 2147483647), FractalNoise(x, y, z, 200));
}

TEST(LerpColourTest, ColoursBlendInLinearLight)
{
    // Linear light: each channel, alpha included, is raised to 2.2, mixed, then raised to 1/2.2.
    // Black to white at 0.5 gives 0.5^(1/2.2), about 0.7297.
    const vek::Vector4<float> black{0.0f, 0.0f, 0.0f, 0.0f};
    const vek::Vector4<float> white{1.0f, 1.0f, 1.0f, 1.0f};
    const vek::Vector4<float> half = LerpColour(black, white, 0.5f);
    const float expected = std::pow(0.5f, 1.0f / 2.2f); // about 0.73
    EXPECT_NEAR(half.x, expected, 1e-5f);
    EXPECT_NEAR(half.y, expected, 1e-5f);
    EXPECT_NEAR(half.z, expected, 1e-5f);
    EXPECT_NEAR(half.w, expected, 1e-5f); // alpha too
    EXPECT_NEAR(half.x, 0.7297f, 1e-4f);

    const vek::Vector4<float> a{0.2f, 0.4f, 0.6f, 1.0f};
    const vek::Vector4<float> b{0.9f, 0.1f, 0.3f, 0.5f};
    // At t = 0 and t = 1 the result equals the matching input within the tolerance, after the
    // round trip through pow.
    const vek::Vector4<float> start = LerpColour(a, b, 0.0f);
    const vek::Vector4<float> end = LerpColour(a, b, 1.0f);
    EXPECT_NEAR(start.y, 0.4f, 1e-5f);
    EXPECT_NEAR(end.x, 0.9f, 1e-5f);
    EXPECT_NEAR(end.w, 0.5f, 1e-5f);
    // t is not clamped.
    EXPECT_NEAR(LerpColour(black, {0.5f, 0.5f, 0.5f, 0.5f}, 2.0f).x, std::pow(2.0f * std::pow(0.5f, 2.2f), 1.0f / 2.2f),
                1e-5f);
}

TEST(AttractorTest, EachKindStepsAlongItsMap)
{
    // The start point and coefficients a to d are shared by every kind; each row's Next is the
    // kind's map applied to them.
    const float x = 0.3f, y = -0.7f, z = 1.1f;
    const float a = 0.9f, b = -1.3f, c = 0.4f, d = 1.7f;
    using std::cos, std::sin, std::sqrt, std::fabs;
    struct KindCase
    {
        const char* Name;
        AttractorType Kind;
        std::vector<float> Values;
        V3 Next; // the next point of the map
    };
    // fx is the Gumowski-Mira term a x + 2(1 - a) x²/(1 + x²) at the start x; the map uses it for
    // both new coordinates.
    const float fx = a * x + 2 * (1 - a) * x * x / (1 + x * x);
    const KindCase cases[] = {
        {.Name = "Redhead", .Kind = AttractorType::REDHEAD, .Values = {a, b},
         .Next = {y * sin(x * y / b) + cos(a * x - y), x + sin(y) / b, z}},
        {.Name = "FractalDream", .Kind = AttractorType::FRACTAL_DREAM, .Values = {a, b, c, d},
         .Next = {sin(a * y) + c * cos(a * x), sin(b * x) + d * cos(b * y), 0}},
        {.Name = "GumowskiMira", .Kind = AttractorType::GUMOWSKI_MIRA, .Values = {a, b},
         .Next = {b * y + fx, fx - x, 0}},
        {.Name = "Hopalong", .Kind = AttractorType::HOPALONG, .Values = {a, b, c},
         .Next = {1 - sqrt(fabs(b * x - 1 - c)), a - x - 1, 0}},
        {.Name = "JasonRampe1", .Kind = AttractorType::JASON_RAMPE_1, .Values = {a, b, c, d},
         .Next = {cos(b * y) + c * sin(b * x), cos(a * x) + d * sin(a * y), 0}},
        {.Name = "JasonRampe2", .Kind = AttractorType::JASON_RAMPE_2, .Values = {a, b, c, d},
         .Next = {cos(b * y) + c * cos(b * x), cos(a * x) + d * cos(a * y), 0}},
        {.Name = "JasonRampe3", .Kind = AttractorType::JASON_RAMPE_3, .Values = {a, b, c, d},
         .Next = {sin(a * y) + c * cos(a * x), sin(b * x) + d * cos(b * y), 0}},
        {.Name = "JohnnySvensson", .Kind = AttractorType::JOHNNY_SVENSSON, .Values = {a, b, c, d},
         .Next = {d * cos(a * x) - sin(b * y), c * cos(b * y) + cos(a * x), 0}},
        {.Name = "PeterDeJong", .Kind = AttractorType::PETER_DEJONG, .Values = {a, b, c, d},
         .Next = {sin(a * y) - cos(b * x), sin(c * x) - cos(d * y), 0}},
        {.Name = "Helix", .Kind = AttractorType::HELIX, .Values = {a, b}, .Next = {cos(5 * y), z + 0.00016f, sin(5 * b)}},
    };
    // Seeded for repeatable runs; with fixed ranges, its output does not change the expected
    // values.
    std::mt19937 random(7);
    for (const KindCase& k : cases)
    {
        SCOPED_TRACE(k.Name);
        AttractorVariant parameters = Fixed(k.Kind, k.Values);
        // The step returns the next point minus the current one, not the next point itself.
        ExpectNear(AttractorStep(parameters, {x, y, z}, 0.02f, random), k.Next - V3(x, y, z));
        // A fresh variant's timer starts at 0, and one step adds the 0.02 passed in.
        EXPECT_FLOAT_EQ(Parameters(parameters).timer, 0.02f);
    }

    // Hopalong's root only counts while x - 1 is negative.
    AttractorVariant hop = Fixed(AttractorType::HOPALONG, {a, b, c});
    // At x = 1.5 the new x is expected to be exactly 1, with the root term adding nothing, and y'
    // = a - x - 1 = 0.9 - 2.5 = -1.6.
    ExpectNear(AttractorStep(hop, {1.5f, y, z}, 0.0f, random), V3(1.0f, a - 1.5f - 1.0f, 0.0f) - V3(1.5f, y, z));
    // Helix ignores x.
    AttractorVariant helix = Fixed(AttractorType::HELIX, {a, b});
    // At x = 50 the next point equals the one at x = 0.3, so x plays no part.
    ExpectNear(AttractorStep(helix, {50.0f, y, z}, 0.0f, random), V3(cos(5 * y), z + 0.00016f, sin(5 * b)) -
                                                                      V3(50.0f, y, z));
}

TEST(AttractorTest, AGravityWellPullsToItsOriginAndNoneStaysStill)
{
    std::mt19937 random(7);
    AttractorVariant well = MakeAttractor(AttractorType::GRAVITY_WELL);
    // The variant's index equals the enum value, so the enum order matches the order of the
    // alternatives.
    ASSERT_EQ(well.index(), static_cast<std::size_t>(AttractorType::GRAVITY_WELL));
    Parameters(well).Origin = {1.0f, 2.0f, 3.0f};
    // The offset is origin minus point, with no dt scaling: (1, 2, 3) - (4, 0, -1) = (-3, 2, 4).
    EXPECT_EQ(AttractorStep(well, {4.0f, 0.0f, -1.0f}, 0.1f, random), V3(-3.0f, 2.0f, 4.0f));

    AttractorVariant none = MakeAttractor(AttractorType::NONE);
    // NONE never moves the point, yet its timer still adds dt.
    EXPECT_EQ(AttractorStep(none, {4.0f, 0.0f, -1.0f}, 0.25f, random), V3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Parameters(none).timer, 0.25f); // the timer still runs
}

TEST(AttractorTest, EachCopyWaitsOutItsOwnDelay)
{
    std::mt19937 random(7);
    AttractorVariant emitter = MakeAttractor(AttractorType::GRAVITY_WELL);
    Parameters(emitter).Delay = 2.0f;
    Parameters(emitter).Origin = {0.0f, 5.0f, 0.0f};
    // A copy of the variant carries its own timer, so the emitter's stays 0.
    AttractorVariant first = emitter;
    std::vector<bool> moved;
    // Steps of 0.5 against a delay of 2.0: the timer reads 0.5, 1.0, 1.5, 2.0, 2.5, and the point
    // moves from the step that brings it to 2.0.
    for (int step = 0; step < 5; ++step)
        moved.push_back(AttractorStep(first, {0.0f, 0.0f, 0.0f}, 0.5f, random) != V3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(moved, (std::vector<bool>{false, false, false, true, true}));
    // A copy born later counts from its own birth.
    AttractorVariant second = emitter;
    EXPECT_EQ(AttractorStep(second, {0.0f, 0.0f, 0.0f}, 0.5f, random), V3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Parameters(emitter).timer, 0.0f);
}

// With start (1, 0, 0), step.x = -cos(b) - 1, so b = acos(-(step.x + 1)); acos inverts cos on [0,
// pi], which contains [0.5, 1.5]. The 500 draws must stay within the range and reach near both
// ends.
TEST(AttractorTest, CoefficientsAreDrawnWithinTheirRanges)
{
    // Peter de Jong's x' = sin(a y) - cos(b x): at y = 0 only cos(b x) is left,
    // so b can be read back from the step.
    std::mt19937 random(99);
    AttractorVariant dejong = MakeAttractor(AttractorType::PETER_DEJONG);
    // Limits[1] is b, the second range.
    Parameters(dejong).Limits[1].Range = {0.5f, 1.5f};
    float low = 10.0f, high = -10.0f;
    for (int i = 0; i < 500; ++i)
    {
        const V3 step = AttractorStep(dejong, {1.0f, 0.0f, 0.0f}, 0.0f, random);
        const float b = std::acos(-(step.x + 1.0f));
        low = std::min(low, b);
        high = std::max(high, b);
    }
    EXPECT_GE(low, 0.5f - 1e-3f);
    EXPECT_LT(high, 1.5f + 1e-3f);
    EXPECT_LT(low, 0.55f);
    EXPECT_GT(high, 1.45f);
}

TEST(AttractorTest, MissingRangesGiveZeroCoefficients)
{
    std::mt19937 random(3);
    const float x = 0.3f, y = -0.7f, z = 1.1f;
    // Helix with one range: b is 0.
    AttractorVariant helix = Fixed(AttractorType::HELIX, {2.0f});
    // With only a = 2, b is 0, so the new z is sin(0) = 0.
    ExpectNear(AttractorStep(helix, {x, y, z}, 0.0f, random), V3(std::cos(5 * y), z + 0.00016f, 0.0f) - V3(x, y, z));
    // Fractal dream with two ranges: c and d are 0.
    AttractorVariant dream = Fixed(AttractorType::FRACTAL_DREAM, {0.5f, 2.0f});
    // With a = 0.5 and b = 2, c and d are 0, so the cosine terms drop out.
    ExpectNear(AttractorStep(dream, {x, y, z}, 0.0f, random),
               V3(std::sin(0.5f * y), std::sin(2.0f * x), 0.0f) - V3(x, y, z));
    // No ranges at all.
    AttractorVariant jason = Fixed(AttractorType::JASON_RAMPE_2, {});
    // All four coefficients are 0, so each new coordinate is cos(0) + 0 = 1.
    ExpectNear(AttractorStep(jason, {x, y, z}, 0.0f, random), V3(1.0f, 1.0f, 0.0f) - V3(x, y, z));
}
