#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <rapidjson/error/error.h>

namespace Vantor::JsonText
{
    // Strict JSON as RapidJSON's default flags take it, parsed in one pass
    // without recursion, so that no nesting can exhaust the stack. The text
    // ends at its first NUL character. A handler receives:
    //   bool Null(); bool Bool(bool);
    //   bool Number(const char* text, size_t length): a valid number text;
    //   bool String(const char* text, size_t length, bool inText) and
    //   bool Key(...) alike: the unescaped characters; inText when they lie
    //     in the text parsed in place, followed by a NUL written there;
    //   bool StartObject(); bool EndObject(size_t members);
    //   bool StartArray(); bool EndArray(size_t elements).
    // A handler that returns false stops the parse, which then fails.
    //
    // In place (InPlace, a writable text), a string is unescaped over its
    // own characters and a NUL put after it, as the library's in-situ parse
    // does; a number is handed over where it stands. Otherwise the text is
    // only read: a string without escapes is handed over where it stands (not
    // followed by a NUL), one with escapes from scratch.
    //
    // Exactly the texts the library's parse takes are taken, including its
    // refusal of numbers it finds too large to hold (TooLarge). A refused
    // text is described by one of the library's error codes and the line and
    // column where the parse stopped (see Parser::Failure).

    enum CharClass : uint8_t
    {
        kOther = 0,
        kSpace = 1,      // what may stand between tokens
        kStringStop = 2, // ends a run of plain string characters: '"', '\\' and controls
        kDigit = 4,
    };

    struct CharTable
    {
        uint8_t Class[256] = {};
        constexpr CharTable()
        {
            for (int c = 0; c < 0x20; ++c)
                Class[c] = kStringStop;
            Class[static_cast<uint8_t>('"')] = kStringStop;
            Class[static_cast<uint8_t>('\\')] = kStringStop;
            for (char c : {' ', '\n', '\r', '\t'})
                Class[static_cast<uint8_t>(c)] |= kSpace;
            for (int c = '0'; c <= '9'; ++c)
                Class[c] = kDigit;
        }
    };

    inline constexpr CharTable kChars{};

    inline bool Is(char c, CharClass kind)
    {
        return (kChars.Class[static_cast<uint8_t>(c)] & kind) != 0;
    }

    template <typename Ch>
    Ch* SkipSpace(Ch* at)
    {
        while (Is(*at, kSpace))
            ++at;
        return at;
    }

    // Whether the library's number parse refuses a valid number text (from
    // its sign to its last character) as too large: an integer part that
    // reaches the largest double, or a positive exponent beyond 308 beyond
    // the fraction digits it counts. Mirrors its digit accounting.
    inline bool TooLarge(const char* p)
    {
        const auto digit = [&p] { return *p >= '0' && *p <= '9'; };
        const auto take = [&p] { return static_cast<unsigned>(*p++ - '0'); };
        const bool minus = *p == '-';
        p += minus ? 1 : 0;
        unsigned i = 0;
        uint64_t i64 = 0;
        bool use64bit = false;
        int significandDigit = 0;
        if (*p == '0')
            ++p;
        else
        {
            i = take();
            const unsigned limit = minus ? 214748364u : 429496729u;
            const char last = minus ? '8' : '5';
            while (digit())
            {
                if (i >= limit && (i != limit || *p > last))
                {
                    i64 = i;
                    use64bit = true;
                    break;
                }
                i = i * 10 + take();
                ++significandDigit;
            }
        }
        bool useDouble = false;
        double d = 0.0;
        if (use64bit)
        {
            const uint64_t limit = minus ? 0x0CCCCCCCCCCCCCCCull : 0x1999999999999999ull;
            const char last = minus ? '8' : '5';
            while (digit())
            {
                if (i64 >= limit && (i64 != limit || *p > last))
                {
                    d = static_cast<double>(i64);
                    useDouble = true;
                    break;
                }
                i64 = i64 * 10 + take();
                ++significandDigit;
            }
        }
        if (useDouble)
            while (digit())
            {
                if (d >= 1.7976931348623157e307)
                    return true;
                d = d * 10 + take();
            }
        int expFrac = 0;
        if (*p == '.')
        {
            ++p;
            if (!useDouble)
            {
                if (!use64bit)
                    i64 = i;
                while (digit() && i64 <= 0x1FFFFFFFFFFFFFull)
                {
                    i64 = i64 * 10 + take();
                    --expFrac;
                    if (i64 != 0)
                        ++significandDigit;
                }
                d = static_cast<double>(i64);
            }
            while (digit())
            {
                if (significandDigit < 17)
                {
                    d = d * 10.0 + take();
                    --expFrac;
                    if (d > 0.0)
                        ++significandDigit;
                }
                else
                    ++p;
            }
        }
        if (*p != 'e' && *p != 'E')
            return false;
        ++p;
        if (*p == '-')
            return false;
        if (*p == '+')
            ++p;
        // The first exponent digit is taken unchecked, as the library does.
        int exp = static_cast<int>(take());
        const int maxExp = 308 - expFrac;
        while (digit())
        {
            exp = exp * 10 + static_cast<int>(take());
            if (exp > maxExp)
                return true;
        }
        return false;
    }

