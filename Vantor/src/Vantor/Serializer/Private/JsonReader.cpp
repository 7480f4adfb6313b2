#include "Vantor/Serializer/Public/JsonReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

#include <rapidjson/reader.h>

#include "Vantor/Blueprint/Node/PinType.h"
#include "Vantor/Blueprint/Utilities/VariableData.h"
#include "Vantor/Log.h"

namespace Vantor
{
    namespace
    {
        // The parser works in place on the reader's copy of the text and hands
        // every number over as its text. Integers within 64 bits become
        // integers of the kinds the document would give them; other numbers
        // stay text inside the copy, referenced from the document. A string
        // in place starts right after its opening quote and a number never
        // does, which tells the two apart.
        class NumberTextHandler
        {
        public:
            explicit NumberTextHandler(rapidjson::Document& document) : m_Document(document) {}

            bool Null() { return m_Document.Null(); }
            bool Bool(bool b) { return m_Document.Bool(b); }
            bool Int(int i) { return m_Document.Int(i); }
            bool Uint(unsigned u) { return m_Document.Uint(u); }
            bool Int64(int64_t i) { return m_Document.Int64(i); }
            bool Uint64(uint64_t u) { return m_Document.Uint64(u); }
            bool Double(double d) { return m_Document.Double(d); }
            bool String(const char* text, rapidjson::SizeType length, bool copy)
            {
                return m_Document.String(text, length, copy);
            }
            bool Key(const char* text, rapidjson::SizeType length, bool copy) { return m_Document.Key(text, length, copy); }
            bool StartObject() { return m_Document.StartObject(); }
            bool EndObject(rapidjson::SizeType count) { return m_Document.EndObject(count); }
            bool StartArray() { return m_Document.StartArray(); }
            bool EndArray(rapidjson::SizeType count) { return m_Document.EndArray(count); }

            bool RawNumber(const char* text, rapidjson::SizeType length, bool)
            {
                const char* end = text + length;
                const bool negative = length > 0 && text[0] == '-';
                if (std::find_if(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end)
                {
                    uint64_t magnitude = 0;
                    auto [last, error] = std::from_chars(text + (negative ? 1 : 0), end, magnitude);
                    if (error == std::errc() && last == end)
                    {
                        if (!negative)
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
                return m_Document.String(text, length, false);
            }

        private:
            rapidjson::Document& m_Document;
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
        // The value of the object's first member of that name, or null. The
        // length and the first character are compared before the rest.
        const rapidjson::Value* FindMemberValue(const rapidjson::Value& object, const char* name)
        {
            const size_t length = std::strlen(name);
            for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member)
            {
                const rapidjson::Value& key = member->name;
                if (key.GetStringLength() != length)
                    continue;
                const char* text = key.GetString();
                if (length == 0 || (text[0] == name[0] && std::memcmp(text, name, length) == 0))
                    return &member->value;
            }
            return nullptr;
        }
    }

    struct JsonReader::State
    {
        std::unique_ptr<char[]> Text; // the parsed copy, referenced by the document: declared before it
        rapidjson::Document Document;
        std::vector<Cursor> Stack; // used as a stack: the back is the top
        bool Error = false;

        // The current value's number text, or an empty view when it is none.
        std::string_view NumberText(const rapidjson::Value& value) const
        {
            if (!value.IsString() || !Text)
                return {};
            const char* text = value.GetString();
            const char* start = Text.get();
            if (text < start || text >= start + TextSize || (text > start && text[-1] == '"'))
                return {};
            return std::string_view(text, value.GetStringLength());
        }

        size_t TextSize = 0;
        bool Parsed = false;
    };

    JsonReader::JsonReader(const char* json) : m_State(CreateScope<State>())
    {
        State& s = *m_State;
        if (json == nullptr)
        {
            s.Error = true;
            return;
        }
        // Strict JSON as the library's default flags accept it; the iterative
        // parser keeps a deeply nested file from exhausting the stack.
        const size_t length = std::strlen(json);
        s.TextSize = length + 1;
        s.Text = std::make_unique_for_overwrite<char[]>(s.TextSize);
        std::memcpy(s.Text.get(), json, s.TextSize);
        bool parsed = false;
        auto parse = [&](rapidjson::Document& document) {
            NumberTextHandler handler(document);
            rapidjson::InsituStringStream stream(s.Text.get());
            rapidjson::Reader reader;
            constexpr unsigned flags =
                rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;
            parsed = !reader.Parse<flags>(stream, handler).IsError();
            return parsed;
        };
        s.Document.Populate(parse);
        if (!parsed)
        {
            s.Error = true;
            return;
        }
        s.Parsed = true;
        s.Stack.reserve(16);
        s.Stack.push_back(Cursor{0, &s.Document, CursorState::Unopened});
    }

    void JsonReader::Rewind()
    {
        State& s = *m_State;
        if (!s.Parsed)
            return;
        s.Error = false;
        s.Stack.clear();
        s.Stack.push_back(Cursor{0, &s.Document, CursorState::Unopened});
    }

    JsonReader::~JsonReader() = default;

    bool JsonReader::HasError() const
    {
        return m_State->Error;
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
        if (const rapidjson::Value* value = FindMemberValue(*top.Value, name))
            s.Stack.push_back(Cursor{0, value, CursorState::Unopened});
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
        return FindMemberValue(*top.Value, name) != nullptr;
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
        if (!IsInOpenObject())
            return 0;
        count = std::min<size_t>(count, 64);
        uint64_t mask = 0;
        const rapidjson::Value& object = *m_State->Stack.back().Value;
        for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member)
        {
            const std::string_view name(member->name.GetString(), member->name.GetStringLength());
            for (size_t i = 0; i < count; ++i)
                if (names[i] == name)
                {
                    mask |= uint64_t{1} << i;
                    break;
                }
        }
        return mask;
    }

