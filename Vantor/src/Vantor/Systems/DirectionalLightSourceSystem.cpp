#include "Vantor/Systems/DirectionalLightSourceSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void DirectionalLightSourceSystem::OnBeginPlay(ComponentManager& components) {}

    void DirectionalLightSourceSystem::OnEndPlay(ComponentManager& components) {}

    void DirectionalLightSourceSystem::OnUpdate(float dt, ComponentManager& components) {}

    void DirectionalLightSourceSystem::OnRender(float dt, ComponentManager& components) {}

    void DirectionalLightSourceSystem::OnEvent(Event& event) {}
}
