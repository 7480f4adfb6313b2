#include "Vantor/Systems/ButtonSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void ButtonSystem::OnBeginPlay(ComponentManager& components) {}

    void ButtonSystem::OnEndPlay(ComponentManager& components) {}

    void ButtonSystem::OnUpdate(float dt, ComponentManager& components) {}

    void ButtonSystem::OnRender(float dt, ComponentManager& components) {}

    void ButtonSystem::OnEvent(Event& event) {}
}
