/*
 * Runs the first boss's outro as a small state machine driven by RunOutro. FADE_IN,
 * DEATH_ANIMATION and END handle states 0, 1 and 2, and share stateTimer and vfxEntity with the
 * system. Play begins with the death UI lowered, and END raises it again.
 */
#include "Vantor/Systems/Scripting/Boss1DeadSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Boss1Dead.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Systems/Scripting/SequenceFrame.h"

namespace Vantor::ECS
{
    void Boss1DeadSystem::OnBeginPlay(ComponentManager& components)
    {
        LowerDeathUI(Entities);
    }

    void Boss1DeadSystem::OnEndPlay(ComponentManager& components) {}

    void Boss1DeadSystem::OnUpdate(float dt, ComponentManager& components)
    {
        RunOutro<Boss1Dead>(*this, dt, components);
    }

    void Boss1DeadSystem::FADE_IN(Boss1Dead& outro, EntityID entity, ComponentManager& components)
    {
        OutroFadeIn(outro, stateTimer, components.GetComponent<Animator>(entity), {0.0f, 116.0f, 10.0f}, false);
    }

    void Boss1DeadSystem::DEATH_ANIMATION(Boss1Dead& outro, EntityID entity, ComponentManager& components)
    {
        // Stage 2 means this state is done, and it then does nothing. Stage 0 runs the set-up once
        // and moves to stage 1.
        if (outro.stage == 2)
            return;
        Animator* animator = components.GetComponent<Animator>(entity);
        if (outro.stage == 0)
        {
            stateTimer = 0.0f;
            outro.stage = 1;
            if (animator)
                StartClip(*animator, 4, false, 0.75f);
            // The spawned effect's id is kept in vfxEntity so that each later call can delete it
            // once it has finished.
            vfxEntity = SpawnEffect("BossDeathVFX", {0.8f, 1.2f, -105.7f}, {-1.5707964f, 0.0f, 0.0f},
                                    {24.0f, 43.0f, 0.0f}, -1);
        }
        DeleteWhenFinished(components, vfxEntity);
        FadeInBanner(components, stateTimer);
        // Holds the clip on frame 29 while the banner fades in, so the body stays on its last
        // pose.
        if (animator && animator->currentFrame >= 29)
            animator->currentFrame = 29;
        // After 1.5 seconds on stateTimer, the method switches to clip 7 and requests state 2. The
        // timer restarts, so the next state starts from zero.
        if (stateTimer > 1.5f)
        {
            if (animator)
                StartClip(*animator, 7, false, 1.0f);
            outro.nextState = 2;
            stateTimer = 0.0f;
        }
    }

    void Boss1DeadSystem::END(Boss1Dead& outro)
    {
        // The outro's stage is passed through as it stands to choose how the death UI is raised.
        RaiseDeathUI(outro.stage);
    }

    void Boss1DeadSystem::OnRender(float dt, ComponentManager& components) {}

    void Boss1DeadSystem::OnEvent(Event& event) {}
}
