/*
 * Drives the player's screen effects from globals and the Player component: a hit vignette derived
 * from the "IsHit" global, and two scripted states, dying and using a skill. Each state is a small
 * machine over Player's stage and step, timed by the shared stateTimer. OnUpdate picks the next
 * state from the globals and from Health, and marks a pending change with stage 2 so the current
 * state gets one exit call. It then runs the current state's function, and only afterwards applies
 * nextState with stage 0, so the new state enters on the following frame.
 */
#include "Vantor/Systems/Scripting/PlayerSystem.h"

#include <algorithm>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Player.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Systems/Scripting/SequenceFrame.h"

namespace Vantor::ECS
{
    namespace
    {
        // The Player::state values this file gives behaviour to; OnUpdate runs nothing for any
        // other state, such as the 0 and 2 that the state functions request.
        enum PlayerState : int32_t
        {
            kDying = 1,
            kUsingSkill = 4,
        };

        // The tint of a fresh hit: t = 4 x IsHit runs from 0 (a red vignette
        // of radius 182) to 1 (a black one of radius 100).
        void ShowHit(Graphics::Camera& camera, float t)
        {
            // Worked example: t = 0.5 gives radius 141, intensity 0.25 and colour (0.5, 0.1, 0.1).
            camera.vignette_radius = (1.0f - t) * 182.0f + t * 100.0f;
            camera.vignette_intensity = (1.0f - t) * 0.4f + t * 0.1f;
            camera.vignetteColor = {1.0f - t, 0.2f * (1.0f - t), 0.2f * (1.0f - t)};
        }

        DirectionalLightSource* LightOf(ComponentManager& components, int32_t entity)
        {
            // Null whenever IsLive rejects the held id, so every caller tests the result before
            // writing the intensity.
            return IsLive(entity) ? components.GetComponent<DirectionalLightSource>(static_cast<EntityID>(entity))
                                  : nullptr;
        }
    }

    void PlayerSystem::OnBeginPlay(ComponentManager& components)
    {
        // No hit vignette at the start.
        SetGlobal("IsHit", 2.5f);
        // Matching lastIsHit to the global means the first update sees neither a fading tint nor a
        // fresh hit: 4 x 2.5 = 10 > 1, and IsHit is not below lastIsHit.
        lastIsHit = 2.5f;
    }

    void PlayerSystem::OnEndPlay(ComponentManager& components) {}

    void PlayerSystem::OnUpdate(float dt, ComponentManager& components)
    {
        // Walks a copy, so whatever the state functions do to the set during the walk cannot
        // disturb the loop.
        const EntitySet walk = Entities;
        for (EntityID entity : walk)
        {
            Player* player = components.GetComponent<Player>(entity);
            if (!player)
                continue;
            deltaTime = dt;
            // The timer gains dt once per Player entity, so with two players it runs at twice real
            // time.
            stateTimer += dt;
            // While the flag stays set, this re-requests the skill every frame, including right
            // after USING_SKILL has requested state 0.
            if (GlobalFlag("isUsingSkill"))
                player->nextState = kUsingSkill;

            // Without the pause variables there is no hit vignette at all.
            const bool paused = GlobalFlag("GLOBAL_PAUSE", true) || GlobalFlag("PAUSE", true);
            if (const float* isHit = GlobalValue<float>("IsHit"); isHit && SceneCamera() && !paused)
            {
                const float t = 4.0f * *isHit;
                // A tint still fading at the last update, or a hit since then
                // (the timer restarted), whose fade ended between two updates:
                // the tint ends on its final values.
                const bool ended = t > 1.0f && (4.0f * lastIsHit < 1.0f || *isHit < lastIsHit);
                // Example: the last update saw IsHit 0.2 (t 0.8) and this one sees 0.3 (t 1.2);
                // the fade ended in between, so ShowHit(1) leaves the black final look. Past that
                // frame, t > 1 with a non-decreasing IsHit writes nothing.
                if (t <= 1.0f || ended)
                    ShowHit(*SceneCamera(), std::min(t, 1.0f));
                lastIsHit = *isHit;
            }

            // Checked after the skill flag, so zero or negative health overrides a skill request
            // in the same frame.
            if (const Health* health = components.GetComponent<Health>(entity); health && health->CurrentHealth <= 0.0f)
                player->nextState = kDying;

            const bool due = player->nextState != player->state;
            if (due)
                player->stage = 2;
            if (shakeCamera)
                ShakeCamera(stateTimer);

            if (player->state == kDying)
                DYING(*player, entity, components);
            else if (player->state == kUsingSkill)
                USING_SKILL(*player, components);

            // Fetched again because the state function may have changed the entity's components,
            // which would leave the earlier pointer stale.
            player = components.GetComponent<Player>(entity);
            if (due && player)
            {
                player->state = player->nextState;
                player->stage = 0;
            }
        }
    }