    // The UTF-8 form of a code point, as the library writes an escape.
    template <typename Put>
    void EncodeUtf8(unsigned codepoint, Put&& put)
    {
        if (codepoint <= 0x7F)
            put(static_cast<char>(codepoint));
        else if (codepoint <= 0x7FF)
        {
            put(static_cast<char>(0xC0 | ((codepoint >> 6) & 0xFF)));
            put(static_cast<char>(0x80 | (codepoint & 0x3F)));
        }
        else if (codepoint <= 0xFFFF)
        {
            put(static_cast<char>(0xE0 | ((codepoint >> 12) & 0xFF)));
            put(static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F)));
            put(static_cast<char>(0x80 | (codepoint & 0x3F)));
        }
        else
        {
            put(static_cast<char>(0xF0 | ((codepoint >> 18) & 0xFF)));
            put(static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F)));
            put(static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F)));
            put(static_cast<char>(0x80 | (codepoint & 0x3F)));
        }
    }

    // Four hexadecimal digits at p, advanced past them; false when one is not.
    template <typename Ch>
    bool Hex4(Ch*& p, unsigned& value)
    {
        value = 0;
        for (int k = 0; k < 4; ++k, ++p)
        {
            const char c = *p;
            unsigned v = 0;
            if (c >= '0' && c <= '9')
                v = static_cast<unsigned>(c - '0');
            else if (c >= 'A' && c <= 'F')
                v = static_cast<unsigned>(c - 'A' + 10);
            else if (c >= 'a' && c <= 'f')
                v = static_cast<unsigned>(c - 'a' + 10);
            else
                return false;
            value = value << 4 | v;
        }
        return true;
    }

    // One escape after its backslash (p at the character after it), its
    // characters given to put; p advanced past it. Why it is invalid, or
    // kParseErrorNone. A high surrogate must be followed by an escaped low
    // one; a lone low surrogate is written as it is, as the library does.
    template <typename Ch, typename Put>
    rapidjson::ParseErrorCode Unescape(Ch*& p, Put&& put)
    {
        switch (*p)
        {
        case '"': put('"'); break;
        case '\\': put('\\'); break;
        case '/': put('/'); break;
        case 'b': put('\b'); break;
        case 'f': put('\f'); break;
        case 'n': put('\n'); break;
        case 'r': put('\r'); break;
        case 't': put('\t'); break;
        case 'u':
        {
            ++p;
            unsigned codepoint = 0;
            if (!Hex4(p, codepoint))
                return rapidjson::kParseErrorStringUnicodeEscapeInvalidHex;
            if (codepoint >= 0xD800 && codepoint <= 0xDBFF)
            {
                unsigned low = 0;
                if (p[0] != '\\' || p[1] != 'u')
                    return rapidjson::kParseErrorStringUnicodeSurrogateInvalid;
                p += 2;
                if (!Hex4(p, low))
                    return rapidjson::kParseErrorStringUnicodeEscapeInvalidHex;
                if (low < 0xDC00 || low > 0xDFFF)
                    return rapidjson::kParseErrorStringUnicodeSurrogateInvalid;
                codepoint = (((codepoint - 0xD800) << 10) | (low - 0xDC00)) + 0x10000;
            }
            EncodeUtf8(codepoint, put);
            return rapidjson::kParseErrorNone;
        }
        default: return rapidjson::kParseErrorStringEscapeInvalid;
        }
        ++p;
        return rapidjson::kParseErrorNone;
    }

    template <bool InPlace>
    class Parser
    {
    public:
        using Ch = std::conditional_t<InPlace, char, const char>;

        // scratch: where escaped strings of a text that is only read are
        // unescaped; kept by the caller so that its room is reused.
        explicit Parser(std::string& scratch) : m_Scratch(scratch) { m_Open.reserve(32); }

        // Why and where the last parse stopped: the library's error code
        // (kParseErrorNone after a parse that succeeded; kParseErrorTermination
        // when the handler refused) and the line and column of the character
        // at which the text stopped being taken, both from 1, the column
        // counted in bytes, as they stand in the text before the parse.
        struct Failure
        {
            rapidjson::ParseErrorCode Code = rapidjson::kParseErrorNone;
            size_t Line = 0;
            size_t Column = 0;
        };
        const Failure& LastFailure() const { return m_Failure; }

        template <typename Handler>
        bool Parse(Ch* text, Handler& handler)
        {
            m_Failure = Failure{};
            m_Stop = nullptr;
            m_Open.clear();
            m_MadeNewlines.clear();
            if (Walk(text, handler))
                return true;
            Place(text);
            return false;
        }

    private:
        struct Open
        {
            size_t Count = 0; // values read so far
            bool Object = false;
        };

        template <typename Handler>
        bool Walk(Ch* text, Handler& handler)
        {
            Ch* p = SkipSpace(text);
            if (*p == '\0')
                return Fail(rapidjson::kParseErrorDocumentEmpty, p);
            for (;;)
            {
                // A value starts at p.
                switch (*p)
                {
                case '{':
                    if (!handler.StartObject())
                        return Fail(rapidjson::kParseErrorTermination, p);
                    p = SkipSpace(p + 1);
                    if (*p == '}')
                    {
                        if (!handler.EndObject(size_t{0}))
                            return Fail(rapidjson::kParseErrorTermination, p);
                        ++p;
                        break;
                    }
                    m_Open.push_back(Open{0, true});
                    if (!(p = Member(p, handler)))
                        return false;
                    continue;
                case '[':
                    if (!handler.StartArray())
                        return Fail(rapidjson::kParseErrorTermination, p);
                    p = SkipSpace(p + 1);
                    if (*p == ']')
                    {
                        if (!handler.EndArray(size_t{0}))
                            return Fail(rapidjson::kParseErrorTermination, p);
                        ++p;
                        break;
                    }
                    m_Open.push_back(Open{0, false});
                    continue;
                case '"':
                    if (!(p = String<false>(p + 1, handler)))
                        return false;
                    break;
                case 'n':
                    if (p[1] != 'u' || p[2] != 'l' || p[3] != 'l')
                        return Fail(rapidjson::kParseErrorValueInvalid, Mismatch(p, "null"));
                    if (!handler.Null())
                        return Fail(rapidjson::kParseErrorTermination, p);
                    p += 4;
                    break;
                case 't':
                    if (p[1] != 'r' || p[2] != 'u' || p[3] != 'e')
                        return Fail(rapidjson::kParseErrorValueInvalid, Mismatch(p, "true"));
                    if (!handler.Bool(true))
                        return Fail(rapidjson::kParseErrorTermination, p);
                    p += 4;
                    break;
                case 'f':
                    if (p[1] != 'a' || p[2] != 'l' || p[3] != 's' || p[4] != 'e')
                        return Fail(rapidjson::kParseErrorValueInvalid, Mismatch(p, "false"));
                    if (!handler.Bool(false))
                        return Fail(rapidjson::kParseErrorTermination, p);
                    p += 5;
                    break;
                default:
                    if (!(p = Number(p, handler)))
                        return false;
                    break;
                }
                // After a value: the next one of the open object or array,
                // or the end of those that close here.
                for (;;)
                {
                    p = SkipSpace(p);
                    if (m_Open.empty())
                        return *p == '\0' || Fail(rapidjson::kParseErrorDocumentRootNotSingular, p);
                    Open& open = m_Open.back();
                    ++open.Count;
                    if (*p == ',')
                    {
                        p = SkipSpace(p + 1);
                        if (open.Object && !(p = Member(p, handler)))
                            return false;
                        break;
                    }
                    if (*p != (open.Object ? '}' : ']'))
                        return Fail(open.Object ? rapidjson::kParseErrorObjectMissCommaOrCurlyBracket
                                                : rapidjson::kParseErrorArrayMissCommaOrSquareBracket,
                                    p);
                    const size_t count = open.Count;
                    const bool object = open.Object;
                    m_Open.pop_back();
                    if (!(object ? handler.EndObject(count) : handler.EndArray(count)))
                        return Fail(rapidjson::kParseErrorTermination, p);
                    ++p;
                }
            }
        }

        // The first character of a literal's text that differs from the word.
        static Ch* Mismatch(Ch* p, const char* word)
        {
            while (*word && *p == *word)
                ++p, ++word;
            return p;
        }

        // Notes why and where the parse stops; false.
        bool Fail(rapidjson::ParseErrorCode code, Ch* at)
        {
            m_Failure.Code = code;
            m_Stop = at;
            return false;
        }
        Ch* Stop(rapidjson::ParseErrorCode code, Ch* at)
        {
            Fail(code, at);
            return nullptr;
        }

        // The line and column of the stop. A line ends at each line feed the
        // text held: those that unescaping in place wrote are passed over.
        void Place(const char* text)
        {
            m_Failure.Line = 1;
            m_Failure.Column = 1;
            if (!m_Stop)
                return;
            size_t made = 0;
            const char* lineStart = text;
            for (const char* c = text; c < m_Stop; ++c)
            {
                if (*c != '\n')
                    continue;
                if (made < m_MadeNewlines.size() && m_MadeNewlines[made] == c)
                {
                    ++made;
                    continue;
                }
                ++m_Failure.Line;
                lineStart = c + 1;
            }
            m_Failure.Column = static_cast<size_t>(m_Stop - lineStart) + 1;
        }

        // A member's name and colon, p at its opening quote; the value's
        // start after them, or null.
        template <typename Handler>
        Ch* Member(Ch* p, Handler& handler)
        {
            if (*p != '"')
                return Stop(rapidjson::kParseErrorObjectMissName, p);
            if (!(p = String<true>(p + 1, handler)))
                return nullptr;
            p = SkipSpace(p);
            if (*p != ':')
                return Stop(rapidjson::kParseErrorObjectMissColon, p);
            return SkipSpace(p + 1);
        }

        // A string, p past its opening quote; past its closing quote after,
        // or null.
        template <bool IsKey, typename Handler>
        Ch* String(Ch* p, Handler& handler)
        {
            Ch* const start = p;
            while (!Is(*p, kStringStop))
                ++p;
            if (*p == '"')
            {
                Ch* const end = p;
                if constexpr (InPlace)
                    *p = '\0';
                return Give<IsKey>(handler, start, static_cast<size_t>(end - start))
                           ? end + 1
                           : Stop(rapidjson::kParseErrorTermination, start - 1);
            }
            if (*p != '\\')
                return Stop(StringStop(*p), p);
            if constexpr (InPlace)
            {
                // The unescaped characters never outrun the text read.
                char* out = p;
                p = Unescaped(
                    p,
                    [this, &out](char c) {
                        if (c == '\n')
                            m_MadeNewlines.push_back(out);
                        *out++ = c;
                    },
                    [&out](const char* run, size_t length) {
                        std::memmove(out, run, length);
                        out += length;
                    });
                if (!p)
                    return nullptr;
                *out = '\0';
                return Give<IsKey>(handler, start, static_cast<size_t>(out - start))
                           ? p + 1
                           : Stop(rapidjson::kParseErrorTermination, start - 1);
            }
            else
            {
                m_Scratch.assign(start, p);
                p = Unescaped(
                    p, [this](char c) { m_Scratch.push_back(c); },
                    [this](const char* run, size_t length) { m_Scratch.append(run, length); });
                if (!p)
                    return nullptr;
                return Give<IsKey>(handler, m_Scratch.data(), m_Scratch.size())
                           ? p + 1
                           : Stop(rapidjson::kParseErrorTermination, start - 1);
            }
        }

        // The rest of a string from its first escape: characters given to
        // put, runs without escapes to putRun. At the closing quote after,
        // or null.
        template <typename Put, typename PutRun>
        Ch* Unescaped(Ch* p, Put&& put, PutRun&& putRun)
        {
            for (;;)
            {
                if (*p == '\\')
                {
                    Ch* const escape = p++;
                    if (const rapidjson::ParseErrorCode error = Unescape(p, put); error != rapidjson::kParseErrorNone)
                        return Stop(error, escape);
                }
                else if (*p == '"')
                    return p;
                else if (Is(*p, kStringStop))
                    return Stop(StringStop(*p), p);
                else
                {
                    Ch* const run = p;
                    while (!Is(*p, kStringStop))
                        ++p;
                    putRun(run, static_cast<size_t>(p - run));
                }
            }
        }

        // Why a string stops at a character that is neither its closing
        // quote nor an escape: the text's end, or a control character, which
        // the library counts as an invalid escape.
        static rapidjson::ParseErrorCode StringStop(char c)
        {
            return c == '\0' ? rapidjson::kParseErrorStringMissQuotationMark : rapidjson::kParseErrorStringEscapeInvalid;
        }

        template <bool IsKey, typename Handler>
        static bool Give(Handler& handler, const char* text, size_t length)
        {
            if constexpr (IsKey)
                return handler.Key(text, length, InPlace);
            else
                return handler.String(text, length, InPlace);
        }

        // A number, p at its first character; past it after, or null.
        template <typename Handler>
        Ch* Number(Ch* p, Handler& handler)
        {
            Ch* const start = p;
            p += *p == '-' ? 1 : 0;
            Ch* const digits = p;
            if (*p == '0')
                ++p;
            else if (Is(*p, kDigit))
                while (Is(*++p, kDigit))
                {
                }
            else
                return Stop(rapidjson::kParseErrorValueInvalid, p);
            bool check = p - digits >= 20;
            if (*p == '.')
            {
                if (!Is(*++p, kDigit))
                    return Stop(rapidjson::kParseErrorNumberMissFraction, p);
                while (Is(*++p, kDigit))
                {
                }
            }
            if (*p == 'e' || *p == 'E')
            {
                ++p;
                check = check || *p != '-';
                if (*p == '+' || *p == '-')
                    ++p;
                if (!Is(*p, kDigit))
                    return Stop(rapidjson::kParseErrorNumberMissExponent, p);
                while (Is(*++p, kDigit))
                {
                }
            }
            if (check && TooLarge(start))
                return Stop(rapidjson::kParseErrorNumberTooBig, start);
            return handler.Number(start, static_cast<size_t>(p - start))
                       ? p
                       : Stop(rapidjson::kParseErrorTermination, start);
        }

        std::string& m_Scratch;
        std::vector<Open> m_Open;
        Failure m_Failure;
        Ch* m_Stop = nullptr;
        // Line feeds that unescaping in place wrote into the text, in order.
        std::vector<const char*> m_MadeNewlines;
    };
}
