#pragma once

#include <unordered_map>

#include "Vantor/Assert.h"
#include "Vantor/Core.h"
#include "Vantor/ECS/System.h"
#include "Vantor/ECS/Types.h"

namespace Vantor::ECS
{
    // Owns a world's systems, keeps one signature per system and each system's
    // set of matching entities.
    class SystemManager
    {
    public:
        // Creates a T and stores it under T's key; returns the stored system.
        template <typename T>
        T* RegisterSystem()
        {
            auto system = CreateScope<T>();
            auto [it, inserted] = m_Systems.try_emplace(GetTypeKey<T>(), nullptr);
            if (inserted)
                it->second = std::move(system);
            else
                system.reset();
            VANTOR_CONSISTENCY_CHECK(inserted, "SystemManager::RegisterSystem System is already registered.");
            return static_cast<T*>(it->second.get());
        }

        // Stores the signature of the registered system of class T.
        template <typename T>
        void SetMask(Signature signature)
        {
            bool registered = m_Systems.count(GetTypeKey<T>()) != 0;
            VANTOR_ASSERT(registered, "SystemManager::SetSignature System is used before being registered.");
            if (!registered)
                return;
            m_Signatures[GetTypeKey<T>()] = signature;
        }

        template <typename T>
        Signature GetMask() const
        {
            auto it = m_Signatures.find(GetTypeKey<T>());
            return it == m_Signatures.end() ? Signature{} : it->second;
        }

        // Every system takes the entity when its own signature is contained in
        // the given one and drops it otherwise.
        void EntitySignatureChanged(EntityID entity, Signature signature);
        // Every system drops the entity.
        void EntityDestroyed(EntityID entity);

    private:
        std::unordered_map<TypeKey, Signature> m_Signatures;
        std::unordered_map<TypeKey, Scope<System>> m_Systems;
    };
}
