/*
 * Exercises the emitter shape samplers, SampleEmitterPosition and SampleEmitterDirection, for
 * point, box, sphere, cone and circle shapes, and the defaults MakeEmitterShape gives each kind.
 * The fixture owns one emitter Transform and one seeded mt19937, so every test's draws repeat from
 * run to run. Positions are compared after subtracting the emitter's global position, which leaves
 * the shape-local offset. Most tests draw many samples, check a bound on each one, and then use
 * Spread to check the extremes and the mean of the whole set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/EmitterShape.h"

using namespace Vantor::ECS;
using V3 = vek::Vector3<float>;

namespace
{
    // Draws per statistical loop; the mean and extreme tolerances below are checked against this
    // many samples.
    constexpr int kSamples = 4000;

    class EmitterShapeTest : public ::testing::Test
    {
    protected:
        // Puts the emitter under a parent so that sampled positions must include the parent: the
        // point test expects (11, 2, 3), which is (1, 2, 3) plus (10, 0, 0).
        EmitterShapeTest()
        {
            // The emitter sits at (1, 2, 3) below a parent at (10, 0, 0).
            m_Emitter.Translation = {1.0f, 2.0f, 3.0f};
            m_Emitter.parentTranslation = {10.0f, 0.0f, 0.0f};
        }

        // Shares m_Random with Direction, so successive calls in one test continue a single draw
        // sequence.
        V3 Position(const EmitterShapeVariant& shape) { return SampleEmitterPosition(shape, m_Emitter, m_Random); }
        // A direction is sampled from the shape and velocity alone; the emitter's placement does
        // not enter it.
        V3 Direction(const EmitterShapeVariant& shape, const V3& velocity)
        {
            return SampleEmitterDirection(shape, velocity, m_Random);
        }
        // Subtracted from sampled positions so that bounds can be written in the shape's own
        // frame.
        V3 G() const { return m_Emitter.GetGlobalPosition(); }

        Transform m_Emitter;
        // A fixed seed makes each test's sequence of draws the same on every run, so a failing
        // sample repeats.
        std::mt19937 m_Random{20240611};
    };

    float Length(const V3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

    // Smallest and largest of each coordinate, and the mean.
    struct Spread
    {
        // Starting at plus and minus infinity lets the first Add set both bounds to that point;
        // Mean is only meaningful after at least one Add.
        V3 Low{INFINITY, INFINITY, INFINITY};
        V3 High{-INFINITY, -INFINITY, -INFINITY};
        V3 Sum{0.0f, 0.0f, 0.0f};
        int Count = 0;

        void Add(const V3& p)
        {
            Low = {std::min(Low.x, p.x), std::min(Low.y, p.y), std::min(Low.z, p.z)};
            High = {std::max(High.x, p.x), std::max(High.y, p.y), std::max(High.z, p.z)};
            Sum += p;
            ++Count;
        }
        V3 Mean() const { return Sum / static_cast<float>(Count); }
    };
}

TEST_F(EmitterShapeTest, APointEmitsAtTheEmitterInANormalisedDirection)
{
    const EmitterShapeVariant point = MakeEmitterShape(EmitterShape::POINT);
    Spread spread;
    for (int i = 0; i < kSamples; ++i)
    {
        EXPECT_EQ(Position(point), V3(11.0f, 2.0f, 3.0f));
        const V3 d = Direction(point, {0.0f, 2.0f, 0.0f});
        // The worst case for y is an offset of (0.5, -0.5, 0.5): y / length = 1.5 / sqrt(2.25 +
        // 0.25 + 0.25) ≈ 0.905, so every draw clears the 0.8 bound.
        EXPECT_NEAR(Length(d), 1.0f, 1e-5f);
        // V + offset lies in [-0.5, 0.5) x [1.5, 2.5) x [-0.5, 0.5): y dominates.
        EXPECT_GT(d.y, 0.8f);
        spread.Add(d);
    }
    // The offsets are symmetric about zero in x and z, so over 4000 draws their mean stays near 0.
    EXPECT_NEAR(spread.Mean().x, 0.0f, 0.03f);
    EXPECT_NEAR(spread.Mean().z, 0.0f, 0.03f);
    // A zero sum has no direction.
    EmitterShapeVariant still = EmitterPoint{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    // With both of the point's vectors and the velocity zero, the sampler returns (0, 0, 0)
    // instead of normalising a zero-length sum.
    EXPECT_EQ(Direction(still, {0.0f, 0.0f, 0.0f}), V3(0.0f, 0.0f, 0.0f));
}

TEST_F(EmitterShapeTest, ABoxSpawnsWithinItsPointsAndAimsWithinItsRanges)
{
    EmitterBox box;
    box.MinPoint = {-1.0f, 0.0f, 2.0f};
    box.MaxPoint = {1.0f, -3.0f, 4.0f}; // bounds in either order
    box.MinRange = {0.0f, 0.0f, 0.0f};
    box.MaxRange = {4.0f, 0.0f, 0.0f};
    const EmitterShapeVariant shape = box;
    Spread positions;
    for (int i = 0; i < kSamples; ++i)
    {
        // Each axis is checked as half-open between the smaller and larger bound; for y that is
        // [-3, 0), although MinPoint.y is 0.
        const V3 p = Position(shape) - G();
        positions.Add(p);
        EXPECT_GE(p.x, -1.0f);
        EXPECT_LT(p.x, 1.0f);
        EXPECT_GE(p.y, -3.0f);
        EXPECT_LT(p.y, 0.0f);
        EXPECT_GE(p.z, 2.0f);
        EXPECT_LT(p.z, 4.0f);
        // V (0, 1, 0) plus x in [0, 4): normalised, between straight up and 76 degrees.
        const V3 d = Direction(shape, {0.0f, 1.0f, 0.0f});
        EXPECT_NEAR(Length(d), 1.0f, 1e-5f);
        EXPECT_GE(d.x, 0.0f);
        // The largest tilt comes from x just under 4: (4, 1, 0) / sqrt(17) has y = 1/sqrt(17) ≈
        // 0.2425, about 76 degrees from straight up.
        EXPECT_GT(d.y, 1.0f / std::sqrt(17.0f) - 1e-5f);
    }
    // Extremes within 0.01 of the faces show that the draws cover the box rather than a smaller
    // part of it.
    EXPECT_NEAR(positions.Low.x, -1.0f, 0.01f);
    EXPECT_NEAR(positions.High.y, 0.0f, 0.01f);
    EXPECT_NEAR(positions.Mean().x, 0.0f, 0.05f);
    // The mean of y is the midpoint of -3 and 0.
    EXPECT_NEAR(positions.Mean().y, -1.5f, 0.05f);
    EXPECT_NEAR(positions.Mean().z, 3.0f, 0.05f);
}

TEST_F(EmitterShapeTest, ASphereSpawnsOnItsSurfaceOrAtItsCentre)
{
    EmitterSphere sphere;
    // The variant is copied here, so the later edits to sphere do not reach centred.
    const EmitterShapeVariant centred = sphere; // EmitFromCentre by default
    sphere.EmitFromCentre = false;
    sphere.Radius = 2.0f;
    sphere.RadiusRange = 1.5f;
    const EmitterShapeVariant surface = sphere;
    Spread spread;
    for (int i = 0; i < kSamples; ++i)
    {
        EXPECT_EQ(Position(centred), G());
        const V3 p = Position(surface) - G();
        // These settings give one fixed distance on every draw, not a spread over a shell.
        EXPECT_NEAR(Length(p), 3.0f, 1e-5f);
        spread.Add(p);
        // A surface point scaled by V component by component.
        EXPECT_NEAR(Length(Direction(surface, {2.0f, 2.0f, 2.0f})), 6.0f, 1e-4f);
        const V3 flat = Direction(surface, {1.0f, 0.0f, 2.0f});
        // With V's y at 0 the y is always 0; undoing the scaling of z by 2 must leave x² + z²
        // within the radius-3 circle.
        EXPECT_EQ(flat.y, 0.0f);
        EXPECT_LE(flat.x * flat.x + flat.z * flat.z / 4.0f, 9.0f + 1e-4f);
    }
    // Uniform on the surface: centred, reaching every side.
    EXPECT_NEAR(Length(spread.Mean()), 0.0f, 0.15f);
    // Extremes past -2.9 and 2.9 show that draws reach near the poles of the radius-3 sphere.
    EXPECT_LT(spread.Low.z, -2.9f);
    EXPECT_GT(spread.High.y, 2.9f);
}

TEST_F(EmitterShapeTest, AConeSpawnsWithinItsRadiusAndHeight)
{
    EmitterCone cone;
    cone.Radius = 1.0f;
    cone.RadiusRange = 0.5f;
    cone.HeightRange = 0.5f;
    cone.Angle = 90.0f; // k = Radius / tan(45 degrees) = 1
    const EmitterShapeVariant shape = cone;
    Spread spread;
    for (int i = 0; i < kSamples; ++i)
    {
        // With k = 1 the height equals e, so p.y shares e's range (0.75, 1].
        const V3 p = Position(shape) - G();
        // d in [0, 0.5), e = 1 - d^2 in (0.75, 1]; w in [0, 0.5); m = (1 - w) e in (0.375, 1].
        const float m = std::sqrt(p.x * p.x + p.z * p.z);
        EXPECT_GT(m, 0.375f - 1e-5f);
        EXPECT_LE(m, 1.0f + 1e-5f);
        EXPECT_GT(p.y, 0.75f - 1e-5f);
        EXPECT_LE(p.y, 1.0f + 1e-5f);
        spread.Add(p);
    }
    // The draws go all round the axis, so the horizontal mean is near 0.
    EXPECT_NEAR(spread.Mean().x, 0.0f, 0.05f);
    EXPECT_NEAR(spread.Mean().z, 0.0f, 0.05f);

    // Angle 0 raises by e itself; spawn-only flattens to e = 0.00001.
    cone.Angle = 0.0f;
    // At angle 0 a larger Radius leaves the height range unchanged.
    cone.Radius = 3.0f;
    for (int i = 0; i < 200; ++i)
    {
        // The EmitterCone converts implicitly to an EmitterShapeVariant for Position.
        const V3 p = Position(cone) - G();
        EXPECT_GT(p.y, 0.75f - 1e-5f);
        EXPECT_LE(p.y, 1.0f + 1e-5f);
    }
    cone.EmitFromSpawnOnly = true;
    for (int i = 0; i < 200; ++i)
    {
        const V3 p = Position(cone) - G();
        // Spawn-only fixes the height at e = 0.00001, and the horizontal distance stays within
        // Radius × e = 0.00003.
        EXPECT_NEAR(p.y, 0.00001f, 1e-6f);
        EXPECT_LE(std::sqrt(p.x * p.x + p.z * p.z), 3.0f * 0.00001f + 1e-6f);
    }
}

TEST_F(EmitterShapeTest, AConeDirectionIsTheSphereLessItsPartAlongTheVelocityTurnedByTheAngle)
{
    EmitterCone cone;
    cone.Angle = 0.0f;
    const V3 up{0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 500; ++i)
    {
        // Unturned: perpendicular to a unit velocity, inside the unit disc.
        const V3 d = Direction(cone, up);
        // The velocity is a unit vector along y, so removing the part along it leaves y at exactly
        // 0.
        EXPECT_EQ(d.y, 0.0f);
        EXPECT_LE(Length(d), 1.0f + 1e-5f);
    }
    // A quarter turn about x, then y, then z takes (x, 0, z) to (z, 0, -x):
    // the same draws with and without the turn show it.
    EmitterCone turned = cone;
    turned.Angle = std::numbers::pi_v<float> / 2.0f;
    // Both engines use the same seed, so each pair of calls sees identical draws; the comparison
    // holds only if turning consumes no extra draws.
    std::mt19937 straightDraws(5), turnedDraws(5);
    for (int i = 0; i < 500; ++i)
    {
        const V3 d = SampleEmitterDirection(cone, up, straightDraws);
        const V3 t = SampleEmitterDirection(turned, up, turnedDraws);
        // Worked: d = (0.3, 0, 0.4) must become t = (0.4, 0, -0.3).
        EXPECT_NEAR(t.x, d.z, 1e-5f);
        EXPECT_NEAR(t.y, 0.0f, 1e-5f);
        EXPECT_NEAR(t.z, -d.x, 1e-5f);
    }
}

TEST_F(EmitterShapeTest, ACircleFillsItsDiscOrKeepsToItsEdge)
{
    EmitterCircle circle;
    circle.Radius = 2.0f;
    Spread spread;
    int inner = 0;
    for (int i = 0; i < kSamples; ++i)
    {
        const V3 p = Position(circle) - G();
        // The circle lies in the xz plane at the emitter's height.
        EXPECT_EQ(p.y, 0.0f);
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        EXPECT_LE(r, 2.0f);
        inner += r < 1.0f;
        spread.Add(p);
    }
    // A uniform disc holds a quarter of its points within half the radius.
    EXPECT_NEAR(inner / float(kSamples), 0.25f, 0.03f);
    EXPECT_NEAR(Length(spread.Mean()), 0.0f, 0.08f);

    circle.EmitFromEdge = true;
    for (int i = 0; i < 500; ++i)
    {
        const V3 p = Position(circle) - G();
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 2.0f, 1e-5f);
        EXPECT_EQ(p.y, 0.0f);
        // The direction leaves V by the radius in the ground plane.
        const V3 d = Direction(circle, {1.0f, 5.0f, 0.0f});
        // V's y of 5 is kept; x and z are moved from (1, 0) by a vector of length 2.
        EXPECT_EQ(d.y, 5.0f);
        EXPECT_NEAR(std::hypot(d.x - 1.0f, d.z), 2.0f, 1e-5f);
    }
    circle.RandomiseDirection = false;
    // With randomising off, the velocity comes back unchanged.
    EXPECT_EQ(Direction(circle, {1.0f, 5.0f, 0.0f}), V3(1.0f, 5.0f, 0.0f));
}

TEST_F(EmitterShapeTest, AnInfiniteOrNaNRadiusCountsAsZero)
{
    for (float radius : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), NAN})
    {
        // SCOPED_TRACE prints the radius, so a failure shows which of the three values caused it.
        SCOPED_TRACE(radius);
        const V3 velocity{1.0f, 2.0f, 3.0f};
        EmitterCircle circle;
        circle.Radius = radius;
        // A non-finite radius leaves the position at the emitter and the direction equal to the
        // velocity.
        EXPECT_EQ(Position(circle), G());
        EXPECT_EQ(Direction(circle, velocity), velocity);
        circle.EmitFromEdge = true;
        EXPECT_EQ(Position(circle), G());

        EmitterSphere sphere;
        sphere.EmitFromCentre = false;
        sphere.Radius = radius;
        EXPECT_EQ(Position(sphere), G());
        // A sphere direction is a surface point scaled by V, so a zero radius makes it (0, 0, 0).
        EXPECT_EQ(Direction(sphere, velocity), V3(0.0f, 0.0f, 0.0f));
        sphere.Radius = 1.0f;
        sphere.RadiusRange = radius;
        // A non-finite RadiusRange alone also collapses the position to the emitter.
        EXPECT_EQ(Position(sphere), G());

        EmitterCone cone;
        cone.Radius = radius;
        cone.Angle = 90.0f;
        EXPECT_EQ(Position(cone), G());
    }
}

TEST_F(EmitterShapeTest, DefaultShapesMatchTheirKinds)
{
    // A kind outside the enumeration yields the variant's first alternative, index 0.
    EXPECT_EQ(MakeEmitterShape(static_cast<EmitterShape>(9)).index(), 0u);
    // std::get throws std::bad_variant_access on a wrong alternative, so this line also checks the
    // kind.
    const auto cone = std::get<EmitterCone>(MakeEmitterShape(EmitterShape::CONE));
    EXPECT_EQ(cone.Angle, 360.0f);
    EXPECT_EQ(cone.HeightRange, 1.0f);
    const auto circle = std::get<EmitterCircle>(MakeEmitterShape(EmitterShape::CIRCLE));
    EXPECT_TRUE(circle.RandomiseDirection);
    EXPECT_FALSE(circle.EmitFromEdge);
    // The shapes' own engine draws too.
    EmitterSphere sphere;
    sphere.EmitFromCentre = false;
    // The overloads without an engine draw from the shapes' own engine; only invariants such as
    // unit length are checked here.
    EXPECT_NEAR(Length(SampleEmitterPosition(sphere, m_Emitter) - G()), 1.0f, 1e-5f);
    EXPECT_NEAR(Length(SampleEmitterDirection(EmitterPoint{}, {0.0f, 3.0f, 0.0f})), 1.0f, 1e-5f);
}
