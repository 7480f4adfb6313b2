#include "Vantor/Systems/ParticleSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void ParticleSystem::OnBeginPlay(ComponentManager& components) {}

    void ParticleSystem::OnEndPlay(ComponentManager& components) {}

    void ParticleSystem::OnUpdate(float dt, ComponentManager& components) {}

    void ParticleSystem::OnRender(float dt, ComponentManager& components) {}

    void ParticleSystem::OnEvent(Event& event) {}
}
