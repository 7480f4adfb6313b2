#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "Vantor/Serializer/Public/JsonReader.h"

using namespace Vantor;

namespace
{
    // A text read by one of the two constructions: from the caller's buffer
    // (only read while the reader is made) or handed over to be parsed in
    // place.
    struct TextCase
    {
        const char* Name;
        std::string Text;
        // Reads the document and describes what it read.
        std::function<std::string(JsonReader&)> Read;
        std::string Expected;
    };

    template <typename T>
    std::string Number(JsonReader& reader)
    {
        T value{};
        reader & value;
        if (reader.HasError())
            return "error";
        char buffer[64];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
        return error == std::errc() ? std::string(buffer, end) : "unprintable";
    }

    std::string Text(JsonReader& reader)
    {
        std::string value = "unread";
        reader & value;
        return value;
    }

    // Strings long and short, with escapes and without, keys longer than
    // the values kept beside them, number texts, an integer beyond 64 bits
    // and a key named twice.
    std::string ReadMixed(JsonReader& reader)
    {
        std::string longText, escaped, shortText;
        float x = 0.0f;
        double e = 0.0, big = 0.0;
        int first = 0, later = 0;
        reader.StartObject();
        reader.Member("a key longer than thirteen", first);
        reader.Member("long", longText);
        reader.Member("escaped", escaped);
        reader.Member("x", x);
        reader.Member("e", e);
        reader.Member("short", shortText);
        reader.Member("big", big);
        reader.Member("another key longer than thirteen", later);
        reader.Member("a key longer than thirteen", first);
        reader.EndObject();
        return longText + "|" + escaped + "|" + shortText + "|" + std::to_string(x) + "|" + std::to_string(e) + "|" +
               std::to_string(big) + "|" + std::to_string(first) + "|" + std::to_string(later) +
               (reader.HasError() ? "|error" : "");
    }

    const std::string kMixed =
        R"({"a key longer than thirteen": 7, "long": "a string longer than thirteen", )"
        R"("escaped": "line\nbreak \u00e9 and \"quotes\"", "x": 0.10000000149011612, "e": -2.5e-3, "short": "s", )"
        R"("big": 123456789012345678901234, "another key longer than thirteen": 8, "a key longer than thirteen": 9})";
    const std::string kMixedRead = "a string longer than thirteen|line\nbreak \xC3\xA9 and \"quotes\"|s|0.100000|"
                                   "-0.002500|123456789012345685803008.000000|7|8";

    // The mixed object in an array nested that deep.
    std::string Nested(size_t depth)
    {
        return std::string(depth, '[') + kMixed + std::string(depth, ']');
    }

    std::function<std::string(JsonReader&)> ReadNested(size_t depth)
    {
        return [depth](JsonReader& reader) {
            for (size_t i = 0; i < depth; ++i)
                reader.StartArray();
            return ReadMixed(reader);
        };
    }
}

// Both constructions read every kind of value alike, at every nesting, and
// a number ending the text is still a number, not a string.
TEST(JsonReaderTextTest, BothConstructionsReadAlike)
{
    const std::vector<TextCase> cases = {
        {"mixed object", kMixed, ReadMixed, kMixedRead},
        {"nested below the parser's change", Nested(1022), ReadNested(1022), kMixedRead},
        {"nested beyond the parser's change", Nested(1030), ReadNested(1030), kMixedRead},
        {"number text ending the text as double", "0.10000000149011612", Number<double>, "0.10000000149011612"},
        {"number text ending the text as float", "0.10000000149011612", Number<float>, "0.1"},
        {"exponent ending the text", "-2.5E-3", Number<double>, "-0.0025"},
        {"number text before spaces", "1e3 \n", Number<double>, "1000"},
        {"number text before the text's NUL", std::string("1e3") + '\0' + "]", Number<double>, "1000"},
        {"number text is no string", "0.10000000149011612", Text, "unread"},
        {"long string that looks like a number", "\"0.10000000149011612\"", Text, "0.10000000149011612"},
        {"long string is no number", "\"0.10000000149011612\"", Number<double>, "0"},
        {"short string", "\"1.5\"", Text, "1.5"},
    };
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        {
            SCOPED_TRACE("from the caller's text");
            JsonReader reader(c.Text.c_str());
            EXPECT_FALSE(reader.HasError());
            EXPECT_EQ(c.Read(reader), c.Expected);
        }
        {
            SCOPED_TRACE("in place");
            std::string owned = c.Text;
            JsonReader reader(std::move(owned));
            EXPECT_FALSE(reader.HasError());
            EXPECT_EQ(c.Read(reader), c.Expected);
        }
    }
}

// The caller's text is needed only while the reader is made: overwritten
// and freed afterwards, it leaves every string, key and number text read
// as before, again after a rewind.
TEST(JsonReaderTextTest, CallersTextIsNotKeptByTheReader)
{
    auto buffer = std::make_unique<char[]>(kMixed.size() + 1);
    std::memcpy(buffer.get(), kMixed.c_str(), kMixed.size() + 1);
    JsonReader reader(buffer.get());
    std::memset(buffer.get(), '#', kMixed.size());
    buffer.reset();
    ASSERT_FALSE(reader.HasError());
    EXPECT_EQ(ReadMixed(reader), kMixedRead);
    reader.Rewind();
    EXPECT_EQ(ReadMixed(reader), kMixedRead);
}
