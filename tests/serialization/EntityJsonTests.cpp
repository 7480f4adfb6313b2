// The entity object: member order and keys of every stored component, write
// and read round trips, and the add-if-absent rule of the reader.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SerializationSupport.h"
#include "Vantor/Utilities/TypeName.h"

using namespace Vantor::ECS;
using SerializationTest::Compact;

namespace
{
    ::testing::Environment* const kWorld = ::testing::AddGlobalTestEnvironment(new SerializationTest::WorldEnvironment);

    // Fixture for the entity reader and writer tests. Its base supplies Write, Read, Warnings,
    // RegisterSound, AddBlueprint and MissingMember, and Populate gives the write, round-trip
    // tests one entity whose written form kMembers spells out member by member.
    class EntityJson : public SerializationTest::Fixture
    {
    protected:
        // An entity with every stored component (and Skill and SpotlightSource,
        // which are never stored), each field set away from its default.
        void Populate(Entity& entity)
        {
            // The writer stores materials, sounds, blueprints and animation groups by name
            // ("Brick", "Spark", "Boom", "PlayerBP", "Walk"), so each is registered first; the
            // round-trip test then expects the reader to resolve those names back to the same
            // material pointers, sound id, blueprint 5 and group.
            gv::Material* brick = SerializationTest::Materials::Create("Brick");
            gv::Material* spark = SerializationTest::Materials::Create("Spark");
            const int64_t boom = RegisterSound("Boom");
            // The 5 is the id the round-trip test expects back in Script::blueprint after reading
            // only the name "PlayerBP".
            const Vantor::BlueprintID playerBlueprint = AddBlueprint(5, "PlayerBP");
            const Vantor::AnimationGroupID walk = Vantor::System::g_AnimationManager->CreateAnimationGroup("Walk");

            // Transform and Meta are taken from the entity rather than added, since a plain entity
            // already writes both, as the pretty-form test shows.
            Transform& transform = *entity.GetComponent<Transform>();
            transform.Translation = {1.0f, 2.0f, 3.0f};
            transform.Rotation = {0.5f, 0.25f, 0.125f};
            transform.Scale = {2.0f, 2.0f, 2.0f};
            transform.InScreenSpace = true;

            Sprite sprite;
            sprite.Material = brick;
            sprite.Frames.resize(2);
            // Only the first frame is changed; the second stays default and is written as
            // kDefaultFrame, and CurrentFrame 1 stays valid because there are two frames.
            sprite.Frames[0] = {50.0f, {0.5f, 0.5f, 0.5f, 1.0f}, {0.25f, 0.0f}, {0.5f, 1.0f}, true};
            sprite.CurrentFrame = 1;
            sprite.FrameTimer = 12.5f;
            entity.AddComponent(sprite);

            Health health;
            health.CurrentHealth = 4.0f;
            health.MaxHealth = 20.0f;
            health.Regen = 0.5f;
            health.ShowHealthBar = true;
            health.CantTouchThis = 1.5f;
            health.barTransform.Translation = {0.0f, 1.5f, 0.0f};
            // One default frame and the DEFAULT material give the health bar sprite a written form
            // that differs from the empty Sprite{} case, which writes no Material key and an empty
            // Frames array.
            health.barSprite.Frames.resize(1);
            health.barSprite.Material = SerializationTest::Materials::Get("DEFAULT");
            health.ToggleColour = {1.0f, 0.0f, 0.0f, 1.0f};
            entity.AddComponent(health);

            // Meta is written as {"Active":false}, moving it off the true of a plain entity.
            entity.GetComponent<Meta>()->Active = false;

            Collision collision;
            PolygonShape polygon;
            polygon.Vertices = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
            polygon.Centroid = {0.25f, 0.25f};
            polygon.Offset = {0.5f, 0.0f};
            polygon.Rotation = 0.75f;
            // The collider is a variant; the round-trip test expects index 2 after reading, which
            // the text itself cannot show.
            collision.Collider = polygon;
            // The shape and entity type enums are written as their names ("SID_POLYGON",
            // "ENEMYPROJECTILE"), unlike AgentType, CurrentAttractor and CurrentType, which are
            // written as numbers.
            collision.Shape = ShapeID::SID_POLYGON;
            collision.EntityType = EntityType::ENEMYPROJECTILE;
            collision.isInvulnerable = true;
            collision.Offset = {1.0f, 0.0f, 2.0f};
            collision.IsTrigger = true;
            entity.AddComponent(collision);

            RigidBody body;
            body.Position = {1.0f, 2.0f, 3.0f};
            body.PrevPosition = {0.5f, 0.5f, 0.5f};
            body.Velocity = {0.0f, -1.0f, 0.0f};
            body.Acceleration = {0.0f, 0.0f, 0.25f};
            body.AccumulatedForce = {2.0f, 0.0f, 0.0f};
            body.Mass = 4.0f;
            body.InvMass = 0.25f;
            body.Restitution = 0.5f;
            body.Friction = 0.125f;
            body.Damping = 0.0625f;
            body.Gravity = true;
            body.IsStatic = true;
            entity.AddComponent(body);

            ParticleEmitter emitter;
            emitter.Paused = true;
            emitter.RandomiseRotation = true;
            emitter.EmissionRate = 3;
            emitter.Variance = 0.25f;
            emitter.Interval = 0.5f;
            emitter.BurstInterval = 0.75f;
            emitter.LoopBurst = true;
            emitter.BurstCycle = 4;
            emitter.MinBurstParticleCount = 5;
            emitter.MaxBurstParticleCount = 6;
            emitter.LifeTime = 1.5f;
            emitter.Offset = {0.0f, 1.0f, 0.0f};
            emitter.Speed = 2.5f;
            emitter.Force = {0.0f, 0.5f, 0.0f};
            emitter.Velocity = {1.0f, 0.0f, 0.0f};
            emitter.Rotation = {0.0f, 0.0f, 0.5f};
            emitter.Scale = {0.5f, 0.5f, 0.5f};
            emitter.EndSize = {0.25f, 0.25f, 0.25f};
            emitter.StartSize = {1.0f, 1.0f, 1.0f};
            emitter.StartColour1 = {1.0f, 0.0f, 0.0f, 1.0f};
            emitter.StartColour2 = {0.0f, 1.0f, 0.0f, 1.0f};
            emitter.EndColour = {0.0f, 0.0f, 1.0f, 0.5f};
            emitter.SeparateAxes = true;
            emitter.NoiseStrength = 2.0f;
            emitter.NoiseFrequency = 0.25f;
            emitter.NoiseOctaves = 3;
            emitter.EnableNoise = true;
            emitter.EnableColor = true;
            emitter.EnableBurst = true;
            emitter.EnableSizeOverLifetime = true;
            emitter.CurrentAttractor = AttractorType::HOPALONG;
            // std::get<4> throws unless the variant holds alternative 4, so
            // MakeAttractor(HOPALONG) must come first; HOPALONG is written as "CurrentAttractor":4
            // and the three limits under the keys "a", "b" and "c".
            emitter.Attractor = MakeAttractor(AttractorType::HOPALONG);
            AttractorParameters& attractor = std::get<4>(emitter.Attractor);
            attractor.Limits[0].Range = {1.0f, 2.0f};
            attractor.Limits[1].Range = {3.0f, 4.0f};
            attractor.Limits[2].Range = {5.0f, 6.0f};
            attractor.Delay = 0.5f;
            attractor.Origin = {1.0f, 2.0f, 3.0f};
            emitter.Material = spark;
            emitter.EnableAttractor = true;
            emitter.EnableShape = false;
            // CONE is written as "CurrentType":3 and matches the Shape variant index 3 that the
            // round-trip test checks.
            emitter.CurrentType = EmitterShape::CONE;
            emitter.Shape = EmitterCone{true, 2.0f, 45.0f, 0.5f, 3.0f, 0.25f};
            entity.AddComponent(emitter);

            AudioSource source;
            source.soundId = boom;
            // The writer's "Sound Definition" object holds eleven values, and the trailing 7 is
            // not among them, so it does not show in the expected text.
            source.SoundDefinition = {0.25f, 1.5f, 0.5f, 0.75f, {1.0f, 2.0f, 3.0f}, 1.0f, 250.0f, true, true, true,
                                      true, 7};
            source.IsActive = true;
            entity.AddComponent(source);

            entity.AddComponent(AudioListener{});
            // Brace order here follows the written keys: Offset, Diffuse Color, Radius, Intensity,
            // Cast Shadows.
            entity.AddComponent(PointLightSource{{0.0f, 1.0f, 0.0f}, {1.0f, 0.5f, 0.25f}, 50.0f, 2.0f, false});
            entity.AddComponent(SpotlightSource{});
            entity.AddComponent(DirectionalLightSource{{0.0f, -1.0f, 0.0f}, {0.5f, 0.5f, 1.0f}, 0.5f, 40.0f, true});
            // The font "other.ttf" is not written; after a read the copy holds
            // "res/Fonts/Boogaloo.ttf", so only the string, offset and scale are kept.
            entity.AddComponent(Text{"other.ttf", "Score: 10", {0.0f, 0.5f, 0.0f}, {2.0f, 2.0f, 1.0f}});
            // Only Scale is written for a button; the leading 2 does not appear in the expected
            // text.
            entity.AddComponent(Button{2, {1.5f, 0.5f, 1.0f}});

            Animator animator;
            animator.group = walk;
            entity.AddComponent(animator);

            NavAgent agent;
            // ENEMIES is written as "AgentType":2.
            agent.AgentType = AgentType::ENEMIES;
            agent.Bounds = {1.0f, 2.0f};
            agent.Offset = {0.0f, 0.5f, 0.0f};
            agent.Waypoints = {{1.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 2.0f}};
            agent.Speed = 4.5f;
            entity.AddComponent(agent);

            Script script;
            script.blueprint = playerBlueprint;
            entity.AddComponent(script);

            Boss1 boss1;
            boss1.speed = 1.5f;
            boss1.health = 100.0f;
            boss1.attack = 2.5f;
            boss1.attack_speed = 0.5f;
            boss1.nav_range = 20.0f;
            boss1.charge_speed = 31.0f;
            boss1.charge_duration = 2.0f;
            boss1.charge_max_distance = 16.0f;
            boss1.second_attack_radius = 6.0f;
            boss1.first_attack_range = 7.0f;
            boss1.second_attack_range = 11.0f;
            entity.AddComponent(boss1);

            Boss2 boss2;
            boss2.speed = 1.0f;
            boss2.health = 50.0f;
            boss2.attack = 3.0f;
            boss2.attack_speed = 1.5f;
            boss2.nav_range = 12.0f;
            boss2.teleport_speed = 2.0f;
            boss2.charge_max_distance = 14.0f;
            boss2.second_attack_radius = 4.0f;
            boss2.first_attack_range = 3.0f;
            boss2.second_attack_range = 9.0f;
            boss2.projectile_dmg = 20.0f;
            boss2.telepoints = {{1.0f, 2.0f}, {3.0f, 4.0f}};
            entity.AddComponent(boss2);

            // Only two Boss3 fields are set; the other values in its expected text (health 0.0,
            // charge_speed 30.0 and so on) come from the component itself.
            Boss3 boss3;
            boss3.speed = 3.0f;
            boss3.first_attack_range = 8.0f;
            entity.AddComponent(boss3);

            Projectile projectile;
            projectile.LifeSpan = 5.0f;
            projectile.HitRadius = 1.5f;
            projectile.ScaleModifier = 0.5f;
            projectile.VelocityModifier = 2.0f;
            projectile.EnableGravity = true;
            entity.AddComponent(projectile);

            // Skill and SpotlightSource are added but absent from kMembers, so the key-order check
            // also proves that neither is written.
            entity.AddComponent(Skill{});
            entity.AddComponent(Minion{});
            // The marker list holds a point, yet the component is written as "{}" and reads back
            // with an empty list.
            entity.AddComponent(Marker{{{1.0f, 2.0f, 3.0f}}});
            entity.AddComponent(PlayerDead{});
            entity.AddComponent(Player{});
            entity.AddComponent(Boss1Dead{});
            entity.AddComponent(Boss2Dead{});
            entity.AddComponent(Boss3Dead{});
            entity.AddComponent(GameEnding{});
        }
    };

