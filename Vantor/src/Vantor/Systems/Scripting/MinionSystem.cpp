#include "Vantor/Systems/Scripting/MinionSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void MinionSystem::OnBeginPlay(ComponentManager& components) {}

    void MinionSystem::OnEndPlay(ComponentManager& components) {}

    void MinionSystem::OnUpdate(float dt, ComponentManager& components) {}

    void MinionSystem::OnRender(float dt, ComponentManager& components) {}

    void MinionSystem::OnEvent(Event& event) {}
}
