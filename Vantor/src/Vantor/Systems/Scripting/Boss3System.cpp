#include "Vantor/Systems/Scripting/Boss3System.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void Boss3System::OnBeginPlay(ComponentManager& components) {}

    void Boss3System::OnEndPlay(ComponentManager& components) {}

    void Boss3System::OnUpdate(float dt, ComponentManager& components) {}

    void Boss3System::OnRender(float dt, ComponentManager& components) {}

    void Boss3System::OnEvent(Event& event) {}
}
