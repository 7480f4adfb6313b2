/*
 * Plays the third boss's outro through RunOutro: FADE_IN, then DEATH_ANIMATION, then END.
 * DEATH_ANIMATION's numbered steps hold the death clip while a banner fades in, open a black
 * portal under the boss, grow it, sink the boss, shrink and delete the portal, and then hand over
 * to END. END raises "ShowDeathUI", fades the camera's white point to zero over 1.5 seconds and
 * requests the ending scene. stateTimer times each step, and the code shown resets it at every
 * step change. outro.stage marks a state's one-time entry, and outro.step marks the step within
 * DEATH_ANIMATION.
 */
#include "Vantor/Systems/Scripting/Boss3DeadSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Boss3Dead.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Systems/Scripting/SequenceFrame.h"

namespace Vantor::ECS
{
    void Boss3DeadSystem::OnBeginPlay(ComponentManager& components)
    {
        // END raises the same "ShowDeathUI" flag once the outro reaches it.
        LowerDeathUI(Entities);
    }

    void Boss3DeadSystem::OnEndPlay(ComponentManager& components) {}

    void Boss3DeadSystem::OnUpdate(float dt, ComponentManager& components)
    {
        RunOutro<Boss3Dead>(*this, dt, components);
    }

    void Boss3DeadSystem::FADE_IN(Boss3Dead& outro, EntityID entity, ComponentManager& components)
    {
        OutroFadeIn(outro, stateTimer, components.GetComponent<Animator>(entity), {0.0f, 120.0f, 13.0f}, true);
    }

    void Boss3DeadSystem::DEATH_ANIMATION(Boss3Dead& outro, EntityID entity, ComponentManager& components)
    {
        // The code shown here only ever sets stage 1, so stage 2 leaves this state doing nothing.
        if (outro.stage == 2)
            return;
        Animator* animator = components.GetComponent<Animator>(entity);
        Transform* transform = components.GetComponent<Transform>(entity);
        // This is the one-time entry. It resets the timer, starts clip 6, forgets any old portal
        // and spawns the death effect, whose id the next step deletes once it has finished.
        if (outro.stage == 0)
        {
            stateTimer = 0.0f;
            outro.stage = 1;
            if (animator)
                StartClip(*animator, 6, false, 1.0f);
            portalEntity = -1;
            vfxEntity = SpawnEffect("BossDeathVFX", {-0.4f, 5.0f, -101.9f}, {-1.5707964f, 0.0f, 0.0f},
                                    {24.0f, 43.0f, 0.0f}, -1);
        }
        switch (outro.step)
        {
        case 0:
            DeleteWhenFinished(components, vfxEntity);
            FadeInBanner(components, stateTimer);
            // The clip is held on frame 63 while the banner fades in. After 1.5 seconds clip 7
            // takes over.
            if (animator && animator->currentFrame >= 63)
                animator->currentFrame = 63;
            if (stateTimer > 1.5f)
            {
                if (animator)
                    StartClip(*animator, 7, false, 1.0f);
                outro.step = 1;
                stateTimer = 0.0f;
            }
            break;
        case 1:
        {
            // The black portal opens below the boss.
            const vek::Vector3<float> boss = transform ? transform->GetGlobalPosition() : vek::Vector3<float>{};
            // The portal is shifted so that it lies under the boss in x and z only. If the boss is
            // at x 2 and the portal spawns at x -1, Translation.x grows by 3. Its height is fixed
            // at 5.01 and its scale starts at 3.
            const EntityID portal = SpawnPrefabByMove("BlackPortal", [&](Entity& spawned) {
                PlayCue("BigBossBlackhole(4sec)", 0.5f);
                Transform* portalTransform = spawned.GetComponent<Transform>();
                if (!portalTransform)
                    return;
                portalTransform->dirty = true;
                const vek::Vector3<float> at = portalTransform->GetGlobalPosition();
                if (transform)
                {
                    portalTransform->Translation.x += boss.x - at.x;
                    portalTransform->Translation.z += boss.z - at.z;
                }
                portalTransform->Scale.x = 3.0f;
                portalTransform->Scale.y = 3.0f;
                portalTransform->Translation.y = 5.01f;
            });
            // If the spawn fails, portalEntity stays -1. Steps 2 and 4 still run on their timers,
            // only without a portal to scale.
            if (portal != NULL_ENTITY)
                portalEntity = static_cast<int32_t>(portal);
            outro.step = 2;
            break;
        }
        case 2:
        {
            // t goes from 0 to 1 over two seconds. The portal grows with it, and step 4 later
            // shrinks it from a scale of 20.
            const float t = stateTimer * 0.5f;
            if (t > 1.0f)
            {
                stateTimer = 0.0f;
                outro.step = 3;
            }
            else if (Transform* portal = HeldTransform(components, portalEntity))
            {
                GrowPortal(*portal, t, 20.0f);
            }
            break;
        }
        case 3:
        {
            // The boss sinks from height 9.6 to 6.6 over two seconds.
            const float t = stateTimer * 0.5f;
            if (t > 1.0f)
            {
                stateTimer = 0.0f;
                outro.step = 4;
            }
            else if (transform)
            {
                // The height is a linear blend. At one second t is 0.5, so the boss stands at 4.8
                // + 3.3 = 8.1.
                PlaceAt(*transform, {-0.3f, 9.6f * (1.0f - t) + 6.6f * t, -100.0f});
            }
            break;
        }
        case 4:
            if (stateTimer > 1.0f)
            {
                stateTimer = 0.0f;
                QueueForDeletion(portalEntity);
                portalEntity = -1;
                outro.step = 5;
            }
            else if (Transform* portal = HeldTransform(components, portalEntity))
            {
                portal->dirty = true;
                // The scale shrinks linearly over one second. At stateTimer 0.25 it is 15, and
                // after a full second the portal is deleted.
                portal->Scale = {20.0f * (1.0f - stateTimer), 20.0f * (1.0f - stateTimer), 0.0f};
            }
            break;
        case 5:
            // State 2 is END.
            outro.nextState = 2;
            break;
        default:
            break;
        }
    }

    void Boss3DeadSystem::END(Boss3Dead& outro)
    {
        Graphics::Camera* camera = SceneCamera();
        // On entry the death UI is raised and the white point is saved, so the fade always scales
        // from the entry value.
        if (outro.stage == 0)
        {
            outro.stage = 1;
            SetGlobal("ShowDeathUI", true);
            if (camera)
                savedWhitePoint = camera->HDR_whitePoint;
        }
        // The picture fades out over 1.5 seconds, then the ending begins.
        const float x = stateTimer * 0.6666667f;
        if (x > 1.0f)
            RequestScene("Game_Ending");
        else if (camera)
            camera->HDR_whitePoint = (1.0f - x) * savedWhitePoint;
    }

    void Boss3DeadSystem::OnRender(float dt, ComponentManager& components) {}

    void Boss3DeadSystem::OnEvent(Event& event) {}
}
