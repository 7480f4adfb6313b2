/*
 * Builds indented JSON text through a rapidjson PrettyWriter that writes into a StringBuffer, both
 * held in a State the writer owns. Each method forwards one event to the PrettyWriter, so callers
 * must pair every start with its end and put a key before each value inside an object. GetString
 * gives the text built so far. The vector helpers write arrays of components in x, y, z, w order
 * through Double.
 */
#include "Vantor/Serializer/Public/JsonWriter.h"

#include <cmath>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace Vantor
{
    struct JsonWriter::State
    {
        // Buffer is declared before Writer, so it exists when the writer is bound to it. The
        // buffer starts with 256 bytes of capacity, and each level is indented by four spaces.
        State() : Buffer(nullptr, 256), Writer(Buffer)
        {
            Writer.SetIndent(' ', 4);
        }

        rapidjson::StringBuffer Buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> Writer;
    };

    JsonWriter::JsonWriter() : m_State(CreateScope<State>()) {}

    // Defaulted here, where State is a complete type.
    JsonWriter::~JsonWriter() = default;

    void JsonWriter::StartObject()
    {
        m_State->Writer.StartObject();
    }

    void JsonWriter::StartArray()
    {
        m_State->Writer.StartArray();
    }

    void JsonWriter::StartNodeObject()
    {
        m_State->Writer.Key("Node");
        m_State->Writer.StartObject();
    }

    void JsonWriter::Key(std::string_view key)
    {
        // An empty view may carry a null pointer, so a literal empty string is passed instead; the
        // length comes from the view, so no NUL terminator is needed.
        m_State->Writer.Key(key.empty() ? "" : key.data(), static_cast<rapidjson::SizeType>(key.size()));
    }

    void JsonWriter::String(std::string_view value)
    {
        m_State->Writer.String(value.empty() ? "" : value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }

    void JsonWriter::Bool(bool value)
    {
        m_State->Writer.Bool(value);
    }

    void JsonWriter::Int(int value)
    {
        m_State->Writer.Int(value);
    }

    void JsonWriter::Uint(unsigned value)
    {
        m_State->Writer.Uint(value);
    }

    void JsonWriter::Uint64(uint64_t value)
    {
        m_State->Writer.Uint64(value);
    }

    void JsonWriter::Int64(int64_t value)
    {
        m_State->Writer.Int64(value);
    }

    void JsonWriter::Null()
    {
        m_State->Writer.Null();
    }

    void JsonWriter::RawNumber(std::string_view text)
    {
        // The text is written as given, as a number value; an empty view writes 0.
        m_State->Writer.RawValue(text.empty() ? "0" : text.data(), text.empty() ? 1 : text.size(),
                                 rapidjson::kNumberType);
    }

    void JsonWriter::Double(double value)
    {
        // JSON has no form for NaN or infinity and the library would leave the
        // key without a value, making the whole document unreadable: such a
        // value is written as 0.0.
        if (!std::isfinite(value))
            value = 0.0;
        m_State->Writer.Double(value);
    }

    void JsonWriter::EndObject()
    {
        m_State->Writer.EndObject();
    }

    void JsonWriter::EndArray()
    {
        m_State->Writer.EndArray();
    }

    const char* JsonWriter::GetString() const
    {
        // The pointer refers to the buffer's storage, which can move when more is written.
        return m_State->Buffer.GetString();
    }

    void WriteVector2(JsonWriter& writer, const vek::Vector2<float>& value)
    {
        writer.StartArray();
        writer.Double(value.x);
        writer.Double(value.y);
        writer.EndArray();
    }

    void WriteVector3(JsonWriter& writer, const vek::Vector3<float>& value)
    {
        writer.StartArray();
        writer.Double(value.x);
        writer.Double(value.y);
        writer.Double(value.z);
        writer.EndArray();
    }

    void WriteVector4(JsonWriter& writer, const vek::Vector4<float>& value)
    {
        writer.StartArray();
        writer.Double(value.x);
        writer.Double(value.y);
        writer.Double(value.z);
        writer.Double(value.w);
        writer.EndArray();
    }
}
