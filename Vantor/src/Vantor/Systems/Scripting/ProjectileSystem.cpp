#include "Vantor/Systems/Scripting/ProjectileSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void ProjectileSystem::OnBeginPlay(ComponentManager& components) {}

    void ProjectileSystem::OnEndPlay(ComponentManager& components) {}

    void ProjectileSystem::OnUpdate(float dt, ComponentManager& components) {}

    void ProjectileSystem::OnRender(float dt, ComponentManager& components) {}

    void ProjectileSystem::OnEvent(Event& event) {}
}
