#include "Vantor/Systems/SpriteSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void SpriteSystem::OnBeginPlay(ComponentManager& components) {}

    void SpriteSystem::OnEndPlay(ComponentManager& components) {}

    void SpriteSystem::OnUpdate(float dt, ComponentManager& components) {}

    void SpriteSystem::OnRender(float dt, ComponentManager& components) {}

    void SpriteSystem::OnEvent(Event& event) {}
}
