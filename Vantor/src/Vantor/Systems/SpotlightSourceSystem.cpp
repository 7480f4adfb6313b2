/*
 * Every handler of SpotlightSourceSystem has an empty body, so a scene with this system gets no
 * per-frame work from it.
 */
#include "Vantor/Systems/SpotlightSourceSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void SpotlightSourceSystem::OnBeginPlay(ComponentManager& components) {}

    void SpotlightSourceSystem::OnEndPlay(ComponentManager& components) {}

    void SpotlightSourceSystem::OnUpdate(float dt, ComponentManager& components) {}

    void SpotlightSourceSystem::OnRender(float dt, ComponentManager& components) {}

    void SpotlightSourceSystem::OnEvent(Event& event) {}
}
