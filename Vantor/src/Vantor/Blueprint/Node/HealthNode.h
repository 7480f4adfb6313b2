#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Acts on a target's Health: damage, timed regeneration, freezing, the
    // health bar's visibility and colour, state tests and the health values.
    // A target without Health is passed over in silence.
    class HealthNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            SetToToggleColour = 0,
            SetToDefaultColour,
            ToggleHealthbar,
            IsDead,
            IsAlive,
            IsRecovered,
            IsDamaged,
            IsEnd,
            DealDamage,
            RegenerateHealthOverTime,
            GetCurrentHealth,
            GetMaxHealth,
            PauseHealth,
            UnpauseHealth,
            GetPauseHealth,
            SetPauseHealth,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };
}
