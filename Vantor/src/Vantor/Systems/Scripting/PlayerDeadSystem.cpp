#include "Vantor/Systems/Scripting/PlayerDeadSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void PlayerDeadSystem::OnBeginPlay(ComponentManager& components) {}

    void PlayerDeadSystem::OnEndPlay(ComponentManager& components) {}

    void PlayerDeadSystem::OnUpdate(float dt, ComponentManager& components) {}

    void PlayerDeadSystem::OnRender(float dt, ComponentManager& components) {}

    void PlayerDeadSystem::OnEvent(Event& event) {}
}
