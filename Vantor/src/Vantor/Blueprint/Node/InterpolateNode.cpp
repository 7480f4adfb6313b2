/*
 * Builds float operation nodes whose pins come from PinsOf and whose scripts compute min, max,
 * clamp, lerp or smoothstep from the inputs in their listed order. CreateNode takes the operation
 * name as the type string. CreateScript builds a fresh value script on each call and registers it
 * under the entity and the node id.
 */
#include "Vantor/Blueprint/Node/InterpolateNode.h"

#include <cmath>

#include "Vantor/Blueprint/Node/ValueNodes.h"
#include "Vantor/Utilities/Clamp.h"

namespace Vantor
{
    namespace
    {
        using Op = InterpolateNode::Type;
        constexpr PinType F = PinType::Float;

        // Gives the inputs, then the outputs, for each operation; END gets no pins.
        OperationPins PinsOf(Op operation)
        {
            switch (operation)
            {
            case Op::Min:
            case Op::Max:
                return {{{"x", F}, {"y", F}}, {{"", F}}};
            case Op::Clamp:
                return {{{"Val", F}, {"Min", F}, {"Max", F}}, {{"", F}}};
            case Op::Lerp:
                return {{{"From", F}, {"To", F}, {"Weight", F}}, {{"", F}}};
            case Op::Smoothstep:
                return {{{"Edge 1", F}, {"Edge 2", F}, {"Val", F}}, {{"", F}}};
            case Op::END:
                break;
            }
            return {};
        }
    }

    Scope<Node> InterpolateNode::CreateNode(const std::string& typeString)
    {
        return CreateNamedOperationNode<InterpolateNode>(typeString, NodeCategory::Interpolate, &PinsOf);
    }

    NodeScript::INodeScript* InterpolateNode::CreateScript(uint32_t entity)
    {
        Scope<NodeScript::INodeScript> script;
        switch (Operation)
        {
        case Op::Min:
            // When x is NaN the compare fails and y is returned.
            script = MakeValueScript<float, float, float>([](float x, float y) { return x < y ? x : y; });
            break;
        case Op::Max:
            script = MakeValueScript<float, float, float>([](float x, float y) { return x > y ? x : y; });
            break;
        case Op::Clamp:
            script = MakeValueScript<float, float, float, float>(
                [](float value, float low, float high) { return Utilities::Clamp(value, low, high); });
            break;
        case Op::Lerp:
            script = MakeValueScript<float, float, float, float>(
                [](float from, float to, float weight) { return from * (1.0f - weight) + weight * to; });
            break;
        case Op::Smoothstep:
            script = MakeValueScript<float, float, float, float>([](float edge1, float edge2, float value) {
                // Edges 0 and 10 with value 5 give t = 0.5. Equal edges divide by zero: an
                // infinity is then clamped to 0 or 1, and a NaN becomes 0.
                float t = (value - edge1) / (edge2 - edge1);
                if (t < 0.0f || std::isnan(t))
                    t = 0.0f;
                else if (t > 1.0f)
                    t = 1.0f;
                // This equals 3t² − 2t³; t = 0.5 gives 2 × 0.25 = 0.5.
                return (3.0f - (t + t)) * (t * t);
            });
            break;
        case Op::END:
            // END leaves no script and registers nothing.
            return nullptr;
        }
        return RegisterNodeScript(entity, ID, std::move(script));
    }

    std::string InterpolateNode::GetTypeInString() const { return std::string(EnumName(Operation)); }
}
