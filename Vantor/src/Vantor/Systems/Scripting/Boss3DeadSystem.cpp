#include "Vantor/Systems/Scripting/Boss3DeadSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void Boss3DeadSystem::OnBeginPlay(ComponentManager& components) {}

    void Boss3DeadSystem::OnEndPlay(ComponentManager& components) {}

    void Boss3DeadSystem::OnUpdate(float dt, ComponentManager& components) {}

    void Boss3DeadSystem::OnRender(float dt, ComponentManager& components) {}

    void Boss3DeadSystem::OnEvent(Event& event) {}
}
