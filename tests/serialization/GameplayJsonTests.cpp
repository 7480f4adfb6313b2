// Gameplay component members: the stored tuning values and the records
// stored as empty objects.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SerializationSupport.h"

using namespace Vantor::ECS;

namespace
{
    // Fixture for the gameplay-record tests: RecordWarnings filters the shared log down to the
    // warnings a record read produced, and Missing builds the expected list in the same order, so
    // the two can be compared with one EXPECT_EQ.
    class GameplayJson : public SerializationTest::Fixture
    {
    protected:
        // Warnings of the read, without those of the entity's own Transform and Meta.
        static std::vector<std::string> RecordWarnings()
        {
            // A bare object such as {"Boss1": {}} also lacks the entity's Transform, Meta and
            // Name, so those three warnings show up in every read and are dropped here; everything
            // else keeps its order.
            std::vector<std::string> result;
            for (const std::string& message : Warnings())
                if (message != MissingMember("Transform", "struct Vantor::ECS::Transform") &&
                    message != MissingMember("Meta", "struct Vantor::ECS::Meta") &&
                    message != MissingMember("Name", "std::string"))
                    result.push_back(message);
            return result;
        }

        // One expected MissingMember text per key, all for the same type, in the order of keys;
        // the reader's warnings must come in that order for the comparison to pass.
        static std::vector<std::string> Missing(const std::vector<std::string>& keys, const std::string& type)
        {
            std::vector<std::string> result;
            for (const std::string& key : keys)
                result.push_back(MissingMember(key, type));
            return result;
        }
    };

    // A record stored as an empty object: its key, how to give an entity
    // one, and the entity's own writer for it.
    struct EmptyRecordRow
    {
        // The JSON key the entity writes the record under, which is also the whole expected output
        // key.
        const char* Key;
        std::function<void(Entity&)> Add;
        std::function<bool(Entity&, Vantor::JsonWriter&)> Serialize;
    };

    // Bundles the two per-type calls behind std::function so that records of different types fit
    // in one table; T is added default-constructed.
    template <typename T>
    EmptyRecordRow EmptyRecord(const char* key)
    {
        return {key, [](Entity& entity) { entity.AddComponent(T{}); },
                [](Entity& entity, Vantor::JsonWriter& writer) { return entity.SerializeComponent<T>(writer); }};
    }

    // The order matters: the tests compare both the reader's warnings and the writer's keys
    // against this exact sequence, and Boss1 and Boss3 share it.
    const std::vector<std::string> kBossKeys = {"speed",           "health",
                                                "attack",          "attack_speed",
                                                "nav_range",       "charge_speed",
                                                "charge_duration", "charge_max_distance",
                                                "first_attack_range", "second_attack_radius",
                                                "second_attack_range"};
}

TEST_F(GameplayJson, EmptyObjectWarnsOncePerMissingMemberAndKeepsDefaults)
{
    // Boss2 warns for its own member set, and its telepoints come through the vector reader, whose
    // warning comes last.
    std::vector<std::string> boss2 = Missing({"speed", "health", "attack", "attack_speed", "nav_range",
                                              "teleport_speed", "charge_max_distance", "first_attack_range",
                                              "second_attack_radius", "second_attack_range", "projectile_dmg"},
                                             "float");
    boss2.push_back("JsonReader::Vector - Unable to find identifier telepoints");
    std::vector<std::string> projectile =
        Missing({"LifeSpan", "HitRadius", "ScaleModifier", "VelocityModifier"}, "float");
    projectile.push_back(MissingMember("EnableGravity", "bool"));

    struct Case
    {
        const char* Key;
        std::vector<std::string> Expected;
        std::function<bool(Entity&)> HasDefaults;
    };
    const std::vector<Case> cases = {
        {"Boss1", Missing(kBossKeys, "float"),
         [](Entity& e) {
             const Boss1* b = e.GetComponent<Boss1>();
             // The charge_speed 30, second_attack_radius 5 and slamPrefab checks show that an
             // empty object leaves the constructor values in place rather than zeroing them.
             return b && b->charge_speed == 30.0f && b->second_attack_radius == 5.0f && b->slamPrefab == "Boss1Slam";
         }},
        {"Boss2", boss2,
         [](Entity& e) {
             const Boss2* b = e.GetComponent<Boss2>();
             return b && b->teleport_speed == 1.0f && b->projectile_dmg == 15.0f && b->telepoints.empty();
         }},
        {"Boss3", Missing(kBossKeys, "float"),
         [](Entity& e) {
             const Boss3* b = e.GetComponent<Boss3>();
             return b && b->landingHeight == 4.65f && b->minionPrefab == "Boss3Minion";
         }},
        {"Projectile", projectile,
         [](Entity& e) {
             const Projectile* p = e.GetComponent<Projectile>();
             return p && p->LifeSpan == 3.0f && p->HitRadius == 2.0f && !p->EnableGravity && p->gravity == -9.8f;
         }},
    };
    // Each case gets a fresh entity and an empty log, so one record's warnings and components
    // cannot leak into the next case.
    for (const Case& c : cases)
    {
        Entity entity("X");
        VantorTest::Log().Clear();
        // The record is the only key in the object, for example {"Boss1": {}}.
        ASSERT_TRUE(Read(std::string("{\"") + c.Key + "\": {}}", entity)) << c.Key;
        EXPECT_EQ(RecordWarnings(), c.Expected) << c.Key;
        EXPECT_TRUE(c.HasDefaults(entity)) << c.Key;
    }
}

