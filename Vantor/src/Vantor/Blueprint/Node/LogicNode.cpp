/*
 * Builds boolean operation nodes whose type string is the operation's enum name. PinsOf gives one
 * input for Not and two for the rest, and names each output with the operator symbol from
 * OutputName. CreateScript turns the stored operation into a value script and registers it under
 * the entity and the node id.
 */
#include "Vantor/Blueprint/Node/LogicNode.h"

#include "Vantor/Blueprint/Node/ValueNodes.h"

namespace Vantor
{
    namespace
    {
        using Op = LogicNode::Type;
        constexpr PinType B = PinType::Bool;

        // These symbols are used only as output pin names shown on the node; they play no part in
        // the result.
        const char* OutputName(Op operation)
        {
            switch (operation)
            {
            case Op::Not: return "!";
            case Op::Or: return "||";
            case Op::And: return "&&";
            case Op::Nor: return "!||";
            case Op::Nand: return "!&&";
            case Op::Xor: return "X||";
            case Op::END: break;
            }
            return "";
        }

        OperationPins PinsOf(Op operation)
        {
            if (operation == Op::Not)
                return {{{"", B}}, {{OutputName(operation), B}}};
            return {{{"", B}, {"", B}}, {{OutputName(operation), B}}};
        }

        // Both inputs are pulled every time: nothing is short-circuited.
        template <typename Body>
        Scope<NodeScript::INodeScript> Binary(Body body)
        {
            return MakeValueScript<bool, bool, bool>(body);
        }
    }

    Scope<Node> LogicNode::CreateNode(const std::string& typeString)
    {
        return CreateNamedOperationNode<LogicNode>(typeString, NodeCategory::Logic, &PinsOf);
    }

    NodeScript::INodeScript* LogicNode::CreateScript(uint32_t entity)
    {
        Scope<NodeScript::INodeScript> script;
        switch (Operation)
        {
        case Op::Not:
            script = MakeValueScript<bool, bool>([](bool a) { return !a; });
            break;
        case Op::Or:
            script = Binary([](bool a, bool b) { return a || b; });
            break;
        case Op::And:
            script = Binary([](bool a, bool b) { return a && b; });
            break;
        case Op::Nor:
            script = Binary([](bool a, bool b) { return !(a || b); });
            break;
        case Op::Nand:
            script = Binary([](bool a, bool b) { return !(a && b); });
            break;
        case Op::Xor:
            // True when exactly one input is true: true and false give true, while true and true
            // give false.
            script = Binary([](bool a, bool b) { return a != b; });
            break;
        case Op::END:
            // END builds no script and registers nothing.
            return nullptr;
        }
        return RegisterNodeScript(entity, ID, std::move(script));
    }

    std::string LogicNode::GetTypeInString() const { return std::string(EnumName(Operation)); }
}
