/*
 * Turns each animation node kind into a script over the target's Animator. Flow kinds switch,
 * queue, flip, tint or pause the animation. Value kinds read its finished, flip and paused flags,
 * and one flow kind tests the current frame against a range held by the animation manager.
 * CreateNode builds a node from its row in s_Kinds, and CreateScript makes the kind's script and
 * registers it under the node's ID. MakeScript takes no entity, so the owner only keys the
 * registration.
 */
#include "Vantor/Blueprint/Node/AnimationNode.h"

#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Blueprint/Node/ComponentNodes.h"
#include "Vantor/ECS/Components/Animator.h"

namespace Vantor
{
    namespace
    {
        using Kind = AnimationNode::Type;
        using ECS::Animator;
        using Vec4 = vek::Vector4<float>;
        using namespace KindPins;

        constexpr PinSpec AnimationPin{"Animation", PinType::Int};
        constexpr PinSpec IsFlipped{"Is Flipped", PinType::Bool};
        constexpr PinSpec UnnamedBool = Unnamed(PinType::Bool);

        // The thirteen rows follow the order of AnimationNode::Type, one per kind before END. Set
        // Animation Paused takes its Bool before the target, unlike the other setters.
        const NodeKindTable<AnimationNode> s_Kinds{{
            {"Force Play Animation", {Flow, Target, AnimationPin}, {Flow}},
            {"Set Next Animation", {Flow, Target, AnimationPin}, {Flow}},
            {"Has Current Animation Ended", {Target}, {UnnamedBool}},
            {"Is Animation Flipped? ", {Target}, {IsFlipped}},
            {"Set Animation Flipped", {Flow, Target, UnnamedBool}, {Flow, IsFlipped}},
            {"Flip Animation", {Flow, Target}, {Flow, IsFlipped}},
            {"Is Within Animation Range", {Flow, Target, AnimationPin, {"Range", PinType::Int}}, {Flow, UnnamedBool}},
            {"Set Animation Colour", {Flow, Target, {"Colour", PinType::vec4}}, {Flow}},
            {"Remove Animation Colour", {Flow, Target}, {Flow}},
            {"Pause Animation", {Flow, Target}, {Flow}},
            {"Unpause Animation", {Flow, Target}, {Flow}},
            {"Get Animation Paused", {Target}, {{"Paused", PinType::Bool}}},
            {"Set Animation Paused", {Flow, {"Paused", PinType::Bool}, Target}, {Flow, UnnamedBool}},
        }};

        // An animation number as the animator holds it: the Int passed on
        // unchanged (a negative one becomes an index out of range, which the
        // animation system replaces by the group's default).
        uint64_t AnimationIndex(int32_t number) { return static_cast<uint64_t>(static_cast<int64_t>(number)); }

        // Whether the animator plays the animation of that number and its
        // current frame lies within range number `range` of that animation
        // (both ends included). False when the group, the animation or the
        // range does not exist.
        bool IsWithinRange(const Animator& animator, int32_t animation, int32_t range)
        {
            // The negative checks run before the conversion, so a negative number gives false even
            // when the animator holds the same converted index. Without the manager there is
            // nowhere to look the ranges up.
            if (animation < 0 || range < 0 || animator.currentAnimation != AnimationIndex(animation) ||
                !System::g_AnimationManager)
                return false;
            // The group is looked up by the animator's group on every call, so a change of group
            // takes effect at once.
            const AnimationGroup* group = System::g_AnimationManager->GetAnimationGroup(animator.group);
            // A current index past the group's list, such as a negative number from Force Play
            // gives, yields false here instead of being read out of range.
            if (!group || animator.currentAnimation >= group->Animations.size())
                return false;
            const std::vector<AnimationRange>& ranges = group->Animations[animator.currentAnimation].Ranges;
            if (static_cast<size_t>(range) >= ranges.size())
                return false;
            const AnimationRange& frames = ranges[static_cast<size_t>(range)];
            // Example: range 1 with StartRange 10 and EndRange 20 gives true at frames 10, 15 and
            // 20 and false at 9 or 21.
            return frames.StartRange <= animator.currentFrame && animator.currentFrame <= frames.EndRange;
        }

