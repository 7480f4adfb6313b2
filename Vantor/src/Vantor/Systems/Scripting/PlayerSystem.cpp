#include "Vantor/Systems/Scripting/PlayerSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void PlayerSystem::OnBeginPlay(ComponentManager& components) {}

    void PlayerSystem::OnEndPlay(ComponentManager& components) {}

    void PlayerSystem::OnUpdate(float dt, ComponentManager& components) {}

    void PlayerSystem::OnRender(float dt, ComponentManager& components) {}

    void PlayerSystem::OnEvent(Event& event) {}
}
