/*
 * Checks the Vector category, whose type strings have the form "Operation:width" for vec2 to vec4.
 * A table evaluates Make, Break, Dot, Normalize, Length, Distance and Angle through the fixture. A
 * second test checks pin layouts, that a type without pins still builds but has no script, and
 * that malformed strings give the "corrupted" warning. A last test checks the vector type's own
 * Angle against the values the vec3 node produces.
 */
#include <cmath>

#include "ValueNodeTestSupport.h"
#include "Vantor/Blueprint/Node/VectorNode.h"

using namespace Vantor;
using V2 = vek::Vector2<float>;
using V3 = vek::Vector3<float>;
using V4 = vek::Vector4<float>;

namespace ValueNodeTest
{
    // Empty subclass, so these tests use the fixture under their own suite name.
    class VectorNodeTest : public Fixture
    {
    };

    TEST_F(VectorNodeTest, EveryOperationComputesItsValue)
    {
        const char* V = "Vector";
        const std::any unbound;
        // Show compares printed floats, so results must equal these constants exactly: 1.5707964f
        // and 3.1415927f are the float values nearest to half pi and pi.
        const float halfPi = 1.5707964f;
        // Break's Output selects the component (2 is z), and Make with no inputs gives zeros.
        // Normalize of a zero vector gives NaN components. Angle gives 0 for a zero or unbound
        // vector and for parallel vectors. Perpendicular 0.1-long vectors still give half pi, but
        // 0.05-long ones fall below the threshold and give 0: their squared lengths are 0.0025
        // each, so p is 6.25e-6.
        RunTable({
            {.Category = V, .Type = "Make:vec2", .In = {1.0f, 2.0f}, .Expected = V2(1, 2)},
            {.Category = V, .Type = "Make:vec3", .In = {}, .Expected = V3(0, 0, 0)},
            {.Category = V, .Type = "Make:vec4", .In = {1.0f, 2.0f, 3.0f, 4.0f}, .Expected = V4(1, 2, 3, 4)},
            {.Category = V, .Type = "Break:vec4", .In = {V4(1, 2, 3, 4)}, .Expected = 3.0f, .Output = 2},
            {.Category = V, .Type = "Break:vec2", .In = {V2(5, 6)}, .Expected = 6.0f, .Output = 1},
            {.Category = V, .Type = "Break:vec3", .In = {V3(7, 8, 9)}, .Expected = 7.0f, .Output = 0},
            {.Category = V, .Type = "Dot:vec4", .In = {V4(1, 2, 3, 4), V4(1, 1, 1, 1)}, .Expected = 10.0f},
            {.Category = V, .Type = "Normalize:vec2", .In = {V2(3, 4)}, .Expected = V2(0.6f, 0.8f)},
            {.Category = V, .Type = "Normalize:vec2", .In = {V2(0, 0)}, .Expected = V2(NAN, NAN)},
            {.Category = V, .Type = "Length:vec3", .In = {V3(1, 2, 2)}, .Expected = 3.0f},
            {.Category = V, .Type = "Length2:vec3", .In = {V3(1, 2, 2)}, .Expected = 9.0f},
            {.Category = V, .Type = "Distance:vec2", .In = {V2(1, 1), V2(4, 5)}, .Expected = 5.0f},
            {.Category = V, .Type = "Distance2:vec2", .In = {V2(1, 1), V2(4, 5)}, .Expected = 25.0f},
            {.Category = V, .Type = "Angle:vec2", .In = {V2(1, 0), V2(0, 1)}, .Expected = halfPi},
            {.Category = V, .Type = "Angle:vec2", .In = {V2(0.1f, 0), V2(0, 0.1f)}, .Expected = halfPi},
            // Below the threshold: p * p is about 3.9e-11.
            {.Category = V, .Type = "Angle:vec2", .In = {V2(0.05f, 0), V2(0, 0.05f)}, .Expected = 0.0f},
            {.Category = V, .Type = "Angle:vec2", .In = {V2(1, 0), V2(0, 0)}, .Expected = 0.0f},
            {.Category = V, .Type = "Angle:vec3", .In = {V3(1, 0, 0), V3(-1, 0, 0)}, .Expected = 3.1415927f},
            {.Category = V, .Type = "Angle:vec4", .In = {V4(0, 0, 0, 2), V4(0, 0, 0, 3)}, .Expected = 0.0f},
            {.Category = V, .Type = "Angle:vec3", .In = {unbound, V3(1, 0, 0)}, .Expected = 0.0f},
        });
    }

