#include "Vantor/Systems/ScriptSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void ScriptSystem::OnBeginPlay(ComponentManager& components) {}

    void ScriptSystem::OnEndPlay(ComponentManager& components) {}

    void ScriptSystem::OnUpdate(float dt, ComponentManager& components) {}

    void ScriptSystem::OnRender(float dt, ComponentManager& components) {}

    void ScriptSystem::OnEvent(Event& event) {}
}
