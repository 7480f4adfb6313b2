#include "Vantor/Systems/PrefabSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void PrefabSystem::OnBeginPlay(ComponentManager& components) {}

    void PrefabSystem::OnEndPlay(ComponentManager& components) {}

    void PrefabSystem::OnUpdate(float dt, ComponentManager& components) {}

    void PrefabSystem::OnRender(float dt, ComponentManager& components) {}

    void PrefabSystem::OnEvent(Event& event) {}
}
