#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <rapidjson/reader.h>

#include "Vantor/Serializer/Private/JsonParser.h"

// The reader's own parser against RapidJSON's, which defines the texts the
// reader takes: both must take exactly the same texts and hand over the same
// values, numbers as their text, in the same order.

namespace
{
    // What a parse handed over, one line per event; "refused" when it failed.
    struct Recorder
    {
        std::string Events;

        // Lengths and counts come as size_t from the one and as the
        // library's SizeType from the other.
        bool Null() { return Add("null"); }
        bool Bool(bool b) { return Add(b ? "true" : "false"); }
        template <typename N>
        bool Number(const char* text, N length)
        {
            return Add("num " + std::string(text, length));
        }
        template <typename N>
        bool String(const char* text, N length, bool)
        {
            return Add("str " + std::string(text, length));
        }
        template <typename N>
        bool Key(const char* text, N length, bool)
        {
            return Add("key " + std::string(text, length));
        }
        bool StartObject() { return Add("{"); }
        template <typename N>
        bool EndObject(N count)
        {
            return Add("} " + std::to_string(count));
        }
        bool StartArray() { return Add("["); }
        template <typename N>
        bool EndArray(N count)
        {
            return Add("] " + std::to_string(count));
        }

        // Numbers come only as text from the library's parse here.
        bool Int(int) { return false; }
        bool Uint(unsigned) { return false; }
        bool Int64(int64_t) { return false; }
        bool Uint64(uint64_t) { return false; }
        bool Double(double) { return false; }
        bool RawNumber(const char* text, rapidjson::SizeType length, bool) { return Number(text, length); }

        bool Add(const std::string& event)
        {
            Events += event;
            Events += '\n';
            return true;
        }
    };

    std::string Library(const std::string& text)
    {
        Recorder recorder;
        rapidjson::Reader reader;
        rapidjson::StringStream stream(text.c_str());
        constexpr unsigned kFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;
        return reader.Parse<kFlags>(stream, recorder).IsError() ? "refused" : recorder.Events;
    }

    // The text only read, and a copy of it parsed in place; both must agree.
    std::string Ours(const std::string& text, std::string* inPlaceEvents = nullptr)
    {
        std::string scratch;
        Recorder read;
        Vantor::JsonText::Parser<false> reading(scratch);
        const std::string readEvents = reading.Parse(text.c_str(), read) ? read.Events : "refused";
        std::string copy = text;
        Recorder inPlace;
        Vantor::JsonText::Parser<true> parsing(scratch);
        *inPlaceEvents = parsing.Parse(copy.data(), inPlace) ? inPlace.Events : "refused";
        return readEvents;
    }

