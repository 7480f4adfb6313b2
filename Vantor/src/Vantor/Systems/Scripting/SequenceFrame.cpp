/*
 * Implements the steps shared by the scripted sequences. These are: camera access, scene requests
 * to the current project, spawning and retiring effects held by id, the boss banner fade, the
 * outro fade-in, the death-UI flag and portal growth. None of these keeps state of its own; the
 * ids, timers and stages they work on belong to the calling systems, and are passed by reference
 * where they change.
 */
#include "Vantor/Systems/Scripting/SequenceFrame.h"

#include <algorithm>

#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Scene/Scene.h"

namespace Vantor::ECS
{
    Graphics::Camera* SceneCamera()
    {
        return Graphics::g_Camera.get();
    }

    bool RequestScene(const std::string& name)
    {
        // False when there is no project manager or no current project.
        if (!Vantor::System::g_ProjectManager || !Vantor::System::g_ProjectManager->CurrentProject)
            return false;
        Vantor::System::Project& project = *Vantor::System::g_ProjectManager->CurrentProject;
        auto found = project.Scenes.find(name);
        if (found == project.Scenes.end() || !found->second)
            return false;
        // Only records the scene as the project's NextScene; the switch itself does not happen
        // here.
        project.NextScene = found->second.get();
        return true;
    }

    int32_t SpawnEffect(const std::string& prefab, const vek::Vector3<float>& translation,
                        const vek::Vector3<float>& rotation, const vek::Vector3<float>& scale, int32_t held)
    {
        const EntityID spawned = SpawnPrefabByMove(prefab, [&](Entity& effect) {
            if (Transform* transform = effect.GetComponent<Transform>())
            {
                transform->Translation = translation;
                transform->Rotation = rotation;
                transform->Scale = scale;
                transform->dirty = true;
            }
        });
        // Example: with held 7 and a failed spawn, 7 comes back, so the caller keeps the effect it
        // held.
        return spawned == NULL_ENTITY ? held : static_cast<int32_t>(spawned);
    }

    void DeleteWhenFinished(ComponentManager& components, int32_t& effect)
    {
        if (!IsLive(effect))
            return;
        const Animator* animator = components.GetComponent<Animator>(static_cast<EntityID>(effect));
        if (animator && animator->finished)
        {
            QueueForDeletion(effect);
            // Reset to -1 so later calls return early instead of queueing the entity twice.
            effect = -1;
        }
    }

    void FadeInBanner(ComponentManager& components, float timer)
    {
        const int32_t* banner = GlobalValue<int32_t>("BossBannerID");
        if (!banner || !IsLive(*banner))
            return;
        Sprite* sprite = components.GetComponent<Sprite>(static_cast<EntityID>(*banner));
        // The frame index is checked, because an index past the frames would read out of bounds.
        if (!sprite || sprite->CurrentFrame >= sprite->Frames.size())
            return;
        // Example: timer 0.75 gives alpha 0.5, and from 1.5 on it stays at 1.
        sprite->Frames[sprite->CurrentFrame].Colour.w = std::min(timer * 0.6666667f, 1.0f);
    }

    Transform* HeldTransform(ComponentManager& components, int32_t entity)
    {
        return IsLive(entity) ? components.GetComponent<Transform>(static_cast<EntityID>(entity)) : nullptr;
    }
}

namespace Vantor::ECS
{
    void Detail::OutroFadeIn(int32_t& stage, int32_t& nextState, float& stateTimer, Animator* animator,
                             const vek::Vector3<float>& camera, bool reset)
    {
        if (reset)
        {
            SetGlobal("GLOBAL_PAUSE", false);
            SetGlobal("ShowDeathUI", false);
        }
        if (stage == 2)
        {
            // The exit only restarts the timer, so the next state starts from zero.
            stateTimer = 0.0f;
            return;
        }
        if (stage == 0)
        {
            stateTimer = 0.0f;
            if (Graphics::Camera* scene = SceneCamera())
                scene->Position = {camera.x, camera.y, camera.z};
            stage = 1;
            if (reset && animator)
                StartClip(*animator, 0, false, 1.0f);
        }
        if (animator)
            animator->currentFrame = 0;
        // At 0.5 seconds the white point is 5; on the first frame past one second it is not
        // written, and state 1 is requested instead.
        if (stateTimer > 1.0f)
            nextState = 1;
        else if (Graphics::Camera* scene = SceneCamera())
            scene->HDR_whitePoint = 10.0f * stateTimer;
    }
}

namespace Vantor::ECS
{
    void RaiseDeathUI(int32_t& stage)
    {
        // Acts only on the enter; later calls leave the flag alone.
        if (stage != 0)
            return;
        stage = 1;
        SetGlobal("ShowDeathUI", true);
    }

    void LowerDeathUI(const EntitySet& screens)
    {
        if (!screens.empty())
            SetGlobal("ShowDeathUI", false);
    }
}

namespace Vantor::ECS
{
    void GrowPortal(Transform& portal, float t, float size)
    {
        const vek::Vector3<float> g{portal.parentScale.x * portal.Scale.x, portal.parentScale.y * portal.Scale.y,
                                    portal.parentScale.z * portal.Scale.z};
        // Example: parent scale 1, scale 2, size 4 and t 0.5 give (3, 3, 1); z shrinks to 0 at t =
        // 1. Each call starts from the current scale.
        portal.Scale = {size * t + (1.0f - t) * g.x, size * t + (1.0f - t) * g.y, (1.0f - t) * g.z};
        portal.dirty = true;
    }
}
