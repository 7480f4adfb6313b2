/*
 * Tests JsonReader's typed reads, its error and warning behaviour, nesting, member masks, vector
 * and record reads, VariableData loading and whole-value copying. Each test builds a reader from
 * text, walks it in call order (StartObject, Member or element reads with &, then EndObject) and
 * checks the stored values, HasError and the warnings captured in the shared test log. The fixture
 * clears that log before each test, so Warnings() holds only what the current test caused. A
 * refused value is stored nowhere: later members of its object read as missing, and the error
 * shows once the object closes.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "Vantor/Blueprint/Node/PinType.h"
#include "Vantor/Blueprint/Utilities/VariableData.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonWriter.h"
#include "support/TestSupport.h"

using namespace Vantor;

namespace
{
    // Builds the exact warning the reader logs for an absent member. Tests compare whole message
    // vectors, so any change to this wording must be matched here.
    std::string MissingMember(const std::string& member, const std::string& type)
    {
        return "JsonReader::Member - Unable to find member " + member + " when loading " + type;
    }

    // Only warn-level messages count. The log is shared by every test, so it must be cleared
    // before a check or earlier reads leak in.
    std::vector<std::string> Warnings()
    {
        return VantorTest::Log().Messages(spdlog::level::warn);
    }

    // Clearing in SetUp lets a test that reads once compare Warnings() without clearing it itself.
    class JsonReaderTest : public ::testing::Test
    {
    protected:
        void SetUp() override { VantorTest::Log().Clear(); }
    };

    // One JSON literal and what each typed read makes of it (nullopt: the read
    // does not accept that kind).
    struct KindCase
    {
        // The literal is placed as the value of "v" inside a larger object, so it must be one
        // complete JSON value.
        const char* Json;
        std::optional<bool> Bool;
        std::optional<int> Int;
        std::optional<unsigned> Uint;
        std::optional<int64_t> Int64;
        std::optional<uint64_t> Uint64;
        std::optional<float> Float;
        std::optional<double> Double;
        std::optional<std::string> String;
    };

    // Integers are taken by the float and double reads too, rounded to the
    // nearest value of the target.
    const std::vector<KindCase> KindCases = {
        {"true", true, {}, {}, {}, {}, {}, {}, {}},
        {"false", false, {}, {}, {}, {}, {}, {}, {}},
        {"5", {}, 5, 5u, 5, 5u, 5.0f, 5.0, {}},
        {"0", {}, 0, 0u, 0, 0u, 0.0f, 0.0, {}},
        {"-5", {}, -5, {}, -5, {}, -5.0f, -5.0, {}},
        {"-2147483648", {}, INT32_MIN, {}, INT32_MIN, {}, -2147483648.0f, -2147483648.0, {}},
        {"2147483648", {}, {}, 2147483648u, 2147483648, 2147483648u, 2147483648.0f, 2147483648.0, {}},
        {"4294967295", {}, {}, 4294967295u, 4294967295, 4294967295u, 4294967296.0f, 4294967295.0, {}},
        {"4294967296", {}, {}, {}, 4294967296, 4294967296u, 4294967296.0f, 4294967296.0, {}},
        {"-2147483649", {}, {}, {}, -2147483649LL, {}, -2147483648.0f, -2147483649.0, {}},
        {"9223372036854775807", {}, {}, {}, INT64_MAX, 9223372036854775807u, 9223372036854775808.0f,
         9223372036854775808.0, {}},
        {"-9223372036854775808", {}, {}, {}, INT64_MIN, {}, -9223372036854775808.0f, -9223372036854775808.0, {}},
        {"18446744073709551615", {}, {}, {}, {}, UINT64_MAX, 18446744073709551616.0f, 18446744073709551616.0, {}},
        // Beyond 64 bits an integer is held as floating point.
        {"18446744073709551616", {}, {}, {}, {}, {}, 18446744073709551616.0f, 18446744073709551616.0, {}},
        {"5.0", {}, {}, {}, {}, {}, 5.0f, 5.0, {}},
        {"-0.25", {}, {}, {}, {}, {}, -0.25f, -0.25, {}},
        {"1e3", {}, {}, {}, {}, {}, 1000.0f, 1000.0, {}},
        {"0.1", {}, {}, {}, {}, {}, 0.1f, 0.1, {}},
        {"1e39", {}, {}, {}, {}, {}, {}, 1e39, {}},
        {"-1e39", {}, {}, {}, {}, {}, {}, -1e39, {}},
        {"-3.4e38", {}, {}, {}, {}, {}, -3.4e38f, -3.4e38, {}},
        {"3.4028234663852886e38", {}, {}, {}, {}, {}, FLT_MAX, 3.4028234663852886e38, {}},
        {"3.4028235e38", {}, {}, {}, {}, {}, FLT_MAX, 3.4028235e38, {}},
        {"-3.4028235e38", {}, {}, {}, {}, {}, -FLT_MAX, -3.4028235e38, {}},
        {"3.40282357e38", {}, {}, {}, {}, {}, {}, 3.40282357e38, {}},
        {"1.7976931348623157e308", {}, {}, {}, {}, {}, {}, DBL_MAX, {}},
        {"4.9406564584124654e-324", {}, {}, {}, {}, {}, 0.0f, std::numeric_limits<double>::denorm_min(), {}},
        {"1e300", {}, {}, {}, {}, {}, {}, 1e300, {}},
        {"\"text\"", {}, {}, {}, {}, {}, {}, {}, "text"},
        {"\"\"", {}, {}, {}, {}, {}, {}, {}, ""},
        {"\"5\"", {}, {}, {}, {}, {}, {}, {}, "5"},
        {"\"a\\u0000b\"", {}, {}, {}, {}, {}, {}, {}, "a"},
        {"[1]", {}, {}, {}, {}, {}, {}, {}, {}},
        {"[]", {}, {}, {}, {}, {}, {}, {}, {}},
        {"{\"x\": 1}", {}, {}, {}, {}, {}, {}, {}, {}},
        {"null", {}, {}, {}, {}, {}, {}, {}, {}},
    };

    // Reads {"v": <json>, "after": 7} with one typed read of "v", then "after",
    // then closes the object. An accepted value is stored and the object reads
    // on; a refused one leaves the variable, makes "after" missing and puts the
    // reader in error when the object closes.
    template <typename T>
    void CheckKind(const char* json, const std::optional<T>& expected, const T& sentinel, const char* typeName)
    {
        SCOPED_TRACE(std::string(json) + " as " + typeName);
        // CheckKind runs eight times per case inside one test, so each call clears the log to see
        // only its own read.
        VantorTest::Log().Clear();
        // "after" follows "v" so the effect of a refused read on the rest of the object can be
        // seen.
        const std::string text = std::string("{\"v\": ") + json + ", \"after\": 7}";
        JsonReader reader(text.c_str());
        ASSERT_FALSE(reader.HasError());
        T value = sentinel;
        int after = -1;
        reader.StartObject();
        // Member returns true whenever the member exists, even if its value is refused, so this
        // holds for accepted and refused kinds alike.
        EXPECT_TRUE(reader.Member("v", value));
        reader.Member("after", after);
        reader.EndObject();
        // The two branches separate an accepted read (stored, object reads on, no warning) from a
        // refused one (variable untouched, "after" missing, error at close).
        if (expected)
        {
            EXPECT_EQ(value, *expected);
            EXPECT_EQ(after, 7);
            EXPECT_FALSE(reader.HasError());
            EXPECT_TRUE(Warnings().empty());
        }
        else
        {
            EXPECT_EQ(value, sentinel);
            EXPECT_EQ(after, -1);
            EXPECT_TRUE(reader.HasError());
            // The warning names "int" whatever T is, because the member reported missing is
            // "after", which is always read as int.
            EXPECT_EQ(Warnings(), std::vector<std::string>{MissingMember("after", "int")});
        }
    }
}

namespace
{
    // Sentinels differ from every expected value except bool's false. For the "false" case that
    // means the value check alone cannot tell success, so the "after" and HasError checks decide
    // it.
    void CheckEveryKind(const KindCase& c)
    {
        CheckKind<bool>(c.Json, c.Bool, false, "bool");
        CheckKind<int>(c.Json, c.Int, 123, "int");
        CheckKind<unsigned>(c.Json, c.Uint, 123u, "unsigned");
        CheckKind<int64_t>(c.Json, c.Int64, 123, "int64");
        CheckKind<uint64_t>(c.Json, c.Uint64, 123u, "uint64");
        CheckKind<float>(c.Json, c.Float, 123.0f, "float");
        CheckKind<double>(c.Json, c.Double, 123.0, "double");
        CheckKind<std::string>(c.Json, c.String, std::string("keep"), "string");
    }
}

// Every literal is tried against all eight typed reads, so a case lists every kind's outcome,
// including refusals.
TEST_F(JsonReaderTest, EveryTypedReadAgainstEveryKind)
{
    for (const KindCase& c : KindCases)
        CheckEveryKind(c);
}

namespace
{
    // The smallest positive subnormals, used as expected results for texts just above half of
    // them.
    constexpr double DenormMin = std::numeric_limits<double>::denorm_min();
    constexpr float FloatDenormMin = std::numeric_limits<float>::denorm_min();

    // Number texts that a parse with full precision misread, and the edges of
    // every numeric type: each read gives the correctly rounded value of the
    // text or the reader's refusal of that kind.
    const std::vector<KindCase> NumberCases = {
        // Zeros with large and small exponents.
        {.Json = "0e45", .Float = 0.0f, .Double = 0.0},
        {.Json = "0e39", .Float = 0.0f, .Double = 0.0},
        {.Json = "0e308", .Float = 0.0f, .Double = 0.0},
        {.Json = "0.0e-400", .Float = 0.0f, .Double = 0.0},
        {.Json = "-0e45", .Float = -0.0f, .Double = -0.0},
        // Negative zero: an integer zero (a float or double 0), or a floating
        // zero with its sign.
        {.Json = "-0", .Int = 0, .Uint = 0u, .Int64 = 0, .Uint64 = 0u, .Float = 0.0f, .Double = 0.0},
        {.Json = "-0.0", .Float = -0.0f, .Double = -0.0},
        // Below the smallest subnormal: zero of the text's sign.
        {.Json = "72.2200410711839e-339", .Float = 0.0f, .Double = 0.0},
        {.Json = "1e-400", .Float = 0.0f, .Double = 0.0},
        {.Json = "-1e-400", .Float = -0.0f, .Double = -0.0},
        {.Json = "1e-99999999999", .Float = 0.0f, .Double = 0.0},
        {.Json = "2.4703282292062327e-324", .Float = 0.0f, .Double = 0.0},
        // Subnormals.
        {.Json = "2.4703282292062328e-324", .Float = 0.0f, .Double = DenormMin},
        {.Json = "4.9406564584124654e-324", .Float = 0.0f, .Double = DenormMin},
        {.Json = "1e-320", .Float = 0.0f, .Double = 1e-320},
        {.Json = "1e-45", .Float = FloatDenormMin, .Double = 1e-45},
        {.Json = "7.006492321624086e-46", .Float = FloatDenormMin, .Double = 7.006492321624086e-46},
        {.Json = "1e-46", .Float = 0.0f, .Double = 1e-46},
        // Just inside and beyond the float range.
        {.Json = "3.4028235677973366e38", .Float = FLT_MAX, .Double = 3.4028235677973366e38},
        {.Json = "3.4028235677973367e38", .Double = 3.4028235677973367e38},
        {.Json = "-3.4028235677973366e38", .Float = -FLT_MAX, .Double = -3.4028235677973366e38},
        // Just inside and beyond the double range.
        {.Json = "1.7976931348623158e308", .Double = DBL_MAX},
        {.Json = "-1.7976931348623158e308", .Double = -DBL_MAX},
        {.Json = "1.7976931348623159e308"},
        {.Json = "17.976931348623159e307"},
        // 17-digit values: the float is rounded from the text, not from the
        // double nearest to it (that double lies on a float midpoint).
        {.Json = "1.0000000596046448", .Float = 1.00000012f, .Double = 1.0000000596046448},
        {.Json = "0.10000000149011612", .Float = 0.1f, .Double = 0.10000000149011612},
        {.Json = "1.2345678901234567e-300", .Float = 0.0f, .Double = 1.2345678901234567e-300},
        // Integers keep their kinds, and float and double reads round them;
        // beyond 64 bits they are floating point.
        {.Json = "-2147483648", .Int = INT32_MIN, .Int64 = INT32_MIN, .Float = -2147483648.0f, .Double = -2147483648.0},
        {.Json = "-9223372036854775808",
         .Int64 = INT64_MIN,
         .Float = -9223372036854775808.0f,
         .Double = -9223372036854775808.0},
        {.Json = "-9223372036854775809", .Float = -9223372036854775809.0f, .Double = -9223372036854775809.0},
        {.Json = "18446744073709551615",
         .Uint64 = UINT64_MAX,
         .Float = 18446744073709551616.0f,
         .Double = 18446744073709551616.0},
        {.Json = "123456789012345678901234567890",
         .Float = 123456789012345678901234567890.0f,
         .Double = 123456789012345678901234567890.0},
    };
    // Reads {"v": json} into value; false when the reader ended in error
    // (the value was refused).
    template <typename T>
    bool ReadValue(const std::string& json, T& value)
    {
        // Wrapping the value in an object means a refusal surfaces through HasError once EndObject
        // runs.
        const std::string text = "{\"v\": " + json + "}";
        JsonReader reader(text.c_str());
        reader.StartObject();
        reader.Member("v", value);
        reader.EndObject();
        // The error appears only when the object closes, so it is checked after EndObject.
        return !reader.HasError();
    }
}

TEST_F(JsonReaderTest, NumberTextsReadCorrectlyRoundedIntoEveryNumericType)
{
    // CheckEveryKind compares with EXPECT_EQ, where -0.0 equals 0.0, so the signs of zeros are
    // checked separately below.
    for (const KindCase& c : NumberCases)
    {
        CheckEveryKind(c);
        // Zeros keep the sign of their text.
        float f = 1.0f;
        double d = 1.0;
        // Only zero expectations need the extra sign check. For "-0" the float expectation is
        // +0.0f, since an integer zero loses its sign, while "-0e45" expects -0.0f.
        if (c.Float && *c.Float == 0.0f && ReadValue(c.Json, f))
            EXPECT_EQ(std::signbit(f), std::signbit(*c.Float)) << c.Json;
        if (c.Double && *c.Double == 0.0 && ReadValue(c.Json, d))
            EXPECT_EQ(std::signbit(d), std::signbit(*c.Double)) << c.Json;
    }
}

// Numbers the parser cannot hold at all make the text unparsable, as before:
// an integer part beyond the double range, an exponent above 308.
TEST_F(JsonReaderTest, NumbersTooLargeToHoldRefuseTheText)
{
    // These texts are refused when the reader is built, before any member is read.
    for (const char* json : {"1e309", "0e400", "-1e400"})
    {
        SCOPED_TRACE(json);
        const std::string text = std::string("{\"v\": ") + json + "}";
        EXPECT_TRUE(JsonReader(text.c_str()).HasError());
    }
}

// A number is never a string, and a string that looks like a number is
// never a number.
TEST_F(JsonReaderTest, NumberTextsAndStringsStayApart)
{
    std::string text = "keep";
    // A number text is refused by the string read, and the string keeps its old contents.
    EXPECT_FALSE(ReadValue("1.5", text));
    EXPECT_EQ(text, "keep");
    double number = 0.0;
    // Likewise a quoted number is refused by the double read, which leaves 0.0 in place.
    EXPECT_FALSE(ReadValue("\"1.5\"", number));
    EXPECT_EQ(number, 0.0);
}

// Every float written in its shortest double form reads back as the same float.
TEST_F(JsonReaderTest, FloatsRoundTripThroughTheirShortestText)
{
    // 16777217.0f is already 16777216 as a float, so its shortest double text is "16777216", with
    // no point or exponent.
    for (float value : {0.1f, 1.0f / 3.0f, FLT_MAX, -FLT_MAX, FLT_MIN, FloatDenormMin, 16777217.0f, 3.14159274f})
    {
        char buffer[64];
        // The shortest double text of a float is often 17 digits (0.1f gives
        // "0.10000000149011612"), so the read must round that text straight to the same float.
        auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value));
        ASSERT_EQ(error, std::errc());
        std::string number(buffer, end);
        // A text without '.' or 'e' gets ".0" appended, making "16777216" into "16777216.0".
        if (number.find_first_of(".e") == std::string::npos)
            number += ".0";
        SCOPED_TRACE(number);
        float read = 0.0f;
        EXPECT_TRUE(ReadValue(number, read));
        // == is used instead of EXPECT_EQ's float equality so the comparison is exact.
        EXPECT_TRUE(read == value);
    }
}

TEST_F(JsonReaderTest, PathIsReadFromAString)
{
    JsonReader reader(R"({"p": "Scenes/Level 1/Layer.json", "q": 3})");
    std::filesystem::path p = "old", q = "old";
    reader.StartObject();
    // A string is taken as a path unchanged, spaces and separators included.
    EXPECT_TRUE(reader.Member("p", p));
    EXPECT_EQ(p, std::filesystem::path("Scenes/Level 1/Layer.json"));
    // The number 3 is refused as a path: Member still reports the member present, q keeps "old",
    // and the error shows at EndObject.
    EXPECT_TRUE(reader.Member("q", q));
    EXPECT_EQ(q, std::filesystem::path("old"));
    reader.EndObject();
    EXPECT_TRUE(reader.HasError());
}

TEST_F(JsonReaderTest, MissingMembersWarnWithTheTypeName)
{
    struct Case
    {
        const char* Member;
        std::string Type;
        // Returns true if the member was reported present or the variable was changed, so a
        // missing member must leave both false.
        bool (*Read)(JsonReader&, const char*);
    };
    const std::vector<Case> cases = {
        {"Name", "std::string", [](JsonReader& r, const char* m) { std::string v = "x"; return r.Member(m, v) || v != "x"; }},
        {"Speed", "float", [](JsonReader& r, const char* m) { float v = 2.0f; return r.Member(m, v) || v != 2.0f; }},
        {"Active", "bool", [](JsonReader& r, const char* m) { bool v = true; return r.Member(m, v) || !v; }},
        {"Rows", "int", [](JsonReader& r, const char* m) { int v = 4; return r.Member(m, v) || v != 4; }},
        {"Id", "unsigned int", [](JsonReader& r, const char* m) { unsigned v = 4; return r.Member(m, v) || v != 4; }},
        {"Big", TypeName<uint64_t>(), [](JsonReader& r, const char* m) { uint64_t v = 4; return r.Member(m, v) || v != 4; }},
        {"Position", "struct vek::Vector3<float>",
         [](JsonReader& r, const char* m) { vek::Vector3<float> v{1, 2, 3}; return r.Member(m, v) || !(v == vek::Vector3<float>{1, 2, 3}); }},
        {"VarType", "enum Vantor::PinType",
         [](JsonReader& r, const char* m) { PinType v = PinType::Float; return r.Member(m, v) || v != PinType::Float; }},
        {"Data", "struct Vantor::VariableData",
         [](JsonReader& r, const char* m) { VariableData v(3); return r.Member(m, v) || v.Type != PinType::Int; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Member);
        VantorTest::Log().Clear();
        JsonReader reader(R"({"Other": 1})");
        reader.StartObject();
        // The object only holds "Other", so every case's member is missing and must produce one
        // warning naming its type.
        EXPECT_FALSE(c.Read(reader, c.Member)) << "reported present or changed the variable";
        EXPECT_EQ(Warnings(), std::vector<std::string>{MissingMember(c.Member, c.Type)});
        // A missing member sets no error, so the next member still reads.
        reader.Member("Other");
        int other = 0;
        reader & other;
        reader.EndObject();
        EXPECT_EQ(other, 1);
        EXPECT_FALSE(reader.HasError()) << "a missing member must not stop the reading";
    }
}

TEST_F(JsonReaderTest, EmptyObjectDocument)
{
    JsonReader reader("{}");
    int value = 9;
    reader.StartObject();
    // Even an empty object gives a missing member its warning, and the variable keeps 9.
    EXPECT_FALSE(reader.Member("Count", value));
    reader.EndObject();
    EXPECT_EQ(value, 9);
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(Warnings(), std::vector<std::string>{MissingMember("Count", "int")});
}

TEST_F(JsonReaderTest, PlainMemberOfAnAbsentNameSelectsNothing)
{
    JsonReader reader(R"({"a": 1})");
    int a = 0;
    reader.StartObject();
    // Member without a variable selects nothing for an absent name. It neither warns nor sets the
    // error, as the empty warning list below confirms.
    reader.Member("nope");
    EXPECT_FALSE(reader.HasError());
    EXPECT_TRUE(reader.HasMember("a"));
    // Member returns the reader, so the selected member's value can be read at once with &.
    reader.Member("a") & a;
    reader.EndObject();
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(reader.HasError());
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(JsonReaderTest, FirstOfDuplicateMembersIsUsed)
{
    JsonReader reader(R"({"a": 1, "a": 2})");
    int a = 0;
    reader.StartObject();
    // Only the first "a" is seen; its value 1 wins over 2.
    reader.Member("a", a);
    reader.EndObject();
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(reader.HasError());
}

TEST_F(JsonReaderTest, UnparsableTextsFailFromTheStart)
{
    // Comments, trailing commas, NaN, Infinity, single quotes, leading zeros, text after the
    // value, an exponent beyond double range and an empty text are all refused.
    const std::vector<const char*> texts = {
        "", "   ", "{", "{\"a\": 1,}", "[1, 2,]", "{\"a\": NaN}", "{\"a\": Infinity}", "// c\n{}", "{'a': 1}",
        "{\"a\": 1} x", "{\"a\": 1e400}", "{\"a\": 01}",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        VantorTest::Log().Clear();
        // The reader is built even from a refused text; it starts in error, and the walk below may
        // still be made without harm.
        JsonReader reader(text);
        EXPECT_TRUE(reader.HasError());
        int a = 5;
        reader.StartObject();
        EXPECT_FALSE(reader.HasMember("a"));
        // A reader already in error still logs the missing-member warning for a read with a
        // variable.
        EXPECT_FALSE(reader.Member("a", a));
        reader.EndObject();
        EXPECT_EQ(a, 5);
        EXPECT_EQ(Warnings(), std::vector<std::string>{MissingMember("a", "int")});
    }
}

TEST_F(JsonReaderTest, DeepNestingDoesNotExhaustTheStack)
{
    const size_t depth = 1000000;
    // A million nested arrays must parse without deep recursion.
    const std::string nested = std::string(depth, '[') + std::string(depth, ']');
    JsonReader valid(nested.c_str());
    EXPECT_FALSE(valid.HasError());
    size_t size = 0;
    // StartArray reports the element count of the outermost array: one, the next array down.
    valid.StartArray(&size);
    EXPECT_EQ(size, 1u);

    // An object holding a million unclosed brackets is refused.
    const std::string open = "{\"a\": " + std::string(depth, '[');
    EXPECT_TRUE(JsonReader(open.c_str()).HasError());
}

// Around the nesting where parsing changes method: the text's strings, short
// and long, with escapes and without, its number texts and its duplicate-free
// members read alike at every depth, and a nesting that does not close fails
// at every depth.
TEST_F(JsonReaderTest, NestingOfEveryDepthReadsAlike)
{
    struct Head
    {
        const char* Text;
        const char* S;
        const char* Long;
    };
    // One head has escapes in its strings and one has none, so both string paths are checked at
    // every depth.
    const Head heads[] = {
        {"{\"s\": \"a\\nb\", \"long\": \"tab\\there and a long tail\", \"x\": 0.1000000000001, ", "a\nb",
         "tab\there and a long tail"},
        {"{\"s\": \"a b\", \"long\": \"plain, and a long tail\", \"x\": 0.1000000000001, ", "a b",
         "plain, and a long tail"},
    };
    for (const Head& given : heads)
    for (size_t depth : {1u, 1022u, 1023u, 1024u, 1025u, 1026u, 5000u})
    {
        SCOPED_TRACE(std::string(given.S) + " at depth " + std::to_string(depth));
        const std::string head = given.Text;
        const std::string text = head + "\"n\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
        JsonReader reader(text.c_str());
        EXPECT_FALSE(reader.HasError());
        std::string s;
        std::string tail;
        double x = 0.0;
        reader.StartObject();
        reader.Member("s", s);
        reader.Member("long", tail);
        reader.Member("x", x);
        reader.Member("n");
        size_t size = 0;
        reader.StartArray(&size);
        // At depth 1 the array is "[]" with no elements; from depth 2 on the outer array holds one
        // array.
        EXPECT_EQ(size, depth > 1 ? 1u : 0u);
        EXPECT_EQ(s, given.S);
        EXPECT_EQ(tail, given.Long);
        EXPECT_EQ(x, 0.1000000000001);

        // One closing bracket short, so the text must be refused at every depth.
        const std::string open = head + "\"n\": " + std::string(depth, '[') + std::string(depth - 1, ']') + "}";
        EXPECT_TRUE(JsonReader(open.c_str()).HasError());
    }
}

// Which of the given names the open object has: names of one length, names
// longer than most, names the object lacks, and no object open.
TEST_F(JsonReaderTest, MemberMaskMarksTheNamesTheObjectHas)
{
    // 40-character names are longer than most keys, and two of one length that differ only in
    // their character test the long-name comparison.
    const std::string longName(40, 'q');
    const std::string longOther(40, 'r');
    const std::string text = "{\"Meta\": 1, \"Name\": 2, \"" + longName + "\": 3, \"Sprite\": {\"Node\": 4}}";
    const std::string_view names[] = {"Name", "Node", "Meta", longOther, longName, "Sprites", "Sprite"};
    JsonReader reader(text.c_str());
    // No object is open yet, so no name can match and the mask is 0.
    EXPECT_EQ(reader.MemberMask(names, std::size(names)), 0u) << "no object open yet";
    reader.StartObject();
    // Bits follow the name positions: Name (bit 0), Meta (bit 2), the long name (bit 4) and Sprite
    // (bit 6) are present, giving 0b1010101. Node lives only in the inner object, and Sprites is
    // one character too long.
    EXPECT_EQ(reader.MemberMask(names, std::size(names)), 0b1010101u);
    reader.Member("Sprite").StartObject();
    // Inside "Sprite" only "Node", at position 1, is present, giving 0b10.
    EXPECT_EQ(reader.MemberMask(names, std::size(names)), 0b10u) << "the inner object";
    // A count of 1 asks only about "Name", which the inner object lacks.
    EXPECT_EQ(reader.MemberMask(names, 1), 0u) << "only the first name asked about";
}

TEST_F(JsonReaderTest, AcceptedWhitespace)
{
    // Tabs, carriage returns and line feeds are accepted before, inside and after the value.
    JsonReader reader("\t\r\n {\"a\":\r\n\t1 }\n");
    int a = 0;
    reader.StartObject();
    reader.Member("a", a);
    reader.EndObject();
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(a, 1);
}

TEST_F(JsonReaderTest, WrongKindPoisonsTheRestOfTheObjectAndTheDocument)
{
    // A string where a float is expected: the field keeps its value, every later
    // member of the object warns once, and after the object nothing more is read.
    JsonReader reader(R"({
        "Transform": {"Speed": "fast", "Scale": 2.0, "Rotation": 1.0},
        "Next": {"Count": 4}
    })");
    float speed = 1.0f, scale = 1.0f, rotation = 1.0f;
    int count = 0;
    reader.StartObject();
    ASSERT_TRUE(reader.HasMember("Transform"));
    reader.Member("Transform");
    reader.StartObject();
    // "Speed" exists, so Member reports true although its string value is refused and speed keeps
    // 1.0f.
    EXPECT_TRUE(reader.Member("Speed", speed));
    // After the refusal, later members of the same object read as missing and warn.
    EXPECT_FALSE(reader.Member("Scale", scale));
    EXPECT_FALSE(reader.Member("Rotation", rotation));
    // The error is not raised yet; it appears when the object closes.
    EXPECT_FALSE(reader.HasError());
    reader.EndObject();
    EXPECT_TRUE(reader.HasError());
    reader.Member("Next");
    reader.StartObject();
    // After the error, "Count" in a later object also reads as missing and warns, so the log ends
    // with three warnings.
    EXPECT_FALSE(reader.Member("Count", count));
    reader.EndObject();
    reader.EndObject();

    EXPECT_EQ(speed, 1.0f);
    EXPECT_EQ(scale, 1.0f);
    EXPECT_EQ(rotation, 1.0f);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{MissingMember("Scale", "float"), MissingMember("Rotation", "float"),
                                                     MissingMember("Count", "int")}));
}

TEST_F(JsonReaderTest, StructureThatDoesNotMatchSetsTheError)
{
    struct Case
    {
        const char* Name;
        const char* Json;
        void (*Walk)(JsonReader&);
    };
    const std::vector<Case> cases = {
        {"object opened as array", R"({"a": {"x": 1}})", [](JsonReader& r) { r.Member("a").StartArray(); }},
        {"array opened as object", R"({"a": [1]})", [](JsonReader& r) { r.Member("a").StartObject(); }},
        {"scalar opened as object", R"({"a": 1})", [](JsonReader& r) { r.Member("a").StartObject(); }},
        {"object opened twice", R"({"a": {}})", [](JsonReader& r) { r.Member("a").StartObject().StartObject(); }},
        {"array closed with elements left", R"({"a": [1, 2]})",
         [](JsonReader& r) { int x; r.Member("a").StartArray() & x; r.EndArray(); }},
        {"array closed as object", R"({"a": []})", [](JsonReader& r) { r.Member("a").StartArray().EndObject(); }},
        {"object closed as array", R"({"a": {}})", [](JsonReader& r) { r.Member("a").StartObject().EndArray(); }},
        {"unopened object closed", R"({"a": {}})", [](JsonReader& r) { r.Member("a").EndObject(); }},
        {"member of an array", R"({"a": [1]})", [](JsonReader& r) { r.Member("a").StartArray().Member("x"); }},
        {"member of an unopened object", R"({"a": {"x": 1}})", [](JsonReader& r) { r.Member("a").Member("x"); }},
        {"object closed with a member left current", R"({"a": {"x": "s"}})",
         [](JsonReader& r) { int x; r.Member("a").StartObject().Member("x") & x; r.EndObject(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        VantorTest::Log().Clear();
        JsonReader reader(c.Json);
        reader.StartObject();
        c.Walk(reader);
        // Each mismatch sets the error at once, before the outer EndObject.
        EXPECT_TRUE(reader.HasError());
        // Once in error, every call does nothing and every member reads as missing.
        int b = 3;
        EXPECT_FALSE(reader.HasMember("b"));
        EXPECT_FALSE(reader.Member("b", b));
        reader.EndObject();
        EXPECT_TRUE(reader.HasError());
        EXPECT_EQ(b, 3);
    }
}

TEST_F(JsonReaderTest, ArraysAreWalkedElementByElement)
{
    JsonReader reader(R"({"a": [1, [2, 3], {"x": 4}, []], "b": 5})");
    size_t size = 99, inner = 99, empty = 99;
    int one = 0, two = 0, three = 0, x = 0, b = 0;
    reader.StartObject();
    // StartArray takes an optional place for the element count and returns the reader, so reads
    // can follow in one expression.
    reader.Member("a").StartArray(&size);
    reader & one;
    // A nested array is opened as the next element, its count reported, and its two elements read
    // in order.
    reader.StartArray(&inner) & two & three;
    reader.EndArray();
    reader.StartObject().Member("x", x);
    reader.EndObject();
    // An empty array must still be opened and closed to move past it.
    reader.StartArray(&empty).EndArray();
    reader.EndArray();
    reader.Member("b", b);
    reader.EndObject();
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(inner, 2u);
    EXPECT_EQ(empty, 0u);
    EXPECT_EQ((std::vector<int>{one, two, three, x, b}), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(JsonReaderTest, ScalarRoot)
{
    JsonReader reader("42");
    int value = 0;
    // A scalar root is read directly with &, without opening any container.
    reader & value;
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(reader.HasError());
}

// Float vectors against arrays of every length: a short array keeps the
// remaining components, a long one puts the reader in error, integer literals
// read as their values and anything but a number stops the reader.
TEST_F(JsonReaderTest, VectorMembers)
{
    struct Case
    {
        const char* Json;
        // A shorter vector is compared only on its own components.
        vek::Vector4<float> Expected; // components not in the vector are ignored
        bool Error;
    };
    const vek::Vector4<float> start{9, 9, 9, 9};
    const std::vector<Case> cases3 = {
        {"[1.0, 2.0, 3.0]", {1, 2, 3, 0}, false},
        {"[1.0, 0.1000000000001, -3e0]", {1, 0.1f, -3, 0}, false},
        {"[1.0, 2.0]", {1, 2, 9, 0}, false},
        {"[1.5]", {1.5, 9, 9, 0}, false},
        {"[]", {9, 9, 9, 0}, false},
        {"[1.0, 2.0, 3.0, 4.0]", {1, 2, 3, 0}, true},
        {"[1, 2.0, 3.0]", {1, 2, 3, 0}, false},
        {"[-1, 0, 16777217]", {-1, 0, 16777216, 0}, false},
        {"[true, 2.0, 3.0]", {9, 9, 9, 0}, true},
        {"[1.0, \"y\", 3.0]", {1, 9, 9, 0}, true},
        {"1.0", {9, 9, 9, 0}, true},
        {"{\"x\": 1.0}", {9, 9, 9, 0}, true},
    };
    for (const Case& c : cases3)
    {
        SCOPED_TRACE(c.Json);
        const std::string text = std::string("{\"Position\": ") + c.Json + ", \"After\": 1.0}";
        JsonReader reader(text.c_str());
        vek::Vector3<float> v{start.x, start.y, start.z};
        float after = 0.0f;
        reader.StartObject();
        EXPECT_TRUE(reader.Member("Position", v));
        reader.Member("After", after);
        reader.EndObject();
        EXPECT_EQ(v, (vek::Vector3<float>{c.Expected.x, c.Expected.y, c.Expected.z}));
        EXPECT_EQ(reader.HasError(), c.Error);
        // In error cases the object's later member "After" is not read, so after stays 0.
        EXPECT_EQ(after, c.Error ? 0.0f : 1.0f);
    }

    // Members are read out of their written order below; each is still found by name.
    JsonReader reader(R"({"A": [1.0, 2.0], "B": [1.0, 2.0, 3.0], "C": [1.0, 2.0, 3.0, 4.0], "D": [5.0, 6.0, 7.0]})");
    vek::Vector2<float> a;
    vek::Vector2<float> b;
    vek::Vector4<float> c;
    vek::Vector4<float> d = start;
    reader.StartObject();
    reader.Member("A", a);
    // A 3-element array fills x, y and z of a Vector4; w keeps start's 9.
    reader.Member("D", d);
    reader.Member("C", c);
    // B's 3 elements into a Vector2 leave one element unread, which puts the reader in error.
    reader.Member("B", b);
    reader.EndObject();
    EXPECT_EQ(a, (vek::Vector2<float>{1, 2}));
    EXPECT_EQ(c, (vek::Vector4<float>{1, 2, 3, 4}));
    EXPECT_EQ(d, (vek::Vector4<float>{5, 6, 7, 9}));
    EXPECT_EQ(b, (vek::Vector2<float>{1, 2}));
    EXPECT_TRUE(reader.HasError()) << "a 3-element array read into a 2-component vector leaves an element";
}

namespace
{
    struct Entry
    {
        std::string Name;
        // "unset" is the default for a new Entry's Path.
        std::string Path = "unset";
        bool operator==(const Entry&) const = default;
    };

    // Reads an Entry as an object of "Name" and "Path". It returns the reader that EndObject
    // returns, so reads can be chained.
    JsonReader& operator&(JsonReader& reader, Entry& entry)
    {
        reader.StartObject();
        reader.Member("Name", entry.Name);
        reader.Member("Path", entry.Path);
        return reader.EndObject();
    }
}

TEST_F(JsonReaderTest, VectorOfStrings)
{
    struct Case
    {
        const char* Json;
        std::vector<std::string> Expected;
        bool Error;
        std::vector<std::string> Warnings;
    };
    // Five old strings, so it is visible how many elements a read leaves, overwrites or removes.
    const std::vector<std::string> start = {"old1", "old2", "old3", "old4", "old5"};
    const std::vector<Case> cases = {
        {R"({"Textures": ["a.png", "b.png"]})", {"a.png", "b.png"}, false, {}},
        {R"({"Textures": []})", {}, false, {}},
        {R"({"Textures": 5})", {}, true, {}},
        {R"({"Textures": {"a": "b"}})", {}, true, {}},
        {R"({"Other": []})", start, false, {"JsonReader::Vector - Unable to find identifier Textures"}},
        // A wrong element stays current: the rest keep their old contents.
        {R"({"Textures": ["a.png", 7, "c.png"]})", {"a.png", "old2", "old3"}, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Json);
        VantorTest::Log().Clear();
        JsonReader reader(c.Json);
        std::vector<std::string> values = start;
        reader.StartObject();
        reader.Vector("Textures", values);
        reader.EndObject();
        EXPECT_EQ(values, c.Expected);
        EXPECT_EQ(reader.HasError(), c.Error);
        EXPECT_EQ(Warnings(), c.Warnings);
    }
}

TEST_F(JsonReaderTest, VectorOfRecordsAndOfVectors)
{
    JsonReader reader(R"({
        "Projects": [{"Name": "A", "Path": "a/A.json"}, {"Name": "B"}],
        "Vertices": [[0.0, 1.0, 2.0], [3.0, 4.0]],
        "Tail": true
    })");
    // Three old entries so that shrinking to the array's two elements is visible.
    std::vector<Entry> projects = {{"x", "y"}, {"p", "q"}, {"r", "s"}};
    std::vector<vek::Vector3<float>> vertices;
    bool tail = false;
    reader.StartObject();
    reader.Vector("Projects", projects);
    reader.Vector("Vertices", vertices);
    reader.Member("Tail", tail);
    reader.EndObject();
    EXPECT_FALSE(reader.HasError());
    // Elements that remain are overwritten member by member.
    EXPECT_EQ(projects, (std::vector<Entry>{{"A", "a/A.json"}, {"B", "q"}}));
    // The second vertex has two elements, so its z is 0 from the new, default-made element.
    EXPECT_EQ(vertices, (std::vector<vek::Vector3<float>>{{0, 1, 2}, {3, 4, 0}}));
    EXPECT_TRUE(tail);
    // The only warning is the missing Path of the second project.
    EXPECT_EQ(Warnings(), std::vector<std::string>{MissingMember("Path", TypeName<std::string>())});
}

// ---------------------------------------------------------------- VariableData

namespace
{
    struct VarCase
    {
        const char* Json;
        PinType Type;
        VariableData::ValueType Value;
        // True when the reader must log the invalid-PinType warning for this case.
        bool InvalidWarning;
    };
}

TEST_F(JsonReaderTest, VariableDataForms)
{
    const std::vector<VarCase> cases = {
        {R"({"VarType": 1, "VarData": true})", PinType::Bool, true, false},
        {R"({"VarType": 2, "VarData": 300})", PinType::Byte, uint8_t{44}, false},
        {R"({"VarType": 2, "VarData": 255})", PinType::Byte, uint8_t{255}, false},
        {R"({"VarType": 3, "VarData": -7})", PinType::Int, int32_t{-7}, false},
        {R"({"VarType": 4, "VarData": 1099511627776})", PinType::Int64, int64_t{1099511627776}, false},
        {R"({"VarType": 5, "VarData": 1.5})", PinType::Float, 1.5f, false},
        {R"({"VarType": 6, "VarData": "hello"})", PinType::String, std::string("hello"), false},
        {R"({"VarType": 7, "VarData": [1.5, 2.5]})", PinType::vec2, vek::Vector2<float>{1.5f, 2.5f}, false},
        {R"({"VarType": 8, "VarData": [1.0, 2.0, 3.0]})", PinType::vec3, vek::Vector3<float>{1, 2, 3}, false},
        {R"({"VarType": 9, "VarData": [1.0, 2.0, 3.0, 4.0]})", PinType::vec4, vek::Vector4<float>{1, 2, 3, 4}, false},
        // "VarData" absent: the zero value of the type, vectors included.
        {R"({"VarType": 5})", PinType::Float, 0.0f, false},
        {R"({"VarType": 8})", PinType::vec3, vek::Vector3<float>{}, false},
        {R"({"VarType": 6})", PinType::String, std::string(), false},
        // Types the reader does not hold: warning, the value stays as it was.
        {R"({"VarType": 11, "VarData": 3})", PinType::Entity, true, true},
        {R"({"VarType": 0, "VarData": 3})", PinType::Flow, true, true},
        {R"({"VarType": 10, "VarData": [1.0]})", PinType::END, true, true},
        {R"({"VarType": 12, "VarData": {"a": 1}})", PinType::Vector, true, true},
        {R"({"VarType": 13, "VarData": "x"})", static_cast<PinType>(13), true, true},
        {R"({"VarType": -1, "VarData": 1.0})", static_cast<PinType>(-1), true, true},
    };
    for (const VarCase& c : cases)
    {
        SCOPED_TRACE(c.Json);
        VantorTest::Log().Clear();
        // Inside an array of globals, followed by an element that must still load.
        const std::string text = std::string(R"({"GlobalVariables": [{"Name": "a", "Data": )") + c.Json +
                                 R"(}, {"Name": "b", "Data": {"VarType": 3, "VarData": 17}}]})";
        JsonReader reader(text.c_str());
        reader.StartObject();
        reader.Member("GlobalVariables").StartArray();
        std::vector<std::pair<std::string, VariableData>> loaded;
        for (int i = 0; i < 2; ++i)
        {
            std::string name;
            // Made from true, so a value left unchanged shows as true.
            VariableData data(true);
            reader.StartObject();
            reader.Member("Name", name);
            reader.Member("Data", data);
            reader.EndObject();
            loaded.emplace_back(name, data);
        }
        reader.EndArray();
        reader.EndObject();

        // Neither an invalid PinType nor a missing "VarData" sets the error.
        EXPECT_FALSE(reader.HasError());
        ASSERT_EQ(loaded.size(), 2u);
        EXPECT_EQ(loaded[0].second.Type, c.Type);
        EXPECT_TRUE(loaded[0].second.Value == c.Value);
        EXPECT_EQ(loaded[1].first, "b");
        EXPECT_EQ(loaded[1].second.Type, PinType::Int);
        EXPECT_TRUE(loaded[1].second.Value == VariableData::ValueType(int32_t{17}));
        EXPECT_EQ(Warnings(), c.InvalidWarning ? std::vector<std::string>{"VariableData operator& - Invalid PinType"}
                                               : std::vector<std::string>{});
    }
}

TEST_F(JsonReaderTest, VariableDataWithoutVarTypeKeepsItsType)
{
    JsonReader reader(R"({"Data": {"VarData": false}})");
    VariableData data(true);
    reader.StartObject();
    reader.Member("Data", data);
    // The type stays Bool from construction, VarData false is read as a Bool, and a
    // missing-VarType warning is logged.
    reader.EndObject();
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(data.Type, PinType::Bool);
    EXPECT_TRUE(data.Value == VariableData::ValueType(false));
    EXPECT_EQ(Warnings(), std::vector<std::string>{MissingMember("VarType", "enum Vantor::PinType")});
}

TEST_F(JsonReaderTest, VariableDataOfTheWrongKindStopsTheDocument)
{
    // A float variable holding a string is a value of the wrong kind.
    JsonReader reader(R"({"A": {"VarType": 5, "VarData": "5"}, "B": 1})");
    VariableData data;
    int b = 0;
    reader.StartObject();
    // The type becomes Float and its value 0.0f, then the string "5" is refused. HasError is
    // already true below, before the outer object closes.
    reader.Member("A", data);
    reader.Member("B", b);
    EXPECT_TRUE(reader.HasError());
    EXPECT_EQ(data.Type, PinType::Float);
    EXPECT_TRUE(data.Value == VariableData::ValueType(0.0f));
    // "B" is not read after the error, so b stays 0.
    EXPECT_EQ(b, 0);
}

TEST(VariableDataTest, ConstructionSetsTheMatchingType)
{
    // A default VariableData is Bool false.
    EXPECT_EQ(VariableData().Type, PinType::Bool);
    EXPECT_TRUE(VariableData().Value == VariableData::ValueType(false));
    EXPECT_EQ(VariableData(uint8_t{3}).Type, PinType::Byte);
    EXPECT_EQ(VariableData(int32_t{3}).Type, PinType::Int);
    EXPECT_EQ(VariableData(int64_t{3}).Type, PinType::Int64);
    EXPECT_EQ(VariableData(3.0f).Type, PinType::Float);
    // A string literal makes a String, not a Bool.
    EXPECT_EQ(VariableData("text").Type, PinType::String);
    EXPECT_TRUE(VariableData("text").Value == VariableData::ValueType(std::string("text")));
    EXPECT_EQ(VariableData(vek::Vector2<float>{}).Type, PinType::vec2);
    EXPECT_EQ(VariableData(vek::Vector3<float>{}).Type, PinType::vec3);
    EXPECT_EQ(VariableData(vek::Vector4<float>{}).Type, PinType::vec4);
    VariableData original(std::string("abc"));
    VariableData copy(original);
    VariableData moved(std::move(original));
    EXPECT_EQ(copy.Type, PinType::String);
    // A copy and a move of one String variable hold equal values.
    EXPECT_TRUE(copy.Value == moved.Value);
}

// Copying walks members by position (duplicates included) and writes every
// value as it stood: numbers by their text or exact value, strings with
// their escapes and NUL characters, and nesting far deeper than any stack
// frame budget.
TEST_F(JsonReaderTest, MembersByPositionAndWholeCopies)
{
    struct CopyCase
    {
        const char* Name;
        std::string Json;
        // All spaces and line feeds are removed, so these texts must keep none inside their
        // strings.
        std::string Copied; // the copy's text with the pretty writer's blanks removed
    };
    // Deeper than the recursive parse takes: the reader parses it iteratively.
    const std::string deep = std::string(2000, '[') + std::string(2000, ']');
    const CopyCase cases[] = {
        {"numbers", R"([0e45, 72.2200410711839e-339, 1.50, -7, 18446744073709551615, 1e308, 1.0])",
         "[0e45,72.2200410711839e-339,1.5,-7,18446744073709551615,1e308,1.0]"},
        {"strings", R"(["a\"b", "t\u0000u", "\u00e9"])", "[\"a\\\"b\",\"t\\u0000u\",\"\u00e9\"]"},
        {"kinds", R"({"a": null, "b": true, "c": {}, "d": [], "a": false})",
         R"({"a":null,"b":true,"c":{},"d":[],"a":false})"},
        {"deep", deep, deep},
    };
    for (const CopyCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        JsonReader reader(c.Json.c_str());
        JsonWriter writer;
        reader.Copy(writer);
        EXPECT_FALSE(reader.HasError());
        std::string copied = writer.GetString();
        std::erase_if(copied, [](char ch) { return ch == ' ' || ch == '\n'; });
        // Sizes are compared first so a mismatch on the 4000-character deep case reports clearly,
        // then the texts, with only the first 200 characters shown.
        EXPECT_EQ(copied.size(), c.Copied.size());
        EXPECT_TRUE(copied == c.Copied) << copied.substr(0, 200);
    }

    // Two members of one name: by position each is its own.
    JsonReader reader(R"({"x": 1, "y": [2.5], "x": 3})");
    reader.StartObject();
    // MemberCount counts both "x" members, giving 3.
    ASSERT_EQ(reader.MemberCount(), 3u);
    std::vector<std::string> names;
    int first = 0, last = 0;
    std::string name;
    // MemberAt selects a member by its position, writes its key to name, and returns the reader
    // for the value read.
    reader.MemberAt(0, name) & first;
    names.push_back(name);
    // Position 2 is the second "x", reached only by position, since Member by name finds the
    // first.
    reader.MemberAt(2, name) & last;
    names.push_back(name);
    JsonWriter skipped;
    // Copying the selected member's value into a writer moves past it without reading it into a
    // variable.
    reader.MemberAt(1, name).Copy(skipped);
    names.push_back(name);
    // A position past the last selects nothing and sets no error.
    reader.MemberAt(3, name); // past the last: nothing selected
    reader.EndObject();
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(names, (std::vector<std::string>{"x", "x", "y"}));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
    // After the object is closed no object is open, so the count is 0.
    EXPECT_EQ(reader.MemberCount(), 0u);
}
