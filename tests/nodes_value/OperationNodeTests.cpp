/*
 * Checks the value-operation nodes of the Interpolate, Logic and Numerical categories through the
 * shared fixture. A table of cases builds each node from category and type, binds constant inputs
 * to its script, pulls an output and compares the printed value and type with the expected one. A
 * second test checks each node's pin layout and names, that "END" yields no node and no message,
 * and that a misspelt type yields no node, exactly one warning and one used-up element id. A last
 * test checks which argument Utilities::Clamp hands back by reference.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include "ValueNodeTestSupport.h"
#include "Vantor/Utilities/Clamp.h"

using namespace Vantor;

namespace ValueNodeTest
{
    // Empty subclass, so these tests get the fixture's fresh managers and teardown under their own
    // suite name.
    class OperationNodeTest : public Fixture
    {
    };

    TEST_F(OperationNodeTest, InterpolateLogicAndNumericalCompute)
    {
        // Short aliases keep each table row on one line.
        const char* I = "Interpolate";
        const char* L = "Logic";
        const char* N = "Numerical";
        // An empty std::any is skipped by Evaluate, so the row shows what the node gives for an
        // unconnected pin: Lerp with the weight unbound returns From (2), Pow with the exponent
        // unbound returns 1, And reads the unbound pin as false, and Not with no input returns
        // true.
        const std::any unbound;
        // Log of 0 is expected to give negative infinity, and Sqrt and Log of -1 give NaN, which
        // Show prints as "float nan" so the rows compare equal as text.
        const float inf = std::numeric_limits<float>::infinity();
        // Show prints the type with the value, so Expected needs the exact type the node hands out
        // (1.0f, not 1; int64_t{7}, not 7), and fmt prints -0 apart from 0, so Ceil(-0.5) and
        // Round(-0.4) must keep the sign while Abs_float(-0.0) must clear it. Both Clamps accept
        // bounds in either order: Interpolate {5, 1, 0} gives 1. Numerical Clamp takes min, max,
        // input, so {10, 2, 12} clamps 12 into [2, 10] and gives 10. Abs of the lowest int comes
        // back unchanged, since its absolute value does not fit the type.
        RunTable({
            {.Category = I, .Type = "Min", .In = {3.0f, -1.0f}, .Expected = -1.0f},
            {.Category = I, .Type = "Max", .In = {3.0f, -1.0f}, .Expected = 3.0f},
            {.Category = I, .Type = "Clamp", .In = {5.0f, 0.0f, 1.0f}, .Expected = 1.0f},
            {.Category = I, .Type = "Clamp", .In = {5.0f, 1.0f, 0.0f}, .Expected = 1.0f},
            {.Category = I, .Type = "Clamp", .In = {-3.0f, 0.0f, 1.0f}, .Expected = 0.0f},
            {.Category = I, .Type = "Clamp", .In = {-3.0f, 1.0f, 0.0f}, .Expected = 0.0f},
            {.Category = I, .Type = "Clamp", .In = {NAN, 2.0f, 4.0f}, .Expected = 2.0f},
            {.Category = I, .Type = "Lerp", .In = {2.0f, 4.0f, 1.5f}, .Expected = 5.0f},
            {.Category = I, .Type = "Lerp", .In = {2.0f, 4.0f, unbound}, .Expected = 2.0f},
            {.Category = I, .Type = "Smoothstep", .In = {0.0f, 1.0f, 0.5f}, .Expected = 0.5f},
            {.Category = I, .Type = "Smoothstep", .In = {0.0f, 1.0f, 2.0f}, .Expected = 1.0f},
            {.Category = I, .Type = "Smoothstep", .In = {}, .Expected = 0.0f},
            {.Category = I, .Type = "Smoothstep", .In = {1.0f, 1.0f, 2.0f}, .Expected = 1.0f},
            {.Category = L, .Type = "Not", .In = {}, .Expected = true},
            {.Category = L, .Type = "Not", .In = {true}, .Expected = false},
            {.Category = L, .Type = "Or", .In = {false, true}, .Expected = true},
            {.Category = L, .Type = "And", .In = {true, unbound}, .Expected = false},
            {.Category = L, .Type = "Nor", .In = {}, .Expected = true},
            {.Category = L, .Type = "Nand", .In = {}, .Expected = true},
            {.Category = L, .Type = "Nand", .In = {true, true}, .Expected = false},
            {.Category = L, .Type = "Xor", .In = {true, true}, .Expected = false},
            {.Category = L, .Type = "Xor", .In = {true, false}, .Expected = true},
            {.Category = L, .Type = "Xor", .In = {true, unbound}, .Expected = true},
            {.Category = N, .Type = "Abs_int", .In = {-2147483647 - 1}, .Expected = -2147483647 - 1},
            {.Category = N, .Type = "Abs_int", .In = {-5}, .Expected = 5},
            {.Category = N,
             .Type = "Abs_int64",
             .In = {std::numeric_limits<int64_t>::min()},
             .Expected = std::numeric_limits<int64_t>::min()},
            {.Category = N, .Type = "Abs_int64", .In = {int64_t{-7}}, .Expected = int64_t{7}},
            {.Category = N, .Type = "Abs_float", .In = {-0.0f}, .Expected = 0.0f},
            {.Category = N, .Type = "Floor", .In = {-0.5f}, .Expected = -1.0f},
            {.Category = N, .Type = "Ceil", .In = {-0.5f}, .Expected = -0.0f},
            {.Category = N, .Type = "Round", .In = {2.5f}, .Expected = 3.0f},
            {.Category = N, .Type = "Round", .In = {-2.5f}, .Expected = -3.0f},
            {.Category = N, .Type = "Round", .In = {-0.4f}, .Expected = -0.0f},
            {.Category = N, .Type = "Sqrt", .In = {-1.0f}, .Expected = NAN},
            {.Category = N, .Type = "Sqrt", .In = {2.25f}, .Expected = 1.5f},
            {.Category = N, .Type = "Log", .In = {-1.0f}, .Expected = NAN},
            {.Category = N, .Type = "Log", .In = {0.0f}, .Expected = -inf},
            {.Category = N, .Type = "Pow", .In = {2.0f, unbound}, .Expected = 1.0f},
            {.Category = N, .Type = "Pow", .In = {2.0f, 10.0f}, .Expected = 1024.0f},
            {.Category = N, .Type = "Clamp", .In = {10.0f, 2.0f, 7.0f}, .Expected = 7.0f},
            {.Category = N, .Type = "Clamp", .In = {10.0f, 2.0f, 12.0f}, .Expected = 10.0f},
            {.Category = N, .Type = "Clamp", .In = {2.0f, 10.0f, 1.0f}, .Expected = 2.0f},
            {.Category = N, .Type = "Min", .In = {3.0f, -1.0f}, .Expected = -1.0f},
            {.Category = N, .Type = "Max", .In = {3.0f, -1.0f}, .Expected = 3.0f},
        });
    }

    // For each operation, the described pins must match, and both Name and GetTypeInString must
    // equal the type string it was made from.
    TEST_F(OperationNodeTest, PinsAndNamesOfEachOperation)
    {
        struct Row
        {
            const char* Category;
            const char* Type;
            const char* Pins;
        };
        // DescribePins writes each input followed by a space, then "->", then each output preceded
        // by a space; an unnamed pin shows as ":Bool". Interpolate and Numerical both have Min and
        // Clamp, with different pin names and a different Clamp input order.
        const Row rows[] = {
            {"Interpolate", "Min", "x:Float y:Float -> :Float"},
            {"Interpolate", "Clamp", "Val:Float Min:Float Max:Float -> :Float"},
            {"Interpolate", "Lerp", "From:Float To:Float Weight:Float -> :Float"},
            {"Interpolate", "Smoothstep", "Edge 1:Float Edge 2:Float Val:Float -> :Float"},
            {"Logic", "Not", ":Bool -> !:Bool"},
            {"Logic", "Xor", ":Bool :Bool -> X||:Bool"},
            {"Logic", "Nand", ":Bool :Bool -> !&&:Bool"},
            {"Numerical", "Min", "lhs:Float rhs:Float -> min:Float"},
            {"Numerical", "Clamp", "min:Float max:Float input:Float -> output:Float"},
            {"Numerical", "Pow", "Base:Float Exp:Float -> :Float"},
            {"Numerical", "Abs_int64", ":Int64 -> :Int64"},
            {"Numerical", "Round", ":Float -> :Float"},
        };
        for (const Row& row : rows)
        {
            // Labels any failure with the row it came from.
            SCOPED_TRACE(fmt::format("{} {}", row.Category, row.Type));
            Scope<Node> node = Make(row.Category, row.Type);
            // ASSERT ends the test on a null node, since the next lines dereference it.
            ASSERT_TRUE(node);
            EXPECT_EQ(DescribePins(*node), row.Pins);
            EXPECT_EQ(node->Name, row.Type);
            EXPECT_EQ(node->GetTypeInString(), row.Type);
        }

        // "END" gives null in every category, and the check below requires that no message above
        // info level was logged for it or for the rows.
        for (const char* category : {"Interpolate", "Logic", "Numerical"})
            EXPECT_FALSE(NodeFactory(category, "END"));
        EXPECT_TRUE(AllMessages().empty());

        struct Bad
        {
            const char* Category;
            const char* Type;
            const char* Class;
        };
        // Types that differ from a valid one only by case ("min", "XOR"), by an extra suffix
        // ("Lerp:Float") or by a missing one ("Abs" for "Abs_int").
        for (const Bad& bad : {Bad{"Interpolate", "min", "InterpolateNode"}, Bad{"Interpolate", "Lerp:Float", "InterpolateNode"},
                               Bad{"Logic", "XOR", "LogicNode"}, Bad{"Numerical", "Abs", "NumericalNode"}})
        {
            SCOPED_TRACE(bad.Type);
            // Emptied so that Warnings holds only this call's message.
            VantorTest::Log().Clear();
            // A marker draw: a failed creation still draws one id of its own, so the next draw
            // must come two after the marker.
            const uint32_t before = g_BlueprintManager->ElementIDs.GenerateID();
            EXPECT_FALSE(NodeFactory(bad.Category, bad.Type));
            EXPECT_EQ(Warnings(), std::vector<std::string>{fmt::format("CreateNode class Vantor::{} : type {} does not exist",
                                                                       bad.Class, bad.Type)});
            EXPECT_EQ(g_BlueprintManager->ElementIDs.GenerateID(), before + 2);
        }
    }

    // Clamp returns a reference to one of its three arguments, so comparing addresses shows which
    // one: the value when inside, the nearer bound otherwise, whichever order the bounds come in.
    // A NaN value yields the smaller bound (here low, 1), which is why the Interpolate row with
    // NaN and bounds 2 and 4 expects 2.
    TEST(ClampTest, ReturnsTheReferenceOfTheResultWithBoundsInEitherOrder)
    {
        float low = 1.0f, high = 3.0f, inside = 2.0f, above = 5.0f, nan = NAN;
        EXPECT_EQ(&Utilities::Clamp(inside, low, high), &inside);
        EXPECT_EQ(&Utilities::Clamp(above, low, high), &high);
        EXPECT_EQ(&Utilities::Clamp(above, high, low), &high);
        EXPECT_EQ(&Utilities::Clamp(nan, high, low), &low);
    }
}