    // Written form of a default frame: duration 100, white colour, full texture range, not
    // flipped. The same values appear when a Sprite is read without any Frames.
    const std::string kDefaultFrame =
        R"({"FrameDuration":100.0,"Colour":[1.0,1.0,1.0,1.0],"TexMin":[0.0,0.0],"TexMax":[1.0,1.0],"Flipped":false})";

    // Every stored member of the populated entity, in the order it must be written.
    const std::vector<std::pair<std::string, std::string>> kMembers = {
        {"Name", R"("Hero")"},
        {"Transform", R"({"Translation":[1.0,2.0,3.0],"Rotation":[0.5,0.25,0.125],"Scale":[2.0,2.0,2.0],)"
                      R"("InScreenSpace":true})"},
        {"Sprite", R"({"Material":"Brick","Frames":[{"FrameDuration":50.0,"Colour":[0.5,0.5,0.5,1.0],)"
                   R"("TexMin":[0.25,0.0],"TexMax":[0.5,1.0],"Flipped":true},)" +
                       kDefaultFrame + R"(],"CurrentFrame":1,"FrameTimer":12.5})"},
        {"Health", R"({"CurrentHealth":4.0,"MaxHealth":20.0,"Regen":0.5,"ShowHealthBar":true,"CantTouchThis":1.5,)"
                   R"("Transform":{"Translation":[0.0,1.5,0.0],"Rotation":[0.0,0.0,0.0],"Scale":[1.0,1.0,1.0],)"
                   R"("InScreenSpace":false},"Sprite":{"Material":"DEFAULT","Frames":[)" +
                       kDefaultFrame + R"(],"CurrentFrame":0,"FrameTimer":0.0},"ToggleColour":[1.0,0.0,0.0,1.0]})"},
        {"Meta", R"({"Active":false})"},
        {"Collision", R"({"Shape":"SID_POLYGON","EntityType":"ENEMYPROJECTILE","isInvulnerable":true,)"
                      R"("Collider":{"Vertices":[[0.0,0.0],[1.0,0.0],[0.0,1.0]],"Centroid":[0.25,0.25],)"
                      R"("Offset":[0.5,0.0],"Rotation":0.75},"Offset":[1.0,0.0,2.0],"IsTrigger":true})"},
        {"RigidBody", R"({"Position":[1.0,2.0,3.0],"Prev Posiiton":[0.5,0.5,0.5],"Velocity":[0.0,-1.0,0.0],)"
                      R"("Acceleration":[0.0,0.0,0.25],"Accumulated Force":[2.0,0.0,0.0],"Mass":4.0,"InvMass":0.25,)"
                      R"("Restitution":0.5,"Friction":0.125,"Damping":0.0625,"Gravity":true,"IsStatic":true})"},
        {"ParticleEmitter",
         R"({"Paused":true,"RandomiseRotation":true,"EmissionRate":3,"Variance":0.25,"Interval":0.5,)"
         R"("BurstInterval":0.75,"LoopBurst":true,"BurstCycle":4,"MinBurstParticleCount":5,)"
         R"("MaxBurstParticleCount":6,"LifeTime":1.5,"Offset":[0.0,1.0,0.0],"Speed":2.5,"Force":[0.0,0.5,0.0],)"
         R"("Velocity":[1.0,0.0,0.0],"Rotation":[0.0,0.0,0.5],"Scale":[0.5,0.5,0.5],"EndSize":[0.25,0.25,0.25],)"
         R"("StartSize":[1.0,1.0,1.0],"StartColour1":[1.0,0.0,0.0,1.0],"StartColour2":[0.0,1.0,0.0,1.0],)"
         R"("EndColour":[0.0,0.0,1.0,0.5],"SeparateAxes":true,"NoiseStrengtgh":2.0,"NoiseFrequency":0.25,)"
         R"("NoiseOctaves":3,"EnableNoise":true,"EnableColor":true,"EnableBurst":true,)"
         R"("EnableSizeOverLifetime":true,"StartSize":[1.0,1.0,1.0],"EndSize":[0.25,0.25,0.25],)"
         R"("CurrentAttractor":4,"CurrentType":3,"Material":"Spark","EnableAttractor":true,)"
         R"("Attractor":{"Limits":[{"a":[1.0,2.0]},{"b":[3.0,4.0]},{"c":[5.0,6.0]}],"Delay":0.5,)"
         R"("Origin":[1.0,2.0,3.0]},"EnableShape":false,"Shape":{"EmitFromSpawnOnly":true,"Radius":2.0,)"
         R"("Angle":45.0,"RadiusRange":0.5,"HeightRange":3.0,"Randomizer":0.25}})"},
        {"Audio Source", R"({"SoundName":"Boom","Sound Definition":{"Volume":0.25,"Pitch":1.5,"FadeIn":0.5,)"
                         R"("FadeOut":0.75,"Position":[1.0,2.0,3.0],"MinDistance":1.0,"MaxDistance":250.0,)"
                         R"("IsMute":true,"IsLooped":true,"ByPassOnFilters":true,"PlayOnAwake":true},"IsActive":true})"},
        {"Audio Listener", "{}"},
        {"Point Light Source", R"({"Offset":[0.0,1.0,0.0],"Diffuse Color":[1.0,0.5,0.25],"Radius":50.0,)"
                               R"("Intensity":2.0,"Cast Shadows":false})"},
        {"Directional Light Source", R"({"Direction":[0.0,-1.0,0.0],"Diffuse Color":[0.5,0.5,1.0],)"
                                     R"("Intensity":0.5,"Shadow Size":40.0,"Cast Shadows":true})"},
        {"Text", R"({"String":"Score: 10","Offset":[0.0,0.5,0.0],"Scale":[2.0,2.0,1.0]})"},
        {"Button", R"({"Scale":[1.5,0.5,1.0]})"},
        {"Animator", R"({"Name":"Walk"})"},
        {"NavAgent", R"({"AgentType":2,"Bounds":[1.0,2.0],"Offset":[0.0,0.5,0.0],)"
                     R"("Waypoints":[[1.0,0.0,1.0],[2.0,0.0,2.0]],"Speed":4.5})"},
        {"Script", R"({"BlueprintName":"PlayerBP"})"},
        {"Boss1", R"({"speed":1.5,"health":100.0,"attack":2.5,"attack_speed":0.5,"nav_range":20.0,)"
                  R"("charge_speed":31.0,"charge_duration":2.0,"charge_max_distance":16.0,"first_attack_range":7.0,)"
                  R"("second_attack_radius":6.0,"second_attack_range":11.0})"},
        {"Boss2", R"({"speed":1.0,"health":50.0,"attack":3.0,"attack_speed":1.5,"nav_range":12.0,)"
                  R"("teleport_speed":2.0,"charge_max_distance":14.0,"first_attack_range":3.0,)"
                  R"("second_attack_radius":4.0,"second_attack_range":9.0,"projectile_dmg":20.0,)"
                  R"("telepoints":[[1.0,2.0],[3.0,4.0]]})"},
        {"Boss3", R"({"speed":3.0,"health":0.0,"attack":0.0,"attack_speed":0.0,"nav_range":0.0,)"
                  R"("charge_speed":30.0,"charge_duration":3.0,"charge_max_distance":15.0,"first_attack_range":8.0,)"
                  R"("second_attack_radius":5.0,"second_attack_range":10.0})"},
        {"Projectile", R"({"LifeSpan":5.0,"HitRadius":1.5,"ScaleModifier":0.5,"VelocityModifier":2.0,)"
                       R"("EnableGravity":true})"},
        {"Minion", "{}"},
        {"Marker", "{}"},
        {"PlayerDead", "{}"},
        {"Player", "{}"},
        {"Boss1Dead", "{}"},
        {"Boss2Dead", "{}"},
        {"Boss3Dead", "{}"},
        {"GameEnding", "{}"},
    };

