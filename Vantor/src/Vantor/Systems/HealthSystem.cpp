#include "Vantor/Systems/HealthSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void HealthSystem::OnBeginPlay(ComponentManager& components) {}

    void HealthSystem::OnEndPlay(ComponentManager& components) {}

    void HealthSystem::OnUpdate(float dt, ComponentManager& components) {}

    void HealthSystem::OnRender(float dt, ComponentManager& components) {}

    void HealthSystem::OnEvent(Event& event) {}
}
