#include "Vantor/Serializer/Public/JsonReader.h"

#include <deque>
#include <type_traits>
#include <variant>

#include "Vantor/Blueprint/Node/PinType.h"
#include "Vantor/Blueprint/Utilities/VariableData.h"
#include "Vantor/Log.h"

namespace Vantor
{
    struct JsonReader::State
    {
        rapidjson::Document Document;
        std::deque<Cursor> Stack; // used as a stack: the back is the top
        bool Error = false;
    };

    JsonReader::JsonReader(const char* json) : m_State(CreateScope<State>())
    {
        State& s = *m_State;
        if (json == nullptr)
        {
            s.Error = true;
            return;
        }
        // Strict JSON as the library's default flags accept it. Numbers are
        // converted with full precision so that every written double, and so
        // every written float, reads back as the same value; the iterative
        // parser keeps a deeply nested file from exhausting the stack.
        s.Document.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag>(json);
        if (s.Document.HasParseError())
        {
            s.Error = true;
            return;
        }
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
        auto member = top.Value->FindMember(name);
        if (member != top.Value->MemberEnd())
            s.Stack.push_back(Cursor{0, &member->value, CursorState::Unopened});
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
        return top.Value->FindMember(name) != top.Value->MemberEnd();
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

    namespace
    {
        // Numbers below this magnitude round to a finite float (the largest
        // float plus half its step); "3.4028235e38", the largest float in its
        // shortest form, is accepted, 1e39 is not.
        constexpr double FloatRoundingLimit = 0x1.ffffffp+127;

        // A float is read only from a number held as floating point (written
        // with a fraction or an exponent, or an integer beyond 64 bits) that
        // lies within the float range.
        bool IsFloatValue(const rapidjson::Value& v)
        {
            if (!v.IsDouble())
                return false;
            const double d = v.GetDouble();
            return d > -FloatRoundingLimit && d < FloatRoundingLimit;
        }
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
    JsonReader& JsonReader::operator&(double& out) { return ReadScalar(out); }

    JsonReader& JsonReader::operator&(float& out)
    {
        if (const rapidjson::Value* v = Readable(); v && IsFloatValue(*v))
        {
            out = static_cast<float>(v->GetDouble());
            Next();
        }
        return *this;
    }

    // Text up to the first NUL character.
    JsonReader& JsonReader::operator&(std::string& out)
    {
        if (const rapidjson::Value* v = Readable(); v && v->IsString())
        {
            out = v->GetString();
            Next();
        }
        return *this;
    }

    JsonReader& JsonReader::operator&(std::filesystem::path& out)
    {
        if (const rapidjson::Value* v = Readable(); v && v->IsString())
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