    // Each type string gives its own pin layout, and the type string reads back unchanged,
    // including for strings with no pins.
    TEST_F(VectorNodeTest, PinsFollowTheOperationAndWidth)
    {
        struct Row
        {
            const char* Type;
            const char* Pins;
        };
        const Row rows[] = {
            {"Make:vec3", "x:Float y:Float z:Float -> Make:vec3"},
            {"Break:vec4", "Break:vec4 -> x:Float y:Float z:Float w:Float"},
            {"Dot:vec2", "lhs:vec2 rhs:vec2 -> Dot:Float"},
            {"Normalize:vec4", "Normalize:vec4 -> normalized:vec4"},
            {"Length:vec2", "Length:vec2 -> Len:Float"},
            {"Length2:vec3", "Length2:vec3 -> Len2:Float"},
            {"Distance:vec2", "lhs:vec2 rhs:vec2 -> Dist2:Float"},
            {"Distance2:vec3", "lhs:vec3 rhs:vec3 -> Dist2:Float"},
            {"Angle:vec4", "lhs:vec4 rhs:vec4 -> Angle:Float"},
            // Without pins, the node keeps the width it was asked for.
            {"Cross:vec3", "->"},
            {"END:vec2", "->"},
            {"Make:Float", "->"},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.Type);
            Scope<Node> node = Make("Vector", row.Type);
            ASSERT_TRUE(node);
            EXPECT_EQ(DescribePins(*node), row.Pins);
            EXPECT_EQ(node->GetTypeInString(), row.Type);
            // A script is created exactly when the node has inputs, so the pinless rows give none.
            EXPECT_EQ(node->CreateScript(1) != nullptr, !node->Inputs.empty());
        }
        EXPECT_TRUE(AllMessages().empty());

        // Wrong-case operation, missing width, extra part and wrong-case width each give null, one
        // "corrupted" warning and one used-up id.
        ExpectCorrupted("Vector", "VectorNode", {"make:vec2", "Make", "Make:vec2:x", "Make:Vec2"});
    }

    // The vector type's own Angle is the one the vec3 node computes.
    TEST(VectorAngle, MatchesTheVec3NodeAtAndAroundItsThreshold)
    {
        // Perpendicular, opposite, small perpendicular above and below the threshold, and a zero
        // vector; the sixth pair is checked separately against the formula.
        const V3 pairs[][2] = {{V3(1, 0, 0), V3(0, 1, 0)}, {V3(1, 0, 0), V3(-1, 0, 0)}, {V3(0.1f, 0, 0), V3(0, 0.1f, 0)},
                               {V3(0.05f, 0, 0), V3(0, 0.05f, 0)}, {V3(1, 2, 3), V3(0, 0, 0)}, {V3(1, 2, 3), V3(-3, 0.5f, 2)}};
        // Five values, so the loop below covers only the first five pairs.
        const float expected[] = {1.5707964f, 3.1415927f, 1.5707964f, 0.0f, 0.0f};
        for (size_t i = 0; i < std::size(expected); ++i)
            EXPECT_FLOAT_EQ(V3::Angle(pairs[i][0], pairs[i][1]), expected[i]) << i;
        const V3 l = pairs[5][0], r = pairs[5][1];
        // p is the product of squared lengths, summed in the same order, so EXPECT_EQ can demand a
        // bit-equal acos(dot / sqrt(p)).
        const float p = (l.x * l.x + l.y * l.y + l.z * l.z) * (r.x * r.x + r.y * r.y + r.z * r.z);
        EXPECT_EQ(V3::Angle(l, r), std::acos((l.x * r.x + l.y * r.y + l.z * r.z) / std::sqrt(p)));
        // A NaN component gives 0 rather than NaN.
        EXPECT_EQ(V3::Angle(V3(NAN, 0, 0), V3(1, 0, 0)), 0.0f);
    }
}
