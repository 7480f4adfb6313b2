/*
 * Reads and writes an entity as a JSON object: its Name, then one member per stored component. A
 * table built at compile time from VANTOR_COMPONENT_TYPES gives each stored kind a slot, a key,
 * and read, hold, write and type-index functions. A 64-bit slot mask joins the steps: MemberMask
 * reports which keys an object has, HeldSlots adds the kinds the entity already holds, and each
 * set bit is visited lowest first. ComponentsAhead reads the kinds in slots 0 to 5 for each object
 * before the entities exist, numbering objects with m_Read. ReadEntity and MakeEntity later number
 * entities with m_Begun and take those records, so both passes must cover the objects in the same
 * order.
 */
#include "Vantor/Serializer/Public/EntitySerializer.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "Vantor/AI/GridMesh.h"
#include "Vantor/Log.h"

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
            // The empty object still gives the key a value; the presence of the key alone marks
            // the component.
            writer.StartObject();
            writer.EndObject();
        }

        // Writers of the components whose writer also writes the key.
        void WriteMember(JsonWriter& w, const Transform& r) { SerializeTransform(w, r); }
        // These serializers write the key themselves, so WriteKeyed must not wrap them or the key
        // would be written twice.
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
        // The explicit Boss1 picks the Boss1 overload of SerializeBoss, which Boss3 shares under
        // the same name.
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
            // The member name in the entity object. An empty key appears only in a slot no type
            // filled, which SlotsAreComplete rejects at compile time.
            std::string_view Key;
            // present says whether the object has the member and is passed straight to
            // Entity::DeserializeComponent.
            bool (*Read)(JsonReader& reader, Entity& entity, bool present) = nullptr;
            // Whether the entity already has the component (it is then read
            // even when the object lacks its member, which warns).
            bool (*Held)(ComponentManager& components, EntityID entity) = nullptr;
            // Writes the key and the object, or nothing when the entity lacks the component.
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
            // Absent components write nothing, so a written object lists only what the entity has.
            if (const T* record = entity.GetComponent<T>())
                WriteMember(writer, *record);
        }

        // Types listed with kNotStored as their slot are left out of the table, the masks and the
        // files.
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
            // Value-initialised entries keep an empty Key and null functions until a type claims
            // the slot.
            std::array<StoredComponent, kStoredCount> table{};
