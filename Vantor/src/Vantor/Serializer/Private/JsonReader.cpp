#include "Vantor/Serializer/Public/JsonReader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

#include <rapidjson/error/en.h>

#include "Vantor/Blueprint/Node/PinType.h"
#include "Vantor/Blueprint/Utilities/VariableData.h"
#include "Vantor/Log.h"
#include "Vantor/Serializer/Private/JsonParser.h"
#include "Vantor/Serializer/Public/JsonWriter.h"

namespace Vantor
{
    namespace
    {
        // What one pass over a number text (valid JSON) finds: its digits as
        // an integer, how many there are and how many follow the point (-1
        // without a point). The pass stops as soon as the number can only be
        // kept as text: at an exponent, past 7 digits with a point, past 20
        // digits (beyond 64 bits).
        struct NumberDigits
        {
            bool Negative = false;
            bool AsText = false;
            int Count = 0;
            int Fraction = -1;
            uint64_t Digits = 0;
        };

        NumberDigits ScanNumber(const char* at, const char* end)
        {
            NumberDigits number;
            number.Negative = at != end && *at == '-';
            at += number.Negative ? 1 : 0;
            const char* digits = at;
            for (; at != end && *at >= '0' && *at <= '9' && at - digits < 20; ++at)
                number.Digits = number.Digits * 10 + static_cast<uint64_t>(*at - '0');
            number.Count = static_cast<int>(at - digits);
            if (at != end && *at == '.')
            {
                const char* point = ++at;
                for (; at != end && *at >= '0' && *at <= '9' && number.Count < 8; ++at, ++number.Count)
                    number.Digits = number.Digits * 10 + static_cast<uint64_t>(*at - '0');
                number.Fraction = static_cast<int>(at - point);
            }
            number.AsText = at != end || (number.Fraction >= 0 && number.Count > 7);
            return number;
        }

        // The inverse of an odd number modulo 2^64 (Newton's iteration: each
        // step doubles the bits that are right).
        constexpr uint64_t InverseOf(uint64_t odd)
        {
            uint64_t inverse = odd;
            for (int i = 0; i < 5; ++i)
                inverse *= 2 - odd * inverse;
            return inverse;
        }

        // For each fraction length f up to 10: 10^f, 2^-f, the inverse of 5^f
        // and the largest multiple's quotient (2^64 - 1) / 5^f.
        struct DecimalTables
        {
            double Power[11] = {};
            double HalfPower[11] = {};
            uint64_t InverseOfFive[11] = {};
            uint64_t FiveLimit[11] = {};
            constexpr DecimalTables()
            {
                uint64_t five = 1;
                double power = 1.0, half = 1.0;
                for (int f = 0; f <= 10; ++f, five *= 5, power *= 10.0, half *= 0.5)
                {
                    Power[f] = power;
                    HalfPower[f] = half;
                    InverseOfFive[f] = InverseOf(five);
                    FiveLimit[f] = ~uint64_t{0} / five;
                }
            }
        };

        constexpr DecimalTables kDecimals{};

        // A short decimal without an exponent (1.5, -0.25, 100.0, at most 7
        // digits and at most 10 after the point) as a double, for numbers that
        // float and double reads take alike: its digits and its power of ten
        // are both exact floats, so one double division is the correctly
        // rounded double, and since a double carries more than twice a
        // float's precision, rounding that double to float is the correctly
        // rounded float as well. False for every other number.
        //
        // Most numbers of the files (1.0, 0.5, 37.25) are exact in binary:
        // their digits are a multiple of 5^f, so the value is the quotient
        // over 2^f, found by a multiplication instead of the slow division.
        bool ShortDecimal(const NumberDigits& number, double& out)
        {
            // Seven digits stay below 2^24; the shortest text is a digit.
            if (number.AsText || number.Count == 0 || number.Count > 7 || number.Fraction > 10)
                return false;
            const int f = number.Fraction < 0 ? 0 : number.Fraction;
            // An odd divisor divides exactly when the product with its
            // inverse is at most the limit, and the product is then the
            // quotient.
            const uint64_t quotient = number.Digits * kDecimals.InverseOfFive[f];
            const double value = quotient <= kDecimals.FiveLimit[f]
                                     ? static_cast<double>(quotient) * kDecimals.HalfPower[f]
                                     : static_cast<double>(number.Digits) / kDecimals.Power[f];
            out = number.Negative ? -value : value;
            return true;
        }