    // Why and where the library refuses a text: its error code and the line
    // and column of its error offset ("0 1:1" when taken). A text that starts
    // with a character no value starts with is "empty" to the library's
    // iterative parse; ours calls it an invalid value there.
    std::string LibraryFailure(const std::string& text)
    {
        Recorder recorder;
        rapidjson::Reader reader;
        rapidjson::StringStream stream(text.c_str());
        constexpr unsigned kFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;
        const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, recorder);
        rapidjson::ParseErrorCode code = result.Code();
        const size_t first = text.find_first_not_of(" \t\r\n");
        if (code == rapidjson::kParseErrorDocumentEmpty && first < text.size() && text[first] != '\0')
            code = rapidjson::kParseErrorValueInvalid;
        size_t line = 1;
        size_t column = 1;
        for (size_t i = 0; i < result.Offset() && i < text.size(); ++i)
        {
            column = text[i] == '\n' ? 1 : column + 1;
            line += text[i] == '\n' ? 1 : 0;
        }
        return std::to_string(code) + " " + std::to_string(line) + ":" + std::to_string(column);
    }

    template <bool InPlace>
    std::string OurFailure(const std::string& text)
    {
        std::string scratch;
        std::string copy = text;
        Recorder recorder;
        Vantor::JsonText::Parser<InPlace> parser(scratch);
        const bool parsed = parser.Parse(copy.data(), recorder);
        const auto& failure = parser.LastFailure();
        return parsed ? "0 1:1"
                      : std::to_string(failure.Code) + " " + std::to_string(failure.Line) + ":" +
                            std::to_string(failure.Column);
    }

    // Taken or refused alike, with the same values handed over, and a
    // refused text stops at the same place for the same reason.
    void ExpectSameAsLibrary(const std::string& text)
    {
        std::string inPlace;
        const std::string expected = Library(text);
        EXPECT_EQ(Ours(text, &inPlace), expected) << "text: " << text;
        EXPECT_EQ(inPlace, expected) << "in place, text: " << text;
        const std::string failure = LibraryFailure(text);
        EXPECT_EQ(OurFailure<false>(text), failure) << "text: " << text;
        EXPECT_EQ(OurFailure<true>(text), failure) << "in place, text: " << text;
    }

    // Texts near every rule of the grammar, taken and refused.
    const std::vector<std::string>& Corpus()
    {
        static const std::vector<std::string> texts = {
            "", " ", "null", "true", "false", "nul", "tru", "fals", "nulll", "truex", "nUll", " null ", "\tnull\r\n",
            "0", "-0", "01", "-01", "1.", "1.5", "-1.5e3", "1e", "1e+", "1e-", "1E5", "1e+5", "1e-5", ".5", "-",
            "+1", "1.5.", "0x10", "123456789012345678901234567890", "18446744073709551615", "18446744073709551616",
            "-9223372036854775808", "-9223372036854775809", "4294967295", "4294967296", "-2147483648",
            "-2147483649", "1e308", "1e309", "1.5e308", "1.5e309", "0.1e309", "0.1e310", "10e307", "10e308",
            "1e-400", "1e+0308", "1e0309", "123.456e306", "123.456e307", "0.000000000000000000001e320",
            "0.00000000000000000000123456789012345678901234567890e330", std::string(310, '9'),
            std::string(309, '9'), "1" + std::string(308, '0'), "1" + std::string(309, '0'),
            "1" + std::string(308, '0') + ".5", "-" + std::string(320, '1'), "1.2345678901234567890123e300",
            "\"\"", "\"a\"", "\"abc", "\"a\\\"b\"", "\"\\\\\"", "\"\\/\"", "\"\\b\\f\\n\\r\\t\"", "\"\\x\"",
            "\"\\u0041\"", "\"\\u00e9\"", "\"\\u20AC\"", "\"\\uD83D\\uDE00\"", "\"\\uD83D\"", "\"\\uD83Dx\"",
            "\"\\uD83D\\u0041\"", "\"\\uDE00\"", "\"\\u12\"", "\"\\u12G4\"", "\"\\u0000\"", "\"a\tb\"", "\"a\nb\"",
            "\"\x7f\"", "\"\xc3\xa9\"", "\"\xff\xfe\"", "\"\\", "\"abc\\u00", "\"long string without escapes\"",
            "\"long string with an \\\"escape\\\" inside it\"", "[]", "[ ]", "[1]", "[1,]", "[,1]", "[1 2]",
            "[1,2,3]", "[[[]]]", "[[[]]", "[]]", "{}", "{ }", "{\"a\":1}", "{\"a\" : 1 , \"b\" : [true, null]}",
            "{\"a\"}", "{\"a\":}", "{\"a\" 1}", "{a:1}", "{\"a\":1,}", "{,\"a\":1}", "{\"a\":1 \"b\":2}",
            "{\"a\":1}}", "{\"a\":{\"b\":{\"c\":[1,{\"d\":\"e\"}]}}}", "{\"a\":1,\"a\":2}", "[1] [2]", "[1] x",
            "{} {}", "[\"a\\u00e9b\", \"\\ud800\\udc00\", -0.0e-0, 1E+2]", "[0,-0,0.0,-0.0]",
            "{\"Key with \\\"escapes\\\"\": \"and a value\"}", "[\"\\u0041\\u0042\", \"x\\ty\"]",
            std::string(2000, '[') + std::string(2000, ']'), std::string(2000, '[') + std::string(1999, ']'),
            std::string("[1,\0 2]", 7), std::string("\"a\0b\"", 5), std::string("[\"x\"]\0 junk", 11),
            // Lines: escaped line feeds written into the text in place are
            // no lines of it.
            "[\"a\\nb\\n\",\n  \"\\u000a\",\n  x]", "{\n\"a\\n\": 1,\r\n\"b\": tru\n}", "[1,\n\n  \"a\tb\"]",
            "{\"a\": [\n  1\n  2]}"};
        return texts;
    }
}

TEST(JsonParserTest, TakesAndHandsOverWhatTheLibraryDoes)
{
    for (const std::string& text : Corpus())
        ExpectSameAsLibrary(text);
}

// Every text made by a few random edits of a corpus text (a character
// replaced by one of the grammar's, inserted or removed) is taken or refused
// alike and hands over the same values.
TEST(JsonParserTest, EditedTextsParseAsTheLibraryParsesThem)
{
    const std::string alphabet = "{}[]:,\"\\/ \t\n0123456789.eE+-abfnrtuxlsDEdc\x01\x7f";
    std::mt19937 random(20261215);
    const std::vector<std::string>& corpus = Corpus();
    int taken = 0;
    for (int round = 0; round < 20000; ++round)
    {
        std::string text = corpus[random() % corpus.size()];
        if (text.size() > 200)
            continue;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e)
        {
            const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3)
            {
            case 0:
                if (at < text.size())
                    text[at] = c;
                break;
            case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
            default:
                if (at < text.size())
                    text.erase(at, 1);
                break;
            }
        }
        ExpectSameAsLibrary(text);
        if (HasFailure())
            return;
        taken += Library(text) != "refused" ? 1 : 0;
    }
    // The edits must leave many texts valid for the comparison to mean much.
    EXPECT_GT(taken, 2000);
}

// A handler that refuses a value stops the parse, which then fails.
TEST(JsonParserTest, AHandlerThatRefusesStopsTheParse)
{
    struct Refusing : Recorder
    {
        bool Number(const char*, size_t) { return false; }
    };
    std::string scratch;
    Refusing handler;
    Vantor::JsonText::Parser<false> parser(scratch);
    EXPECT_FALSE(parser.Parse("[\"a\", 1, \"b\"]", handler));
    EXPECT_EQ(handler.Events, "[\nstr a\n");
}
