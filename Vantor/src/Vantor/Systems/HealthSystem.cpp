/*
 * Keeps the values and states of Health components and draws their bars. OnBeginPlay fills each
 * one to MaxHealth in the REGENERATING state. OnUpdate counts down timed regeneration and heals.
 * It also moves the state from REGENERATING to DYING to DEAD, or from DAMAGED to RECOVERING and
 * back to REGENERATING, sending death, damage and recovery events through the global event manager
 * along the way. Nothing here sets DAMAGED. OnRender draws each visible bar as a sprite placed
 * next to its entity.
 */
#include "Vantor/Systems/HealthSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/Events/Events.h"
#include "Vantor/Graphics/FrameState.h"
#include "Vantor/Graphics/Submissions.h"

#include <algorithm>

namespace Vantor::ECS
{
    namespace
    {
        template <typename E>
        void Send(EntityID entity)
        {
            if (g_EventManager)
                g_EventManager->Dispatch(E::StaticType, E(entity));
        }

        void Set(Health& health, HealthState state)
        {
            health.state = static_cast<int32_t>(state);
        }
    }

    void HealthSystem::OnBeginPlay(ComponentManager& components)
    {
        for (EntityID entity : Entities)
        {
            if (Health* health = components.GetComponent<Health>(entity))
            {
                health->CurrentHealth = health->MaxHealth;
                Set(*health, HealthState::REGENERATING);
                // Files place the full bar through its own transform and
                // store no width: a bar without one takes its width and
                // centre from there, so that it shows and shrinks from that
                // size rather than vanishing at the first update.
                if (health->barWidth == 0.0f)
                {
                    health->barWidth = health->barTransform.Scale.x;
                    health->barOffset = health->barTransform.Translation.x;
                }
            }
        }
    }

    void HealthSystem::OnEndPlay(ComponentManager& components) {}

    void HealthSystem::OnUpdate(float dt, ComponentManager& components)
    {
        for (EntityID entity : Entities)
        {
            Health* health = components.GetComponent<Health>(entity);
            if (!health || health->paused)
                continue;
            const HealthState state = static_cast<HealthState>(health->state);

            // When a timed regeneration runs out its Regen rate is zeroed too, which also stops
            // the ordinary REGENERATING heal below.
            if (health->regenOverTime)
            {
                health->regenTimeLeft -= dt;
                if (health->regenTimeLeft <= 0.0f)
                {
                    health->regenOverTime = false;
                    health->regenTimeLeft = 0.0f;
                    health->Regen = 0.0f;
                }
            }

            // The state read above decides this update: a DYING entity sends one OnDeadEvent and
            // becomes DEAD. DEAD then falls to the default case, so the event is not repeated.
            if (state == HealthState::DYING)
            {
                Send<OnDeadEvent>(entity);
                Set(*health, HealthState::DEAD);
                continue;
            }

            // A running boost heals on top of the regeneration below and runs
            // down here too, so a flagged boost lasts half its timer.
            if (health->regenTimeLeft > 0.0f)
            {
                health->CurrentHealth += dt * health->Regen;
                health->regenTimeLeft -= dt;
            }

            switch (state)
            {
            case HealthState::REGENERATING:
            {
                // The bar gets the uncapped value while the stored health is capped: with
                // MaxHealth 100, CurrentHealth 99, Regen 4 and dt 0.5, UpdateBar sees 101 and
                // CurrentHealth becomes 100.
                const float value = health->CurrentHealth + dt * health->Regen;
                health->UpdateBar(value);
                health->CurrentHealth = std::min(value, health->MaxHealth);
                // Health at or below zero turns DYING here; the death event follows on the next
                // update.
                if (health->CurrentHealth <= 0.0f)
                    Set(*health, HealthState::DYING);
                break;
            }
            case HealthState::DAMAGED:
                Send<OnDamagedEvent>(entity);
                Set(*health, HealthState::RECOVERING);
                break;
            case HealthState::RECOVERING:
                // OnRecoveredEvent goes out on each recovering update, the last one included: with
                // CantTouchThis 1 and dt 0.25 the timer reads 0.25, 0.5, 0.75 and 1.0, so four
                // events are sent before REGENERATING resumes.
                health->recoverTime += dt;
                if (health->recoverTime >= health->CantTouchThis)
                {
                    health->recoverTime = 0.0f;
                    Set(*health, HealthState::REGENERATING);
                }
                Send<OnRecoveredEvent>(entity);
                break;
            default:
                break;
            }
        }
    }

    void HealthSystem::OnRender(float dt, ComponentManager& components)
    {
        gv::FrameState* frame = gv::SubmissionFrame();
        if (!frame)
            return;
        // Bars of inactive entities are drawn too.
        for (EntityID entity : Entities)
        {
            const Health* health = components.GetComponent<Health>(entity);
            if (!health || !health->ShowHealthBar)
                continue;
            const Transform* transform = components.ReadComponent<Transform>(entity);
            // The bar follows the entity's local Translation, not its global position, and ignores
            // the entity's rotation and scale.
            Transform bar;
            bar.Translation = health->barTransform.Translation;
            if (transform)
                bar.Translation = bar.Translation + transform->Translation;
            bar.Rotation = health->barTransform.Rotation;
            bar.Scale = health->barTransform.Scale;
            // The renderer places quads by the model matrix; nothing else
            // updates this temporary one.
            bar.UpdateModelMatrix();
            frame->SubmitSprite(bar, health->barSprite, health->barSprite.Material);
        }
    }

    void HealthSystem::OnEvent(Event& event) {}
}
