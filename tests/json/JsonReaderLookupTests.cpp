#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Vantor/Serializer/Public/JsonReader.h"
#include "support/TestSupport.h"

using namespace Vantor;

namespace
{
    // Short and long keys (strings longer than 13 characters live in the
    // text, shorter ones beside it) and long and short string values.
    constexpr const char* kObject = R"({"a": 1, "Accumulated Force": 2, "bb": "short", "isInvulnerable": 3, )"
                                    R"("c": "a string longer than thirteen", "Prev Posiiton": 4})";

    struct OrderCase
    {
        const char* Name;
        std::vector<const char*> Order;
    };

    // An object whose members hold their positions, and names asked about
    // in that order. Names agree with keys in length and in their first and
    // last characters (lengths below 8, from 8 to 16 and above 16 compare
    // differently), repeat, or are absent.
    struct KeyCase
    {
        const char* Name;
        std::vector<std::string> Keys;
        std::vector<std::string> Names;
    };

    // The document {"key0": 0, "key1": 1, ...}.
    std::string NumberedObject(const std::vector<std::string>& keys)
    {
        std::string text = "{";
        for (size_t i = 0; i < keys.size(); ++i)
        {
            std::string key;
            for (char c : keys[i])
                key += c == '\0' ? std::string("\\u0000") : std::string(1, c);
            text += (i ? ", \"" : "\"") + key + "\": " + std::to_string(i);
        }
        return text + "}";
    }

    // The position of the first key equal to the name, or -1.
    int FirstPosition(const std::vector<std::string>& keys, const std::string& name)
    {
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == name)
                return static_cast<int>(i);
        return -1;
    }
}

// Readers name the members in the order they were written, but any order,
// and a member named again, must find the same values.
TEST(JsonReaderLookupTest, MembersAreFoundInAnyOrder)
{
    const std::vector<OrderCase> cases = {
        {.Name = "as written", .Order = {"a", "Accumulated Force", "bb", "isInvulnerable", "c", "Prev Posiiton"}},
        {.Name = "reversed", .Order = {"Prev Posiiton", "c", "isInvulnerable", "bb", "Accumulated Force", "a"}},
        {.Name = "skipping and again", .Order = {"isInvulnerable", "a", "a", "Prev Posiiton", "bb", "bb", "c"}},
        {.Name = "absent between", .Order = {"a", "zz", "Accumulated", "bb", "Prev Posiito", "c"}},
    };
    const std::vector<std::pair<std::string, std::string>> values = {
        {"a", "1"}, {"Accumulated Force", "2"}, {"bb", "short"}, {"isInvulnerable", "3"},
        {"c", "a string longer than thirteen"}, {"Prev Posiiton", "4"}};
    for (const OrderCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        JsonReader reader(kObject);
        reader.StartObject();
        for (const char* name : c.Order)
        {
            SCOPED_TRACE(name);
            std::string expected;
            for (const auto& [key, value] : values)
                if (key == name)
                    expected = value;
            EXPECT_EQ(reader.HasMember(name), !expected.empty());
            if (expected.empty())
                continue;
            if (std::isdigit(static_cast<unsigned char>(expected[0])))
            {
                int number = 0;
                EXPECT_TRUE(reader.Member(name, number));
                EXPECT_EQ(std::to_string(number), expected);
            }
            else
            {
                std::string text;
                EXPECT_TRUE(reader.Member(name, text));
                EXPECT_EQ(text, expected);
            }
        }
        reader.EndObject();
        EXPECT_FALSE(reader.HasError());
    }
}

