#include "Vantor/Serializer/Public/EntitySerializer.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "Vantor/AI/GridMesh.h"

namespace Vantor::ECS
{
    namespace
    {
        // The member of one stored component: its key, then its object.
        template <typename T>
        void WriteKeyed(JsonWriter& writer, const T& record, void (*writeObject)(JsonWriter&, const T&))
        {
            writer.Key(ComponentKey<T>::Name);
            writeObject(writer, record);
        }

        // Records stored without fields.
        template <typename T>
        void WriteEmpty(JsonWriter& writer, const T&)
        {
            writer.StartObject();
            writer.EndObject();
        }

        // Writers of the components whose writer also writes the key.
        void WriteMember(JsonWriter& w, const Transform& r) { SerializeTransform(w, r); }
        void WriteMember(JsonWriter& w, const Sprite& r) { SerializeSprite(w, r); }
        void WriteMember(JsonWriter& w, const AudioSource& r) { SerializeAudioSource(w, r); }
        void WriteMember(JsonWriter& w, const Text& r) { SerializeText(w, r); }
        void WriteMember(JsonWriter& w, const Animator& r) { SerializeAnimator(w, r); }
        void WriteMember(JsonWriter& w, const Script& r) { SerializeScript(w, r); }
        void WriteMember(JsonWriter& w, const Projectile& r) { SerializeProjectile(w, r); }
        void WriteMember(JsonWriter& w, const PlayerDead& r) { SerializePlayerDead(w, r); }
        // The rest: key from the component list, then the object.
        void WriteMember(JsonWriter& w, const Health& r) { WriteKeyed(w, r, SerializeHealth); }
        void WriteMember(JsonWriter& w, const Meta& r) { WriteKeyed(w, r, SerializeMeta); }
        void WriteMember(JsonWriter& w, const Collision& r) { WriteKeyed(w, r, SerializeCollision); }
        void WriteMember(JsonWriter& w, const RigidBody& r) { WriteKeyed(w, r, SerializeRigidBody); }
        void WriteMember(JsonWriter& w, const ParticleEmitter& r) { WriteKeyed(w, r, SerializeParticleEmitter); }
        void WriteMember(JsonWriter& w, const AudioListener& r) { WriteKeyed(w, r, WriteEmpty<AudioListener>); }
        void WriteMember(JsonWriter& w, const PointLightSource& r) { WriteKeyed(w, r, SerializePointLightSource); }
        void WriteMember(JsonWriter& w, const DirectionalLightSource& r)
        {
            WriteKeyed(w, r, SerializeDirectionalLightSource);
        }
        void WriteMember(JsonWriter& w, const Button& r) { WriteKeyed(w, r, SerializeButton); }
        void WriteMember(JsonWriter& w, const NavAgent& r) { WriteKeyed(w, r, SerializeNavAgent); }
        void WriteMember(JsonWriter& w, const Boss1& r) { WriteKeyed<Boss1>(w, r, SerializeBoss); }
        void WriteMember(JsonWriter& w, const Boss2& r) { WriteKeyed(w, r, SerializeBoss2); }
        void WriteMember(JsonWriter& w, const Boss3& r) { WriteKeyed<Boss3>(w, r, SerializeBoss); }
        void WriteMember(JsonWriter& w, const Minion& r) { WriteKeyed(w, r, WriteEmpty<Minion>); }
        void WriteMember(JsonWriter& w, const Marker& r) { WriteKeyed(w, r, WriteEmpty<Marker>); }
        void WriteMember(JsonWriter& w, const Player& r) { WriteKeyed(w, r, WriteEmpty<Player>); }
        void WriteMember(JsonWriter& w, const Boss1Dead& r) { WriteKeyed(w, r, WriteEmpty<Boss1Dead>); }
        void WriteMember(JsonWriter& w, const Boss2Dead& r) { WriteKeyed(w, r, WriteEmpty<Boss2Dead>); }
        void WriteMember(JsonWriter& w, const Boss3Dead& r) { WriteKeyed(w, r, WriteEmpty<Boss3Dead>); }
        void WriteMember(JsonWriter& w, const GameEnding& r) { WriteKeyed(w, r, WriteEmpty<GameEnding>); }

        // One stored component: its key and how to read and write it.
        struct StoredComponent
        {
            std::string_view Key;
            bool (*Read)(JsonReader& reader, Entity& entity, bool present) = nullptr;
            // Whether the entity already has the component (it is then read
            // even when the object lacks its member, which warns).
            bool (*Held)(ComponentManager& components, EntityID entity) = nullptr;
            void (*Write)(JsonWriter& writer, Entity& entity) = nullptr;
            uint32_t (*Index)() = nullptr; // the component's TypeIndex
        };

