#include "Vantor/Systems/Scripting/GameEndingSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void GameEndingSystem::OnBeginPlay(ComponentManager& components) {}

    void GameEndingSystem::OnEndPlay(ComponentManager& components) {}

    void GameEndingSystem::OnUpdate(float dt, ComponentManager& components) {}

    void GameEndingSystem::OnRender(float dt, ComponentManager& components) {}

    void GameEndingSystem::OnEvent(Event& event) {}
}
