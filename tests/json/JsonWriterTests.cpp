/*
 * Checks that JsonWriter produces one exact pretty-printed text, and that JsonReader reads
 * everything the writer produces back unchanged, down to the last bit of every float and double.
 * Objects and arrays are indented four spaces per level, each member is written as "Key": value,
 * and empty containers stay on one line as {} and []. Numbers go through Double as doubles, and
 * NaN and both infinities are written as 0.0. The GetJsonTest fixture covers
 * JsonSerializer::GetJson: a readable file comes back byte for byte, and an unreadable path gives
 * empty text plus, in most cases, one warning in the shared test log.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonSerializer.h"
#include "Vantor/Serializer/Public/JsonWriter.h"
#include "support/TestSupport.h"

using namespace Vantor;
namespace fs = std::filesystem;

// The whole output is compared as one string, so any change to indentation, separators, escaping
// or number formatting fails this test.
TEST(JsonWriterTest, PrettyOutputByteForByte)
{
    JsonWriter w;
    w.StartObject();
    w.Key("Metadata");
    w.StartObject();
    w.Key("Type");
    w.String("Layer");
    w.Key("Index");
    w.Int(-3);
    w.EndObject();
    w.Key("Floats");
    w.StartArray();
    // Each float is widened to double before it is written, so its exact binary value shows: 0.1f
    // prints as 0.10000000149011612 rather than 0.1, and 1.0f keeps a trailing ".0" so it still
    // reads as a floating-point number.
    for (float f : {1.0f, 0.0f, 0.1f, -2.5f, 1e-7f, FLT_MAX, 100.0f, -0.0f, 0.001f})
        w.Double(f);
    // Very large and very small magnitudes switch to exponent form: 1e21 prints as "1e21" with no
    // ".0", and 1e-7f prints as 1.0000000116860974e-7.
    w.Double(1e21);
    w.Double(0.1);
    w.EndArray();
    w.Key("Count");
    // 4294967295 is the largest 32-bit unsigned value, and Uint64 is tested at UINT64_MAX.
    w.Uint(4294967295u);
    w.Key("Big");
    w.Uint64(UINT64_MAX);
    w.Key("Flag");
    w.Bool(false);
    w.Key("Text");
    w.String("a \"q\"\\ /\n\t\x01\xC3\xA9");
    w.Key("Empty Object");
    w.StartObject();
    w.EndObject();
    w.Key("Empty Array");
    w.StartArray();
    w.EndArray();
    w.Key("Position");
    // WriteVector3 and WriteVector4 write plain arrays of their components, one element per line
    // like any other array.
    WriteVector3(w, {1.0f, 2.5f, -0.5f});
    w.Key("Colour");
    WriteVector4(w, {0.1f, 0.0f, 1.0f, 0.5f});
    w.Key("Frames");
    w.StartArray();
    w.StartObject();
    w.Key("FrameDuration");
    w.Double(100.0f);
    w.EndObject();
    w.EndArray();
    // StartNodeObject opens a member named "Node", as the expected text shows, so no Key call
    // comes before it.
    w.StartNodeObject();
    w.Key("ID");
    w.Uint(7);
    w.EndObject();
    w.EndObject();

    const std::string expected = "{\n"
                                 "    \"Metadata\": {\n"
                                 "        \"Type\": \"Layer\",\n"
                                 "        \"Index\": -3\n"
                                 "    },\n"
                                 "    \"Floats\": [\n"
                                 "        1.0,\n"
                                 "        0.0,\n"
                                 "        0.10000000149011612,\n"
                                 "        -2.5,\n"
                                 "        1.0000000116860974e-7,\n"
                                 "        3.4028234663852887e38,\n"
                                 "        100.0,\n"
                                 "        -0.0,\n"
                                 "        0.0010000000474974514,\n"
                                 "        1e21,\n"
                                 "        0.1\n"
                                 "    ],\n"
                                 "    \"Count\": 4294967295,\n"
                                 "    \"Big\": 18446744073709551615,\n"
                                 "    \"Flag\": false,\n"
                                 "    \"Text\": \"a \\\"q\\\"\\\\ /\\n\\t\\u0001\xC3\xA9\",\n"
                                 "    \"Empty Object\": {},\n"
                                 "    \"Empty Array\": [],\n"
                                 "    \"Position\": [\n"
                                 "        1.0,\n"
                                 "        2.5,\n"
                                 "        -0.5\n"
                                 "    ],\n"
                                 "    \"Colour\": [\n"
                                 "        0.10000000149011612,\n"
                                 "        0.0,\n"
                                 "        1.0,\n"
                                 "        0.5\n"
                                 "    ],\n"
                                 "    \"Frames\": [\n"
                                 "        {\n"
                                 "            \"FrameDuration\": 100.0\n"
                                 "        }\n"
                                 "    ],\n"
                                 "    \"Node\": {\n"
                                 "        \"ID\": 7\n"
                                 "    }\n"
                                 "}";
    EXPECT_EQ(std::string(w.GetString()), expected);
}

TEST(JsonWriterTest, EmptyWriterAndNonFiniteNumbers)
{
    JsonWriter empty;
    // A writer that was never given a value produces the empty string, not "null" or "{}".
    EXPECT_EQ(std::string(empty.GetString()), "");

    // JSON has no NaN or infinity; the document must stay readable.
    JsonWriter w;
    w.StartArray();
    // NaN and both infinities have no JSON form and are all written as 0.0. The check below
    // confirms that the reader parses the result.
    w.Double(std::numeric_limits<double>::quiet_NaN());
    w.Double(std::numeric_limits<float>::infinity());
    w.Double(-std::numeric_limits<double>::infinity());
    w.EndArray();
    EXPECT_EQ(std::string(w.GetString()), "[\n    0.0,\n    0.0,\n    0.0\n]");
    EXPECT_FALSE(JsonReader(w.GetString()).HasError());
}

TEST(JsonWriterTest, FloatsAndDoublesReadBackUnchanged)
{
    // The list mixes fractions with no exact binary form, the largest and smallest normal floats,
    // the smallest subnormal, 16777217.0f (which rounds to 16777216 as a float) and the float just
    // above 1.0. Printing any of these with too few digits would change its value.
    const std::vector<float> floats = {
        0.1f, 1.0f / 3.0f, -2.0f / 7.0f, 16777217.0f, 123456.789f, FLT_MAX, -FLT_MAX, FLT_MIN,
        std::numeric_limits<float>::denorm_min(), 1e-45f, 3.4e38f, -3.4e38f, 0.0f, 1.0f, 1e10f, 6.02214076e23f,
        std::nextafter(1.0f, 2.0f)};
    const std::vector<double> doubles = {0.1, 1.0 / 3.0, DBL_MAX, -DBL_MAX, DBL_MIN,
                                         std::numeric_limits<double>::denorm_min(), 1e300, 1.0, 0.0,
                                         std::nextafter(1.0, 2.0)};

    JsonWriter w;
    w.StartObject();
    w.Key("F");
    w.StartArray();
    for (float f : floats)
        w.Double(f);
    w.EndArray();
    w.Key("D");
    w.StartArray();
    for (double d : doubles)
        w.Double(d);
    w.EndArray();
    w.EndObject();

    JsonReader reader(w.GetString());
    ASSERT_FALSE(reader.HasError());
    // Filling with -1 makes any element the reader fails to overwrite show up as a mismatch.
    std::vector<float> readFloats(floats.size(), -1.0f);
    std::vector<double> readDoubles(doubles.size(), -1.0);
    reader.StartObject();
    reader.Member("F").StartArray();
    for (float& f : readFloats)
        reader & f;
    reader.EndArray();
    reader.Member("D").StartArray();
    for (double& d : readDoubles)
        reader & d;
    reader.EndArray();
    reader.EndObject();
    EXPECT_FALSE(reader.HasError());
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(readFloats[i], floats[i]) << "float #" << i;
    for (size_t i = 0; i < doubles.size(); ++i)
        EXPECT_EQ(readDoubles[i], doubles[i]) << "double #" << i;
}

TEST(JsonWriterTest, EveryValueSurvivesARoundTrip)
{
    // The text holds every character the writer escapes, plus control byte 0x1f and the three-byte
    // UTF-8 euro sign, so escaping and unescaping must undo each other exactly.
    const std::string text = std::string("tab\t quote\" back\\ slash/ nl\n ctl\x1f utf8 \xE2\x82\xAC end");
    const vek::Vector3<float> position{0.1f, -1e-3f, 1e30f};
    const vek::Vector4<float> colour{0.2f, 0.4f, 0.6f, 0.8f};

    JsonWriter w;
    w.StartObject();
    w.Key("Metadata");
    w.StartObject();
    w.Key("Type");
    w.String("Camera");
    w.EndObject();
    w.Key("Text");
    w.String(text);
    w.Key("Min");
    // Each integer writer is tested at the ends of its range: INT32_MIN and INT32_MAX, UINT32_MAX,
    // and UINT64_MAX.
    w.Int(INT32_MIN);
    w.Key("Max");
    w.Int(INT32_MAX);
    w.Key("U");
    w.Uint(UINT32_MAX);
    w.Key("U64");
    w.Uint64(UINT64_MAX);
    w.Key("True");
    w.Bool(true);
    w.Key("Position");
    WriteVector3(w, position);
    w.Key("Colour");
    WriteVector4(w, colour);
    w.Key("Names");
    w.StartArray();
    w.String("");
    w.String("b");
    w.EndArray();
    w.EndObject();

    JsonReader reader(w.GetString());
    std::string type, readText;
    int min = 0, max = 0;
    unsigned u = 0;
    uint64_t u64 = 0;
    bool yes = false;
    vek::Vector3<float> readPosition;
    vek::Vector4<float> readColour;
    std::vector<std::string> names;
    reader.StartObject();
    reader.Member("Metadata").StartObject();
    // Member with a name and a variable reads that member into it. Member with only a name is
    // followed by StartObject or StartArray to step into the member.
    reader.Member("Type", type);
    reader.EndObject();
    reader.Member("Text", readText);
    reader.Member("Min", min);
    reader.Member("Max", max);
    reader.Member("U", u);
    reader.Member("U64", u64);
    reader.Member("True", yes);
    reader.Member("Position", readPosition);
    reader.Member("Colour", readColour);
    // Vector reads a whole JSON array of strings, including the empty string.
    reader.Vector("Names", names);
    reader.EndObject();

    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(type, "Camera");
    EXPECT_EQ(readText, text);
    EXPECT_EQ(min, INT32_MIN);
    EXPECT_EQ(max, INT32_MAX);
    EXPECT_EQ(u, UINT32_MAX);
    EXPECT_EQ(u64, UINT64_MAX);
    EXPECT_TRUE(yes);
    EXPECT_EQ(readPosition, position);
    EXPECT_EQ(readColour, colour);
    EXPECT_EQ(names, (std::vector<std::string>{"", "b"}));
}

// ------------------------------------------------------------------ GetJson

class GetJsonTest : public ::testing::Test
{
protected:
    // The log is shared by all tests, so it is cleared before each one; otherwise a warning left
    // by an earlier test would be counted here.
    void SetUp() override { VantorTest::Log().Clear(); }

    static std::string Warning(const fs::path& path)
    {
        // The exact warning line GetJson logs for a path it cannot read. The tests compare against
        // it verbatim.
        return "JsonSerialzier::GetJson - path : " + path.string() + " does not exist!";
    }
};

TEST_F(GetJsonTest, ReadsTheWholeFile)
{
    const fs::path dir = VantorTest::MakeTempDir("getjson_read");
    // CRLF line ends and a trailing multibyte character show that GetJson returns the file byte
    // for byte, with no newline translation. Binary mode keeps the bytes as written.
    const std::string content = "{\r\n    \"a\": 1\r\n}\n\xE2\x82\xAC";
    {
        std::ofstream out(dir / "doc.json", std::ios::binary);
        out << content;
    }
    EXPECT_EQ(JsonSerializer::GetJson(dir / "doc.json"), content);
    {
        std::ofstream out(dir / "empty.json", std::ios::binary);
    }
    // An existing empty file gives empty text with no warning, unlike a missing file.
    EXPECT_EQ(JsonSerializer::GetJson(dir / "empty.json"), "");
    EXPECT_TRUE(VantorTest::Log().Messages(spdlog::level::warn).empty());
}

TEST_F(GetJsonTest, WhatCannotBeReadGivesEmptyTextAndAWarning)
{
    const fs::path dir = VantorTest::MakeTempDir("getjson_fail");
    fs::create_directory(dir / "Folder.json");
    // The link points at a file that is never created.
    fs::create_symlink(dir / "nowhere.json", dir / "dangling.json");
    const std::vector<fs::path> paths = {
        dir / "missing.json",
        dir / "Folder.json", // a folder opens as a stream here but cannot be read
        dir / "dangling.json",
        "/proc/self/mem", // a regular file whose first read fails
    };
    for (const fs::path& path : paths)
    {
        SCOPED_TRACE(path.string());
        VantorTest::Log().Clear();
        std::string content = "unset";
        // Each case must return "" rather than throw and must log exactly one warning naming the
        // path. The empty result is not a JSON document, so a reader built on it reports an error.
        EXPECT_NO_THROW(content = JsonSerializer::GetJson(path));
        EXPECT_EQ(content, "");
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn), std::vector<std::string>{Warning(path)});
        EXPECT_TRUE(JsonReader(content.c_str()).HasError());
    }
}

// A file that exists but cannot be opened (a write-only kernel setting, which
// not even the superuser may read) gives the empty text without a message.
TEST_F(GetJsonTest, AnExistingFileThatCannotBeOpenedGivesEmptyTextSilently)
{
    const fs::path path = "/proc/sys/vm/drop_caches";
    std::error_code error;
    // The test runs only where the path is a regular file that cannot be opened for reading;
    // elsewhere it is skipped.
    if (!fs::is_regular_file(path, error) || std::ifstream(path).good())
        GTEST_SKIP() << "no unopenable file on this machine";
    EXPECT_EQ(JsonSerializer::GetJson(path), "");
    // Lines() covers every level, so not even an informational message may be logged.
    EXPECT_TRUE(VantorTest::Log().Lines().empty());
}
