/*
 * Creates the delta-time node, with one Float output "dt", and its script, which hands out a delta
 * fixed when the script is built. RegisterTimeNodes registers the creators of both the Time and
 * the Trig categories.
 */
#include "Vantor/Blueprint/Node/TimeNode.h"

#include <tuple>

#include "Vantor/Blueprint/Node/TrigNode.h"
#include "Vantor/GameState.h"
#include "Vantor/NodeScript/NodeScript.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"

namespace Vantor
{
    Scope<Node> TimeNode::CreateNode(const std::string& typeString)
    {
        const uint32_t id = GenerateElementID();
        // Only an unknown name fails here; END is a valid variant and still yields a node.
        const std::optional<Type> kind = FindNodeVariant<TimeNode, Type>(typeString);
        if (!kind)
            return nullptr;

        auto node = CreateScope<TimeNode>();
        node->ID = id;
        node->Category = NodeCategory::Time;
        node->Name = typeString;
        node->Kind = *kind;
        node->AddOutput("dt", PinType::Float);
        return node;
    }

    NodeScript::INodeScript* TimeNode::CreateScript(uint32_t entity)
    {
        // END has no script, so null is returned and nothing is registered.
        if (Kind != Type::World_Delta_Time)
            return nullptr;
        // The game's time of the frame in which the script is built; every
        // pull hands out this same value.
        const int64_t nanoseconds = System::g_FrameTimer ? System::g_FrameTimer->GameDelta : 0;
        // GameDelta is in nanoseconds, e.g. 16,666,667 ns becomes about 0.0167 s; a missing frame
        // timer gives 0.
        const float dt = static_cast<float>(nanoseconds) * 1e-9f;
        return NodeScript::g_NodeScriptManager->AddScript(
            entity, ID, NodeScript::MakeConstexprScript<std::tuple<float>()>([dt] { return std::tuple<float>(dt); }));
    }

    std::string TimeNode::GetTypeInString() const { return std::string(EnumName(Kind)); }

    void RegisterTimeNodes()
    {
        // Trig nodes are registered here as well.
        RegisterNodeKind(NodeCategory::Time, &TimeNode::CreateNode);
        RegisterNodeKind(NodeCategory::Trig, &TrigNode::CreateNode);
    }
}