        // The parser hands every number over as its text. Integers within 64
        // bits become integers of the kinds the document would give them;
        // short decimals become the double that float and double reads take
        // alike (ShortDecimal). Other numbers stay text, referenced from the
        // document as a string that, unlike every string of the text, is not
        // followed by a NUL character: that tells the two apart (NumberText).
        //
        // A text parsed in place keeps its long strings, its keys and its
        // number texts where they are: a number text there is followed by the
        // character that ends it, except at the very end of the text, where it
        // is copied. A text parsed from the caller's buffer is only read:
        // strings and keys are copied into the document, number texts into
        // the document's memory with a space after them, and the keys of the
        // open objects into the handler for the duplicate check. Short strings
        // and keys are copied into their values either way.
        class NumberTextHandler
        {
        public:
            // inPlace: the text parsed in place; null when the parse only
            // reads the text.
            NumberTextHandler(rapidjson::Document& document, const char* inPlace = nullptr)
                : m_Document(document), m_InPlace(inPlace)
            {
                m_Objects.reserve(16);
                m_Keys.reserve(64);
                if (!m_InPlace)
                    m_KeyText.reserve(512);
            }

            // Whether some object of the document names a member twice.
            bool HasDuplicateKeys() const { return m_Duplicates; }

            bool Null() { return m_Document.Null(); }
            bool Bool(bool b) { return m_Document.Bool(b); }
            bool String(const char* text, size_t length, bool inText)
            {
                return m_Document.String(text, static_cast<rapidjson::SizeType>(length),
                                         !inText || length <= kCopiedLength);
            }
            bool Key(const char* text, size_t length, bool inText)
            {
                if (!m_Duplicates)
                    NoteKey(text, length);
                return m_Document.Key(text, static_cast<rapidjson::SizeType>(length), !inText || length <= kCopiedLength);
            }
            bool StartObject()
            {
                m_Objects.push_back(ObjectKeys{0, static_cast<uint32_t>(m_Keys.size()), m_KeyText.size()});
                return m_Document.StartObject();
            }
            bool EndObject(size_t count)
            {
                m_Keys.resize(m_Objects.back().FirstKey);
                m_KeyText.resize(m_Objects.back().KeyTextSize);
                m_Objects.pop_back();
                return m_Document.EndObject(static_cast<rapidjson::SizeType>(count));
            }
            bool StartArray() { return m_Document.StartArray(); }
            bool EndArray(size_t count) { return m_Document.EndArray(static_cast<rapidjson::SizeType>(count)); }

            bool Number(const char* text, size_t length)
            {
                const char* end = text + length;
                const NumberDigits number = ScanNumber(text, end);
                if (!number.AsText && number.Fraction < 0)
                {
                    // An integer: nineteen digits always fit in 64 bits, twenty
                    // only up to the largest 64-bit number (Digits wraps).
                    uint64_t magnitude = number.Digits;
                    bool fits = true;
                    if (number.Count == 20)
                    {
                        auto [last, error] = std::from_chars(text + (number.Negative ? 1 : 0), end, magnitude);
                        fits = error == std::errc() && last == end;
                    }
                    if (fits)
                    {
                        if (!number.Negative)
                            return magnitude <= std::numeric_limits<uint32_t>::max()
                                       ? m_Document.Uint(static_cast<uint32_t>(magnitude))
                                       : m_Document.Uint64(magnitude);
                        if (magnitude <= uint64_t{1} << 31)
                            return m_Document.Int(static_cast<int32_t>(0 - static_cast<int64_t>(magnitude)));
                        if (magnitude <= uint64_t{1} << 63)
                            return m_Document.Int64(static_cast<int64_t>(0 - magnitude));
                    }
                    // Beyond 64 bits: held as floating point, like any number
                    // with a fraction or an exponent.
                }
                if (double value = 0.0; ShortDecimal(number, value))
                    return m_Document.Double(value);
                return KeepNumberText(text, length);
            }

        private:
            // Strings this short fit into their value: reading them then looks
            // at the document alone.
            static constexpr size_t kCopiedLength = 13;

            // The keys of one open object: a 64-bit filter of the keys seen so
            // far, where its keys start in m_Keys and, for a text that is only
            // read, where their characters start in m_KeyText.
            struct ObjectKeys
            {
                uint64_t Filter = 0;
                uint32_t FirstKey = 0;
                size_t KeyTextSize = 0;
            };

            // One key of an open object: where its characters start, in the
            // text parsed in place or in m_KeyText, and how many there are.
            struct KeyRef
            {
                size_t Offset = 0;
                size_t Length = 0;
            };

            // A number text as the document keeps it (see above).
            bool KeepNumberText(const char* text, size_t length)
            {
                const auto size = static_cast<rapidjson::SizeType>(length);
                // In place, only the number that ends the text is followed by
                // a NUL.
                if (m_InPlace && text[length] != '\0')
                    return m_Document.String(text, size, false);
                char* copy = static_cast<char*>(m_Document.GetAllocator().Malloc(length + 1));
                if (copy == nullptr)
                    return false;
                std::memcpy(copy, text, length);
                copy[length] = ' ';
                return m_Document.String(copy, size, false);
            }

