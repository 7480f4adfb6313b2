#include "Vantor/Systems/Scripting/Boss1System.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void Boss1System::OnBeginPlay(ComponentManager& components) {}

    void Boss1System::OnEndPlay(ComponentManager& components) {}

    void Boss1System::OnUpdate(float dt, ComponentManager& components) {}

    void Boss1System::OnRender(float dt, ComponentManager& components) {}

    void Boss1System::OnEvent(Event& event) {}
}
