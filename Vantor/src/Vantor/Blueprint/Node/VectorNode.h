#pragma once

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Makes, breaks and measures vec2, vec3 and vec4 values; a pure data
    // node. Type strings: "<operation>:<width>", e.g. Make:vec3. Cross, END
    // and widths other than vec2 to vec4 make a node without pins or script.
    class VectorNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            Make = 0,
            Break,
            Dot,
            Cross,
            Normalize,
            Length,
            Length2,
            Distance,
            Distance2,
            Angle,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        // The vector width: the greater pin type of the first input and the
        // first output, or, for a node without pins, the width it was asked for.
        PinType Width() const;

        Type Operation = Type::END;
        PinType RequestedWidth = PinType::END;
    };
}
