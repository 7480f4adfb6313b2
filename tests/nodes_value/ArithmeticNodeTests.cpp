/*
 * Table-driven checks of arithmetic nodes. Each row gives an operation:type string, input values
 * and the expected output. The rows pin down wrapping integer overflow, the rules for integer
 * division and remainder, float and vector edge cases, and that an input left unbound reads as
 * zero of its type. The later tests check pin layouts and names, that unsupported types are
 * refused silently while corrupt strings warn, and that a script is registered with
 * g_NodeScriptManager and evaluates again on each pull.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include "ValueNodeTestSupport.h"

using namespace Vantor;
using V2 = vek::Vector2<float>;
using V3 = vek::Vector3<float>;
using V4 = vek::Vector4<float>;

namespace ValueNodeTest
{
    namespace
    {
        // Integer limits used to show that overflow wraps instead of trapping or saturating.
        constexpr int32_t IntMin = std::numeric_limits<int32_t>::min();
        constexpr int32_t IntMax = std::numeric_limits<int32_t>::max();
        constexpr int64_t LongMin = std::numeric_limits<int64_t>::min();
        constexpr int64_t LongMax = std::numeric_limits<int64_t>::max();
        // An empty std::any given as an input value; the rows that use it expect the input to act
        // as zero of the pin's type.
        const std::any unbound;
    }

    class ArithmeticNodeTest : public Fixture
    {
    };

    // Int, Int64 and the vectors are the types exercised. Integer Add, Sub, Mul, Square, Cube and
    // Negate wrap modulo 2^32 or 2^64: IntMax*2 is 0xFFFFFFFE, which reads as -2; 65536 squared is
    // 2^32 and 2048 cubed is 2^33, so both wrap to 0; negating IntMin gives IntMin.
    TEST_F(ArithmeticNodeTest, EveryOperationComputesItsValueAtEveryType)
    {
        const char* A = "Arithmetic";
        // Vector Mul and Div take a Float right-hand side. Integer division by 0, and remainder by
        // 0 or -1, give 0, while IntMin / -1 gives IntMin. Float 1 / -0 is expected to be 0, yet a
        // vec2 divided by 0 gives +inf and -inf per component, and unbound / unbound gives NaN.
        // Negating 0.0, or an unbound float, gives -0.0.
        RunTable({
            {.Category = A, .Type = "Add:Int", .In = {2, 3}, .Expected = 5},
            {.Category = A, .Type = "Add:Int", .In = {IntMax, 1}, .Expected = IntMin},
            {.Category = A, .Type = "Add:Int64", .In = {LongMax, int64_t{1}}, .Expected = LongMin},
            {.Category = A, .Type = "Add:Float", .In = {1.5f, 2.25f}, .Expected = 3.75f},
            {.Category = A, .Type = "Add:vec3", .In = {V3(1, 2, 3), V3(10, 20, 30)}, .Expected = V3(11, 22, 33)},
            {.Category = A, .Type = "Sub:Int", .In = {IntMin, 1}, .Expected = IntMax},
            {.Category = A, .Type = "Sub:Int64", .In = {int64_t{5}, int64_t{7}}, .Expected = int64_t{-2}},
            {.Category = A, .Type = "Sub:vec2", .In = {V2(1, 2), V2(4, 8)}, .Expected = V2(-3, -6)},
            {.Category = A, .Type = "Mul:Int", .In = {IntMax, 2}, .Expected = -2},
            {.Category = A, .Type = "Mul:Int64", .In = {LongMin, int64_t{-1}}, .Expected = LongMin},
            {.Category = A, .Type = "Mul:Float", .In = {1.5f, -2.0f}, .Expected = -3.0f},
            {.Category = A, .Type = "Mul:vec4", .In = {V4(1, 2, 3, 4), 2.0f}, .Expected = V4(2, 4, 6, 8)},
            {.Category = A, .Type = "Mul:vec3", .In = {V3(1, 2, 3), unbound}, .Expected = V3(0, 0, 0)},
            // Division truncates toward zero; a zero divisor gives 0.
            {.Category = A, .Type = "Div:Int", .In = {-7, 2}, .Expected = -3},
            {.Category = A, .Type = "Div:Int64", .In = {int64_t{-7}, int64_t{2}}, .Expected = int64_t{-3}},
            {.Category = A, .Type = "Div:Int", .In = {7, 0}, .Expected = 0},
            {.Category = A, .Type = "Div:Int", .In = {IntMin, -1}, .Expected = IntMin},
            {.Category = A, .Type = "Div:Int64", .In = {LongMin, int64_t{-1}}, .Expected = LongMin},
            {.Category = A, .Type = "Div:Float", .In = {1.0f, -0.0f}, .Expected = 0.0f},
            {.Category = A, .Type = "Div:Float", .In = {1.0f, 4.0f}, .Expected = 0.25f},
            {.Category = A, .Type = "Div:vec2", .In = {V2(1, 2), 4.0f}, .Expected = V2(0.25f, 0.5f)},
            {.Category = A, .Type = "Div:vec3", .In = {unbound, unbound}, .Expected = V3(NAN, NAN, NAN)},
            {.Category = A,
             .Type = "Div:vec2",
             .In = {V2(1, -1), 0.0f},
             .Expected = V2(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity())},
            // The remainder has the sign of lhs; 0 and -1 divisors give 0.
            {.Category = A, .Type = "Mod:Int", .In = {7, -3}, .Expected = 1},
            {.Category = A, .Type = "Mod:Int", .In = {-7, 3}, .Expected = -1},
            {.Category = A, .Type = "Mod:Int", .In = {7, 0}, .Expected = 0},
            {.Category = A, .Type = "Mod:Int", .In = {7, unbound}, .Expected = 0},
            {.Category = A, .Type = "Mod:Int", .In = {IntMin, -1}, .Expected = 0},
            {.Category = A, .Type = "Mod:Int64", .In = {LongMin, int64_t{-1}}, .Expected = int64_t{0}},
            {.Category = A, .Type = "Mod:Int64", .In = {int64_t{-7}, int64_t{3}}, .Expected = int64_t{-1}},
            // Mod on floats and vectors adds.
            {.Category = A, .Type = "Mod:Float", .In = {7.5f, 2.0f}, .Expected = 9.5f},
            {.Category = A, .Type = "Mod:vec2", .In = {V2(1, 2), V2(3, 4)}, .Expected = V2(4, 6)},
            {.Category = A, .Type = "Square:Int", .In = {65536}, .Expected = 0},
            {.Category = A, .Type = "Square:Int", .In = {-9}, .Expected = 81},
            {.Category = A, .Type = "Square:Int64", .In = {int64_t{1} << 32}, .Expected = int64_t{0}},
            {.Category = A, .Type = "Square:vec2", .In = {V2(-3, 4)}, .Expected = V2(9, 16)},
            {.Category = A, .Type = "Cube:Int", .In = {-3}, .Expected = -27},
            {.Category = A, .Type = "Cube:Int", .In = {2048}, .Expected = 0},
            {.Category = A, .Type = "Cube:Float", .In = {1.5f}, .Expected = 3.375f},
            {.Category = A, .Type = "Cube:vec4", .In = {V4(1, -2, 3, 0)}, .Expected = V4(1, -8, 27, 0)},
            {.Category = A, .Type = "Negate:Int", .In = {IntMin}, .Expected = IntMin},
            {.Category = A, .Type = "Negate:Int64", .In = {LongMin}, .Expected = LongMin},
            {.Category = A, .Type = "Negate:Float", .In = {0.0f}, .Expected = -0.0f},
            {.Category = A, .Type = "Negate:vec3", .In = {V3(1, 0, -2)}, .Expected = V3(-1, -0.0f, 2)},
            {.Category = A, .Type = "Negate:Float", .In = {unbound}, .Expected = -0.0f},
        });
    }

    // Pins are written as "name:type" for each input, then "->" and the outputs. A unary op on a
    // scalar has an unnamed input, but on a vector its input is named lhs. Div and Mul on vectors
    // take a Float rhs, while Mod keeps a vector rhs.
    TEST_F(ArithmeticNodeTest, PinsNameAndTypeStringFollowTheOperationAndType)
    {
        struct Row
        {
            const char* Type;
            const char* Pins;
        };
        const Row rows[] = {
            {"Square:Float", ":Float -> :Float"},
            {"Square:vec2", "lhs:vec2 -> :vec2"},
            {"Div:vec3", "lhs:vec3 rhs:Float -> :vec3"},
            {"Mul:vec4", "lhs:vec4 rhs:Float -> :vec4"},
            {"Mod:vec2", "lhs:vec2 rhs:vec2 -> :vec2"},
            {"Add:Int64", "lhs:Int64 rhs:Int64 -> :Int64"},
            {"Negate:Int", ":Int -> :Int"},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.Type);
            Scope<Node> node = Make("Arithmetic", row.Type);
            ASSERT_TRUE(node);
            EXPECT_EQ(DescribePins(*node), row.Pins);
            EXPECT_EQ(node->GetTypeInString(), row.Type);
            // The name is the operation word before the first colon, e.g. "Square" from
            // "Square:Float".
            EXPECT_EQ(node->Name, std::string(row.Type).substr(0, std::string(row.Type).find(':')));
            EXPECT_EQ(node->Category, NodeCategory::Arithmetic);
        }
    }

    // Bool, String, Flow, Entity and Vector pins, and an END operation, give null with nothing
    // logged at all. The strings that count as corrupt are a lowercase op, a missing type, an
    // extra part, a lowercase type and the empty string, and they do warn.
    TEST_F(ArithmeticNodeTest, UnsupportedTypesGiveNullSilentlyAndCorruptTypeStringsWarn)
    {
        for (const char* type : {"Add:Bool", "Mul:String", "END:Int", "Add:Flow", "Sub:Entity", "Div:Vector"})
        {
            SCOPED_TRACE(type);
            EXPECT_FALSE(NodeFactory("Arithmetic", type));
        }
        // Not even a pin is added and logged.
        EXPECT_TRUE(VantorTest::Log().Lines().empty());

        ExpectCorrupted("Arithmetic", "ArithmeticNode", {"add:Int", "Add", "Add:Int:x", "Add:int", ""});
    }

    TEST_F(ArithmeticNodeTest, EveryPullEvaluatesAgainAndTheScriptIsRegistered)
    {
        Scope<Node> node = Make("Arithmetic", "Add:Int");
        ASSERT_TRUE(node);
        // The argument 9 is the key under which the script is registered together with the node's
        // ID.
        NodeScript::INodeScript* script = node->CreateScript(9);
        ASSERT_TRUE(script);
        EXPECT_EQ(NodeScript::g_NodeScriptManager->GetScript(9, node->ID), script);
        // A second creation keeps the registered script.
        EXPECT_EQ(node->CreateScript(9), script);

        // Returns a larger count on each pull, so the results show how many pulls happened and in
        // what order.
        struct Counter final : NodeScript::INodeScript
        {
            int Pulls = 0;
            void Run() override {}
            std::any operator[](uint64_t) override { return ++Pulls; }
            INodeScript* SetInput(uint64_t, INodeScript*, uint64_t) override { return this; }
            INodeScript* SetNext(INodeScript*, uint64_t) override { return this; }
        } counter;
        // Both inputs read from the same counter, so each evaluation takes two consecutive counts.
        script->SetInput(0, &counter, 0);
        script->SetInput(1, &counter, 0);
        // rhs is pulled before lhs.
        EXPECT_EQ(Show((*script)[0]), "int 3");
        EXPECT_EQ(Show((*script)[0]), "int 7");
        EXPECT_EQ(counter.Pulls, 4);
    }
}
