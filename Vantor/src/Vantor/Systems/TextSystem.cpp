#include "Vantor/Systems/TextSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void TextSystem::OnBeginPlay(ComponentManager& components) {}

    void TextSystem::OnEndPlay(ComponentManager& components) {}

    void TextSystem::OnUpdate(float dt, ComponentManager& components) {}

    void TextSystem::OnRender(float dt, ComponentManager& components) {}

    void TextSystem::OnEvent(Event& event) {}
}