    // Joins kMembers into one object in compact form, for example
    // {"Name":"Hero","Transform":{...},...}. The values are already compact, so the result is
    // compared against Compact(written) without compacting it again.
    std::string ExpectedObject()
    {
        // The text has size 1 only before the first member is added, so only that member goes in
        // without a leading comma.
        std::string text = "{";
        for (const auto& [key, value] : kMembers)
            text += (text.size() > 1 ? ",\"" : "\"") + key + "\":" + value;
        return text + "}";
    }
}

// Checks the writer three ways: the top-level key order, each member's compacted value on its own
// so that a failure names the key, and finally the whole text.
TEST_F(EntityJson, WritesEveryStoredComponentInOrderWithItsKeys)
{
    Entity entity("Hero");
    Populate(entity);
    const std::string written = Write(entity);

    rapidjson::Document document;
    document.Parse(written.c_str());
    ASSERT_FALSE(document.HasParseError()) << written;
    std::vector<std::string> keys;
    // rapidjson iterates an object in document order, so the collected keys show the order in
    // which the writer emitted them.
    for (const auto& member : document.GetObject())
        keys.push_back(member.name.GetString());
    std::vector<std::string> expectedKeys;
    for (const auto& [key, value] : kMembers)
        expectedKeys.push_back(key);
    EXPECT_EQ(keys, expectedKeys);

    // HasMember and operator[] look a member up by its exact text, so keys such as "Prev Posiiton"
    // and "NoiseStrengtgh" must match character for character.
    for (const auto& [key, value] : kMembers)
    {
        ASSERT_TRUE(document.HasMember(key.c_str())) << key;
        EXPECT_EQ(Compact(document[key.c_str()]), Compact(value)) << key;
    }
    EXPECT_EQ(Compact(written), ExpectedObject());
}