        Scope<NodeScript::INodeScript> MakeScript(Kind kind)
        {
            switch (kind)
            {
            case Kind::ForcePlayAnimation:
                // Switches at once; the animation counts as finished.
                return ComponentFlow<Animator, int32_t>([](Animator& animator, int32_t animation) {
                    animator.currentAnimation = AnimationIndex(animation);
                    // The requested animation is overwritten with the same index, so an animation
                    // queued earlier by Set Next Animation no longer stands.
                    animator.requestedAnimation = animator.currentAnimation;
                    // Playback of the forced animation starts from frame 0.
                    animator.currentFrame = 0;
                    animator.state = 1;
                    animator.finished = true;
                });
            case Kind::SetNextAnimation:
                return ComponentFlow<Animator, int32_t>([](Animator& animator, int32_t animation) {
                    // Only the request is stored; currentAnimation and currentFrame are left as
                    // they are.
                    animator.requestedAnimation = AnimationIndex(animation);
                });
            case Kind::HasAnimationEnded:
                return ComponentValue<Animator, bool>([](const Animator& animator) { return animator.finished; });
            case Kind::GetAnimationFlipped:
                return ComponentValue<Animator, bool>([](const Animator& animator) { return animator.flip; });
            case Kind::SetAnimationFlipped:
                // Returns the new flag, which feeds the Is Flipped output.
                return ComponentFlowWithResult<Animator, bool>([](Animator& animator, bool flipped) {
                    animator.flip = flipped;
                    return flipped;
                });
            case Kind::FlipAnimation:
                return ComponentFlowWithResult<Animator>([](Animator& animator) {
                    // Toggles the flag and gives its new value, so two flips in a row give
                    // opposite outputs and end where they started.
                    animator.flip = !animator.flip;
                    return animator.flip;
                });
            case Kind::IsWithinAnimationRange:
                // The range test runs on the flow, with the animator and the Animation and Range
                // inputs passed to IsWithinRange.
                return ComponentFlowWithResult<Animator, int32_t, int32_t>(&IsWithinRange);
            case Kind::SetAnimationColour:
                return ComponentFlow<Animator, Vec4>([](Animator& animator, const Vec4& colour) {
                    animator.colour = colour;
                    // The colour is kept and useColour is set. Remove Animation Colour clears only
                    // useColour, so the stored colour stays in place for a later Set.
                    animator.useColour = true;
                });
            case Kind::RemoveAnimationColour:
                return ComponentFlow<Animator>([](Animator& animator) { animator.useColour = false; });
            case Kind::PauseAnimation:
                return ComponentFlow<Animator>([](Animator& animator) { animator.paused = true; });
            case Kind::UnpauseAnimation:
                return ComponentFlow<Animator>([](Animator& animator) { animator.paused = false; });
            case Kind::GetPauseAnimation:
                return ComponentValue<Animator, bool>([](const Animator& animator) { return animator.paused; });
            case Kind::SetPauseAnimation:
                return PausedSetter(&Animator::paused);
            case Kind::END:
                break;
            }
            // END and any value outside the enum give null.
            return nullptr;
        }
    }

    Scope<Node> AnimationNode::CreateNode(const std::string& typeString)
    {
        return CreateKindNode<AnimationNode>(typeString, NodeCategory::Animation, s_Kinds);
    }

    NodeScript::INodeScript* AnimationNode::CreateScript(uint32_t entity)
    {
        return RegisterNodeScript(entity, ID, MakeScript(Kind));
    }

    std::string AnimationNode::GetTypeInString() const { return std::string(EnumName(Kind)); }
}
