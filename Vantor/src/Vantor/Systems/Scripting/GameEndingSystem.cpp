/*
 * Plays the game's closing cutscene. OnUpdate hands each GameEnding to RunSequence, with
 * "GLOBAL_PAUSE" as the pause name, and dispatches state 0 to FADE_IN and state 1 to FINALE.
 * FADE_IN hides the entity, sets the fog and ramps the camera's white point up over one second.
 * FINALE then walks ending.step from 0 to 14. Each step waits on stateTimer, and next() zeroes the
 * timer. The portal, dead boss and particle entities it spawns are kept by id in the system's
 * fields, so later steps can move, grow or delete them. RestartGame reloads the current project's
 * play state from its files.
 */
#include "Vantor/Systems/Scripting/GameEndingSystem.h"

#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/GameEnding.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/ParticleEmitter.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ParticleAttractor.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Systems/Scripting/SequenceFrame.h"

namespace Vantor::ECS
{
    namespace
    {
        // Both camera setters do nothing when there is no scene camera.
        void SetCamera(float x, float y, float z)
        {
            if (Graphics::Camera* camera = SceneCamera())
                camera->Position = {x, y, z};
        }

        void SetWhitePoint(float value)
        {
            if (Graphics::Camera* camera = SceneCamera())
                camera->HDR_whitePoint = value;
        }

        // Moves a held entity to the world position; nothing when it is gone.
        void MoveHeld(ComponentManager& components, int32_t entity, const vek::Vector3<float>& position)
        {
            if (Transform* transform = HeldTransform(components, entity))
                PlaceAt(*transform, position);
        }

        // Instantiates the prefab, plays the portal cue, places it at the
        // world position and moves it under the first layer; its id, or the
        // held id when the prefab is missing.
        int32_t RaiseFromPortal(const std::string& prefab, const vek::Vector3<float>& position, bool flat,
                                int32_t held)
        {
            // The callback edits the fresh instance before it is moved under the first layer.
            const EntityID spawned = SpawnPrefabByMove(prefab, [&](Entity& entity) {
                PlayCue("BigBossBlackhole(4sec)", 0.5f);
                if (Transform* transform = entity.GetComponent<Transform>())
                {
                    PlaceAt(*transform, position);
                    if (flat)
                    {
                        // A flat spawn has zero x and y scale, so it is invisible until a later
                        // step grows it.
                        transform->Scale.x = 0.0f;
                        transform->Scale.y = 0.0f;
                    }
                }
            });
            // A failed spawn returns the held id unchanged, so the caller's field keeps its
            // earlier value.
            return spawned == NULL_ENTITY ? held : static_cast<int32_t>(spawned);
        }

        // Turns the fire from red to green as s runs from 0 to 1; past 1 the
        // fire goes out. Every child of the fire parent is one flame.
        void ColourFire(ComponentManager& components, EntityID fire, float s)
        {
            using Colour = vek::Vector4<float>;
            // These zero colours are what the fire gets when s is past 1.
            Colour c1{0.0f, 0.0f, 0.0f, 0.0f};
            Colour c2 = c1;
            Colour c3 = c1;
            vek::Vector3<float> light{0.0f, 0.0f, 0.0f};
            if (s <= 1.0f)
            {
                c1 = LerpColour({241.0f, 4.0f, 4.0f, 255.0f}, {32.0f, 255.0f, 0.0f, 255.0f}, s);
                c2 = LerpColour({238.0f, 4.0f, 4.0f, 255.0f}, {89.0f, 251.0f, 89.0f, 230.0f}, s);
                c3 = LerpColour({0.0f, 0.0f, 0.0f, 230.0f}, {5.0f, 68.0f, 0.0f, 230.0f}, s);
                // The light is written out per channel. At s 0.5 it is (127.5, 113.75, 8) before
                // scaling.
                light = {(1.0f - s) * 255.0f, (1.0f - s) * 0.5f + s * 227.0f, s * 16.0f};
            }
            const Meta* meta = components.GetComponent<Meta>(fire);
            if (!meta)
                return;
            // The colours are given in 0 to 255, and emitters and lights take 0 to 1. For example,
            // 255 becomes 1.
            constexpr float kToUnit = 1.0f / 255.0f;
            for (EntityID flame : meta->children)
            {
                if (ParticleEmitter* emitter = components.GetComponent<ParticleEmitter>(flame))
                {
                    emitter->StartColour1 = c1 * kToUnit;
                    emitter->StartColour2 = c2 * kToUnit;
                    emitter->EndColour = c3 * kToUnit;
                    emitter->StartSize.x = 1.0f;
                    emitter->StartSize.y = 1.0f;
                    // Every flame also gets the same start size and noise strength on each call.
                    emitter->NoiseStrength = 5.0f;
                }
                if (PointLightSource* source = components.GetComponent<PointLightSource>(flame))
                    source->DiffuseColor = light * kToUnit;
            }
        }
    }