    void PlayerSystem::DYING(Player& player, EntityID entity, ComponentManager& components)
    {
        Graphics::Camera* camera = SceneCamera();
        if (player.stage == 2)
            return;
        // The enter: deletions are queued, the game is paused and the timer restarts, so step 0's
        // fade starts from time 0.
        if (player.stage == 0)
        {
            // The level's entities go at the end of this frame.
            if (const EntityID layer = FirstLayer(); layer != NULL_ENTITY)
                if (const Meta* meta = components.GetComponent<Meta>(layer))
                    for (EntityID child : meta->children)
                        QueueForDeletion(child);
            if (camera)
            {
                camera->vignetteColor = {0.0f, 0.0f, 0.0f};
                camera->vignette_intensity = 0.1f;
                camera->vignette_radius = 100.0f;
            }
            SetGlobal("GLOBAL_PAUSE", true);
            SetGlobal("GAMEOVER", true);
            stateTimer = 0.0f;
            player.stage = 1;
        }

        switch (player.step)
        {
        case 0:
            // The picture fades to black over 2.5 seconds.
            if (camera)
                camera->HDR_whitePoint = 10.0f - 4.0f * stateTimer;
            if (PointLightSource* light = components.GetComponent<PointLightSource>(entity))
                light->Intensity = 1.5f - 0.6f * stateTimer;
            if (stateTimer >= 2.5f)
            {
                stateTimer = 0.0f;
                player.step = 1;
            }
            break;
        case 1:
            if (stateTimer >= 2.0f)
                RequestScene("Death");
            break;
        case 2:
            stateTimer = 0.0f;
            player.nextState = 2;
            player.step = 0;
            break;
        default:
            break;
        }
    }

    void PlayerSystem::USING_SKILL(Player& player, ComponentManager& components)
    {
        if (player.stage == 2)
            return;
        if (player.stage == 0)
        {
            stateTimer = 0.0f;
            player.stage = 1;
        }

        const float t = stateTimer;
        vek::Vector3<float>* offset = GlobalValue<vek::Vector3<float>>("camera_offset");
        // A reference to the member, so step 0's capture into savedCameraOffset is what later
        // steps read through it.
        const vek::Vector3<float>& saved = savedCameraOffset;
        switch (player.step)
        {
        case 0:
            // Step 0 captures the light id, the camera offset and the light's intensity, so steps
            // 1 and 2 can interpolate away from and back to them.
            if (const int32_t* light = GlobalValue<int32_t>("GlobalLight"))
                lightEntity = *light;
            if (offset)
                savedCameraOffset = *offset;
            shakeCamera = true;
            if (const DirectionalLightSource* light = LightOf(components, lightEntity))
                savedLightIntensity = light->Intensity;
            player.step = 1;
            stateTimer = 0.0f;
            break;
        case 1:
            // The light goes out and the camera dips by 2.55 in half a second.
            if (offset)
                *offset = {saved.x, saved.y, (1.0f - 2.0f * t) * saved.z + 2.0f * t * (saved.z - 2.55f)};
            if (DirectionalLightSource* light = LightOf(components, lightEntity))
                light->Intensity = (1.0f - 2.0f * t) * savedLightIntensity;
            if (t >= 0.5f)
            {
                stateTimer = 0.0f;
                player.step = 2;
            }
            break;
        case 2:
            if (t < 0.5f)
                if (DirectionalLightSource* light = LightOf(components, lightEntity))
                    light->Intensity = 2.0f * t * savedLightIntensity;
            if (offset)
                *offset = {saved.x, saved.y, (1.0f - t) * (saved.z - 2.55f) + t * saved.z};
            if (t >= 1.0f)
            {
                stateTimer = 0.0f;
                shakeCamera = false;
                // Requests state 0 once the second half has run a full second; the shake stops in
                // the same frame.
                player.nextState = 0;
                player.step = 0;
            }
            break;
        default:
            break;
        }
    }

    void PlayerSystem::OnRender(float dt, ComponentManager& components) {}

    void PlayerSystem::OnEvent(Event& event) {}
}
