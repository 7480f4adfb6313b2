#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // A trigonometric function or an angle-unit conversion of one Float, in
    // single precision.
    class TrigNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            Cos = 0,
            Sin,
            Tan,
            Acos,
            Asin,
            Atan,
            Deg_To_Rad,
            Rad_To_Deg,
            END,
        };

        // END makes a node like the other names; it has no script.
        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };
}