// Writes the populated entity, reads the text into a different entity and checks that every stored
// field survives, including those the text holds only by name or by index.
TEST_F(EntityJson, RoundTripKeepsEveryStoredField)
{
    Entity source("Hero");
    Populate(source);
    const std::string written = Write(source);

    // The different name and the 9s in Scale make sure the read overwrites existing values rather
    // than leaving them, since the source writes Hero and a scale of 2.
    Entity copy("Fresh");
    copy.GetComponent<Transform>()->Scale = {9.0f, 9.0f, 9.0f};
    // The log is cleared so that Warnings reports only this read; a full document must read
    // without a single missing-member warning.
    VantorTest::Log().Clear();
    ASSERT_TRUE(Read(written, copy));
    EXPECT_TRUE(Warnings().empty()) << Warnings().front();

    EXPECT_EQ(copy.Name, "Hero");
    // Writing the copy again must give the same text, so every written field survived the read.
    EXPECT_EQ(Write(copy), written);

    // Fields the text cannot show.
    EXPECT_EQ(copy.GetComponent<Sprite>()->Material, SerializationTest::Materials::Get("Brick"));
    EXPECT_EQ(copy.GetComponent<Health>()->barSprite.Material, SerializationTest::Materials::Get("DEFAULT"));
    EXPECT_EQ(copy.GetComponent<ParticleEmitter>()->Material, SerializationTest::Materials::Get("Spark"));
    // Variant indices cannot be seen in the text, where they appear only as CurrentType and
    // CurrentAttractor numbers and as the collider's fields.
    EXPECT_EQ(copy.GetComponent<ParticleEmitter>()->Shape.index(), 3u);
    EXPECT_EQ(copy.GetComponent<ParticleEmitter>()->Attractor.index(), 4u);
    EXPECT_EQ(copy.GetComponent<Collision>()->Collider.index(), 2u);
    EXPECT_EQ(copy.GetComponent<AudioSource>()->soundId, source.GetComponent<AudioSource>()->soundId);
    // channelId is not stored; after the read it holds -1.
    EXPECT_EQ(copy.GetComponent<AudioSource>()->channelId, -1);
    EXPECT_EQ(copy.GetComponent<Animator>()->group, source.GetComponent<Animator>()->group);
    EXPECT_EQ(copy.GetComponent<Script>()->blueprint, 5u);
    EXPECT_EQ(copy.GetComponent<Text>()->font, "res/Fonts/Boogaloo.ttf"); // the font is not stored
    // homingPrefab is not stored, so it keeps "Boss3Homing" while the stored first_attack_range
    // comes back as 8.
    EXPECT_EQ(copy.GetComponent<Boss3>()->homingPrefab, "Boss3Homing");
    EXPECT_EQ(copy.GetComponent<Boss3>()->first_attack_range, 8.0f);
    EXPECT_TRUE(copy.GetComponent<Marker>()->markers.empty());
    // Never stored.
    EXPECT_EQ(copy.GetComponent<Skill>(), nullptr);
    EXPECT_EQ(copy.GetComponent<SpotlightSource>(), nullptr);
    // Reading an entity that has a NavAgent appends its ID to the grid's agent list; the test
    // requires exactly the copy's ID, so writing the source adds nothing.
    EXPECT_EQ(Vantor::AI::g_GridMesh->agents, std::vector<EntityID>{copy.ID});
}