    // Nothing happens at begin play: FINALE's stage 0 clears the held ids.
    void GameEndingSystem::OnBeginPlay(ComponentManager& components) {}

    void GameEndingSystem::OnEndPlay(ComponentManager& components) {}

    void GameEndingSystem::OnUpdate(float dt, ComponentManager& components)
    {
        RunSequence<GameEnding>(
            *this, dt, components,
            [&](GameEnding& ending, EntityID entity) {
                // States other than 0 and 1 are not acted on.
                if (ending.state == 0)
                    FADE_IN(ending, entity, components);
                else if (ending.state == 1)
                    FINALE(ending, entity, components);
            },
            "GLOBAL_PAUSE");
    }

    void GameEndingSystem::FADE_IN(GameEnding& ending, EntityID entity, ComponentManager& components)
    {
        // These three globals are written on every call, the stage 2 call included.
        SetGlobal("GLOBAL_PAUSE", false);
        SetGlobal("ShowDeathUI", false);
        SetGlobal("PhaseTransition", true);
        if (ending.stage == 2)
        {
            // With stage 2 only the timer is cleared, so whatever runs next starts timing from
            // zero.
            stateTimer = 0.0f;
            return;
        }
        Animator* animator = components.GetComponent<Animator>(entity);
        if (ending.stage == 0)
        {
            // Stage 0 runs once: it sets stage 1, so the setup below is not repeated.
            stateTimer = 0.0f;
            // Out of sight until the teleport.
            if (Transform* transform = components.GetComponent<Transform>(entity))
                PlaceAt(*transform, {500.0f, 0.0f, 500.0f});
            ending.stage = 1;
            if (animator)
                StartClip(*animator, 0, false, 1.0f);
            SetCamera(8.2f, 124.0f, 13.5f);
            if (Graphics::Camera* camera = SceneCamera())
            {
                // The fog colour is given in 0 to 255 and divided down to 0 to 1.
                camera->fogColor = glm::vec3(52.0f, 11.0f, 5.0f) / 255.0f;
                camera->fog_distance = 0.75f;
                camera->fog_density = 0.0f;
            }
        }
        if (animator)
            animator->currentFrame = 0;
        // The white point ramps linearly: 0.5 seconds gives 5, and 1 second gives 10. The first
        // frame past one second requests state 1 instead.
        if (stateTimer <= 1.0f)
            SetWhitePoint(10.0f * stateTimer);
        else
            ending.nextState = 1;
    }

