#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Reads and changes a target's RigidBody velocity, reads and tests its
    // Collision entity type, and asks the physics engine which entities
    // overlap a box or a circle on the ground plane.
    class PhysicsNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            AddVelocity = 0,
            GetVelocity,
            GetEntityType,
            IsFriendly,
            IsEnemy,
            IsMisc,
            IsFriendlyProjectile,
            IsEnemyProjectile,
            AddImpulse,
            SetVelocity,
            GenerateBoxCollider,
            GenerateCircleCollider,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };
}
