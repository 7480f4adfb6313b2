#include "Vantor/Systems/AudioSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void AudioSystem::OnBeginPlay(ComponentManager& components) {}

    void AudioSystem::OnEndPlay(ComponentManager& components) {}

    void AudioSystem::OnUpdate(float dt, ComponentManager& components) {}

    void AudioSystem::OnRender(float dt, ComponentManager& components) {}

    void AudioSystem::OnEvent(Event& event) {}
}
