#include "Vantor/Systems/Scripting/SkillsSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void SkillsSystem::OnBeginPlay(ComponentManager& components) {}

    void SkillsSystem::OnEndPlay(ComponentManager& components) {}

    void SkillsSystem::OnUpdate(float dt, ComponentManager& components) {}

    void SkillsSystem::OnRender(float dt, ComponentManager& components) {}

    void SkillsSystem::OnEvent(Event& event) {}
}