    void GameEndingSystem::FINALE(GameEnding& ending, EntityID entity, ComponentManager& components)
    {
        // Stage 2 has nothing to undo, so FINALE just returns.
        if (ending.stage == 2)
            return;
        Animator* animator = components.GetComponent<Animator>(entity);
        Transform* transform = components.GetComponent<Transform>(entity);
        if (ending.stage == 0)
        {
            stateTimer = 0.0f;
            ending.stage = 1;
            if (animator)
                StartClip(*animator, 6, false, 1.0f);
            SetCamera(8.2f, 124.0f, 13.5f);
            // Clearing the held ids keeps step 5 from reusing ids from an earlier run, and leaves
            // QueueForDeletion a value it ignores.
            portalEntity = -1;
            deadBossEntity = -1;
            particlesEntity = -1;
        }

        const float t = stateTimer;
        // Ends the running step: the timer starts again for the next one.
        auto next = [&](int32_t step) {
            stateTimer = 0.0f;
            ending.step = step;
        };
        switch (ending.step)
        {
        case 0: // the camera rises
        {
            // The camera's y blends from 124 to 206 over three seconds. At 1.5 seconds e is 0.5
            // and y is 165.
            const float e = t / 3.0f;
            if (e > 1.0f)
                next(1);
            else
                SetCamera(8.2f, (1.0f - e) * 124.0f + e * 206.0f, 13.5f);
            break;
        }
        case 1:
        {
            // Over two seconds the camera's z moves from 13.5 to 8.727 while y stays at 206.
            const float c = t * 0.5f;
            if (c <= 1.0f)
            {
                SetCamera(8.2f, 206.0f, (1.0f - c) * 13.5f + c * 8.727f);
                break;
            }
            // Once the camera has settled, the teleport destination appears at a fixed point, with
            // its cue.
            SpawnPrefab("ArchonTeleportDestination", [](Entity& destination) {
                PlayCue("TeleportOut", 0.5f);
                if (Transform* at = destination.GetComponent<Transform>())
                    at->Translation = {8.376f, 7.5f, -197.778f};
            });
            next(2);
            break;
        }
        case 2: // the teleport, two seconds after the destination appeared
            if (t < 2.0f)
                break;
            if (transform)
            {
                // The poof appears where the entity stood, at height 0.1, before the entity jumps
                // to a point below the destination prefab's 7.5 height.
                const vek::Vector3<float> from = transform->GetGlobalPosition();
                SpawnPrefab("TeleportPoof", [&](Entity& poof) {
                    if (Transform* at = poof.GetComponent<Transform>())
                        at->Translation = {from.x, 0.1f, from.z};
                });
                PlaceAt(*transform, {8.376f, 3.65f, -197.778f});
            }
            if (animator)
                StartClip(*animator, 0, true);
            next(3);
            break;
        case 3:
            if (t > 1.5f)
                next(4);
            break;
        case 4:
        {
            // Over two seconds the camera's y goes from 206 to 174 and its z from 8.727 to 14.35.
            const float d = t * 0.5f;
            if (d > 1.0f)
                next(5);
            else
                SetCamera(8.2f, (1.0f - d) * 206.0f + d * 174.0f, (1.0f - d) * 8.727f + d * 14.35f);
            break;
        }
        case 5: // the portal opens and the dead boss stands in it
            // Both entities spawn in the same frame. A missing prefab keeps the field at its old
            // value.
            portalEntity = RaiseFromPortal("BlackPortal", {7.7f, 0.1f, -159.8f}, true, portalEntity);
            deadBossEntity = RaiseFromPortal("DeadBigBoss", {8.5f, 0.0f, -158.0f}, false, deadBossEntity);
            next(6);
            break;
        case 6:
        {
            // The portal grows for 1.5 seconds. If the portal is gone, the step still ends on
            // time.
            const float e = t / 1.5f;
            if (e > 1.0f)
                next(7);
            else if (Transform* portal = HeldTransform(components, portalEntity))
            {
                GrowPortal(*portal, e, 22.0f);
            }
            break;
        }
        case 7: // the dead boss rises out of the portal
            if (t > 1.0f)
                next(8);
            else
                MoveHeld(components, deadBossEntity, {8.5f, 7.7f * t, -158.0f});
            break;
        case 8:
        {
            const float g = t * 0.5f;
            // The portal shrinks from 21 to 0 over two seconds. Then it is deleted and its id
            // cleared, so later steps no longer touch it.
            if (g > 1.0f)
            {
                QueueForDeletion(portalEntity);
                portalEntity = -1;
                next(9);
            }
            else if (Transform* portal = HeldTransform(components, portalEntity))
            {
                portal->Scale = {21.0f * (1.0f - g), 21.0f * (1.0f - g), 0.0f};
                portal->dirty = true;
            }
            break;
        }
        case 9:
            if (t > 1.0f)
                next(10);
            break;
        case 10:
        {
            const EntityID particles = SpawnPrefabByMove("DeadBigBossParticles", [](Entity& cloud) {
                if (Transform* at = cloud.GetComponent<Transform>())
                    PlaceAt(*at, {8.4f, 1.4f, -156.0f});
            });
            // The particles id is only replaced when the spawn succeeded.
            if (particles != NULL_ENTITY)
                particlesEntity = static_cast<int32_t>(particles);
            next(11);
            break;
        }
        case 11: // the cloud rises for two seconds, then wobbles at height 5.8
        {
            // For two seconds the height blends from 1.4 to 5.8 and z from -158.85 to -159.3, with
            // noise added to x and z.
            const float h = t * 0.5f;
            const float u = FractalNoise(1.0f, t, 0.0f, 4);
            const float v = FractalNoise(10.0f, t, 0.0f, 4);
            if (h <= 1.0f)
                MoveHeld(components, particlesEntity,
                         {8.35f + 1.3333334f * u, (1.0f - h) * 1.4f + h * 5.8f,
                          -(1.0f - h) * 158.85f - h * 159.3f + 0.8000001f * v});
            else if (t <= 5.0f)
                MoveHeld(components, particlesEntity, {8.35f + 1.3333334f * u, 5.8f, 0.8000001f * v - 159.3f});
            else
                next(12);
            break;
        }
        case 12:
        {
            // In one second the camera rises from 174 to 208.75. The cloud travels to (6.5, 5.45,
            // -198), where the burst then appears.
            const float m = t;
            if (m <= 1.0f)
            {
                SetCamera(8.2f, (1.0f - m) * 174.0f + m * 208.75f, (1.0f - m) * 14.35f + m * 9.0f);
                MoveHeld(components, particlesEntity,
                         {(1.0f - m) * 8.2f + m * 6.5f, (1.0f - m) * 6.6f + m * 5.45f,
                          -(1.0f - m) * 159.3f - m * 198.0f});
                break;
            }
            QueueForDeletion(particlesEntity);
            particlesEntity = -1;
            if (const EntityID burst = SpawnPrefabByMove("GameEndingParticlesBurst",
                                                         [](Entity& cloud) {
                                                             if (Transform* at = cloud.GetComponent<Transform>())
                                                             {
                                                                 at->Translation = {6.5f, 5.45f, -198.0f};
                                                                 at->dirty = true;
                                                             }
                                                         });
                burst != NULL_ENTITY)
                particlesEntity = static_cast<int32_t>(burst);
            PlayCue("ArchonLaugh", 3.0f);
            // Reduced, not reset: the next step starts with the time this one overran.
            stateTimer -= 1.0f;
            ending.step = 13;
            break;
        }
        case 13:
        {
            // Without a live fire parent named by this global, the step waits, and the timer keeps
            // running.
            const int32_t* fire = GlobalValue<int32_t>("FireParentID");
            if (!fire || !IsLive(*fire))
                break;
            // s reaches 1 after three seconds. The frame where s passes 1 still calls ColourFire,
            // which puts the fire out, before moving to step 14.
            const float s = t / 3.0f;
            ColourFire(components, static_cast<EntityID>(*fire), s);
            if (s > 1.0f)
                next(14);
            break;
        }
        case 14:
        {
            // The white point falls from 10 to 0 over 1.5 seconds. It is then set back to 10 when
            // Credits is requested. The step stays at 14 afterwards.
            const float w = t / 1.5f;
            if (w > 1.0f)
            {
                SetWhitePoint(10.0f);
                RequestScene("Credits");
            }
            else
                SetWhitePoint((1.0f - w) * 10.0f);
            break;
        }
        default:
            break;
        }
    }

    void GameEndingSystem::OnRender(float dt, ComponentManager& components) {}

    void GameEndingSystem::OnEvent(Event& event) {}

    void RestartGame()
    {
        // Both variable maps are emptied first. LoadVariables below fills the globals again from
        // the project.
        if (g_VariableManager)
        {
            g_VariableManager->LocalVariables.clear();
            g_VariableManager->GlobalVariables.clear();
        }
        if (!Vantor::System::g_ProjectManager || !Vantor::System::g_ProjectManager->CurrentProject)
            return;
        Vantor::System::Project& project = *Vantor::System::g_ProjectManager->CurrentProject;
        project.LoadCamera();
        // The scene being left is reset before the start scene replaces it.
        if (project.CurrentScene)
            project.CurrentScene->Reset();
        if (project.BeginScene)
            project.CurrentScene = project.BeginScene;
        if (project.CurrentScene)
        {
            // An empty descriptor: the scene keeps its name and reads its folder.
            JsonReader reader("");
            reader & *project.CurrentScene;
        }
        project.LoadGrid();
        project.LoadVariables();
        // No switch pending: the requested scene is the current one.
        project.NextScene = project.CurrentScene;
    }
}
