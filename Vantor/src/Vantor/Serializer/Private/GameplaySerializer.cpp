#include "Vantor/Serializer/Public/GameplaySerializer.h"

#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonWriter.h"

namespace Vantor::ECS
{
    namespace
    {
        // Boss1 and Boss3 share their eleven stored tuning values and keys.
        template <typename B>
        JsonReader& ReadBossTuning(JsonReader& reader, B& boss)
        {
            reader.StartObject();
            reader.Member("speed", boss.speed);
            reader.Member("health", boss.health);
            reader.Member("attack", boss.attack);
            reader.Member("attack_speed", boss.attack_speed);
            reader.Member("nav_range", boss.nav_range);
            reader.Member("charge_speed", boss.charge_speed);
            reader.Member("charge_duration", boss.charge_duration);
            reader.Member("charge_max_distance", boss.charge_max_distance);
            reader.Member("first_attack_range", boss.first_attack_range);
            reader.Member("second_attack_radius", boss.second_attack_radius);
            reader.Member("second_attack_range", boss.second_attack_range);
            return reader.EndObject();
        }

        template <typename B>
        void WriteBossTuning(JsonWriter& writer, const B& boss)
        {
            auto number = [&writer](const char* key, float value) {
                writer.Key(key);
                writer.Double(value);
            };
            writer.StartObject();
            number("speed", boss.speed);
            number("health", boss.health);
            number("attack", boss.attack);
            number("attack_speed", boss.attack_speed);
            number("nav_range", boss.nav_range);
            number("charge_speed", boss.charge_speed);
            number("charge_duration", boss.charge_duration);
            number("charge_max_distance", boss.charge_max_distance);
            number("first_attack_range", boss.first_attack_range);
            number("second_attack_radius", boss.second_attack_radius);
            number("second_attack_range", boss.second_attack_range);
            writer.EndObject();
        }

        JsonReader& ReadEmpty(JsonReader& reader)
        {
            reader.StartObject();
            return reader.EndObject();
        }
    }

    JsonReader& operator&(JsonReader& reader, Boss1& boss)
    {
        return ReadBossTuning(reader, boss);
    }

    JsonReader& operator&(JsonReader& reader, Boss3& boss)
    {
        return ReadBossTuning(reader, boss);
    }

    JsonReader& operator&(JsonReader& reader, Boss2& boss)
    {
        reader.StartObject();
        reader.Member("speed", boss.speed);
        reader.Member("health", boss.health);
        reader.Member("attack", boss.attack);
        reader.Member("attack_speed", boss.attack_speed);
        reader.Member("nav_range", boss.nav_range);
        reader.Member("teleport_speed", boss.teleport_speed);
        reader.Member("charge_max_distance", boss.charge_max_distance);
        reader.Member("first_attack_range", boss.first_attack_range);
        reader.Member("second_attack_radius", boss.second_attack_radius);
        reader.Member("second_attack_range", boss.second_attack_range);
        reader.Member("projectile_dmg", boss.projectile_dmg);
        reader.Vector("telepoints", boss.telepoints);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Projectile& projectile)
    {
        reader.StartObject();
        reader.Member("LifeSpan", projectile.LifeSpan);
        reader.Member("HitRadius", projectile.HitRadius);
        reader.Member("ScaleModifier", projectile.ScaleModifier);
        reader.Member("VelocityModifier", projectile.VelocityModifier);
        reader.Member("EnableGravity", projectile.EnableGravity);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Minion&) { return ReadEmpty(reader); }
    JsonReader& operator&(JsonReader& reader, Marker&) { return ReadEmpty(reader); }
    JsonReader& operator&(JsonReader& reader, PlayerDead&) { return ReadEmpty(reader); }
    JsonReader& operator&(JsonReader& reader, Player&) { return ReadEmpty(reader); }
    JsonReader& operator&(JsonReader& reader, Boss1Dead&) { return ReadEmpty(reader); }
    JsonReader& operator&(JsonReader& reader, Boss2Dead&) { return ReadEmpty(reader); }
    JsonReader& operator&(JsonReader& reader, Boss3Dead&) { return ReadEmpty(reader); }
    JsonReader& operator&(JsonReader& reader, GameEnding&) { return ReadEmpty(reader); }

    void SerializeBoss(JsonWriter& writer, const Boss1& boss)
    {
        WriteBossTuning(writer, boss);
    }

    void SerializeBoss(JsonWriter& writer, const Boss3& boss)
    {
        WriteBossTuning(writer, boss);
    }

    void SerializeBoss2(JsonWriter& writer, const Boss2& boss)
    {
        auto number = [&writer](const char* key, float value) {
            writer.Key(key);
            writer.Double(value);
        };
        writer.StartObject();
        number("speed", boss.speed);
        number("health", boss.health);
        number("attack", boss.attack);
        number("attack_speed", boss.attack_speed);
        number("nav_range", boss.nav_range);
        number("teleport_speed", boss.teleport_speed);
        number("charge_max_distance", boss.charge_max_distance);
        number("first_attack_range", boss.first_attack_range);
        number("second_attack_radius", boss.second_attack_radius);
        number("second_attack_range", boss.second_attack_range);
        number("projectile_dmg", boss.projectile_dmg);
        writer.Key("telepoints");
        writer.StartArray();
        for (const vek::Vector2<float>& point : boss.telepoints)
        {
            writer.StartArray();
            writer.Double(point.x);
            writer.Double(point.y);
            writer.EndArray();
        }
        writer.EndArray();
        writer.EndObject();
    }

    void SerializeProjectile(JsonWriter& writer, const Projectile& projectile)
    {
        writer.Key("Projectile");
        writer.StartObject();
        writer.Key("LifeSpan");
        writer.Double(projectile.LifeSpan);
        writer.Key("HitRadius");
        writer.Double(projectile.HitRadius);
        writer.Key("ScaleModifier");
        writer.Double(projectile.ScaleModifier);
        writer.Key("VelocityModifier");
        writer.Double(projectile.VelocityModifier);
        writer.Key("EnableGravity");
        writer.Bool(projectile.EnableGravity);
        writer.EndObject();
    }

    void SerializePlayerDead(JsonWriter& writer, const PlayerDead&)
    {
        writer.Key("PlayerDead");
        writer.StartObject();
        writer.EndObject();
    }
}
