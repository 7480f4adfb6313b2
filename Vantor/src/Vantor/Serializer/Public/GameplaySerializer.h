#pragma once

// File forms of the gameplay components. Only the tuning values of the bosses
// and of projectiles are stored; Minion, Marker, PlayerDead, Player, the three
// boss-death records and GameEnding are stored as empty objects (members inside
// them are ignored when read). Skill is never stored.

#include "Vantor/ECS/Components/Components.h"

namespace Vantor
{
    class JsonReader;
    class JsonWriter;
}

namespace Vantor::ECS
{
    JsonReader& operator&(JsonReader& reader, Boss1& boss);
    JsonReader& operator&(JsonReader& reader, Boss2& boss);
    // The same keys as Boss1.
    JsonReader& operator&(JsonReader& reader, Boss3& boss);
    JsonReader& operator&(JsonReader& reader, Projectile& projectile);
    JsonReader& operator&(JsonReader& reader, Minion& minion);
    JsonReader& operator&(JsonReader& reader, Marker& marker);
    JsonReader& operator&(JsonReader& reader, PlayerDead& record);
    JsonReader& operator&(JsonReader& reader, Player& record);
    JsonReader& operator&(JsonReader& reader, Boss1Dead& record);
    JsonReader& operator&(JsonReader& reader, Boss2Dead& record);
    JsonReader& operator&(JsonReader& reader, Boss3Dead& record);
    JsonReader& operator&(JsonReader& reader, GameEnding& record);

    // Object only; the caller has written the key. Boss3 is written with the
    // eleven Boss1 keys.
    void SerializeBoss(JsonWriter& writer, const Boss1& boss);
    void SerializeBoss(JsonWriter& writer, const Boss3& boss);
    void SerializeBoss2(JsonWriter& writer, const Boss2& boss);
    // Key and object.
    void SerializeProjectile(JsonWriter& writer, const Projectile& projectile);
    void SerializePlayerDead(JsonWriter& writer, const PlayerDead& record);
}