// Write produces pretty output, with four-space indents, one array element per line and floats
// always carrying a fraction; this is why the other tests compare through Compact.
TEST_F(EntityJson, PlainEntityIsNameTransformAndMetaInPrettyForm)
{
    Entity entity("Cube");
    EXPECT_EQ(Write(entity), "{\n"
                             "    \"Name\": \"Cube\",\n"
                             "    \"Transform\": {\n"
                             "        \"Translation\": [\n"
                             "            0.0,\n"
                             "            0.0,\n"
                             "            0.0\n"
                             "        ],\n"
                             "        \"Rotation\": [\n"
                             "            0.0,\n"
                             "            0.0,\n"
                             "            0.0\n"
                             "        ],\n"
                             "        \"Scale\": [\n"
                             "            1.0,\n"
                             "            1.0,\n"
                             "            1.0\n"
                             "        ],\n"
                             "        \"InScreenSpace\": false\n"
                             "    },\n"
                             "    \"Meta\": {\n"
                             "        \"Active\": true\n"
                             "    }\n"
                             "}");
}

// A member naming a component the entity lacks adds that component before it is read, and members
// missing inside it fall back to defaults with a warning each.
TEST_F(EntityJson, SpriteFromEmptyObjectGetsOneDefaultFrameAndDefaultMaterial)
{
    Entity entity("X");
    ASSERT_TRUE(Read(R"({"Name": "A", "Sprite": {}})", entity));
    EXPECT_EQ(entity.Name, "A");
    // The order of the warnings follows the written order: the top-level Transform, then the
    // sprite's members, then Meta. Frames uses the vector reader's own message, and CurrentFrame's
    // type name comes from TypeName<uint64_t> rather than a literal.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              MissingMember("Transform", "struct Vantor::ECS::Transform"),
                              MissingMember("Material", "std::string"),
                              "JsonReader::Vector - Unable to find identifier Frames",
                              MissingMember("CurrentFrame", Vantor::TypeName<uint64_t>()),
                              MissingMember("FrameTimer", "float"),
                              MissingMember("Meta", "struct Vantor::ECS::Meta"),
                          }));
    const Sprite* sprite = entity.GetComponent<Sprite>();
    ASSERT_NE(sprite, nullptr);
    // A missing Frames array gives one default frame, not none, so CurrentFrame 0 names a real
    // frame.
    ASSERT_EQ(sprite->Frames.size(), 1u);
    EXPECT_EQ(sprite->Frames[0].FrameDuration, 100.0f);
    EXPECT_EQ(sprite->Frames[0].Colour, (vek::Vector4<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(sprite->Frames[0].TexMin, (vek::Vector2<float>{0.0f, 0.0f}));
    EXPECT_EQ(sprite->Frames[0].TexMax, (vek::Vector2<float>{1.0f, 1.0f}));
    EXPECT_FALSE(sprite->Frames[0].Flipped);
    // A missing Material resolves to the DEFAULT material.
    EXPECT_EQ(sprite->Material, SerializationTest::Materials::Get("DEFAULT"));
}

// With a null material the writer leaves out the Material key, and with no frames it writes an
// empty array instead of inventing a default frame.
TEST_F(EntityJson, SpriteWithoutMaterialIsWrittenWithoutTheKey)
{
    Entity entity("X");
    entity.AddComponent(Sprite{});
    const std::string written = Write(entity);
    rapidjson::Document document;
    document.Parse(written.c_str());
    EXPECT_EQ(Compact(document["Sprite"]), R"({"Frames":[],"CurrentFrame":0,"FrameTimer":0.0})");
}

// A stored index that names no frame would send the sprite drawing past the
// end of the frame list: it is reset to the first frame.
TEST_F(EntityJson, SpriteCurrentFrameOutsideTheFramesIsReset)
{
    // One read case: the JSON text, the CurrentFrame expected afterwards, and whether a warning
    // starting "Sprite operator& - CurrentFrame" must be logged.
    struct Case
    {
        const char* Json;
        uint64_t Expected;
        bool Warned;
    };
    // Index 1 of two frames is kept; index 2 of two is reset to 0; the largest uint64_t with no
    // Frames (which yields one default frame) is reset to 0; and the health bar sprite's index 3
    // is reset to 0, showing the rule also holds for the nested sprite.
    const Case cases[] = {
        {R"({"Sprite": {"Frames": [{}, {}], "CurrentFrame": 1}})", 1, false},
        {R"({"Sprite": {"Frames": [{}, {}], "CurrentFrame": 2}})", 0, true},
        {R"({"Sprite": {"CurrentFrame": 18446744073709551615}})", 0, true},
        {R"({"Health": {"Sprite": {"Frames": [], "CurrentFrame": 3}, "ToggleColour": [0.0, 0.0, 0.0, 0.0]}})", 0, true},
    };
    for (const Case& c : cases)
    {
        Entity entity("X");
        // The log is cleared for each case, so a warning from one case cannot satisfy the next.
        VantorTest::Log().Clear();
        ASSERT_TRUE(Read(c.Json, entity)) << c.Json;
        // Only the fourth case has no top-level Sprite, so its sprite is the health bar one, on a
        // Health component that the read itself added.
        const Sprite* sprite = entity.GetComponent<Sprite>() ? entity.GetComponent<Sprite>()
                                                             : &entity.GetComponent<Health>()->barSprite;
        EXPECT_EQ(sprite->CurrentFrame, c.Expected) << c.Json;
        // This holds in every case, so the fourth case's empty Frames array must still end with at
        // least one frame after the read.
        EXPECT_LT(sprite->CurrentFrame, sprite->Frames.size()) << c.Json;
        bool warned = false;
        // rfind with position 0 matches only at the start, which makes it a prefix test on each
        // message.
        for (const std::string& message : Warnings())
            warned |= message.rfind("Sprite operator& - CurrentFrame", 0) == 0;
        EXPECT_EQ(warned, c.Warned) << c.Json;
    }
}

// The reader never removes components: a component the entity has but the document lacks keeps its
// values and logs a missing-member warning.
TEST_F(EntityJson, ExistingComponentWithoutMemberWarnsAndKeepsValues)
{
    Entity entity("X");
    // The 7 is the first aggregate field, state, which the read must leave untouched.
    entity.AddComponent(Player{7, 0, 0, 0});
    entity.AddComponent(Text{"f.ttf", "Keep", {}, {}});
    ASSERT_TRUE(Read(R"({"Name": "X", "Transform": {"Translation": [1.0, 2.0, 3.0], "Rotation": [0.0, 0.0, 0.0],
                         "Scale": [1.0, 1.0, 1.0], "InScreenSpace": false}, "Meta": {"Active": true}})",
                     entity));
    // Text is warned before Player because that is the order in which the components are written
    // and read.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{MissingMember("Text", "struct Vantor::ECS::Text"),
                                                    MissingMember("Player", "struct Vantor::ECS::Player")}));
    EXPECT_EQ(entity.GetComponent<Player>()->state, 7);
    EXPECT_EQ(entity.GetComponent<Text>()->String, "Keep");
    EXPECT_EQ(entity.GetComponent<Transform>()->Translation, (vek::Vector3<float>{1.0f, 2.0f, 3.0f}));
}

