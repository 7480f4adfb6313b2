#include "Vantor/Systems/Scripting/MarkerSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void MarkerSystem::OnBeginPlay(ComponentManager& components) {}

    void MarkerSystem::OnEndPlay(ComponentManager& components) {}

    void MarkerSystem::OnUpdate(float dt, ComponentManager& components) {}

    void MarkerSystem::OnRender(float dt, ComponentManager& components) {}

    void MarkerSystem::OnEvent(Event& event) {}
}
