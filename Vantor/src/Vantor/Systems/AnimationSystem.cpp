/*
 * Steps sprite-frame animations for entities with an Animator and submits the current frame for
 * drawing. Each animator names a group held by the global animation manager. OnBeginPlay points
 * each animator whose group is found at the group's entry animation with state 0. OnUpdate turns
 * state 0 into a start at frame 0 and afterwards advances frames by a millisecond timer divided by
 * the animator's speed. OnRender sends the current frame, its colour and its placement to the
 * frame being built. A requested animation takes over only when the current one runs past its last
 * frame; otherwise the current one loops. OnEndPlay resets animators but keeps their group.
 */
#include "Vantor/Systems/AnimationSystem.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ParticleAttractor.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Graphics/FrameState.h"
#include "Vantor/Graphics/Submissions.h"
#include "Vantor/Systems/SpriteSystem.h"

namespace Vantor::ECS
{
    namespace
    {
        // Null when there is no animation manager; otherwise whatever the manager returns for the
        // animator's group handle, and callers skip the animator on null.
        AnimationGroup* GroupOf(const Animator& animator)
        {
            if (!Vantor::System::g_AnimationManager)
                return nullptr;
            return Vantor::System::g_AnimationManager->GetAnimationGroup(animator.group);
        }

        glm::vec3 ToGlm(const vek::Vector3<float>& v) { return {v.x, v.y, v.z}; }

        // Yaw about Y, then pitch about X, then roll about Z.
        glm::mat4 EulerRotation(const vek::Vector3<float>& v) { return glm::eulerAngleYXZ(v.y, v.x, v.z); }

        // The entity's model matrix with the animation's offset applied in the
        // entity's turned frame, before its scales.
        glm::mat4 OffsetModel(const Transform& transform, const vek::Vector3<float>& offset)
        {
            // The products run from outer to inner, so a vertex is scaled by parentScale and Scale
            // first, then moved by the offset, turned by Rotation and moved by Translation, out to
            // parentTranslation; that is why the offset is not scaled.
            glm::mat4 m = glm::translate(glm::mat4(1.0f), ToGlm(transform.parentTranslation));
            m *= EulerRotation(transform.parentRotation);
            m = glm::translate(m, ToGlm(transform.Translation));
            m *= EulerRotation(transform.Rotation);
            m = glm::translate(m, ToGlm(offset));
            m = glm::scale(m, ToGlm(transform.Scale));
            return glm::scale(m, ToGlm(transform.parentScale));
        }

        // Start to end over the first half of the frames and back over the second.
        vek::Vector4<float> RampColour(const Animation& animation, uint64_t index)
        {
            const uint64_t count = animation.Frames.size();
            // One frame has no halves: index 0 would fall into the second branch below with a
            // factor of -1, so the start colour is returned instead.
            if (count == 1)
                return animation.StartColour;
            const float n = static_cast<float>(count);
            const float i = static_cast<float>(index);
            // With 4 frames, index 0 gives 0 and index 1 gives 0.5 from start towards end; index 2
            // gives the end colour and index 3 lies halfway back towards the start.
            if (index < count / 2)
                return LerpColour(animation.StartColour, animation.EndColour, 2.0f * i / n);
            return LerpColour(animation.EndColour, animation.StartColour, 2.0f * (i - n * 0.5f) / n);
        }
    }

    // Runs once as play starts, before any update, so that each animator whose group is found
    // begins at the entry animation with a fresh timer.
    void AnimationSystem::OnBeginPlay(ComponentManager& components)
    {
        for (EntityID entity : Entities)
        {
            Animator* animator = components.GetComponent<Animator>(entity);
            if (!animator)
                continue;
            const AnimationGroup* group = GroupOf(*animator);
            if (!group)
                continue;
            animator->currentAnimation = group->EntryAnimation;
            // Only the group's first animation is checked here; a group with nothing to show is
            // detached by giving the animator the null group handle.
            if (group->Animations.empty() || group->Animations.front().Frames.empty())
            {
                animator->group = NULL_ANIMATION_GROUP;
                continue;
            }
            animator->state = 0;
            animator->frameTimer = 0.0f;
        }
    }

    void AnimationSystem::OnEndPlay(ComponentManager& components)
    {
        for (EntityID entity : Entities)
        {
            Animator* animator = components.GetComponent<Animator>(entity);
            if (!animator)
                continue;
            // Every field except the group handle and the unresolved group goes back to a
            // default-constructed Animator's value, so the next play starts like a fresh
            // component.
            Animator reset;
            reset.group = animator->group;
            reset.UnresolvedGroup = std::move(animator->UnresolvedGroup);
            *animator = std::move(reset);
        }
    }

