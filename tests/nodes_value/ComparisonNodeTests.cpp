/*
 * Checks comparison nodes with type string "Op:Type": two inputs lhs and rhs of that type and one
 * Bool output. Unbound inputs compare as equal zeros, floats follow IEEE rules (0 == -0, NaN !=
 * NaN) with no tolerance, and bytes compare unsigned. Every pin type builds a node, but only the
 * scalar rows get a script, and malformed strings warn.
 */
#include <cmath>
#include <cstdint>

#include "ValueNodeTestSupport.h"

using namespace Vantor;

namespace ValueNodeTest
{
    class ComparisonNodeTest : public Fixture
    {
    };

    TEST_F(ComparisonNodeTest, ComparesEachTypeInItsOwnOrder)
    {
        const char* C = "Comparison";
        const std::any unbound;
        // The smallest float above 1, so Equal is shown to tell apart adjacent values.
        const float nextAboveOne = std::nextafter(1.0f, 2.0f);
        // With both inputs unbound, Equal and the inclusive comparisons give true while NotEqual
        // and the strict ones give false. 200 < 100 being false shows bytes are unsigned, and true
        // > false holds for Bool.
        RunTable({
            {.Category = C, .Type = "Equal:Int", .In = {unbound, unbound}, .Expected = true},
            {.Category = C, .Type = "InclusiveLessThan:Float", .In = {unbound, unbound}, .Expected = true},
            {.Category = C, .Type = "InclusiveMoreThan:Byte", .In = {unbound, unbound}, .Expected = true},
            {.Category = C, .Type = "NotEqual:Bool", .In = {unbound, unbound}, .Expected = false},
            {.Category = C, .Type = "LessThan:Int64", .In = {unbound, unbound}, .Expected = false},
            {.Category = C, .Type = "MoreThan:Int", .In = {unbound, unbound}, .Expected = false},
            {.Category = C, .Type = "LessThan:Byte", .In = {uint8_t{200}, uint8_t{100}}, .Expected = false},
            {.Category = C, .Type = "LessThan:Int", .In = {-1, 1}, .Expected = true},
            {.Category = C, .Type = "MoreThan:Bool", .In = {true, false}, .Expected = true},
            {.Category = C, .Type = "Equal:Float", .In = {1.0f, nextAboveOne}, .Expected = false},
            {.Category = C, .Type = "Equal:Float", .In = {0.0f, -0.0f}, .Expected = true},
            {.Category = C, .Type = "NotEqual:Float", .In = {NAN, NAN}, .Expected = true},
            {.Category = C, .Type = "InclusiveLessThan:Int64", .In = {int64_t{-5}, int64_t{-5}}, .Expected = true},
            {.Category = C, .Type = "InclusiveMoreThan:Int", .In = {3, 4}, .Expected = false},
            {.Category = C, .Type = "MoreThan:Int64", .In = {int64_t{1} << 40, int64_t{1}}, .Expected = true},
            {.Category = C, .Type = "NotEqual:Byte", .In = {uint8_t{255}, uint8_t{0}}, .Expected = true},
        });
    }

    TEST_F(ComparisonNodeTest, EveryPinTypeMakesANodeButOnlyScalarsHaveScripts)
    {
        struct Row
        {
            const char* Type;
            const char* Pins;
            bool Script;
        };
        // String, vec3 and Flow pins and an END operation still build the node with its pins, but
        // no script.
        const Row rows[] = {
            {"Equal:String", "lhs:String rhs:String -> :Bool", false},
            {"LessThan:vec3", "lhs:vec3 rhs:vec3 -> :Bool", false},
            {"Equal:Flow", "lhs:Flow rhs:Flow -> :Bool", false},
            {"END:Int", "lhs:Int rhs:Int -> :Bool", false},
            {"NotEqual:Int64", "lhs:Int64 rhs:Int64 -> :Bool", true},
            {"InclusiveMoreThan:Bool", "lhs:Bool rhs:Bool -> :Bool", true},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.Type);
            Scope<Node> node = Make("Comparison", row.Type);
            ASSERT_TRUE(node);
            EXPECT_EQ(DescribePins(*node), row.Pins);
            EXPECT_EQ(node->GetTypeInString(), row.Type);
            EXPECT_EQ(node->CreateScript(1) != nullptr, row.Script);
        }
        // Refused scripts for these types log nothing.
        EXPECT_TRUE(AllMessages().empty());

        // A lowercase op, a missing type or an extra part counts as corrupt.
        ExpectCorrupted("Comparison", "ComparisonNode", {"equal:Int", "Equal", "Equal:Int:Float"});
    }
}
