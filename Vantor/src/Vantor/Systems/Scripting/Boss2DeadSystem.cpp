#include "Vantor/Systems/Scripting/Boss2DeadSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void Boss2DeadSystem::OnBeginPlay(ComponentManager& components) {}

    void Boss2DeadSystem::OnEndPlay(ComponentManager& components) {}

    void Boss2DeadSystem::OnUpdate(float dt, ComponentManager& components) {}

    void Boss2DeadSystem::OnRender(float dt, ComponentManager& components) {}

    void Boss2DeadSystem::OnEvent(Event& event) {}
}
