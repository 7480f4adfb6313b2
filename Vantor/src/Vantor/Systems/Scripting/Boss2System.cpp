#include "Vantor/Systems/Scripting/Boss2System.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void Boss2System::OnBeginPlay(ComponentManager& components) {}

    void Boss2System::OnEndPlay(ComponentManager& components) {}

    void Boss2System::OnUpdate(float dt, ComponentManager& components) {}

    void Boss2System::OnRender(float dt, ComponentManager& components) {}

    void Boss2System::OnEvent(Event& event) {}
}
