#pragma once

// The frame of the scripted sequences (player death screen, boss outros, the
// ending): every entity of the set runs its state function, a change that a
// state requested is applied after one exit call (stage 2), and the new state
// enters (stage 0) in the frame after that. Also the steps those sequences
// share: effect spawns whose ids the systems hold, the boss banner fade and
// scene requests.

#include <cstdint>
#include <string>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/EntitySet.h"
#include "Vantor/Math/Vek.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

namespace Vantor::Graphics
{
    class Camera;
}

namespace Vantor::ECS
{
    struct Transform;

    // One frame of a sequence system. `system` has deltaTime and stateTimer,
    // which gains dt once per entity; `states` (record, entity) runs the
    // function of record.state. With `pause` named, an entity is skipped
    // (after the timer) while that Bool global is true.
    template <typename Record, typename SequenceSystem, typename States>
    void RunSequence(SequenceSystem& system, float dt, ComponentManager& components, States&& states,
                     const char* pause = nullptr)
    {
        const EntitySet walk = system.Entities;
        for (EntityID entity : walk)
        {
            Record* record = components.GetComponent<Record>(entity);
            if (!record)
                continue;
            system.deltaTime = dt;
            system.stateTimer += dt;
            if (pause && GlobalFlag(pause))
                continue;
            const bool due = record->nextState != record->state;
            if (due)
                record->stage = 2;
            states(*record, entity);
            record = components.GetComponent<Record>(entity);
            if (due && record)
            {
                record->state = record->nextState;
                record->stage = 0;
            }
        }
    }

    // The scene camera; null without one.
    Graphics::Camera* SceneCamera();

    // Asks the current project to switch to the named scene when it has one;
    // false (nothing changes) otherwise.
    bool RequestScene(const std::string& name);

    // The effect spawn by move with a transform: translation, rotation and
    // scale set and the transform marked dirty. The new id, or `held` when
    // the prefab is missing.
    int32_t SpawnEffect(const std::string& prefab, const vek::Vector3<float>& translation,
                        const vek::Vector3<float>& rotation, const vek::Vector3<float>& scale, int32_t held);

    // Queues the held effect for deletion once its Animator reports the end
    // of its clip, and forgets it then (-1). An id the pool no longer holds
    // is left alone.
    void DeleteWhenFinished(ComponentManager& components, int32_t& effect);

    // The boss banner fade: the alpha of the current frame of the Sprite of
    // the entity named by "BossBannerID" becomes min(timer / 1.5, 1).
    void FadeInBanner(ComponentManager& components, float timer);

    // The held entity's Transform when the pool holds the entity; null otherwise.
    Transform* HeldTransform(ComponentManager& components, int32_t entity);
}

namespace Vantor::ECS
{
    struct Animator;

    // The outros' fade-in (state 0) from black to white point 10 in one
    // second with the camera at `camera`, holding the first frame of the
    // current animation. With `reset` (the later outros) every call clears
    // "GLOBAL_PAUSE" and "ShowDeathUI" and the enter starts clip 0 at speed 1.
    // Requests state 1 on the first frame past one second.
    template <typename Record>
    void OutroFadeIn(Record& record, float& stateTimer, Animator* animator, const vek::Vector3<float>& camera,
                     bool reset);

    // One frame of an outro system: state 0 FADE_IN, 1 DEATH_ANIMATION, 2 END.
    template <typename Record, typename Outro>
    void RunOutro(Outro& system, float dt, ComponentManager& components)
    {
        RunSequence<Record>(system, dt, components, [&](Record& outro, EntityID entity) {
            if (outro.state == 0)
                system.FADE_IN(outro, entity, components);
            else if (outro.state == 1)
                system.DEATH_ANIMATION(outro, entity, components);
            else if (outro.state == 2)
                system.END(outro);
        });
    }

    // The portal's growth toward `size`: with g its parent scale times its
    // scale, the scale becomes (size t + (1 - t) g.x, size t + (1 - t) g.y,
    // (1 - t) g.z), and the transform is marked dirty.
    void GrowPortal(Transform& portal, float t, float size);

    // The end state's enter of the first two outros: "ShowDeathUI" := true.
    void RaiseDeathUI(int32_t& stage);

    // The begin of play of a screen whose end raises "ShowDeathUI" (the death
    // screen, the outros): with such a screen in the scene (`screens` not
    // empty) the flag is lowered. Begin play runs before the scene's first
    // tick, so the interface blueprints that show on the flag never read the
    // value an earlier screen (an outro, an earlier death) left raised; a
    // lowering in the first state would come after that tick and after the
    // interface had been shown for a frame.
    void LowerDeathUI(const EntitySet& screens);

    namespace Detail
    {
        // The fade-in's work on the stage, the timer and the next state.
        void OutroFadeIn(int32_t& stage, int32_t& nextState, float& stateTimer, Animator* animator,
                         const vek::Vector3<float>& camera, bool reset);
    }

    template <typename Record>
    void OutroFadeIn(Record& record, float& stateTimer, Animator* animator, const vek::Vector3<float>& camera,
                     bool reset)
    {
        Detail::OutroFadeIn(record.stage, record.nextState, stateTimer, animator, camera, reset);
    }
}
