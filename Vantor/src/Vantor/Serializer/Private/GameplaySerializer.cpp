/*
 * Reads and writes the gameplay components as JSON objects. Each record's field list is a template
 * over the archive, so JsonReader and JsonWriter walk the same names in the same order, and an
 * edit to a list changes both. The read operators open the object, run the field list and close
 * it. The writers do the same, but SerializeProjectile and SerializePlayerDead also write their
 * own key, while SerializeBoss and SerializeBoss2 leave the key to WriteKeyed in the entity
 * serializer. Tag components with no fields are read as an empty object.
 */
#include "Vantor/Serializer/Public/GameplaySerializer.h"

#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonWriter.h"

namespace Vantor::ECS
{
    namespace
    {
        // The fields of each record, in file order, for the reader and the
        // writer alike. All three bosses open with the same five values and
        // share the four attack distances; Boss1 and Boss3 store the same
        // eleven tuning values.
        template <typename Archive, typename B>
        void BossOpeningFields(Archive& archive, B& boss)
        {
            archive.Member("speed", boss.speed);
            archive.Member("health", boss.health);
            archive.Member("attack", boss.attack);
            archive.Member("attack_speed", boss.attack_speed);
            archive.Member("nav_range", boss.nav_range);
        }

        template <typename Archive, typename B>
        void BossDistanceFields(Archive& archive, B& boss)
        {
            archive.Member("charge_max_distance", boss.charge_max_distance);
            archive.Member("first_attack_range", boss.first_attack_range);
            archive.Member("second_attack_radius", boss.second_attack_radius);
            archive.Member("second_attack_range", boss.second_attack_range);
        }

        template <typename Archive, typename B>
        void BossTuningFields(Archive& archive, B& boss)
        {
            BossOpeningFields(archive, boss);
            archive.Member("charge_speed", boss.charge_speed);
            archive.Member("charge_duration", boss.charge_duration);
            BossDistanceFields(archive, boss);
        }

        template <typename Archive, typename B>
        void Boss2Fields(Archive& archive, B& boss)
        {
            BossOpeningFields(archive, boss);
            archive.Member("teleport_speed", boss.teleport_speed);
            BossDistanceFields(archive, boss);
            archive.Member("projectile_dmg", boss.projectile_dmg);
            // telepoints is the only list field and goes through the archive's Vector call instead
            // of Member.
            archive.Vector("telepoints", boss.telepoints);
        }

        template <typename Archive, typename P>
        void ProjectileFields(Archive& archive, P& projectile)
        {
            // Five fields, read and written under these exact names.
            archive.Member("LifeSpan", projectile.LifeSpan);
            archive.Member("HitRadius", projectile.HitRadius);
            archive.Member("ScaleModifier", projectile.ScaleModifier);
            archive.Member("VelocityModifier", projectile.VelocityModifier);
            archive.Member("EnableGravity", projectile.EnableGravity);
        }

        template <typename B>
        JsonReader& ReadBossTuning(JsonReader& reader, B& boss)
        {
            reader.StartObject();
            BossTuningFields(reader, boss);
            // Returns the reader after EndObject so that operator& calls can chain.
            return reader.EndObject();
        }

        template <typename B>
        void WriteBossTuning(JsonWriter& writer, const B& boss)
        {
            writer.StartObject();
            BossTuningFields(writer, boss);
            writer.EndObject();
        }

        // Fieldless records still expect an object, matching the empty object that the writers
        // produce.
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
        // Boss2 reads twelve entries in order: five opening values, teleport_speed, four
        // distances, projectile_dmg, then the telepoints list.
        reader.StartObject();
        Boss2Fields(reader, boss);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Projectile& projectile)
    {
        reader.StartObject();
        ProjectileFields(reader, projectile);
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
        // Writes only the object; WriteKeyed writes the key before it.
        WriteBossTuning(writer, boss);
    }

    void SerializeBoss(JsonWriter& writer, const Boss3& boss)
    {
        WriteBossTuning(writer, boss);
    }

    void SerializeBoss2(JsonWriter& writer, const Boss2& boss)
    {
        // Like the Boss1 and Boss3 writers, this writes no key of its own.
        writer.StartObject();
        Boss2Fields(writer, boss);
        writer.EndObject();
    }

    void SerializeProjectile(JsonWriter& writer, const Projectile& projectile)
    {
        // Unlike the boss writers, this writes its own key, so the entity serializer calls it
        // directly.
        writer.Key("Projectile");
        writer.StartObject();
        ProjectileFields(writer, projectile);
        writer.EndObject();
    }

    void SerializePlayerDead(JsonWriter& writer, const PlayerDead&)
    {
        // Writes its key and an empty object, which ReadEmpty accepts when reading.
        writer.Key("PlayerDead");
        writer.StartObject();
        writer.EndObject();
    }
}
