#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Fixed values: pi, a small epsilon, the unit axes of two and three
    // dimensions and the integer state numbers 0 to 5.
    class ConstantsNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            Pi = 0,
            Epsilon,
            vec2i,
            vec2j,
            vec3i,
            vec3j,
            vec3k,
            State0,
            State1,
            State2,
            State3,
            State4,
            State5,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };

    void RegisterConstantsNodes();
}
