#pragma once

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Converts one value from the input's pin type to the output's; a pure
    // data node. Type strings: "<from>:<to>", e.g. Float:Int. Any two pin
    // types make a node; the castable pairs have a script.
    class CastNode : public Node
    {
    public:
        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;
    };

    // A float truncated toward zero to the integer type I; NaN gives 0 and
    // values beyond I's range give its nearest limit.
    template <typename I>
    I TruncateSaturating(float value);

    // The text of a float as "%f" prints it: fixed, six digits after the point.
    std::string FloatToText(float value);
}
