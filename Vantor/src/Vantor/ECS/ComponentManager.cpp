#include "Vantor/ECS/ComponentManager.h"

namespace Vantor::ECS
{
    void ComponentManager::EntityDestroyed(EntityID entity)
    {
        for (auto& [key, array] : m_Arrays)
            array->EntityDestroyed(entity);
    }
}
