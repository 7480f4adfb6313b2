#include "Vantor/Serializer/Public/EntitySerializer.h"

#include <cstdint>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "Vantor/AI/GridMesh.h"

namespace Vantor::ECS
{
    namespace
    {
        template <typename... T>
        struct ComponentKeys
        {
            static constexpr std::string_view Names[] = {ComponentKey<T>::Name...};

            template <typename U>
            static constexpr size_t IndexOf()
            {
                size_t index = 0;
                bool found = false;
                ((found = found || std::is_same_v<U, T>, index += found ? 0 : 1), ...);
                return index;
            }
        };

        // Every stored component, in the order the entity reader reads them.
        using StoredKeys = ComponentKeys<Transform, Sprite, Health, Meta, Collision, RigidBody, ParticleEmitter,
                                         AudioSource, AudioListener, PointLightSource, DirectionalLightSource, Text,
                                         Button, Animator, NavAgent, Script, Boss1, Boss2, Boss3, Projectile, Minion,
                                         Marker, PlayerDead, Player, Boss1Dead, Boss2Dead, Boss3Dead, GameEnding>;
        static_assert(std::size(StoredKeys::Names) <= 64);

        // The object's members are looked at once per entity instead of once
        // per component kind; a kind counts as present only while the reader
        // could still answer HasMember for it.
        template <typename T>
        bool Read(JsonReader& reader, Entity& entity, uint64_t present)
        {
            const bool has = reader.IsInOpenObject() && (present >> StoredKeys::IndexOf<T>() & 1u) != 0;
            return entity.DeserializeComponent<T>(reader, has);
        }
    }

    JsonReader& operator&(JsonReader& reader, Entity& entity)
    {
        reader.Member("Name", entity.Name);
        const uint64_t present = reader.MemberMask(StoredKeys::Names, std::size(StoredKeys::Names));

        Read<Transform>(reader, entity, present);
        Read<Sprite>(reader, entity, present);
        Read<Health>(reader, entity, present);
        Read<Meta>(reader, entity, present);
        Read<Collision>(reader, entity, present);
        Read<RigidBody>(reader, entity, present);
        Read<ParticleEmitter>(reader, entity, present);
        Read<AudioSource>(reader, entity, present);
        Read<AudioListener>(reader, entity, present);
        Read<PointLightSource>(reader, entity, present);
        Read<DirectionalLightSource>(reader, entity, present);
        Read<Text>(reader, entity, present);
        Read<Button>(reader, entity, present);
        Read<Animator>(reader, entity, present);
        Read<NavAgent>(reader, entity, present);
        if (entity.GetComponent<NavAgent>() != nullptr && AI::g_GridMesh)
            AI::g_GridMesh->agents.push_back(entity.ID);
        Read<Script>(reader, entity, present);

        Read<Boss1>(reader, entity, present);
        Read<Boss2>(reader, entity, present);
        Read<Boss3>(reader, entity, present);
        Read<Projectile>(reader, entity, present);
        Read<Minion>(reader, entity, present);
        Read<Marker>(reader, entity, present);
        Read<PlayerDead>(reader, entity, present);
        Read<Player>(reader, entity, present);
        Read<Boss1Dead>(reader, entity, present);
        Read<Boss2Dead>(reader, entity, present);
        Read<Boss3Dead>(reader, entity, present);
        Read<GameEnding>(reader, entity, present);
        return reader;
    }

    JsonWriter& operator&(JsonWriter& writer, Entity& entity)
    {
        writer.Key("Name");
        writer.String(entity.Name);

        if (const Transform* transform = entity.GetComponent<Transform>())
            SerializeTransform(writer, *transform);
        if (const Sprite* sprite = entity.GetComponent<Sprite>())
            SerializeSprite(writer, *sprite);
        if (const Health* health = entity.GetComponent<Health>())
        {
            writer.Key("Health");
            SerializeHealth(writer, *health);
        }
        if (const Meta* meta = entity.GetComponent<Meta>())
        {
            writer.Key("Meta");
            writer.StartObject();
            writer.Key("Active");
            writer.Bool(meta->Active);
            writer.EndObject();
        }
        if (const Collision* collision = entity.GetComponent<Collision>())
        {
            writer.Key("Collision");
            SerializeCollision(writer, *collision);
        }
        if (const RigidBody* body = entity.GetComponent<RigidBody>())
        {
            writer.Key("RigidBody");
            SerializeRigidBody(writer, *body);
        }
        if (const ParticleEmitter* emitter = entity.GetComponent<ParticleEmitter>())
        {
            writer.Key("ParticleEmitter");
            SerializeParticleEmitter(writer, *emitter);
        }
        if (const AudioSource* source = entity.GetComponent<AudioSource>())
            SerializeAudioSource(writer, *source);
        if (entity.GetComponent<AudioListener>() != nullptr)
        {
            writer.Key("Audio Listener");
            writer.StartObject();
            writer.EndObject();
        }
        if (const PointLightSource* light = entity.GetComponent<PointLightSource>())
        {
            writer.Key("Point Light Source");
            SerializePointLightSource(writer, *light);
        }
        if (const DirectionalLightSource* light = entity.GetComponent<DirectionalLightSource>())
        {
            writer.Key("Directional Light Source");
            SerializeDirectionalLightSource(writer, *light);
        }
        if (const Text* text = entity.GetComponent<Text>())
            SerializeText(writer, *text);
        if (const Button* button = entity.GetComponent<Button>())
        {
            writer.Key("Button");
            writer.StartObject();
            writer.Key("Scale");
            WriteVector3(writer, button->Scale);
            writer.EndObject();
        }
        if (const Animator* animator = entity.GetComponent<Animator>())
            SerializeAnimator(writer, *animator);
        if (const NavAgent* agent = entity.GetComponent<NavAgent>())
        {
            writer.Key("NavAgent");
            SerializeNavAgent(writer, *agent);
        }
        if (const Script* script = entity.GetComponent<Script>())
            SerializeScript(writer, *script);

        if (const Boss1* boss = entity.GetComponent<Boss1>())
        {
            writer.Key("Boss1");
            SerializeBoss(writer, *boss);
        }
        if (const Boss2* boss = entity.GetComponent<Boss2>())
        {
            writer.Key("Boss2");
            SerializeBoss2(writer, *boss);
        }
        if (const Boss3* boss = entity.GetComponent<Boss3>())
        {
            writer.Key("Boss3");
            SerializeBoss(writer, *boss);
        }
        if (const Projectile* projectile = entity.GetComponent<Projectile>())
            SerializeProjectile(writer, *projectile);
        entity.SerializeComponent<Minion>(writer);
        entity.SerializeComponent<Marker>(writer);
        if (const PlayerDead* record = entity.GetComponent<PlayerDead>())
            SerializePlayerDead(writer, *record);
        entity.SerializeComponent<Player>(writer);
        entity.SerializeComponent<Boss1Dead>(writer);
        entity.SerializeComponent<Boss2Dead>(writer);
        entity.SerializeComponent<Boss3Dead>(writer);
        entity.SerializeComponent<GameEnding>(writer);
        return writer;
    }
}
