#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Changes the settings of a target's ParticleEmitter while the game
    // runs: emission rate and direction, speed, start and end colours and
    // sizes, and the radius of the emitter's shape. Every kind takes the
    // value first and the target second.
    class ParticlesNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            SetEmissionRate = 0,
            SetStartColour1,
            SetStartColour2,
            SetEndColour,
            SetEmissionDirection,
            SetSpeed,
            SetStartSize,
            SetEndSize,
            SetEmitterRadius,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };
}
