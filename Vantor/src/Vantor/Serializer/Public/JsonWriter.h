#pragma once

#include <cstdint>
#include <string_view>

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
        void Double(double value);
        void EndObject();
        void EndArray();

        // The text written so far; valid until the next write.
        const char* GetString() const;

    private:
        struct State;
        Scope<State> m_State;
    };

    void WriteVector2(JsonWriter& writer, const vek::Vector2<float>& value);
    void WriteVector3(JsonWriter& writer, const vek::Vector3<float>& value);
    void WriteVector4(JsonWriter& writer, const vek::Vector4<float>& value);
}