#define VANTOR_STORE_SLOT(Type, KeyText, Slot, Copy) \
    if constexpr (Slot != kNotStored)                \
        table[Slot] = StoredComponent{KeyText, &ReadStored<Type>, &HeldStored<Type>, &WriteStored<Type>, &TypeIndex<Type>};
            // Each stored type lands at its own Slot. Two types sharing a slot leave another slot
            // empty, which the static_assert below catches.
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
        // The names view kStoredKeys in slot order, so bit s of a MemberMask result refers to the
        // kind in slot s.
        constexpr JsonReader::Names kStoredNames(kStoredKeys.data(), kStoredKeys.size());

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
            // The TypeIndex of each slot is fetched once, on the first call, and kept for the rest
            // of the run.
            static const std::array<uint32_t, kStoredCount> indices = [] {
                std::array<uint32_t, kStoredCount> byslot{};
                for (size_t slot = 0; slot < kStoredCount; ++slot)
                    byslot[slot] = kStored[slot].Index();
                return byslot;
            }();
            // The holder bits are read once per entity instead of once per kind.
            const uint32_t holders = components.HolderBits(entity);
            uint64_t held = known;
            for (size_t slot = 0; slot < kStoredCount; ++slot)
            {
                // Known slots are already counted as set and need no lookup.
                if (known >> slot & 1u)
                    continue;
                const ComponentType type = components.TypeOfIndex(indices[slot]);
                // The bit test serves only types and entities inside the tracked bounds; outside
                // them, the slot's Held function asks the component manager. Example: with known
                // 0b101 and slot 1 held, the result is 0b111.
                const bool holds = type < MAX_COMPONENTS && entity < MAX_ENTITIES ? (holders >> type & 1u) != 0
                                                                                  : kStored[slot].Held(components, entity);
                held |= uint64_t{holds} << slot;
            }
            return held;
        }
    }

    namespace
    {
        // The records of one kind read ahead, with the entity object each
        // belongs to, in reading order.
        template <typename T>
        struct AheadRecords
        {
            // Objects[i] owns Records[i]. Objects grows in reading order and is therefore
            // ascending, which Take relies on.
            std::vector<uint32_t> Objects;
            std::vector<T> Records;
            size_t Next = 0; // the first record not taken

            // Reads T's member; false when the reader is then in error.
            bool Read(JsonReader& reader, uint32_t object, uint32_t& held)
            {
                const uint32_t before = held;
                T record{};
                reader.Member(ComponentKey<T>::Name, record);
                if (reader.HasError())
                    return false;
                // A record is kept only when its read left held unchanged. ComponentsAhead::Read
                // points Log::HeldBack at held, so when something is held back, the record is
                // dropped and ReadEntity reads that member itself.
                if (held == before)
                {
                    Objects.push_back(object);
                    Records.push_back(std::move(record));
                }
                return true;
            }

            bool Take(uint32_t object, Entity& entity)
            {
                // Records of objects the making thread did not read are passed.
                while (Next < Objects.size() && Objects[Next] < object)
                    ++Next;
                // Calls must come with nondecreasing object numbers for each kind, because a
                // passed record is never revisited. A false result sends ReadEntity to read the
                // member from the reader.
                if (Next == Objects.size() || Objects[Next] != object)
                    return false;
                T& record = Records[Next++];
                // A component the entity already has is overwritten rather than added a second
                // time.
                if (T* existing = entity.GetComponent<T>())
                    *existing = std::move(record);
                else
                    entity.AddComponent<T>(std::move(record));
                return true;
            }
        };

        // The kinds read ahead, each at the index of its stored slot.
        using AheadKinds = std::tuple<AheadRecords<Transform>, AheadRecords<Sprite>, AheadRecords<Health>,
                                      AheadRecords<Meta>, AheadRecords<Collision>, AheadRecords<RigidBody>>;
        constexpr size_t kAheadCount = std::tuple_size_v<AheadKinds>;

        template <size_t... I>
        constexpr bool SlotsInOrder(std::index_sequence<I...>)
        {
            return ((ComponentKey<typename std::decay_t<decltype(std::get<I>(std::declval<AheadKinds>()).Records)>::
                                      value_type>::Slot == int(I)) &&
                    ...);
        }
        // Each tuple position must equal its kind's ComponentKey slot, so a runtime slot number
        // can index Kinds directly.
        static_assert(SlotsInOrder(std::make_index_sequence<kAheadCount>{}),
                      "each kind read ahead sits at the index of its stored slot");
    }

    struct ComponentsAhead::Records
    {
        AheadKinds Kinds;

        template <size_t... I>
        bool Read(size_t slot, JsonReader& reader, uint32_t object, uint32_t& held, std::index_sequence<I...>)
        {
            bool read = true;
            ((slot == I && (read = std::get<I>(Kinds).Read(reader, object, held), true)) || ...);
            return read;
        }

        template <size_t... I>
        bool Take(size_t slot, uint32_t object, Entity& entity, std::index_sequence<I...>)
        {
            bool taken = false;
            ((slot == I && (taken = std::get<I>(Kinds).Take(object, entity), true)) || ...);
            return taken;
        }
    };

    ComponentsAhead::ComponentsAhead() : m_Records(CreateScope<Records>()) {}

    ComponentsAhead::~ComponentsAhead() = default;

    bool ComponentsAhead::Read(JsonReader& reader)
    {
        // Objects are numbered in reading order. ReadEntity and MakeEntity count with m_Begun in
        // the same order to find them again.
        const uint32_t object = m_Read++;
        // With six kinds this is 0x3F, covering slots 0 to 5.
        constexpr uint64_t kAheadSlots = (uint64_t{1} << kAheadCount) - 1;
        constexpr uint64_t kMadeWith =
            uint64_t{1} << ComponentKey<Transform>::Slot | uint64_t{1} << ComponentKey<Meta>::Slot;
        uint32_t held = 0;
        // held collects whatever Log holds back during this object's reads. The previous pointer
        // is restored afterwards, so an outer holder is kept.
        uint32_t* const outer = std::exchange(Log::HeldBack, &held);
        Object& read = m_Objects.emplace_back();
        reader.Member("Name", read.Name);
        read.Present = reader.MemberMask(kStoredNames);
        // m_Whole stays true only while every object so far carries only read-ahead kinds and both
        // Transform and Meta.
        m_Whole = m_Whole && (read.Present & ~kAheadSlots) == 0 && (read.Present & kMadeWith) == kMadeWith;
        bool fine = true;
        // Visits present read-ahead kinds lowest slot first by clearing the lowest set bit each
        // turn; for example, 0b101 visits slot 0, then slot 2. The loop stops at the first failed
        // read.
        for (uint64_t present = read.Present & kAheadSlots; present != 0 && fine; present &= present - 1)
            fine = m_Records->Read(static_cast<size_t>(std::countr_zero(present)), reader, object, held,
                                   std::make_index_sequence<kAheadCount>{});
        Log::HeldBack = outer;
        // A reader error raised by the Name or the mask also fails the object.
        fine = fine && !reader.HasError();
        // Anything held back makes the set no longer whole, even when every read succeeded.
        m_Whole = m_Whole && fine && held == 0;
        return fine;
    }

    void ComponentsAhead::SetChildCount(size_t count)
    {
        // Applies to the object read last; with no object read yet, it does nothing.
        if (!m_Objects.empty())
            m_Objects.back().Children = count;
    }

    size_t ComponentsAhead::Count() const
    {
        // Counts the records kept across all six kinds, not the objects read.
        return std::apply([](const auto&... kinds) { return (kinds.Records.size() + ...); }, m_Records->Kinds);
    }

    bool ComponentsAhead::Take(size_t slot, uint32_t object, Entity& entity)
    {
        // Slots beyond the read-ahead kinds have no records and return false.
        return slot < kAheadCount && m_Records->Take(slot, object, entity, std::make_index_sequence<kAheadCount>{});
    }

    JsonReader& ReadEntity(JsonReader& reader, Entity& entity, ComponentsAhead* ahead)
    {
        // Without ahead, every entity uses object 0, which is never looked up.
        const uint32_t object = ahead ? ahead->m_Begun++ : 0;
        reader.Member("Name", entity.Name);
        // The object's members are looked at once per entity instead of once
        // per component kind; a kind counts as present only while the reader
        // could still answer HasMember for it.
        const uint64_t present = reader.MemberMask(kStoredNames);
        // A kind neither in the object nor on the entity has nothing to read.
        uint64_t visit = HeldSlots(g_ECSManager->GetComponentManager(), entity.ID, present);
        // Visits the kinds in the object plus those the entity already holds, lowest slot first.
        for (; visit != 0; visit &= visit - 1)
        {
            const size_t slot = static_cast<size_t>(std::countr_zero(visit));
            const bool has = reader.IsInOpenObject() && (present >> slot & 1u) != 0;
            // A kept read-ahead record replaces reading the member. When none was kept for this
            // object and kind, the member is read here.
            if (has && ahead && ahead->Take(slot, object, entity))
                continue;
            // For a kind the entity holds but the object lacks, has is false and the component is
            // still read, which warns.
            kStored[slot].Read(reader, entity, has);
        }
        // When a grid mesh exists, entities with a NavAgent join its agent list.
        if (entity.GetComponent<NavAgent>() != nullptr && AI::g_GridMesh)
            AI::g_GridMesh->agents.push_back(entity.ID);
        return reader;
    }

    size_t MakeEntity(Entity& entity, ComponentsAhead& ahead)
    {
        // Requires that ComponentsAhead::Read has already read the object numbered m_Begun,
        // because the index is not checked.
        const uint32_t object = ahead.m_Begun++;
        ComponentsAhead::Object& read = ahead.m_Objects[object];
        // The object's Name is moved, not copied.
        entity.Name = std::move(read.Name);
        // Every kind visited is one of the object's, all read ahead and kept.
        for (uint64_t visit = HeldSlots(g_ECSManager->GetComponentManager(), entity.ID, read.Present); visit != 0;
             visit &= visit - 1)
            ahead.Take(static_cast<size_t>(std::countr_zero(visit)), object, entity);
        // Registers the entity with the grid mesh in the same way as ReadEntity.
        if (entity.GetComponent<NavAgent>() != nullptr && AI::g_GridMesh)
            AI::g_GridMesh->agents.push_back(entity.ID);
        // Returns the count that SetChildCount recorded for this object.
        return read.Children;
    }

    JsonReader& operator&(JsonReader& reader, Entity& entity)
    {
        // Plain reading with no read-ahead records, so every member comes from the reader.
        return ReadEntity(reader, entity, nullptr);
    }

    JsonWriter& operator&(JsonWriter& writer, Entity& entity)
    {
        writer.Key("Name");
        writer.String(entity.Name);
        // Writes components in slot order, skipping those the entity lacks. Reading finds members
        // by key, not by position.
        for (const StoredComponent& stored : kStored)
            stored.Write(writer, entity);
        return writer;
    }
}