    // Paused animators and inactive entities keep their frame and timer unchanged.
    void AnimationSystem::OnUpdate(float dt, ComponentManager& components)
    {
        for (EntityID entity : Entities)
        {
            if (!IsEntityActive(entity, components))
                continue;
            Animator* animator = components.GetComponent<Animator>(entity);
            if (!animator || animator->paused)
                continue;
            const AnimationGroup* group = GroupOf(*animator);
            if (!group)
                continue;

            // An index past the group's animations is replaced by the entry animation, started at
            // frame 0 at once without the state-0 pass.
            if (animator->currentAnimation >= group->Animations.size())
            {
                animator->currentAnimation = group->EntryAnimation;
                animator->currentFrame = 0;
                animator->requestedAnimation = animator->currentAnimation;
                animator->state = 1;
                continue;
            }
            // State 0 marks a newly chosen animation: this update only rewinds it to frame 0 and
            // makes it its own request, so it loops until something sets a different
            // requestedAnimation. The timer starts counting on the next update.
            if (animator->state == 0)
            {
                animator->currentFrame = 0;
                animator->requestedAnimation = animator->currentAnimation;
                animator->state = 1;
                continue;
            }

            const std::vector<AnimationFrame>& frames = group->Animations[animator->currentAnimation].Frames;
            const uint64_t count = frames.size();
            // An animation without frames has nothing to step through.
            if (count == 0)
                continue;
            bool ended = false;
            // With a single frame there is nothing to advance, so only the wrap below runs.
            if (count >= 2)
            {
                // The timer holds, as a negative number, the time still owed
                // to the frame shown; a long update may skip frames.
                animator->frameTimer += dt * 1000.0f;
                if (animator->frameTimer > 0.0f)
                {
                    float duration = 0.0f;
                    // At speed 1 with 100 ms frames: a timer of 0 plus 16 ms is positive, so the
                    // frame advances and the timer drops to -84, and the next frame comes once 84
                    // ms more have passed. A timer that jumps to 216 enters one frame (116), then
                    // another (16), and stops since 16 is not above 100.
                    do
                    {
                        ++animator->currentFrame;
                        if (animator->currentFrame >= count)
                        {
                            animator->finished = true;
                            ended = true;
                            break;
                        }
                        duration = frames[animator->currentFrame].FrameDuration / animator->speed;
                        animator->frameTimer -= duration;
                    } while (animator->frameTimer > duration);
                }
            }
            // The new animation starts through the state-0 pass on the next update.
            if (ended && animator->requestedAnimation != animator->currentAnimation)
            {
                animator->currentAnimation = animator->requestedAnimation;
                animator->state = 0;
            }
            // Running off the end wraps to frame 0, so 4 frames stepping to index 4 show frame 0
            // again; finished is not cleared here.
            animator->currentFrame %= count;
        }
    }

    void AnimationSystem::OnRender(float dt, ComponentManager& components)
    {
        gv::FrameState* frame = gv::SubmissionFrame();
        if (!frame)
            return;
        for (EntityID entity : Entities)
        {
            if (!IsEntityActive(entity, components))
                continue;
            Animator* animator = components.GetComponent<Animator>(entity);
            const Transform* transform = components.ReadComponent<Transform>(entity);
            if (!animator || !transform)
                continue;
            const AnimationGroup* group = GroupOf(*animator);
            if (!group || animator->currentAnimation >= group->Animations.size())
                continue;
            const Animation& animation = group->Animations[animator->currentAnimation];
            if (animation.Frames.empty())
                continue;

            Transform placed = *transform;
            const vek::Vector3<float>& offset = animation.Offset;
            // The squared length is compared, so offsets shorter than about 1e-5 keep the
            // transform's own model matrix.
            if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z > 1e-10f)
                placed.model = OffsetModel(placed, offset);

            // After an animation switch the frame index still counts against the previous
            // animation, so it is wrapped again by the frame count of the one shown.
            animator->currentFrame %= animation.Frames.size();
            AnimationFrame shown = animation.Frames[animator->currentFrame];
            // The frame is a copy, so the colour set here never changes the group's stored frames;
            // a set useColour replaces the ramp with the animator's own colour.
            shown.Colour = animator->useColour ? animator->colour : RampColour(animation, animator->currentFrame);
            frame->SubmitAnimationFrame(placed, shown, animator->flip, animation.Material);
        }
    }

    void AnimationSystem::OnEvent(Event& event) {}
}
