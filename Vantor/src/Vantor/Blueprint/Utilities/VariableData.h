#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "Vantor/Blueprint/Node/PinType.h"
#include "Vantor/Math/Vek.h"

namespace Vantor
{
    // A script value: its pin type and the value of the matching alternative.
    // Bool to vec4 hold the first nine alternatives in that order, Entity the
    // tenth (an entity id). A default value is Bool false.
    struct VariableData
    {
        using ValueType = std::variant<bool, uint8_t, int32_t, int64_t, float, std::string, vek::Vector2<float>,
                                       vek::Vector3<float>, vek::Vector4<float>, uint32_t>;

        PinType Type = PinType::Bool;
        ValueType Value = false;

        VariableData() = default;
        VariableData(bool value) : Type(PinType::Bool), Value(value) {}
        VariableData(uint8_t value) : Type(PinType::Byte), Value(value) {}
        VariableData(int32_t value) : Type(PinType::Int), Value(value) {}
        VariableData(int64_t value) : Type(PinType::Int64), Value(value) {}
        VariableData(float value) : Type(PinType::Float), Value(value) {}
        VariableData(std::string value) : Type(PinType::String), Value(std::move(value)) {}
        // A string literal is text, not a pointer converted to bool.
        VariableData(const char* value) : VariableData(std::string(value ? value : "")) {}
        VariableData(const vek::Vector2<float>& value) : Type(PinType::vec2), Value(value) {}
        VariableData(const vek::Vector3<float>& value) : Type(PinType::vec3), Value(value) {}
        VariableData(const vek::Vector4<float>& value) : Type(PinType::vec4), Value(value) {}

        VariableData(const VariableData&) = default;
        VariableData(VariableData&&) noexcept = default;
        VariableData& operator=(const VariableData&) = default;
        VariableData& operator=(VariableData&&) noexcept = default;
    };
}
