#include "Vantor/Systems/NavAgentSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void NavAgentSystem::OnBeginPlay(ComponentManager& components) {}

    void NavAgentSystem::OnEndPlay(ComponentManager& components) {}

    void NavAgentSystem::OnUpdate(float dt, ComponentManager& components) {}

    void NavAgentSystem::OnRender(float dt, ComponentManager& components) {}

    void NavAgentSystem::OnEvent(Event& event) {}
}
