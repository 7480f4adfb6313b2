// The third boss's third phase.

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Boss3.h"
#include "Vantor/Systems/Scripting/Boss3System.h"

namespace Vantor::ECS
{
    void Boss3System::PHASE3(Boss3& boss, EntityID entity, ComponentManager& components) {}
}
