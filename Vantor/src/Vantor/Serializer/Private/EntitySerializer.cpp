#include "Vantor/Serializer/Public/EntitySerializer.h"

#include "Vantor/AI/GridMesh.h"

namespace Vantor::ECS
{
    JsonReader& operator&(JsonReader& reader, Entity& entity)
    {
        reader.Member("Name", entity.Name);

        entity.DeserializeComponent<Transform>(reader);
        entity.DeserializeComponent<Sprite>(reader);
        entity.DeserializeComponent<Health>(reader);
        entity.DeserializeComponent<Meta>(reader);
        entity.DeserializeComponent<Collision>(reader);
        entity.DeserializeComponent<RigidBody>(reader);
        entity.DeserializeComponent<ParticleEmitter>(reader);
        entity.DeserializeComponent<AudioSource>(reader);
        entity.DeserializeComponent<AudioListener>(reader);
        entity.DeserializeComponent<PointLightSource>(reader);
        entity.DeserializeComponent<DirectionalLightSource>(reader);
        entity.DeserializeComponent<Text>(reader);
        entity.DeserializeComponent<Button>(reader);
        entity.DeserializeComponent<Animator>(reader);
        entity.DeserializeComponent<NavAgent>(reader);
        if (entity.GetComponent<NavAgent>() != nullptr && AI::g_GridMesh)
            AI::g_GridMesh->agents.push_back(entity.ID);
        entity.DeserializeComponent<Script>(reader);

        entity.DeserializeComponent<Boss1>(reader);
        entity.DeserializeComponent<Boss2>(reader);
        entity.DeserializeComponent<Boss3>(reader);
        entity.DeserializeComponent<Projectile>(reader);
        entity.DeserializeComponent<Minion>(reader);
        entity.DeserializeComponent<Marker>(reader);
        entity.DeserializeComponent<PlayerDead>(reader);
        entity.DeserializeComponent<Player>(reader);
        entity.DeserializeComponent<Boss1Dead>(reader);
        entity.DeserializeComponent<Boss2Dead>(reader);
        entity.DeserializeComponent<Boss3Dead>(reader);
        entity.DeserializeComponent<GameEnding>(reader);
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