// A name given twice in an object is found at its first place however the
// object is read, and the other objects of that document read as before.
TEST(JsonReaderLookupTest, FirstOfDuplicateMembersAfterOtherMembers)
{
    JsonReader reader(R"({"x": {"p": 1, "q": 2}, "a": 1, "b": 2, "a": 3, "y": {"p": 4, "q": 5}})");
    int x = 0, p = 0, q = 0, a = 0, b = 0, again = 0;
    reader.StartObject();
    reader.Member("x").StartObject();
    reader.Member("q", q);
    reader.Member("p", p);
    reader.EndObject();
    reader.Member("a", a);
    reader.Member("b", b);
    reader.Member("a", again);
    reader.Member("y").StartObject();
    reader.Member("p", x);
    reader.EndObject();
    reader.EndObject();
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(p, 1);
    EXPECT_EQ(q, 2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(x, 4);
}

// A key holding a NUL character is the whole key: a name equal to the part
// before the NUL does not find it.
TEST(JsonReaderLookupTest, KeyWithANulCharacterIsNotItsPrefix)
{
    JsonReader reader(R"({"a\u0000b": 1, "a": 2})");
    int a = 0;
    reader.StartObject();
    EXPECT_TRUE(reader.Member("a", a));
    reader.EndObject();
    EXPECT_EQ(a, 2);
    EXPECT_FALSE(reader.HasError());
}

// A text handed over to be parsed in place reads as a copy of it does, and
// ends at its first NUL character as a C string would.
TEST(JsonReaderLookupTest, TextParsedInPlaceReadsLikeItsCopy)
{
    const std::string text = std::string(R"({"Name": "Child12", "v": 1.5, "w": 0.1})") + '\0' + "not json";
    for (bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace ? "in place" : "copied");
        std::string owned = text;
        JsonReader reader = inPlace ? JsonReader(std::move(owned)) : JsonReader(text.c_str());
        std::string name;
        float v = 0.0f;
        double w = 0.0;
        reader.StartObject();
        reader.Member("Name", name);
        reader.Member("v", v);
        reader.Member("w", w);
        reader.EndObject();
        EXPECT_FALSE(reader.HasError());
        EXPECT_EQ(name, "Child12");
        EXPECT_EQ(v, 1.5f);
        EXPECT_EQ(w, 0.1);
    }
    EXPECT_TRUE(JsonReader(std::string("{\"a\": ")).HasError());
}

// Decimals of up to seven digits and ten after the point, and longer ones,
// read exactly as std::from_chars converts their text, for float and double.
TEST(JsonReaderLookupTest, DecimalsReadAsTheirCorrectlyRoundedValues)
{
    std::mt19937 random(29);
    std::vector<std::string> numbers = {"0.0", "-0.0", "1.0", "0.5", "-0.25", "100.0", "9999999.0", "0.0000000001",
                                        "-9.999999999", "16777217.0", "0.00000000001", "12345678.9", "0.1234567"};
    for (int i = 0; i < 4000; ++i)
    {
        const int digits = 1 + int(random() % 8);
        const int fraction = int(random() % 12);
        std::string mantissa;
        for (int d = 0; d < digits + fraction; ++d)
            mantissa += char('0' + random() % 10);
        std::string integer = mantissa.substr(0, digits);
        integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
        std::string number = (random() % 2 ? "-" : "") + integer + "." + mantissa.substr(digits);
        if (fraction == 0)
            number += "0";
        numbers.push_back(number);
    }
    for (const std::string& number : numbers)
    {
        SCOPED_TRACE(number);
        float expectedFloat = 0.0f;
        double expectedDouble = 0.0;
        ASSERT_EQ(std::from_chars(number.data(), number.data() + number.size(), expectedFloat).ec, std::errc());
        ASSERT_EQ(std::from_chars(number.data(), number.data() + number.size(), expectedDouble).ec, std::errc());
        const std::string text = "[" + number + ", " + number + "]";
        JsonReader reader(text.c_str());
        float f = 123.0f;
        double d = 123.0;
        int refused = 7;
        reader.StartArray();
        reader & refused;
        reader & f & d;
        reader.EndArray();
        EXPECT_FALSE(reader.HasError());
        EXPECT_EQ(refused, 7);
        EXPECT_EQ(f, expectedFloat);
        EXPECT_EQ(d, expectedDouble);
        EXPECT_EQ(std::signbit(f), std::signbit(expectedFloat));
        EXPECT_EQ(std::signbit(d), std::signbit(expectedDouble));
    }
}

// Decimals that binary holds exactly (a whole number over a power of two,
// written with trailing zeros or none) and their neighbours that it does
// not: each reads as the value its text names.
TEST(JsonReaderLookupTest, DecimalsExactInBinaryReadExactly)
{
    std::mt19937 random(31);
    std::vector<std::string> numbers = {"37.25", "0.125", "-0.0625", "1.50", "2.5000", "9999.5", "0.015625",
                                        "0.03125", "0.03126", "37.26", "0.1", "1234.625", "-0.0"};
    for (int i = 0; i < 3000; ++i)
    {
        // k / 2^f written with its f decimals (exact), padded with zeros.
        const int f = int(random() % 7);
        const uint64_t k = random() % (uint64_t{1} << (f + 6));
        char buffer[64];
        const int written = std::snprintf(buffer, sizeof(buffer), "%.*f", f + int(random() % 2),
                                          static_cast<double>(k) / static_cast<double>(uint64_t{1} << f));
        numbers.emplace_back(buffer, static_cast<size_t>(written));
    }
    for (const std::string& number : numbers)
    {
        SCOPED_TRACE(number);
        double expected = 0.0;
        ASSERT_EQ(std::from_chars(number.data(), number.data() + number.size(), expected).ec, std::errc());
        JsonReader reader(std::string("[" + number + "]"));
        double d = 123.0;
        reader.StartArray();
        reader & d;
        reader.EndArray();
        EXPECT_FALSE(reader.HasError());
        EXPECT_EQ(d, expected);
        EXPECT_EQ(std::signbit(d), std::signbit(expected));
    }
}