            // Compares the key with the open object's earlier keys only when
            // the filter may have seen it (a key of the same hash of length
            // and end characters).
            void NoteKey(const char* text, size_t length)
            {
                const std::string_view key(text, length);
                ObjectKeys& object = m_Objects.back();
                const uint32_t hash = static_cast<uint32_t>(key.size()) * 0x9E3779B1u ^
                                      (key.empty() ? 0u : uint8_t(key.front()) * 0x85EBCA6Bu ^
                                                              uint8_t(key.back()) * 0xC2B2AE35u);
                const uint64_t bit = uint64_t{1} << (hash >> 26);
                const char* base = m_InPlace ? m_InPlace : m_KeyText.data();
                if ((object.Filter & bit) != 0 &&
                    std::any_of(m_Keys.begin() + object.FirstKey, m_Keys.end(), [base, key](const KeyRef& earlier) {
                        return std::string_view(base + earlier.Offset, earlier.Length) == key;
                    }))
                    m_Duplicates = true;
                object.Filter |= bit;
                if (m_InPlace)
                    m_Keys.push_back(KeyRef{static_cast<size_t>(text - m_InPlace), length});
                else
                {
                    m_Keys.push_back(KeyRef{m_KeyText.size(), length});
                    m_KeyText.append(text, length);
                }
            }

            rapidjson::Document& m_Document;
            const char* m_InPlace = nullptr;
            std::vector<ObjectKeys> m_Objects; // the open objects, innermost last
            std::vector<KeyRef> m_Keys;        // the open objects' keys
            std::string m_KeyText;             // their characters, for a text that is only read
            bool m_Duplicates = false;
        };

        // The decimal exponent of a number text's leading digit: 0 for
        // 1.5e0, -3 for 0.0012, 2 for 150; saturates far beyond any range.
        int64_t LeadingDecimalExponent(std::string_view text)
        {
            const size_t exponentAt = text.find_first_of("eE");
            const std::string_view mantissa = text.substr(0, exponentAt);
            int64_t exponent = 0;
            if (exponentAt != std::string_view::npos)
            {
                std::string_view digits = text.substr(exponentAt + 1);
                const bool negative = !digits.empty() && digits[0] == '-';
                if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
                    digits.remove_prefix(1);
                for (char c : digits)
                    exponent = std::min<int64_t>(exponent * 10 + (c - '0'), int64_t{1} << 40);
                if (negative)
                    exponent = -exponent;
            }
            const size_t point = std::min(mantissa.find('.'), mantissa.size());
            const size_t first = mantissa.find_first_of("123456789");
            if (first == std::string_view::npos)
                return exponent;
            const int64_t position =
                first < point ? int64_t(point - first) - 1 : -int64_t(first - point);
            return position + exponent;
        }

