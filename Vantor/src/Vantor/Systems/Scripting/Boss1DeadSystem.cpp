#include "Vantor/Systems/Scripting/Boss1DeadSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void Boss1DeadSystem::OnBeginPlay(ComponentManager& components) {}

    void Boss1DeadSystem::OnEndPlay(ComponentManager& components) {}

    void Boss1DeadSystem::OnUpdate(float dt, ComponentManager& components) {}

    void Boss1DeadSystem::OnRender(float dt, ComponentManager& components) {}

    void Boss1DeadSystem::OnEvent(Event& event) {}
}