    bool JsonReader::EnterMember(const char* name)
    {
        State& s = *m_State;
        if (s.Error || s.Stack.empty() || name == nullptr)
            return false;
        const Cursor& top = s.Stack.back();
        if (!top.Value->IsObject() || top.State != CursorState::Opened)
            return false;
        const rapidjson::Value* value = FindMemberValue(*top.Value, name);
        if (value == nullptr)
            return false;
        s.Stack.push_back(Cursor{0, value, CursorState::Unopened});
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

    // Typed reads: the current value is stored and consumed only when it is of
    // the accepted kind; otherwise nothing changes and it stays current.
    template <typename T>
    JsonReader& JsonReader::ReadScalar(T& out)
    {
        if (const rapidjson::Value* v = Readable(); v && v->template Is<T>())
        {
            out = v->template Get<T>();
            Next();
        }
        return *this;
    }

    JsonReader& JsonReader::operator&(bool& out) { return ReadScalar(out); }
    JsonReader& JsonReader::operator&(int& out) { return ReadScalar(out); }
    JsonReader& JsonReader::operator&(unsigned& out) { return ReadScalar(out); }
    JsonReader& JsonReader::operator&(int64_t& out) { return ReadScalar(out); }
    JsonReader& JsonReader::operator&(uint64_t& out) { return ReadScalar(out); }

    // A float or double is read only from a number held as floating point
    // (written with a fraction or an exponent, or an integer beyond 64 bits)
    // whose value, rounded to the target, is finite.
    template <typename T>
    JsonReader& JsonReader::ReadFloating(T& out)
    {
        if (const rapidjson::Value* v = Readable())
            if (const std::string_view text = m_State->NumberText(*v); !text.empty() && ConvertNumberText(text, out))
                Next();
        return *this;
    }

    JsonReader& JsonReader::operator&(double& out) { return ReadFloating(out); }
    JsonReader& JsonReader::operator&(float& out) { return ReadFloating(out); }

    bool JsonReader::IsText(const rapidjson::Value& value) const
    {
        return value.IsString() && m_State->NumberText(value).empty();
    }

    // Text up to the first NUL character.
    JsonReader& JsonReader::operator&(std::string& out)
    {
        if (const rapidjson::Value* v = Readable(); v && IsText(*v))
        {
            out = v->GetString();
            Next();
        }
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

    JsonReader& operator&(JsonReader& reader, vek::Vector2<float>& value)
    {
        reader.StartArray() & value.x & value.y;
        return reader.EndArray();
    }

    JsonReader& operator&(JsonReader& reader, vek::Vector3<float>& value)
    {
        reader.StartArray() & value.x & value.y & value.z;
        return reader.EndArray();
    }

    JsonReader& operator&(JsonReader& reader, vek::Vector4<float>& value)
    {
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