        // A number text as a T, correctly rounded; false when its magnitude is
        // beyond T's range. Magnitudes below the smallest subnormal give zero
        // of the text's sign.
        template <typename T>
        bool ConvertNumberText(std::string_view text, T& out)
        {
            T value{};
            auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error == std::errc())
            {
                out = value;
                return true;
            }
            if (error != std::errc::result_out_of_range || LeadingDecimalExponent(text) >= 0)
                return false;
            out = text[0] == '-' ? -T{0} : T{0};
            return true;
        }
    }

    namespace
    {
        uint64_t Load8(const char* at)
        {
            uint64_t word = 0;
            std::memcpy(&word, at, sizeof(word));
            return word;
        }

        // Whether two texts of that length are equal, in 8-byte words
        // (names are short).
        bool SameText(const char* text, const char* name, size_t length)
        {
            if (length < 8)
            {
                for (size_t i = 0; i < length; ++i)
                    if (text[i] != name[i])
                        return false;
                return true;
            }
            // The first and the last eight characters (overlapping when
            // shorter than 16), and whatever lies between.
            return Load8(text) == Load8(name) && Load8(text + length - 8) == Load8(name + length - 8) &&
                   (length <= 16 || std::memcmp(text + 8, name + 8, length - 16) == 0);
        }

        // Whether the key is the name of that length: lengths first, since
        // most keys of an object differ in length from the name looked for.
        bool KeyIs(const rapidjson::Value& key, const char* name, size_t length)
        {
            return key.GetStringLength() == length && SameText(key.GetString(), name, length);
        }

        // The value of the object's first member of that name, or null. The
        // search starts at the cursor's next member and wraps around; when the
        // document names some member twice it starts at the first member, so
        // that the first of two equal names is found.
        const rapidjson::Value* FindMemberValue(const JsonReader::Cursor& cursor, const char* name, size_t length,
                                                bool duplicateKeys, uint32_t* found = nullptr)
        {
            const rapidjson::Value& object = *cursor.Value;
            const uint32_t count = object.MemberCount();
            if (count == 0)
                return nullptr;
            const auto members = object.MemberBegin();
            const uint32_t start = duplicateKeys || cursor.NextMember >= count ? 0 : cursor.NextMember;
            uint32_t index = start;
            do
            {
                if (KeyIs(members[index].name, name, length))
                {
                    if (found)
                        *found = index;
                    return &members[index].value;
                }
                if (++index == count)
                    index = 0;
            } while (index != start);
            return nullptr;
        }
    }

    namespace
    {
        // One parse of the text into the document: in place when the text is
        // writable, else only read. Fails on anything but strict JSON.
        template <bool InPlace>
        bool ParseInto(rapidjson::Document& document, std::conditional_t<InPlace, char, const char>* text,
                       bool& duplicateKeys, JsonReader::ParseFailure& failure)
        {
            bool parsed = false;
            auto generate = [&](rapidjson::Document& target) {
                NumberTextHandler handler(target, InPlace ? text : nullptr);
                std::string scratch;
                JsonText::Parser<InPlace> parser(scratch);
                parsed = parser.Parse(text, handler);
                duplicateKeys = handler.HasDuplicateKeys();
                if (!parsed)
                {
                    const auto& stop = parser.LastFailure();
                    failure = {stop.Line, stop.Column, rapidjson::GetParseError_En(stop.Code)};
                }
                return parsed;
            };
            document.Populate(generate);
            return parsed;
        }
    }

    struct JsonReader::State
    {
        std::string Text; // a text parsed in place, referenced by the document: declared before it
        rapidjson::Document Document;
        const rapidjson::Value* Root = &Document; // the document read: this one or a source reader's
        std::vector<Cursor> Stack; // used as a stack: the back is the top
        bool Error = false;
        bool DuplicateKeys = false; // some object of the document names a member twice
        bool Parsed = false;
        ParseFailure Failure;

        // The value's number text, or an empty view when it is none: a number
        // text is the one string not followed by a NUL (NumberTextHandler).
        static std::string_view NumberText(const rapidjson::Value& value)
        {
            if (!value.IsString())
                return {};
            const char* text = value.GetString();
            const rapidjson::SizeType length = value.GetStringLength();
            if (text[length] == '\0')
                return {};
            return std::string_view(text, length);
        }

        // After the parse: the root current, or the error flag set.
        void Start(bool parsed)
        {
            if (!parsed)
            {
                Error = true;
                return;
            }
            Parsed = true;
            Stack.reserve(16);
            Stack.push_back(Cursor{0, Root, CursorState::Unopened});
        }
    };

    // The caller's text is only read, never copied whole: its strings and
    // keys are copied into the document, as the library's own parse does.
    JsonReader::JsonReader(const char* json) : m_State(CreateScope<State>())
    {
        State& s = *m_State;
        if (json == nullptr)
        {
            s.Error = true;
            return;
        }
        s.Start(ParseInto<false>(s.Document, json, s.DuplicateKeys, s.Failure));
    }

    JsonReader::JsonReader(std::string&& json) : m_State(CreateScope<State>())
    {
        Parse(std::move(json));
    }

    JsonReader::JsonReader(const JsonReader& source, SameDocument) : m_State(CreateScope<State>())
    {
        State& s = *m_State;
        const State& from = *source.m_State;
        s.Root = from.Root;
        s.DuplicateKeys = from.DuplicateKeys;
        s.Failure = from.Failure;
        s.Start(from.Parsed);
    }

    void JsonReader::Parse(std::string&& json)
    {
        State& s = *m_State;
        // The text ends at its first NUL character, as a C string would.
        s.Text = std::move(json);
        s.Root = &s.Document;
        s.Start(ParseInto<true>(s.Document, s.Text.data(), s.DuplicateKeys, s.Failure));
    }

    void JsonReader::Rewind()
    {
        State& s = *m_State;
        if (!s.Parsed)
            return;
        s.Error = false;
        s.Stack.clear();
        s.Stack.push_back(Cursor{0, s.Root, CursorState::Unopened});
    }

    JsonReader::~JsonReader() = default;

    bool JsonReader::HasError() const
    {
        return m_State->Error;
    }

    const JsonReader::ParseFailure& JsonReader::GetParseFailure() const
    {
        return m_State->Failure;
    }

    JsonReader& JsonReader::StartObject()
    {
        State& s = *m_State;
        if (s.Error)
            return *this;
        if (s.Stack.empty())
        {
            s.Error = true;
            return *this;
        }
        Cursor& top = s.Stack.back();
        if (top.Value->IsObject() && top.State == CursorState::Unopened)
            top.State = CursorState::Opened;
        else
            s.Error = true;
        return *this;
    }

    JsonReader& JsonReader::EndObject()
    {
        State& s = *m_State;
        if (s.Error)
            return *this;
        if (s.Stack.empty())
        {
            s.Error = true;
            return *this;
        }
        const Cursor& top = s.Stack.back();
        if (top.Value->IsObject() && top.State == CursorState::Opened)
            Next();
        else
            s.Error = true;
        return *this;
    }

    JsonReader& JsonReader::Member(const char* name)
    {
        State& s = *m_State;
        if (s.Error)
            return *this;
        if (s.Stack.empty() || name == nullptr)
        {
            s.Error = true;
            return *this;
        }
        const Cursor& top = s.Stack.back();
        if (!top.Value->IsObject() || top.State != CursorState::Opened)
        {
            s.Error = true;
            return *this;
        }
        EnterMember(name, std::strlen(name));
        return *this;
    }

    bool JsonReader::HasMember(const char* name) const
    {
        const State& s = *m_State;
        if (s.Error || s.Stack.empty() || name == nullptr)
            return false;
        const Cursor& top = s.Stack.back();
        if (!top.Value->IsObject() || top.State != CursorState::Opened)
            return false;
        return FindMemberValue(top, name, std::strlen(name), s.DuplicateKeys) != nullptr;
    }

    bool JsonReader::IsInOpenObject() const
    {
        const State& s = *m_State;
        if (s.Error || s.Stack.empty())
            return false;
        const Cursor& top = s.Stack.back();
        return top.Value->IsObject() && top.State == CursorState::Opened;
    }

    uint64_t JsonReader::MemberMask(const std::string_view* names, size_t count) const
    {
        return MemberMask(Names(names, count));
    }

    uint64_t JsonReader::MemberMask(const Names& names) const
    {
        if (!IsInOpenObject())
            return 0;
        uint64_t mask = 0;
        const rapidjson::Value& object = *m_State->Stack.back().Value;
        for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member)
        {
            const char* key = member->name.GetString();
            const size_t length = member->name.GetStringLength();
            for (uint64_t candidates = names.m_ByLength[std::min(length, Names::kLongest)]; candidates != 0;
                 candidates &= candidates - 1)
            {
                const size_t i = static_cast<size_t>(std::countr_zero(candidates));
                if (names.m_Names[i].size() == length && SameText(key, names.m_Names[i].data(), length))
                {
                    mask |= uint64_t{1} << i;
                    break;
                }
            }
        }
        return mask;
    }

    const rapidjson::Value* JsonReader::FindMember(const char* name, size_t length)
    {
        State& s = *m_State;
        if (s.Error || s.Stack.empty() || name == nullptr)
            return nullptr;
        Cursor& top = s.Stack.back();
        if (!top.Value->IsObject() || top.State != CursorState::Opened)
            return nullptr;
        // Readers name the members in the order they were written: the
        // member after the last one read is checked first, in line.
        const rapidjson::Value& object = *top.Value;
        if (!s.DuplicateKeys && top.NextMember < object.MemberCount())
        {
            const auto& member = object.MemberBegin()[top.NextMember];
            if (KeyIs(member.name, name, length))
            {
                ++top.NextMember;
                return &member.value;
            }
        }
        uint32_t index = 0;
        const rapidjson::Value* value = FindMemberValue(top, name, length, s.DuplicateKeys, &index);
        if (value != nullptr)
            top.NextMember = index + 1;
        return value;
    }

    void JsonReader::Enter(const rapidjson::Value* value)
    {
        m_State->Stack.push_back(Cursor{0, value, CursorState::Unopened});
    }

    bool JsonReader::EnterMember(const char* name, size_t length)
    {
        const rapidjson::Value* value = FindMember(name, length);
        if (value == nullptr)
            return false;
        Enter(value);
        return true;
    }

    JsonReader& JsonReader::StartArray(size_t* size)
    {
        State& s = *m_State;
        if (s.Error)
            return *this;
        if (s.Stack.empty())
        {
            s.Error = true;
            return *this;
        }
        Cursor& top = s.Stack.back();
        if (!top.Value->IsArray() || top.State != CursorState::Unopened)
        {
            s.Error = true;
            return *this;
        }
        top.State = CursorState::Opened;
        const rapidjson::SizeType count = top.Value->Size();
        if (size)
            *size = count;
        if (count > 0)
        {
            const rapidjson::Value* element = &(*top.Value)[top.Index];
            s.Stack.push_back(Cursor{0, element, CursorState::Unopened});
        }
        else
            top.State = CursorState::Finished;
        return *this;
    }

    JsonReader& JsonReader::EndArray()
    {
        State& s = *m_State;
        if (s.Error)
            return *this;
        if (s.Stack.empty())
        {
            s.Error = true;
            return *this;
        }
        const Cursor& top = s.Stack.back();
        if (top.Value->IsArray() && top.State == CursorState::Finished)
            Next();
        else
            s.Error = true;
        return *this;
    }

    void JsonReader::Next()
    {
        State& s = *m_State;
        if (s.Stack.empty())
        {
            s.Error = true;
            return;
        }
        if (s.Error)
            return;
        s.Stack.pop_back();
        if (s.Stack.empty())
            return; // the root value has been consumed
        Cursor& parent = s.Stack.back();
        if (!parent.Value->IsArray())
            return; // an object: the caller names its next member itself
        if (parent.State != CursorState::Opened)
        {
            s.Error = true;
            return;
        }
        if (parent.Index + 1 < parent.Value->Size())
        {
            ++parent.Index;
            const rapidjson::Value* element = &(*parent.Value)[parent.Index];
            s.Stack.push_back(Cursor{0, element, CursorState::Unopened});
        }
        else
            parent.State = CursorState::Finished;
    }

    void JsonReader::WarnMissingMember(const char* name, const std::string& typeName)
    {
        VANTOR_CORE_WARN("JsonReader::Member - Unable to find member {0} when loading {1}", name ? name : "",
                         typeName);
    }

    void JsonReader::WarnMissingVector(const char* name)
    {
        VANTOR_CORE_WARN("JsonReader::Vector - Unable to find identifier {0}", name ? name : "");
    }

    const rapidjson::Value* JsonReader::Readable() const
    {
        const State& s = *m_State;
        if (s.Error || s.Stack.empty())
            return nullptr;
        return s.Stack.back().Value;
    }

    // A value of the accepted kind stored into the target; false, changing
    // nothing, for any other kind. The typed and the direct reads share them.
    namespace
    {
        template <typename T>
        bool ReadDirectScalar(const rapidjson::Value& member, T& value)
        {
            if (!member.template Is<T>())
                return false;
            value = member.template Get<T>();
            return true;
        }

        template <typename V>
        constexpr uint32_t kComponentCount = 0;
        template <>
        constexpr uint32_t kComponentCount<vek::Vector2<float>> = 2;
        template <>
        constexpr uint32_t kComponentCount<vek::Vector3<float>> = 3;
        template <>
        constexpr uint32_t kComponentCount<vek::Vector4<float>> = 4;

        // A number held as a double or as an integer (written without a
        // point) as a T: one conversion, so correctly rounded. False for any
        // other value, and for numbers kept as text.
        template <typename T>
        bool HeldNumber(const rapidjson::Value& member, T& value)
        {
            if (member.IsDouble())
                value = static_cast<T>(member.GetDouble());
            else if (member.IsUint64())
                value = static_cast<T>(member.GetUint64());
            else if (member.IsInt64())
                value = static_cast<T>(member.GetInt64());
            else
                return false;
            return true;
        }

        // A vector read from an array of exactly as many numbers held as
        // doubles or integers as it has components, in the order x, y, z, w.
        template <typename V>
        bool ReadDirectVector(const rapidjson::Value& member, V& value)
        {
            constexpr uint32_t count = kComponentCount<V>;
            if (!member.IsArray() || member.Size() != count)
                return false;
            const rapidjson::Value* elements = member.Begin();
            float components[4] = {};
            for (uint32_t i = 0; i < count; ++i)
                if (!HeldNumber(elements[i], components[i]))
                    return false;
            auto at = [&components](uint32_t i) { return components[i]; };
            if constexpr (count == 2)
                value = V(at(0), at(1));
            else if constexpr (count == 3)
                value = V(at(0), at(1), at(2));
            else
                value = V(at(0), at(1), at(2), at(3));
            return true;
        }

        // Only short decimals are held as doubles, exact for both targets; an
        // integer (a float written without its point by hand or by another
        // program) reads as its value.
        template <typename T>
        bool ReadDirectFloating(const rapidjson::Value& member, T& value)
        {
            return HeldNumber(member, value);
        }
    }

    // Typed reads: the current value is stored and consumed only when it is of
    // the accepted kind; otherwise nothing changes and it stays current.
    template <typename T>
    JsonReader& JsonReader::ReadScalar(T& out)
    {
        if (const rapidjson::Value* v = Readable(); v && ReadDirectScalar(*v, out))
            Next();
        return *this;
    }

    JsonReader& JsonReader::operator&(bool& out) { return ReadScalar(out); }
    JsonReader& JsonReader::operator&(int& out) { return ReadScalar(out); }
    JsonReader& JsonReader::operator&(unsigned& out) { return ReadScalar(out); }
    JsonReader& JsonReader::operator&(int64_t& out) { return ReadScalar(out); }
    JsonReader& JsonReader::operator&(uint64_t& out) { return ReadScalar(out); }

    // A float or double is read from any number whose value, rounded to the
    // target, is finite: one written with a fraction or an exponent, an
    // integer beyond 64 bits, or an integer written without a point.
    template <typename T>
    JsonReader& JsonReader::ReadFloating(T& out)
    {
        const rapidjson::Value* v = Readable();
        if (v == nullptr)
            return *this;
        if (ReadDirectFloating(*v, out))
            Next();
        else if (const std::string_view text = m_State->NumberText(*v); !text.empty() && ConvertNumberText(text, out))
            Next();
        return *this;
    }

    JsonReader& JsonReader::operator&(double& out) { return ReadFloating(out); }
    JsonReader& JsonReader::operator&(float& out) { return ReadFloating(out); }

    bool JsonReader::ReadDirect(const rapidjson::Value& m, bool& v) const { return ReadDirectScalar(m, v); }
    bool JsonReader::ReadDirect(const rapidjson::Value& m, int& v) const { return ReadDirectScalar(m, v); }
    bool JsonReader::ReadDirect(const rapidjson::Value& m, unsigned& v) const { return ReadDirectScalar(m, v); }
    bool JsonReader::ReadDirect(const rapidjson::Value& m, int64_t& v) const { return ReadDirectScalar(m, v); }
    bool JsonReader::ReadDirect(const rapidjson::Value& m, uint64_t& v) const { return ReadDirectScalar(m, v); }
    bool JsonReader::ReadDirect(const rapidjson::Value& m, float& v) const { return ReadDirectFloating(m, v); }
    bool JsonReader::ReadDirect(const rapidjson::Value& m, double& v) const { return ReadDirectFloating(m, v); }
    bool JsonReader::ReadDirect(const rapidjson::Value& m, vek::Vector2<float>& v) const { return ReadDirectVector(m, v); }
    bool JsonReader::ReadDirect(const rapidjson::Value& m, vek::Vector3<float>& v) const { return ReadDirectVector(m, v); }
    bool JsonReader::ReadDirect(const rapidjson::Value& m, vek::Vector4<float>& v) const { return ReadDirectVector(m, v); }

    bool JsonReader::ReadDirect(const rapidjson::Value& m, std::string& v) const
    {
        if (!IsText(m))
            return false;
        v = m.GetString();
        return true;
    }

    bool JsonReader::IsText(const rapidjson::Value& value) const
    {
        return value.IsString() && m_State->NumberText(value).empty();
    }

    // Text up to the first NUL character.
    JsonReader& JsonReader::operator&(std::string& out)
    {
        if (const rapidjson::Value* v = Readable(); v && ReadDirect(*v, out))
            Next();
        return *this;
    }

    JsonReader& JsonReader::operator&(std::filesystem::path& out)
    {
        if (const rapidjson::Value* v = Readable(); v && IsText(*v))
        {
            out = std::filesystem::path(std::string(v->GetString()));
            Next();
        }
        return *this;
    }

    template <typename V>
    bool JsonReader::ReadCurrentVector(V& value)
    {
        State& s = *m_State;
        if (s.Error || s.Stack.empty())
            return false;
        const Cursor& top = s.Stack.back();
        if (top.State != CursorState::Unopened || !ReadDirectVector(*top.Value, value))
            return false;
        Next();
        return true;
    }

    // Vectors as files hold them (short decimals, one per component) take the
    // direct path; every other form is read element by element.
    JsonReader& operator&(JsonReader& reader, vek::Vector2<float>& value)
    {
        if (reader.ReadCurrentVector(value))
            return reader;
        reader.StartArray() & value.x & value.y;
        return reader.EndArray();
    }

    JsonReader& operator&(JsonReader& reader, vek::Vector3<float>& value)
    {
        if (reader.ReadCurrentVector(value))
            return reader;
        reader.StartArray() & value.x & value.y & value.z;
        return reader.EndArray();
    }

    JsonReader& operator&(JsonReader& reader, vek::Vector4<float>& value)
    {
        if (reader.ReadCurrentVector(value))
            return reader;
        reader.StartArray() & value.x & value.y & value.z & value.w;
        return reader.EndArray();
    }

    JsonReader& operator&(JsonReader& reader, PinType& value)
    {
        int number = static_cast<int>(value);
        reader & number;
        value = static_cast<PinType>(number);
        return reader;
    }

    JsonReader& operator&(JsonReader& reader, VariableData& data)
    {
        reader.StartObject();
        reader.Member("VarType", data.Type);

        bool supported = true;
        switch (data.Type)
        {
        case PinType::Bool: data.Value = false; break;
        case PinType::Byte: data.Value = uint8_t{0}; break;
        case PinType::Int: data.Value = int32_t{0}; break;
        case PinType::Int64: data.Value = int64_t{0}; break;
        case PinType::Float: data.Value = 0.0f; break;
        case PinType::String: data.Value = std::string(); break;
        case PinType::vec2: data.Value = vek::Vector2<float>(); break;
        case PinType::vec3: data.Value = vek::Vector3<float>(); break;
        case PinType::vec4: data.Value = vek::Vector4<float>(); break;
        default:
            VANTOR_CORE_WARN("VariableData operator& - Invalid PinType");
            supported = false;
            break;
        }

        // A value of a type this reader does not hold is skipped whole, and an
        // absent "VarData" keeps the zero value: either way the object closes
        // cleanly and the rest of the document still reads.
        if (supported && reader.HasMember("VarData"))
        {
            reader.Member("VarData");
            std::visit(
                [&reader](auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, uint8_t>)
                    {
                        unsigned wide = value;
                        reader & wide;
                        value = static_cast<uint8_t>(wide & 0xFFu);
                    }
                    else
                        reader & value;
                },
                data.Value);
        }

        return reader.EndObject();
    }

    size_t JsonReader::MemberCount() const
    {
        return IsInOpenObject() ? m_State->Stack.back().Value->MemberCount() : 0;
    }

    JsonReader& JsonReader::MemberAt(size_t index, std::string& name)
    {
        State& s = *m_State;
        if (s.Error)
            return *this;
        if (!IsInOpenObject())
        {
            s.Error = true;
            return *this;
        }
        Cursor& top = s.Stack.back();
        if (index >= top.Value->MemberCount())
            return *this;
        const auto& member = top.Value->MemberBegin()[static_cast<rapidjson::SizeType>(index)];
        name.assign(member.name.GetString(), member.name.GetStringLength());
        top.NextMember = static_cast<uint32_t>(index + 1);
        Enter(&member.value);
        return *this;
    }

    JsonReader& JsonReader::Copy(JsonWriter& writer)
    {
        const rapidjson::Value* current = Readable();
        if (current == nullptr || m_State->Stack.back().State != CursorState::Unopened)
            return *this;

        auto writeScalar = [this, &writer](const rapidjson::Value& value) {
            if (const std::string_view text = m_State->NumberText(value); !text.empty())
                writer.RawNumber(text);
            else if (value.IsString())
                writer.String(std::string_view(value.GetString(), value.GetStringLength()));
            else if (value.IsBool())
                writer.Bool(value.GetBool());
            else if (value.IsInt())
                writer.Int(value.GetInt());
            else if (value.IsUint())
                writer.Uint(value.GetUint());
            else if (value.IsInt64())
                writer.Int64(value.GetInt64());
            else if (value.IsUint64())
                writer.Uint64(value.GetUint64());
            else if (value.IsDouble())
                writer.Double(value.GetDouble());
            else
                writer.Null();
        };

        // Objects and arrays being written, innermost last, with the position
        // of the next member or element: no nesting can exhaust the stack.
        struct Open
        {
            const rapidjson::Value* Value;
            rapidjson::SizeType Next;
        };
        std::vector<Open> open;
        auto begin = [&open, &writer, &writeScalar](const rapidjson::Value& value) {
            if (value.IsObject())
                writer.StartObject();
            else if (value.IsArray())
                writer.StartArray();
            else
                return writeScalar(value);
            open.push_back(Open{&value, 0});
        };
        begin(*current);
        while (!open.empty())
        {
            const rapidjson::Value& value = *open.back().Value;
            const rapidjson::SizeType next = open.back().Next++;
            if (value.IsObject())
            {
                if (next == value.MemberCount())
                {
                    writer.EndObject();
                    open.pop_back();
                    continue;
                }
                const auto& member = value.MemberBegin()[next];
                writer.Key(std::string_view(member.name.GetString(), member.name.GetStringLength()));
                begin(member.value);
            }
            else if (next == value.Size())
            {
                writer.EndArray();
                open.pop_back();
            }
            else
                begin(value[next]);
        }
        Next();
        return *this;
    }

    std::string ReadDocumentType(JsonReader& reader)
    {
        std::string type;
        reader.StartObject();
        reader.Member("Metadata");
        reader.StartObject();
        reader.Member("Type", type);
        reader.EndObject();
        return type;
    }
}
