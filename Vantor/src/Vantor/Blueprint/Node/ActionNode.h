#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Flow nodes that change their target entity: its placement, whether it
    // and its subtree are active, and whether they are frozen. The target is
    // the Entity input (entity 0 when unbound), never the owner.
    class ActionNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            SetEntityLocation = 0,
            SetEntityRotation,
            SetEntityScale,
            DisableEntity,
            EnableEntity,
            SetActive,
            SetLocalPosition,
            SetLocalRotation,
            SetLocalScale,
            SetGlobalPosition,
            PauseAll,
            UnpauseAll,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };

    // Registers the action, entity, scene, utility, gameplay and camera node kinds.
    void RegisterActionNodeKinds();
}
