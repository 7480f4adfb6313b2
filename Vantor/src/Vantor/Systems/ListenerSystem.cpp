#include "Vantor/Systems/ListenerSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void ListenerSystem::OnBeginPlay(ComponentManager& components) {}

    void ListenerSystem::OnEndPlay(ComponentManager& components) {}

    void ListenerSystem::OnUpdate(float dt, ComponentManager& components) {}

    void ListenerSystem::OnRender(float dt, ComponentManager& components) {}

    void ListenerSystem::OnEvent(Event& event) {}
}