        template <typename T>
        bool ReadStored(JsonReader& reader, Entity& entity, bool present)
        {
            return entity.DeserializeComponent<T>(reader, present);
        }

        template <typename T>
        bool HeldStored(ComponentManager& components, EntityID entity)
        {
            return components.HoldsRecord<T>(entity);
        }

        template <typename T>
        void WriteStored(JsonWriter& writer, Entity& entity)
        {
            if (const T* record = entity.GetComponent<T>())
                WriteMember(writer, *record);
        }

        constexpr size_t CountStored()
        {
            size_t count = 0;
#define VANTOR_COUNT_STORED(Type, Key, Slot, Copy) count += (Slot != kNotStored) ? 1 : 0;
            VANTOR_COMPONENT_TYPES(VANTOR_COUNT_STORED)
#undef VANTOR_COUNT_STORED
            return count;
        }

        constexpr size_t kStoredCount = CountStored();
        static_assert(kStoredCount <= 64, "the member mask has 64 bits");

        // The stored components by slot, from the component list.
        constexpr std::array<StoredComponent, kStoredCount> MakeStoredTable()
        {
            std::array<StoredComponent, kStoredCount> table{};
#define VANTOR_STORE_SLOT(Type, KeyText, Slot, Copy) \
    if constexpr (Slot != kNotStored)                \
        table[Slot] = StoredComponent{KeyText, &ReadStored<Type>, &HeldStored<Type>, &WriteStored<Type>, &TypeIndex<Type>};
            VANTOR_COMPONENT_TYPES(VANTOR_STORE_SLOT)
#undef VANTOR_STORE_SLOT
            return table;
        }

        constexpr std::array<StoredComponent, kStoredCount> kStored = MakeStoredTable();

        constexpr std::array<std::string_view, kStoredCount> MakeStoredKeys()
        {
            std::array<std::string_view, kStoredCount> keys{};
            for (size_t slot = 0; slot < kStoredCount; ++slot)
                keys[slot] = kStored[slot].Key;
            return keys;
        }

        constexpr std::array<std::string_view, kStoredCount> kStoredKeys = MakeStoredKeys();

        // Every slot is taken exactly once.
        constexpr bool SlotsAreComplete()
        {
            for (const StoredComponent& stored : kStored)
                if (stored.Key.empty())
                    return false;
            return true;
        }
        static_assert(SlotsAreComplete(), "the stored slots of the component list run from 0 without gaps");

        // Bit s set when the entity already has a record of the kind in slot
        // s: read from the holder bits where the kind's type is tracked there.
        // The slots in known are not asked about and come back set.
        uint64_t HeldSlots(ComponentManager& components, EntityID entity, uint64_t known)
        {
            static const std::array<uint32_t, kStoredCount> indices = [] {
                std::array<uint32_t, kStoredCount> byslot{};
                for (size_t slot = 0; slot < kStoredCount; ++slot)
                    byslot[slot] = kStored[slot].Index();
                return byslot;
            }();
            const uint32_t holders = components.HolderBits(entity);
            uint64_t held = known;
            for (size_t slot = 0; slot < kStoredCount; ++slot)
            {
                if (known >> slot & 1u)
                    continue;
                const ComponentType type = components.TypeOfIndex(indices[slot]);
                const bool holds = type < MAX_COMPONENTS && entity < MAX_ENTITIES ? (holders >> type & 1u) != 0
                                                                                  : kStored[slot].Held(components, entity);
                held |= uint64_t{holds} << slot;
            }
            return held;
        }
    }

    JsonReader& operator&(JsonReader& reader, Entity& entity)
    {
        reader.Member("Name", entity.Name);
        // The object's members are looked at once per entity instead of once
        // per component kind; a kind counts as present only while the reader
        // could still answer HasMember for it.
        const uint64_t present = reader.MemberMask(kStoredKeys.data(), kStoredKeys.size());
        // A kind neither in the object nor on the entity has nothing to read.
        uint64_t visit = HeldSlots(g_ECSManager->GetComponentManager(), entity.ID, present);
        for (; visit != 0; visit &= visit - 1)
        {
            const size_t slot = static_cast<size_t>(std::countr_zero(visit));
            const bool has = reader.IsInOpenObject() && (present >> slot & 1u) != 0;
            kStored[slot].Read(reader, entity, has);
        }
        if (entity.GetComponent<NavAgent>() != nullptr && AI::g_GridMesh)
            AI::g_GridMesh->agents.push_back(entity.ID);
        return reader;
    }

    JsonWriter& operator&(JsonWriter& writer, Entity& entity)
    {
        writer.Key("Name");
        writer.String(entity.Name);
        for (const StoredComponent& stored : kStored)
            stored.Write(writer, entity);
        return writer;
    }
}
