/*
 * Builds the Branch, While and switch nodes and their scripts. CreateNode sets out the pins by the
 * kind's case count. With zero cases a node gets a Bool Condition input, True and False flow
 * outputs and a Bool passthrough. Otherwise it gets an Int "choice" input, one flow output per
 * case, a "default" flow output and an Int passthrough. CreateScript picks a condition script, or
 * a branching script with one more way than there are cases, so each flow output's position
 * matches a successor number. The script is then handed to the node-script manager under the owner
 * entity and node id.
 */
#include "Vantor/Blueprint/Node/ConditionalNode.h"

#include <tuple>

#include "Vantor/NodeScript/NodeScript.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"

namespace Vantor
{
    namespace
    {
        // The number of "case" outputs of a switch.
        int CaseCount(ConditionalNode::Type kind)
        {
            // Branching, While and END give 0, which CreateNode reads as the Bool layout.
            switch (kind)
            {
            case ConditionalNode::Type::TwoSwitch:
                return 2;
            case ConditionalNode::Type::ThreeSwitch:
                return 3;
            case ConditionalNode::Type::FiveSwitch:
                return 5;
            default:
                return 0;
            }
        }

        // Display title. The default is reached only by FiveSwitch, because CreateNode rejects END
        // before calling this.
        const char* Title(ConditionalNode::Type kind)
        {
            switch (kind)
            {
            case ConditionalNode::Type::Branching:
                return "Branch";
            case ConditionalNode::Type::While:
                return "While";
            case ConditionalNode::Type::TwoSwitch:
                return "Two-Switch";
            case ConditionalNode::Type::ThreeSwitch:
                return "Three-Switch";
            default:
                return "Five-Switch";
            }
        }

        // N counts every flow way, the cases plus the default, so TwoSwitch uses 3. The choice
        // lambda passes the Int input on unchanged.
        template <size_t N>
        Scope<NodeScript::INodeScript> MakeSwitch()
        {
            using namespace NodeScript;
            const auto choice = [](int value) { return value; };
            return CreateScope<BranchingScript<decltype(choice), N, AllInputs<int(int)>, InputNodes<int(int)>>>(choice);
        }
    }

    Scope<Node> ConditionalNode::CreateNode(const std::string& typeString)
    {
        // The id is drawn before the look-up, so an unknown type string still uses up an id.
        const uint32_t id = GenerateElementID();
        const std::optional<Type> kind = FindNodeVariant<ConditionalNode, Type>(typeString);
        // END only marks the number of kinds and is not a real kind.
        if (!kind || *kind == Type::END)
            return nullptr;

        auto node = CreateScope<ConditionalNode>();
        node->ID = id;
        node->Category = NodeCategory::Conditional;
        node->Name = Title(*kind);
        node->Kind = *kind;
        // Every kind starts with the Flow input.
        node->AddInput("", PinType::Flow);
        const int cases = CaseCount(*kind);
        if (cases == 0)
        {
            node->AddInput("Condition", PinType::Bool);
            node->AddOutput("True", PinType::Flow);
            node->AddOutput("False", PinType::Flow);
            node->AddOutput("Out", PinType::Bool);
        }
        else
        {
            node->AddInput("choice", PinType::Int);
            for (int k = 0; k < cases; ++k)
                node->AddOutput("case " + std::to_string(k), PinType::Flow);
            // "default" comes last among the flow outputs, at position cases. That matches the
            // last way of MakeSwitch<cases + 1>.
            node->AddOutput("default", PinType::Flow);
            // The Int passthrough follows all flow outputs, so the flow outputs keep positions 0
            // to cases.
            node->AddOutput("choice", PinType::Int);
        }
        return node;
    }

    NodeScript::INodeScript* ConditionalNode::CreateScript(uint32_t entity)
    {
        using namespace NodeScript;
        Scope<INodeScript> script;
        switch (Kind)
        {
        case Type::Branching:
        case Type::While:
        {
            // The Bool input is returned as the single output, which feeds "Out".
            const auto condition = [](bool value) { return std::tuple<bool>(value); };
            using Sig = std::tuple<bool>(bool);
            // The flag is true only for While. It is what tells the script to repeat its True
            // successor.
            script = CreateScope<ConditionScript<decltype(condition), std::tuple<bool>, AllInputs<Sig>, InputNodes<Sig>>>(
                condition, Kind == Type::While);
            break;
        }
        case Type::TwoSwitch:
            // 3 ways are 2 cases plus the default. Likewise 4 and 6 below.
            script = MakeSwitch<3>();
            break;
        case Type::ThreeSwitch:
            script = MakeSwitch<4>();
            break;
        case Type::FiveSwitch:
            script = MakeSwitch<6>();
            break;
        case Type::END:
            return nullptr;
        }
        // The manager takes ownership of the script, keyed by the owner entity and this node's id,
        // and returns the registered pointer.
        return g_NodeScriptManager->AddScript(entity, ID, std::move(script));
    }

    // The kind's enum name, which is the same string CreateNode looks up.
    std::string ConditionalNode::GetTypeInString() const { return std::string(EnumName(Kind)); }

    void RegisterConditionalNodes() { RegisterNodeKind(NodeCategory::Conditional, &ConditionalNode::CreateNode); }
}