// The ID is appended even though the document has no NavAgent member; each read appends again
// without checking for duplicates, and an entity with no NavAgent appends nothing.
TEST_F(EntityJson, NavAgentEntityIsAppendedToTheGridOnEveryRead)
{
    Entity entity("Agent");
    entity.AddComponent(NavAgent{});
    const std::string json = R"({"Name": "Agent"})";
    Read(json, entity);
    Read(json, entity);
    EXPECT_EQ(Vantor::AI::g_GridMesh->agents, (std::vector<EntityID>{entity.ID, entity.ID}));

    Entity plain("Plain");
    Read(json, plain);
    EXPECT_EQ(Vantor::AI::g_GridMesh->agents.size(), 2u);
}

// A present Waypoints array replaces the old list outright, so three points become one instead of
// being merged.
TEST_F(EntityJson, NavAgentWaypointsAreReplacedByTheArray)
{
    Entity entity("Agent");
    NavAgent agent;
    agent.Waypoints = {{9.0f, 9.0f, 9.0f}, {8.0f, 8.0f, 8.0f}, {7.0f, 7.0f, 7.0f}};
    entity.AddComponent(agent);
    ASSERT_TRUE(Read(R"({"NavAgent": {"AgentType": 3, "Waypoints": [[1.0, 2.0, 3.0]]}})", entity));
    const NavAgent* read = entity.GetComponent<NavAgent>();
    // The stored number 3 reads back as PLAYER.
    EXPECT_EQ(read->AgentType, AgentType::PLAYER);
    EXPECT_EQ(read->Waypoints, (std::vector<vek::Vector3<float>>{{1.0f, 2.0f, 3.0f}}));
}