// Each name finds the first key equal to it, whether the member after the
// last one read is of its length or not, and the mask of the names marks
// exactly the names some key equals, each key at its first name (also over
// the names sorted by length once), in a text parsed in place and in its
// copy.
TEST(JsonReaderLookupTest, NamesFindOnlyTheKeysEqualToThem)
{
    const std::string nulB("a\0b", 3);
    const std::string nulC("a\0c", 3);
    const std::vector<KeyCase> cases = {
        {.Name = "short keys of one length",
         .Keys = {"short", "shirt", "Meta", "Name", ""},
         .Names = {"shirt", "short", "Name", "Nome", "", "Meta", "shirt"}},
        {.Name = "eight characters",
         .Keys = {"abcdefgh", "abcdefgi", "bbcdefgh"},
         .Names = {"abcdefgh", "bbcdefgh", "abcdefgi", "abcdefgj", "abcdefgh"}},
        {.Name = "sixteen characters",
         .Keys = {"abcdefghijklmnop", "abcdefghijklmnoq", "bbcdefghijklmnop"},
         .Names = {"abcdefghijklmnoq", "bbcdefghijklmnop", "abcdefghijklmnop", "abcdefghijklmnor"}},
        {.Name = "long keys that differ in the middle",
         .Keys = {"Accumulated Force", "AccumulaXed Force", "Accumulated Forcf", "isInvulnerable", "isInvulnerablf",
                  "Directional Light Source"},
         .Names = {"AccumulaXed Force", "Accumulated Force", "AccumulaYed Force", "isInvulnerablf", "isInvulnerable",
                   "Accumulated Forcf", "DirectionXl Light Source", "Directional Light Source"}},
        {.Name = "read in the written order, one name between",
         .Keys = {"Translation", "Rotation", "Scale", "InScreenSpace"},
         .Names = {"Translation", "Rotatiom", "Rotation", "Scale", "InScreenSpace", "InScreenSpacf"}},
        {.Name = "a key holding a NUL character",
         .Keys = {nulB, "a", nulC},
         .Names = {"a", nulB, nulC, "a"}},
        {.Name = "the same key twice",
         .Keys = {"Sprite", "Health", "Sprite"},
         .Names = {"Health", "Sprite", "Sprite", "Script"}},
        {.Name = "no members", .Keys = {}, .Names = {"a", ""}},
        {.Name = "keys of 64 characters and more",
         .Keys = {std::string(64, 'x'), std::string(70, 'x'), std::string(63, 'x')},
         .Names = {std::string(70, 'x'), std::string(65, 'x'), std::string(64, 'x'), std::string(63, 'x')}},
    };
    for (const KeyCase& c : cases)
        for (bool inPlace : {false, true})
        {
            SCOPED_TRACE(std::string(c.Name) + (inPlace ? ", in place" : ", copied"));
            const std::string text = NumberedObject(c.Keys);
            std::string owned = text;
            JsonReader reader = inPlace ? JsonReader(std::move(owned)) : JsonReader(text.c_str());
            reader.StartObject();

            const std::vector<std::string_view> names(c.Names.begin(), c.Names.end());
            uint64_t expectedMask = 0;
            for (const std::string& key : c.Keys)
                for (size_t i = 0; i < c.Names.size(); ++i)
                    if (c.Names[i] == key)
                    {
                        expectedMask |= uint64_t{1} << i;
                        break;
                    }
            EXPECT_EQ(reader.MemberMask(names.data(), names.size()), expectedMask);
            EXPECT_EQ(reader.MemberMask(JsonReader::Names(names.data(), names.size())), expectedMask);

            for (const std::string& name : c.Names)
            {
                SCOPED_TRACE("name " + name);
                if (name.find('\0') != std::string::npos)
                    continue; // a name given as text ends at its first NUL
                const int expected = FirstPosition(c.Keys, name);
                EXPECT_EQ(reader.HasMember(name.c_str()), expected >= 0);
                int position = -1;
                reader.Member(name.c_str());
                if (expected >= 0)
                    reader & position;
                EXPECT_EQ(position, expected);
            }
            reader.EndObject();
            EXPECT_FALSE(reader.HasError());
        }
}
