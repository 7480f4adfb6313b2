/*
 * Table checks of cast nodes, whose type string is "From:To". Narrowing integer casts keep the low
 * bits. Float-to-integer casts truncate toward zero, saturate out of range, and map NaN to 0.
 * Floats and vectors become text with six decimals, and vector casts drop or zero-fill components.
 * The second test shows that any two pin types build a node with one input and one output, that
 * only some pairs yield a script, and that malformed strings warn.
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
    class CastNodeTest : public Fixture
    {
    };

    TEST_F(CastNodeTest, ConvertsEveryCastablePair)
    {
        const char* C = "Cast";
        // An empty std::any; the Bool and vec2 rows expect it to read as false and as a zero
        // vector.
        const std::any unbound;
        const float inf = std::numeric_limits<float>::infinity();
        // The largest uint32_t, used for Entity; it casts to Int as -1 and to String as its
        // unsigned digits.
        const uint32_t noEntity = 4294967295u;
        // Casting to Bool tests for nonzero (Byte 2 gives true; Float -0 and NaN give false; 1e-30
        // gives true). Int 256 and -1 to Byte keep the low 8 bits (0 and 255). Int 16777217
        // becomes 16777216.0f because a float holds 24 significant bits. Int64 2^32 and 2^31 to
        // Int give 0 and IntMin. Float:Byte 300.7 gives 44 (300 - 256) and -1.5 gives 255, but
        // ±1e10 saturate to 255 and 0.
        RunTable({
            {.Category = C, .Type = "Bool:Byte", .In = {true}, .Expected = uint8_t{1}},
            {.Category = C, .Type = "Bool:Int", .In = {false}, .Expected = 0},
            {.Category = C, .Type = "Bool:Int64", .In = {true}, .Expected = int64_t{1}},
            {.Category = C, .Type = "Bool:Float", .In = {true}, .Expected = 1.0f},
            {.Category = C, .Type = "Bool:String", .In = {true}, .Expected = std::string("true")},
            {.Category = C, .Type = "Bool:String", .In = {unbound}, .Expected = std::string("false")},
            {.Category = C, .Type = "Byte:Bool", .In = {uint8_t{2}}, .Expected = true},
            {.Category = C, .Type = "Byte:Int", .In = {uint8_t{255}}, .Expected = 255},
            {.Category = C, .Type = "Byte:Int64", .In = {uint8_t{200}}, .Expected = int64_t{200}},
            {.Category = C, .Type = "Byte:Float", .In = {uint8_t{7}}, .Expected = 7.0f},
            {.Category = C, .Type = "Byte:String", .In = {uint8_t{65}}, .Expected = std::string("65")},
            {.Category = C, .Type = "Int:Bool", .In = {-5}, .Expected = true},
            {.Category = C, .Type = "Int:Byte", .In = {256}, .Expected = uint8_t{0}},
            {.Category = C, .Type = "Int:Byte", .In = {-1}, .Expected = uint8_t{255}},
            {.Category = C, .Type = "Int:Int64", .In = {-3}, .Expected = int64_t{-3}},
            {.Category = C, .Type = "Int:Float", .In = {16777217}, .Expected = 16777216.0f},
            {.Category = C, .Type = "Int:String", .In = {-12}, .Expected = std::string("-12")},
            {.Category = C, .Type = "Int64:Bool", .In = {int64_t{1} << 40}, .Expected = true},
            {.Category = C, .Type = "Int64:Byte", .In = {int64_t{511}}, .Expected = uint8_t{255}},
            {.Category = C, .Type = "Int64:Int", .In = {int64_t{4294967296}}, .Expected = 0},
            {.Category = C, .Type = "Int64:Int", .In = {int64_t{2147483648}}, .Expected = -2147483647 - 1},
            {.Category = C, .Type = "Int64:Float", .In = {int64_t{-2}}, .Expected = -2.0f},
            {.Category = C,
             .Type = "Int64:String",
             .In = {std::numeric_limits<int64_t>::min()},
             .Expected = std::string("-9223372036854775808")},
            {.Category = C, .Type = "Float:Bool", .In = {-0.0f}, .Expected = false},
            {.Category = C, .Type = "Float:Bool", .In = {NAN}, .Expected = false},
            {.Category = C, .Type = "Float:Bool", .In = {1e-30f}, .Expected = true},
            {.Category = C, .Type = "Float:Int", .In = {2.9f}, .Expected = 2},
            {.Category = C, .Type = "Float:Int", .In = {-2.9f}, .Expected = -2},
            {.Category = C, .Type = "Float:Int64", .In = {-0.5f}, .Expected = int64_t{0}},
            // NaN and values beyond the integer's range saturate.
            {.Category = C, .Type = "Float:Int", .In = {NAN}, .Expected = 0},
            {.Category = C, .Type = "Float:Int", .In = {3e9f}, .Expected = std::numeric_limits<int32_t>::max()},
            {.Category = C, .Type = "Float:Int", .In = {-inf}, .Expected = std::numeric_limits<int32_t>::min()},
            {.Category = C, .Type = "Float:Int", .In = {-2147483648.0f}, .Expected = -2147483647 - 1},
            {.Category = C, .Type = "Float:Int64", .In = {1e19f}, .Expected = std::numeric_limits<int64_t>::max()},
            {.Category = C, .Type = "Float:Int64", .In = {NAN}, .Expected = int64_t{0}},
            {.Category = C, .Type = "Float:Byte", .In = {300.7f}, .Expected = uint8_t{44}},
            {.Category = C, .Type = "Float:Byte", .In = {-1.5f}, .Expected = uint8_t{255}},
            {.Category = C, .Type = "Float:Byte", .In = {1e10f}, .Expected = uint8_t{255}},
            {.Category = C, .Type = "Float:Byte", .In = {-1e10f}, .Expected = uint8_t{0}},
            {.Category = C, .Type = "Float:Byte", .In = {NAN}, .Expected = uint8_t{0}},
            {.Category = C, .Type = "Float:String", .In = {1.5f}, .Expected = std::string("1.500000")},
            {.Category = C, .Type = "Float:String", .In = {-0.25f}, .Expected = std::string("-0.250000")},
            {.Category = C, .Type = "vec2:String", .In = {unbound}, .Expected = std::string("x: 0.000000 y: 0.000000")},
            {.Category = C,
             .Type = "vec3:String",
             .In = {V3(1, 2, 3)},
             .Expected = std::string("x: 1.000000 y: 2.000000 z: 3.000000")},
            {.Category = C,
             .Type = "vec4:String",
             .In = {V4(1, 2, 3, 4)},
             .Expected = std::string("x: 1.000000 y: 2.000000 z: 3.000000 w: 4.000000")},
            {.Category = C, .Type = "vec2:vec3", .In = {V2(1, 2)}, .Expected = V3(1, 2, 0)},
            {.Category = C, .Type = "vec2:vec4", .In = {V2(1, 2)}, .Expected = V4(1, 2, 0, 0)},
            {.Category = C, .Type = "vec3:vec2", .In = {V3(1, 2, 3)}, .Expected = V2(1, 2)},
            {.Category = C, .Type = "vec3:vec4", .In = {V3(1, 2, 3)}, .Expected = V4(1, 2, 3, 0)},
            {.Category = C, .Type = "vec4:vec2", .In = {V4(1, 2, 3, 4)}, .Expected = V2(1, 2)},
            {.Category = C, .Type = "vec4:vec3", .In = {V4(1, 2, 3, 4)}, .Expected = V3(1, 2, 3)},
            {.Category = C, .Type = "Entity:Int", .In = {noEntity}, .Expected = -1},
            {.Category = C, .Type = "Entity:String", .In = {noEntity}, .Expected = std::string("4294967295")},
        });
    }

    // The script-bearing pairs in this table are vec3:vec2 and Entity:Int. Int:Entity, String:Int,
    // a same-type cast, and anything involving Flow, Vector or END still build a node but give no
    // script.
    TEST_F(CastNodeTest, AnyTwoPinTypesMakeANodeOnlyCastablePairsAScript)
    {
        struct Row
        {
            const char* Type;
            bool Script;
        };
        const Row rows[] = {{"Int:Entity", false}, {"String:Int", false}, {"Int:Int", false},
                            {"Flow:Bool", false},  {"vec3:vec2", true},   {"Entity:Int", true},
                            {"Vector:String", false}, {"Float:END", false}};
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.Type);
            Scope<Node> node = Make("Cast", row.Type);
            ASSERT_TRUE(node);
            const std::string type = row.Type;
            const size_t colon = type.find(':');
            // The input and the output are unnamed: the input has the type before the colon and
            // the output the type after it.
            EXPECT_EQ(DescribePins(*node), ":" + type.substr(0, colon) + " -> :" + type.substr(colon + 1));
            EXPECT_EQ(node->GetTypeInString(), row.Type);
            // Cast nodes leave Name empty, unlike arithmetic nodes.
            EXPECT_EQ(node->Name, "");
            EXPECT_EQ(node->CreateScript(1) != nullptr, row.Script);
        }
        // Refusing a script here logs nothing, unlike refused variable scripts.
        EXPECT_TRUE(AllMessages().empty());

        // A single type, three parts, or a lowercase type counts as corrupt.
        ExpectCorrupted("Cast", "CastNode", {"Int", "Int:Float:Bool", "int:Float"});
    }
}
