#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Vantor/Core.h"
#include "Vantor/Math/Vek.h"

namespace Vantor
{
    // A pretty-printing JSON writer into an in-memory string: four spaces of
    // indent per level, each member and array element on its own line, ": "
    // between key and value. Numbers given as floating point are written in
    // the shortest form that reads back as the same double, always with a
    // fraction or an exponent (1 as 1.0).
    class JsonWriter
    {
    public:
        JsonWriter();
        ~JsonWriter();
        JsonWriter(const JsonWriter&) = delete;
        JsonWriter& operator=(const JsonWriter&) = delete;

        void StartObject();
        void StartArray();
        // The key "Node" followed by an opened object.
        void StartNodeObject();

        void Key(std::string_view key);
        void String(std::string_view value);
        void Bool(bool value);
        void Int(int value);
        void Uint(unsigned value);
        void Uint64(uint64_t value);
        void Int64(int64_t value);
        void Double(double value);
        void Null();
        // A number given as its JSON text, written as it is (the caller passes
        // the text of a valid JSON number).
        void RawNumber(std::string_view text);
        void EndObject();
        void EndArray();

        // One named member of the open object: the key, then the value in the
        // form JsonReader::Member reads back (see Write below).
        template <typename T>
        void Member(std::string_view key, const T& value);
        // The writer's side of JsonReader::RequiredMember: a plain member.
        template <typename T>
        void RequiredMember(std::string_view key, const T& value)
        {
            Member(key, value);
        }
        // One named array of the open object, as JsonReader::Vector reads it.
        template <typename T>
        void Vector(std::string_view key, const std::vector<T>& values);

        // The text written so far; valid until the next write.
        const char* GetString() const;

    private:
        struct State;
        Scope<State> m_State;
    };

    void WriteVector2(JsonWriter& writer, const vek::Vector2<float>& value);
    void WriteVector3(JsonWriter& writer, const vek::Vector3<float>& value);
    void WriteVector4(JsonWriter& writer, const vek::Vector4<float>& value);

    // The value forms JsonReader's operator& reads: floating point as a
    // double, kinds stored as numbers as their number.
    inline void Write(JsonWriter& writer, bool value) { writer.Bool(value); }
    inline void Write(JsonWriter& writer, int value) { writer.Int(value); }
    inline void Write(JsonWriter& writer, unsigned value) { writer.Uint(value); }
    inline void Write(JsonWriter& writer, uint64_t value) { writer.Uint64(value); }
    inline void Write(JsonWriter& writer, float value) { writer.Double(value); }
    inline void Write(JsonWriter& writer, double value) { writer.Double(value); }
    inline void Write(JsonWriter& writer, const std::string& value) { writer.String(value); }
    inline void Write(JsonWriter& writer, const vek::Vector2<float>& value) { WriteVector2(writer, value); }
    inline void Write(JsonWriter& writer, const vek::Vector3<float>& value) { WriteVector3(writer, value); }
    inline void Write(JsonWriter& writer, const vek::Vector4<float>& value) { WriteVector4(writer, value); }
    template <typename E>
        requires std::is_enum_v<E>
    void Write(JsonWriter& writer, E value)
    {
        writer.Int(static_cast<int>(value));
    }

    template <typename T>
    void JsonWriter::Member(std::string_view key, const T& value)
    {
        Key(key);
        Write(*this, value);
    }

    template <typename T>
    void JsonWriter::Vector(std::string_view key, const std::vector<T>& values)
    {
        Key(key);
        StartArray();
        for (const T& value : values)
            Write(*this, value);
        EndArray();
    }
}
