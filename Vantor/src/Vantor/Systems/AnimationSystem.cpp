#include "Vantor/Systems/AnimationSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void AnimationSystem::OnBeginPlay(ComponentManager& components) {}

    void AnimationSystem::OnEndPlay(ComponentManager& components) {}

    void AnimationSystem::OnUpdate(float dt, ComponentManager& components) {}

    void AnimationSystem::OnRender(float dt, ComponentManager& components) {}

    void AnimationSystem::OnEvent(Event& event) {}
}