// A string where a float is stored is not read: the rest of that object
// reads as missing, and nothing after it in the document is read.
TEST_F(EntityJson, TextForAFloatStopsTheRestOfTheDocument)
{
    // The entity already has a Button with Scale 5 but no Text, so the two components show the two
    // ways a later member is skipped.
    Entity entity("X");
    entity.AddComponent(Button{0, {5.0f, 5.0f, 5.0f}});
    // Read returns false when a value has the wrong type; missing members alone still return true,
    // as in the earlier tests.
    const bool clean = Read(R"({"Name": "X",
        "RigidBody": {"Position": [1.0, 2.0, 3.0], "Prev Posiiton": [0.0, 0.0, 0.0], "Velocity": [0.0, 0.0, 0.0],
                      "Acceleration": [0.0, 0.0, 0.0], "Accumulated Force": [0.0, 0.0, 0.0], "Mass": "5",
                      "InvMass": 0.2, "Restitution": 0.5, "Friction": 0.5, "Damping": 0.5, "Gravity": true,
                      "IsStatic": true},
        "Text": {"String": "late", "Offset": [0.0, 0.0, 0.0], "Scale": [1.0, 1.0, 1.0]},
        "Button": {"Scale": [1.0, 1.0, 1.0]}})",
                            entity);
    EXPECT_FALSE(clean);
    const RigidBody* body = entity.GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Position, (vek::Vector3<float>{1.0f, 2.0f, 3.0f}));
    // Mass, InvMass and Gravity keep the values the new RigidBody already held (10, 0.1, false),
    // not the document's 0.2 and true, because reading stops at "Mass"; Position had already been
    // read before that point.
    EXPECT_EQ(body->Mass, 10.0f);
    EXPECT_EQ(body->InvMass, 0.1f);
    EXPECT_FALSE(body->Gravity);
    // Members after the broken object are not read: no component is added,
    // and one the entity has keeps its values with the missing-member warning.
    EXPECT_EQ(entity.GetComponent<Text>(), nullptr);
    EXPECT_EQ(entity.GetComponent<Button>()->Scale, (vek::Vector3<float>{5.0f, 5.0f, 5.0f}));
    // The reader visits Transform and Meta before RigidBody, in written order. The failed Mass
    // itself logs no missing-member warning, but every RigidBody member after it does, and so does
    // the Button the entity already has.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              MissingMember("Transform", "struct Vantor::ECS::Transform"),
                              MissingMember("Meta", "struct Vantor::ECS::Meta"),
                              MissingMember("InvMass", "float"),
                              MissingMember("Restitution", "float"),
                              MissingMember("Friction", "float"),
                              MissingMember("Damping", "float"),
                              MissingMember("Gravity", "bool"),
                              MissingMember("IsStatic", "bool"),
                              MissingMember("Button", "struct Vantor::ECS::Button"),
                          }));
}
