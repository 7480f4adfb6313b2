#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Drives a target's Animator: starts an animation at once or queues the
    // next one, tells whether the current one has ended, flips, tints,
    // pauses and resumes it. A target without Animator is passed over in
    // silence.
    class AnimationNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            ForcePlayAnimation = 0,
            SetNextAnimation,
            HasAnimationEnded,
            GetAnimationFlipped,
            SetAnimationFlipped,
            FlipAnimation,
            IsWithinAnimationRange,
            SetAnimationColour,
            RemoveAnimationColour,
            PauseAnimation,
            UnpauseAnimation,
            GetPauseAnimation,
            SetPauseAnimation,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };
}
