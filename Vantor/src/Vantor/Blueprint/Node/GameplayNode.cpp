/*
 * The Apply Damage node. A one-row kind table gives its pins and CreateTableNode builds it. Its
 * script takes an entity set, a float and an int and ignores them.
 */
#include "Vantor/Blueprint/Node/GameplayNode.h"

#include <array>

#include "Vantor/Blueprint/Node/KindTable.h"
#include "Vantor/NodeScript/NodeScript.h"

namespace Vantor
{
    namespace
    {
        // Three inputs and no outputs, with no Flow pin on either side.
        const std::array<NodeKindRow, 1> s_Rows{{
            {"Apply Damage", {{"Targets", PinType::Vector}, {"Damage", PinType::Float}, {"Type", PinType::Int}}, {}},
        }};
    }

    Scope<Node> GameplayNode::CreateNode(const std::string& typeString)
    {
        return CreateTableNode<GameplayNode>(typeString, NodeCategory::Gameplay, s_Rows);
    }

    NodeScript::INodeScript* GameplayNode::CreateScript(uint32_t entity)
    {
        // Only ApplyDamage has a script. END gives null and registers nothing.
        if (Kind != Type::ApplyDamage)
            return nullptr;
        // A run pulls the three inputs (the type first) and discards them.
        return RegisterNodeScript(entity, ID,
                                  NodeScript::MakeNodeScript<void(NodeScript::EntitySet, float, int32_t)>(
                                      [](const NodeScript::EntitySet&, float, int32_t) {}));
    }

    std::string GameplayNode::GetTypeInString() const { return std::string(EnumName(Kind)); }
}
