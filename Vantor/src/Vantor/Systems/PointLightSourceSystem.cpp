#include "Vantor/Systems/PointLightSourceSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void PointLightSourceSystem::OnBeginPlay(ComponentManager& components) {}

    void PointLightSourceSystem::OnEndPlay(ComponentManager& components) {}

    void PointLightSourceSystem::OnUpdate(float dt, ComponentManager& components) {}

    void PointLightSourceSystem::OnRender(float dt, ComponentManager& components) {}

    void PointLightSourceSystem::OnEvent(Event& event) {}
}
