/*
 * Runs each Skill's callback once per unpaused frame with the entity and dt, over a copy of the
 * entity set so the callbacks can change it; entities without a Skill or without a callback are
 * skipped, and "GLOBAL_PAUSE" stops all of them.
 */
#include "Vantor/Systems/Scripting/SkillsSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Skill.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

namespace Vantor::ECS
{
    void SkillsSystem::OnBeginPlay(ComponentManager& components) {}

    void SkillsSystem::OnEndPlay(ComponentManager& components) {}

    void SkillsSystem::OnUpdate(float dt, ComponentManager& components)
    {
        if (GlobalFlag("GLOBAL_PAUSE"))
            return;
        const EntitySet walk = Entities;
        for (EntityID entity : walk)
        {
            const Skill* skill = components.GetComponent<Skill>(entity);
            if (skill && skill->callback)
                skill->callback(entity, dt);
        }
    }

    void SkillsSystem::OnRender(float dt, ComponentManager& components) {}

    void SkillsSystem::OnEvent(Event& event) {}
}
