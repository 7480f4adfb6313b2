#pragma once

#include <cstdint>
#include <vector>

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
            const uint32_t index = TypeIndex<T>();
            const uint32_t existing = Lookup(index);
            VANTOR_CONSISTENCY_CHECK(existing == NotRegistered,
                                     "SystemManager::RegisterSystem System is already registered.");
            if (existing != NotRegistered)
                return static_cast<T*>(m_Systems[existing].get());
            if (index >= m_PositionOfIndex.size())
                m_PositionOfIndex.resize(index + 1, NotRegistered);
            m_PositionOfIndex[index] = static_cast<uint32_t>(m_Systems.size());
            T* stored = system.get();
            m_Systems.push_back(std::move(system));
            m_Masks.push_back(0);
            SystemAdded();
            return stored;
        }

        // Stores the signature of the registered system of class T.
        template <typename T>
        void SetMask(Signature signature)
        {
            const uint32_t position = Lookup(GivenTypeIndex<T>());
            VANTOR_ASSERT_OR_RETURN_VOID(position != NotRegistered,
                                         "SystemManager::SetSignature System is used before being registered.");
            m_Masks[position] = static_cast<uint32_t>(signature.to_ulong());
            NoteMask(position);
        }

        template <typename T>
        Signature GetMask() const
        {
            const uint32_t position = Lookup(GivenTypeIndex<T>());
            return position == NotRegistered ? Signature{} : Signature{m_Masks[position]};
        }

        // Every system takes the entity when its own signature is contained in
        // the given one and drops it otherwise. Only the sets whose membership
        // changes are touched; ids of MAX_ENTITIES or more are ignored.
        void EntitySignatureChanged(EntityID entity, Signature signature);
        // Every system drops the entity.
        void EntityDestroyed(EntityID entity);

    private:
        static constexpr uint32_t NotRegistered = 0xFFFFFFFFu;
        static constexpr uint32_t WordBits = 64;

        uint32_t Lookup(uint32_t typeIndex) const
        {
            return typeIndex < m_PositionOfIndex.size() ? m_PositionOfIndex[typeIndex] : NotRegistered;
        }
        // Widens the membership table when the new system needs another word.
        void SystemAdded();
        // Enters the mask of the system at that position into m_Within.
        void NoteMask(uint32_t position);

        std::vector<uint32_t> m_PositionOfIndex; // by TypeIndex<T>(): T's position in m_Systems
        std::vector<Scope<System>> m_Systems;     // in registration order
        std::vector<uint32_t> m_Masks;            // each system's signature, by position
        // By entity: which systems hold it, bit p of word p / 64 for the system
        // at position p; m_Words words per entity.
        std::vector<uint64_t> m_Membership;
        uint32_t m_Words = 0;
        // For each membership word, each byte b of a signature and each value v
        // of that byte: the systems of the word whose mask has in byte b only
        // bits that v has. The systems a signature satisfies are the systems
        // in all four entries its bytes pick. 1024 entries per word.
        std::vector<uint64_t> m_Within;
    };
}
