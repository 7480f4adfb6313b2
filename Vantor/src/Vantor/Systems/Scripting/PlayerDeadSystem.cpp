/*
 * Drives each PlayerDead screen through RunSequence over three states. State 0 places the camera,
 * sets its white point to 0 and holds animation frame 0 until stateTimer passes 1. State 1 raises
 * the white point, spawns the death effect, plays clip 2, then holds frame 51 and sets
 * ShowDeathUI. State 2 holds frame 52. The system's single stateTimer is zeroed on state entries
 * and on state 0's exit pass, and its thresholds are read against it.
 */
#include "Vantor/Systems/Scripting/PlayerDeadSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/PlayerDead.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Systems/Scripting/SequenceFrame.h"

namespace Vantor::ECS
{
    void PlayerDeadSystem::OnBeginPlay(ComponentManager& components)
    {
        LowerDeathUI(Entities);
    }

    void PlayerDeadSystem::OnEndPlay(ComponentManager& components) {}

    void PlayerDeadSystem::OnUpdate(float dt, ComponentManager& components)
    {
        RunSequence<PlayerDead>(*this, dt, components, [&](PlayerDead& screen, EntityID entity) {
            Animator* animator = components.GetComponent<Animator>(entity);
            // The scene camera may be null, and each use checks for it.
            Graphics::Camera* camera = SceneCamera();
            switch (screen.state)
            {
            case 0:
                // Black, on the first frame, for a second.
                if (screen.stage == 2)
                {
                    // The exit pass zeroes the timer so that state 1 starts counting from 0.
                    stateTimer = 0.0f;
                    break;
                }
                if (screen.stage == 0)
                {
                    stateTimer = 0.0f;
                    if (camera)
                    {
                        camera->Position = {0.0f, 116.0f, 10.0f};
                        camera->HDR_whitePoint = 0.0f;
                    }
                    screen.stage = 1;
                }
                if (animator)
                    animator->currentFrame = 0;
                // The timer must exceed 1 before the move to the death animation is requested.
                if (stateTimer > 1.0f)
                    screen.nextState = 1;
                break;
            case 1:
                DEATH_ANIMATION(screen, entity, components);
                break;
            case 2:
                if (screen.stage == 0)
                    screen.stage = 1;
                if (screen.stage == 1 && animator)
                    animator->currentFrame = 52;
                break;
            default:
                break;
            }
        });
    }

    void PlayerDeadSystem::DEATH_ANIMATION(PlayerDead& screen, EntityID entity, ComponentManager& components)
    {
        if (screen.stage == 2)
            return;
        if (screen.stage == 0)
        {
            stateTimer = 0.0f;
            screen.stage = 1;
            screen.step = 0;
            // The entry resets the effect id to -1 before the first SpawnEffect call.
            vfxEntity = -1;
        }
        Animator* animator = components.GetComponent<Animator>(entity);
        switch (screen.step)
        {
        case 0:
            // Fades in from black to white point 10 over two seconds on frame 1.
            if (0.5f * stateTimer <= 1.0f)
            {
                if (Graphics::Camera* camera = SceneCamera())
                    camera->HDR_whitePoint = 5.0f * stateTimer;
                if (animator)
                    animator->currentFrame = 1;
                break;
            }
            // The returned id is kept so that step 1 can hand it to DeleteWhenFinished.
            vfxEntity = SpawnEffect("BossDeathVFX", {0.2f, 5.2f, -101.0f}, {-1.5707964f, 0.0f, 0.0f},
                                    {12.0f, 21.5f, 0.0f}, vfxEntity);
            if (animator)
                StartClip(*animator, 2, false);
            screen.step = 1;
            break;
        case 1:
            // This runs on every update of step 1 until the clip finishes.
            DeleteWhenFinished(components, vfxEntity);
            if (animator && animator->finished)
            {
                // Frame 51 is held and ShowDeathUI is set in the same update that requests state
                // 2, which then holds frame 52.
                animator->currentFrame = 51;
                SetGlobal("ShowDeathUI", true);
                screen.nextState = 2;
            }
            break;
        default:
            break;
        }
    }

    void PlayerDeadSystem::OnRender(float dt, ComponentManager& components) {}

    void PlayerDeadSystem::OnEvent(Event& event) {}
}
