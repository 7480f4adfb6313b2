#include "Vantor/PhysicSystem/PhysicSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void PhysicSystem::OnBeginPlay(ComponentManager& components) {}

    void PhysicSystem::OnEndPlay(ComponentManager& components) {}

    void PhysicSystem::OnUpdate(float dt, ComponentManager& components) {}

    void PhysicSystem::OnRender(float dt, ComponentManager& components) {}

    void PhysicSystem::OnEvent(Event& event) {}
}
