/*
 * Checks that MakeAttractor and MakeEmitterShape turn each kind, passed as a plain integer cast to
 * the enum, into the expected variant alternative with its default fields. The attractor test
 * walks a table of integer, expected alternative index and expected limit ranges. The emitter test
 * checks that three integers give EmitterPoint, then checks the box, sphere, cone and circle
 * alternatives one by one.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "Vantor/ECS/EmitterShape.h"
#include "Vantor/ECS/ParticleAttractor.h"

using namespace Vantor::ECS;

namespace
{
    struct AttractorCase
    {
        // Cast to AttractorType unchecked, so values outside the enum's kinds are tried too.
        int type;
        std::size_t index;
        // Expected Range of each limit in order; the vector's size is the expected limit count.
        std::vector<vek::Vector2<float>> ranges;
    };
}

TEST(MakeAttractor, LimitsOfEveryKind)
{
    const vek::Vector2<float> unit{-1, 1}, three{-3, 3}, half{-0.5f, 1.5f}, ten{0, 10};
    const std::vector<AttractorCase> cases{
        {0, 0, {}},
        {1, 1, {unit, unit}},
        {2, 2, {three, three, half, half}},
        {3, 3, {unit, unit}},
        {4, 4, {ten, ten, ten}},
        {5, 5, {three, three, three, three}},
        {6, 6, {three, three, three, three}},
        {7, 7, {three, three, three, three}},
        {8, 8, {three, three, three, three}},
        {9, 9, {three, three, three, three}},
        {10, 10, {three, three}},
        {11, 11, {}},
        // Values outside the kinds fall back to alternative 0.
        {12, 0, {}},
        {-1, 0, {}},
        {1000, 0, {}},
    };
    // Limit i must be named names[i], so no case may list more than four ranges.
    const char* names[] = {"a", "b", "c", "d"};
    for (const auto& c : cases)
    {
        SCOPED_TRACE("type " + std::to_string(c.type));
        const AttractorVariant attractor = MakeAttractor(static_cast<AttractorType>(c.type));
        EXPECT_EQ(attractor.index(), c.index);
        // Every alternative is read through a const AttractorParameters reference, so this
        // compiles only while each alternative converts to it.
        std::visit(
            [&](const AttractorParameters& p) {
                // An ASSERT inside the lambda returns only from the lambda: a count mismatch skips
                // this case's remaining checks, and the loop goes on to the next case.
                ASSERT_EQ(p.Limits.size(), c.ranges.size());
                for (std::size_t i = 0; i < c.ranges.size(); ++i)
                {
                    EXPECT_EQ(p.Limits[i].Name, names[i]);
                    EXPECT_EQ(p.Limits[i].Range, c.ranges[i]);
                }
                EXPECT_EQ(p.Delay, 0.0f);
                EXPECT_EQ(p.Origin, (vek::Vector3<float>{0, 0, 0}));
                EXPECT_EQ(p.timer, 0.0f);
            },
            attractor);
    }
}

TEST(MakeEmitterShape, DefaultsOfEveryKind)
{
    using V3 = vek::Vector3<float>;
    // Integers 0, 5 and -1 must all give the point alternative with a half-unit cube around the
    // origin.
    for (int kind : {0, 5, -1})
    {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const auto shape = MakeEmitterShape(static_cast<EmitterShape>(kind));
        ASSERT_TRUE(std::holds_alternative<EmitterPoint>(shape));
        EXPECT_EQ(std::get<EmitterPoint>(shape).MinRange, V3(-0.5f, -0.5f, -0.5f));
        EXPECT_EQ(std::get<EmitterPoint>(shape).MaxRange, V3(0.5f, 0.5f, 0.5f));
    }

    const auto box = MakeEmitterShape(EmitterShape::BOX);
    ASSERT_EQ(box.index(), 1u);
    // The box's ranges are both (0, 1, 0), while its points span the same half-unit cube as the
    // point emitter.
    EXPECT_EQ(std::get<EmitterBox>(box).MinRange, V3(0, 1, 0));
    EXPECT_EQ(std::get<EmitterBox>(box).MaxRange, V3(0, 1, 0));
    EXPECT_EQ(std::get<EmitterBox>(box).MinPoint, V3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(std::get<EmitterBox>(box).MaxPoint, V3(0.5f, 0.5f, 0.5f));

    const auto sphere = MakeEmitterShape(EmitterShape::SPHERE);
    ASSERT_EQ(sphere.index(), 2u);
    const auto& s = std::get<EmitterSphere>(sphere);
    EXPECT_EQ(s.Radius, 1.0f);
    EXPECT_EQ(s.RadiusRange, 1.0f);
    EXPECT_EQ(s.reserved, 360.0f);
    EXPECT_EQ(s.Randomizer, 0.0f);
    EXPECT_TRUE(s.EmitFromCentre);

    const auto cone = MakeEmitterShape(EmitterShape::CONE);
    ASSERT_EQ(cone.index(), 3u);
    const auto& k = std::get<EmitterCone>(cone);
    EXPECT_FALSE(k.EmitFromSpawnOnly);
    EXPECT_EQ(k.Radius, 1.0f);
    EXPECT_EQ(k.Angle, 360.0f);
    EXPECT_EQ(k.RadiusRange, 1.0f);
    EXPECT_EQ(k.HeightRange, 1.0f);
    EXPECT_EQ(k.Randomizer, 0.0f);

    const auto circle = MakeEmitterShape(EmitterShape::CIRCLE);
    ASSERT_EQ(circle.index(), 4u);
    const auto& r = std::get<EmitterCircle>(circle);
    EXPECT_TRUE(r.RandomiseDirection);
    EXPECT_FALSE(r.EmitFromEdge);
    EXPECT_EQ(r.Radius, 1.0f);
    EXPECT_EQ(r.Arc, 360.0f);
}
