/*
 * Plays the second boss's outro as a small state machine run by RunOutro: state 0 fades in, state
 * 1 plays the death and teleport-out, and state 2 ends it by raising the death UI. OnBeginPlay
 * lowers that UI first, so it only shows once the outro reaches its end. FADE_IN and
 * DEATH_ANIMATION share the system's stateTimer. DEATH_ANIMATION resets that timer on its first
 * call and at each step change, and it moves on by setting the outro's nextState.
 */
#include "Vantor/Systems/Scripting/Boss2DeadSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Boss2Dead.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/Systems/Scripting/SequenceFrame.h"

namespace Vantor::ECS
{
    namespace
    {
        // A prefab left at the outro entity's world position, at the height given.
        void SpawnAt(const std::string& prefab, const Transform* at, float height)
        {
            // Without the outro entity's Transform nothing is spawned.
            if (!at)
                return;
            // x and z come from the outro entity's world position; only y is replaced by `height`.
            const vek::Vector3<float> position = at->GetGlobalPosition();
            SpawnPrefab(prefab, [&](Entity& spawned) {
                if (Transform* transform = spawned.GetComponent<Transform>())
                {
                    transform->Translation = position;
                    transform->Translation.y = height;
                }
            });
        }
    }

    void Boss2DeadSystem::OnBeginPlay(ComponentManager& components)
    {
        LowerDeathUI(Entities);
    }

    void Boss2DeadSystem::OnEndPlay(ComponentManager& components) {}

    void Boss2DeadSystem::OnUpdate(float dt, ComponentManager& components)
    {
        RunOutro<Boss2Dead>(*this, dt, components);
    }

    void Boss2DeadSystem::FADE_IN(Boss2Dead& outro, EntityID entity, ComponentManager& components)
    {
        // The animator may be null here; it is passed through as looked up.
        OutroFadeIn(outro, stateTimer, components.GetComponent<Animator>(entity), {0.0f, 116.0f, 10.0f}, true);
    }

    void Boss2DeadSystem::DEATH_ANIMATION(Boss2Dead& outro, EntityID entity, ComponentManager& components)
    {
        // Once stage is 2 the death animation does nothing more.
        if (outro.stage == 2)
            return;
        Animator* animator = components.GetComponent<Animator>(entity);
        Transform* transform = components.GetComponent<Transform>(entity);
        // First call only: zeroes the shared timer and starts clip 0 once, not looping.
        if (outro.stage == 0)
        {
            stateTimer = 0.0f;
            outro.stage = 1;
            if (animator)
                StartClip(*animator, 0, false, 1.0f);
        }
        // Step 0 holds the pose for 1.5 s while the banner fades in, step 1 runs for one frame,
        // and step 2 waits for clip 2 to finish.
        switch (outro.step)
        {
        case 0:
            FadeInBanner(components, stateTimer);
            // Clamping at frame 29 freezes clip 0 on that frame for the rest of step 0.
            if (animator && animator->currentFrame >= 29)
                animator->currentFrame = 29;
            if (stateTimer > 1.5f)
            {
                if (animator)
                    StartClip(*animator, 2, false);
                outro.step = 1;
                stateTimer = 0.0f;
            }
            break;
        case 1:
            // The cue and mark appear only when that prefab is registered; step 1 still moves on
            // to step 2 either way.
            if (g_PrefabManager && g_PrefabManager->HasPrefab("ArchonTeleportOrigin"))
            {
                PlayCue("TeleportOut", 0.5f);
                SpawnAt("ArchonTeleportOrigin", transform, 5.01f);
            }
            if (animator)
                StartClip(*animator, 2, false, 0.5f);
            outro.step = 2;
            break;
        case 2:
            // Without an animator this step never passes, so the outro stays in state 1.
            if (!animator || !animator->finished)
                break;
            stateTimer = 0.0f;
            SpawnAt("TeleportPoof", transform, 5.1f);
            // Out of sight.
            if (transform)
                PlaceAt(*transform, {999.0f, 999.0f, 999.0f});
            // Safe to dereference, since the test above returns early when there is no animator.
            StartClip(*animator, 0, false, 1.0f);
            // Hands the outro to state 2, where END raises the death UI.
            outro.nextState = 2;
            break;
        default:
            break;
        }
    }

    void Boss2DeadSystem::END(Boss2Dead& outro)
    {
        // The outro's stage value is what is passed on to the death UI.
        RaiseDeathUI(outro.stage);
    }

    void Boss2DeadSystem::OnRender(float dt, ComponentManager& components) {}

    void Boss2DeadSystem::OnEvent(Event& event) {}
}