TEST_F(GameplayJson, EmptyObjectRecordsAreAddedAndTheirMembersIgnored)
{
    struct Case
    {
        const char* Key;
        std::function<bool(Entity&)> Has;
    };
    // These records read as empty objects: the members given below (attack_range 3.0, markers,
    // state) must be skipped, so Minion keeps attack_range 15 and Marker keeps no markers.
    const Case cases[] = {
        {"Minion", [](Entity& e) { return e.GetComponent<Minion>() && e.GetComponent<Minion>()->attack_range == 15.0f; }},
        {"Marker", [](Entity& e) { return e.GetComponent<Marker>() && e.GetComponent<Marker>()->markers.empty(); }},
        {"PlayerDead", [](Entity& e) { return e.GetComponent<PlayerDead>() != nullptr; }},
        {"Player", [](Entity& e) { return e.GetComponent<Player>() != nullptr; }},
        {"Boss1Dead", [](Entity& e) { return e.GetComponent<Boss1Dead>() != nullptr; }},
        {"Boss2Dead", [](Entity& e) { return e.GetComponent<Boss2Dead>() != nullptr; }},
        {"Boss3Dead", [](Entity& e) { return e.GetComponent<Boss3Dead>() != nullptr; }},
        {"GameEnding", [](Entity& e) { return e.GetComponent<GameEnding>() != nullptr; }},
    };
    for (const Case& c : cases)
    {
        Entity entity("X");
        VantorTest::Log().Clear();
        // A trailing Projectile with LifeSpan 5 comes after the record; seeing it read proves the
        // skipped members left the reader positioned on the next key.
        const std::string json = std::string("{\"") + c.Key +
                                 R"(": {"attack_range": 3.0, "markers": [[1.0, 2.0, 3.0]], "state": 4},
                                     "Projectile": {"LifeSpan": 5.0}})";
        ASSERT_TRUE(Read(json, entity)) << c.Key;
        EXPECT_TRUE(c.Has(entity)) << c.Key;
        // Reading went on after the record.
        ASSERT_NE(entity.GetComponent<Projectile>(), nullptr) << c.Key;
        EXPECT_EQ(entity.GetComponent<Projectile>()->LifeSpan, 5.0f) << c.Key;
    }
}

TEST_F(GameplayJson, AnEntityWritesAnEmptyObjectRecordOnlyWhenItHasIt)
{
    const EmptyRecordRow rows[] = {
        EmptyRecord<Player>("Player"),       EmptyRecord<Boss1Dead>("Boss1Dead"),
        EmptyRecord<Boss2Dead>("Boss2Dead"), EmptyRecord<Boss3Dead>("Boss3Dead"),
        EmptyRecord<GameEnding>("GameEnding"),
    };
    for (const EmptyRecordRow& row : rows)
    {
        SCOPED_TRACE(row.Key);
        Entity entity("X");
        Vantor::JsonWriter writer;
        writer.StartObject();
        // Before Add, Serialize returns false and writes nothing, which is why the compact result
        // holds the key just once.
        EXPECT_FALSE(row.Serialize(entity, writer));
        row.Add(entity);
        EXPECT_TRUE(row.Serialize(entity, writer));
        writer.EndObject();
        // After Add, the record is written as an empty object, e.g. {"Player":{}}.
        EXPECT_EQ(SerializationTest::Compact(writer.GetString()), std::string("{\"") + row.Key + "\":{}}");
    }
}

