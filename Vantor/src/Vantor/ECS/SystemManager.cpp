#include "Vantor/ECS/SystemManager.h"

namespace Vantor::ECS
{
    void SystemManager::EntitySignatureChanged(EntityID entity, Signature signature)
    {
        for (auto& [key, system] : m_Systems)
        {
            auto it = m_Signatures.find(key);
            Signature systemSignature = it == m_Signatures.end() ? Signature{} : it->second;
            if ((signature & systemSignature) == systemSignature)
                system->Entities.insert(entity);
            else
                system->Entities.erase(entity);
        }
    }

    void SystemManager::EntityDestroyed(EntityID entity)
    {
        for (auto& [key, system] : m_Systems)
            system->Entities.erase(entity);
    }
}
