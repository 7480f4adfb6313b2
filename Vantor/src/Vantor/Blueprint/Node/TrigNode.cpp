/*
 * Builds the trigonometric nodes, each with one "Angle" Float input and one unnamed Float output,
 * and makes their scripts. CreateScript picks a float-to-float function by Kind, wraps it with
 * Unary into a pure script, and registers it with the node-script manager under the entity and
 * node ID. END yields no script and no registration.
 */
#include "Vantor/Blueprint/Node/TrigNode.h"

#include <cmath>
#include <tuple>

#include "Vantor/NodeScript/NodeScript.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"

namespace Vantor
{
    namespace
    {
        // Factors for the angle-unit conversions, each applied as a single multiplication.
        constexpr float DegreesToRadians = 0.017453294f;
        constexpr float RadiansToDegrees = 57.295776f;

        // Wraps a float-to-float function as a pure script with one float input and a one-float
        // tuple output.
        template <typename F>
        Scope<NodeScript::INodeScript> Unary(F function)
        {
            return NodeScript::MakeConstexprScript<std::tuple<float>(float)>(
                [function](float angle) { return std::tuple<float>(function(angle)); });
        }
    }

    Scope<Node> TrigNode::CreateNode(const std::string& typeString)
    {
        // The ID is drawn before the lookup, so it is drawn even when the type string is unknown
        // and null is returned.
        const uint32_t id = GenerateElementID();
        const std::optional<Type> kind = FindNodeVariant<TrigNode, Type>(typeString);
        if (!kind)
            return nullptr;

        auto node = CreateScope<TrigNode>();
        node->ID = id;
        node->Category = NodeCategory::Trig;
        node->Name = typeString;
        node->Kind = *kind;
        node->AddInput("Angle", PinType::Float);
        node->AddOutput("", PinType::Float);
        return node;
    }

    NodeScript::INodeScript* TrigNode::CreateScript(uint32_t entity)
    {
        Scope<NodeScript::INodeScript> script;
        // The trigonometric cases pass the input straight to the standard function, so Cos, Sin
        // and Tan take radians; Acos and Asin give NaN outside [-1, 1].
        switch (Kind)
        {
        case Type::Cos:
            script = Unary([](float a) { return std::cos(a); });
            break;
        case Type::Sin:
            script = Unary([](float a) { return std::sin(a); });
            break;
        case Type::Tan:
            script = Unary([](float a) { return std::tan(a); });
            break;
        case Type::Acos:
            script = Unary([](float a) { return std::acos(a); });
            break;
        case Type::Asin:
            script = Unary([](float a) { return std::asin(a); });
            break;
        case Type::Atan:
            script = Unary([](float a) { return std::atan(a); });
            break;
        case Type::Deg_To_Rad:
            // For example, 90 degrees times the factor gives about 1.5708 radians.
            script = Unary([](float a) { return a * DegreesToRadians; });
            break;
        case Type::Rad_To_Deg:
            script = Unary([](float a) { return a * RadiansToDegrees; });
            break;
        // Returns before AddScript, so END never registers an empty script.
        case Type::END:
            return nullptr;
        }
        return NodeScript::g_NodeScriptManager->AddScript(entity, ID, std::move(script));
    }

    std::string TrigNode::GetTypeInString() const { return std::string(EnumName(Kind)); }
}