TEST_F(GameplayJson, TextBossValueStopsTheRestOfTheDocument)
{
    Entity entity("X");
    // "speed" is text where a float is expected, which puts the reader in error.
    const bool clean = Read(R"({"Boss1": {"speed": "5", "health": 10.0, "attack": 1.0},
                                "Projectile": {"LifeSpan": 5.0}})",
                            entity);
    EXPECT_FALSE(clean);
    const Boss1* boss = entity.GetComponent<Boss1>();
    ASSERT_NE(boss, nullptr);
    // After the error nothing more is read: health keeps 0 although the text gives 10.0.
    EXPECT_EQ(boss->speed, 0.0f);
    EXPECT_EQ(boss->health, 0.0f);
    EXPECT_EQ(RecordWarnings(),
              Missing(std::vector<std::string>(kBossKeys.begin() + 1, kBossKeys.end()), "float"));
    // The error also stops the read before the Projectile key.
    EXPECT_EQ(entity.GetComponent<Projectile>(), nullptr);
}

TEST_F(GameplayJson, WrongKindForAnEmptyObjectRecordStopsTheRead)
{
    Entity entity("X");
    EXPECT_FALSE(Read(R"({"Minion": true, "Player": {}})", entity));
    EXPECT_EQ(entity.GetComponent<Player>(), nullptr);
}

TEST_F(GameplayJson, TelepointsReplaceThePointsInOrder)
{
    struct Case
    {
        const char* Array;
        std::vector<vek::Vector2<float>> Expected;
    };
    const Case cases[] = {
        {"[[1.0, 2.0], [3.0, 4.0]]", {{1.0f, 2.0f}, {3.0f, 4.0f}}},
        {"[]", {}},
    };
    for (const Case& c : cases)
    {
        Entity entity("X");
        Boss2 boss;
        // Three points are set beforehand so that an append or a partial overwrite would show up
        // as extra points left after the read.
        boss.telepoints = {{9.0f, 9.0f}, {8.0f, 8.0f}, {7.0f, 7.0f}};
        entity.AddComponent(boss);
        ASSERT_TRUE(Read(std::string(R"({"Boss2": {"telepoints": )") + c.Array + "}}", entity)) << c.Array;
        // The read array replaces the old points entirely: two read points leave exactly two, and
        // [] leaves none.
        EXPECT_EQ(entity.GetComponent<Boss2>()->telepoints, c.Expected) << c.Array;
    }
}

TEST_F(GameplayJson, Boss3IsWrittenWithTheBoss1KeysAndReadBackWithItsOwnDefaults)
{
    Entity source("Boss");
    Boss3 boss;
    boss.speed = 2.5f;
    boss.homingPrefab = "Changed"; // not stored
    source.AddComponent(boss);
    rapidjson::Document document;
    document.Parse(Write(source).c_str());
    std::vector<std::string> keys;
    // Boss3 is written with exactly the Boss1 key list, in that order; its own prefab strings are
    // not among them.
    for (const auto& member : document["Boss3"].GetObject())
        keys.push_back(member.name.GetString());
    EXPECT_EQ(keys, kBossKeys);

    Entity copy("Copy");
    ASSERT_TRUE(Read(Write(source), copy));
    const Boss3* read = copy.GetComponent<Boss3>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->speed, 2.5f);
    // Prefab strings are not written, so the copy has the constructor values: homingPrefab comes
    // back as "Boss3Homing", not "Changed".
    EXPECT_EQ(read->projectilePrefab, "Boss1Projectile");
    EXPECT_EQ(read->homingPrefab, "Boss3Homing");
    EXPECT_EQ(read->shockwavePrefab, "Boss1Shockwave");
    EXPECT_EQ(read->slamPrefab, "Boss1Slam");
    EXPECT_EQ(read->minionPrefab, "Boss3Minion");
}
