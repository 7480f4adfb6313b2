// Component members with special reading rules: collider kinds, particle
// emitter kinds and limits, and names that resolve to nothing.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "SerializationSupport.h"

using namespace Vantor::ECS;
using SerializationTest::Compact;

namespace
{
    // Adds two helpers for inspecting one member of the written JSON and looking for an exact log
    // message.
    class ComponentJson : public SerializationTest::Fixture
    {
    protected:
        // The compact text of one member of the entity's written object.
        static std::string WrittenMember(Entity& entity, const char* key)
        {
            rapidjson::Document document;
            document.Parse(Write(entity).c_str());
            // A member the writer left out shows as "<absent>" instead of failing on a missing
            // key.
            return document.HasMember(key) ? Compact(document[key]) : std::string("<absent>");
        }

        // True only for a message equal to text; a message that merely contains it does not count.
        static bool Contains(const std::vector<std::string>& messages, const std::string& text)
        {
            for (const std::string& message : messages)
                if (message == text)
                    return true;
            return false;
        }
    };
}

// Each case starts from a collider of another kind, so the test shows whether "Shape" switches the
// collider before "Collider" is read.
TEST_F(ComponentJson, CollisionShapeNameSelectsTheColliderBeforeItIsRead)
{
    struct Case
    {
        const char* Name;
        Collider Before;
        const char* Json;
        ShapeID Shape;
        std::size_t Alternative;
        const char* Warning; // or null
    };
    PolygonShape triangle;
    triangle.Vertices = {{0.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 2.0f}};
    // The alternative indexes are 0 for AABB, 1 for circle and 2 for polygon; in the unknown-shape
    // case, Shape reads as SID_CIRCLE while the AABB collider is kept and read.
    const Case cases[] = {
        {"aabb", CircleShape{}, R"({"Shape": "SID_AABB", "EntityType": "FRIENDLY", "isInvulnerable": false,
            "Collider": {"Extents": [2.0, 3.0]}, "Offset": [0.0, 0.0, 0.0], "IsTrigger": false})",
         ShapeID::SID_AABB, 0, nullptr},
        {"circle", AABBShape{}, R"({"Shape": "SID_CIRCLE", "EntityType": "FRIENDLY", "isInvulnerable": false,
            "Collider": {"Radius": 1.5}, "Offset": [0.0, 0.0, 0.0], "IsTrigger": false})",
         ShapeID::SID_CIRCLE, 1, nullptr},
        // The polygon is reset to the unit square; without "Vertices" the square stays.
        {"polygon", triangle, R"({"Shape": "SID_POLYGON", "EntityType": "FRIENDLY", "isInvulnerable": false,
            "Collider": {"Centroid": [0.0, 0.0], "Offset": [0.0, 0.0], "Rotation": 0.0},
            "Offset": [0.0, 0.0, 0.0], "IsTrigger": false})",
         ShapeID::SID_POLYGON, 2, "JsonReader::Vector - Unable to find identifier Vertices"},
        // An unknown shape keeps the collider and reads "Collider" by it.
        {"unknown shape", AABBShape{}, R"({"Shape": "Box", "EntityType": "FRIENDLY", "isInvulnerable": false,
            "Collider": {"Extents": [2.0, 3.0]}, "Offset": [0.0, 0.0, 0.0], "IsTrigger": false})",
         ShapeID::SID_CIRCLE, 0, "Collision operator& - Invalid shape type."},
        {"unknown side", CircleShape{}, R"({"Shape": "SID_CIRCLE", "EntityType": "Goblins", "isInvulnerable": false,
            "Collider": {"Radius": 1.5}, "Offset": [0.0, 0.0, 0.0], "IsTrigger": false})",
         ShapeID::SID_CIRCLE, 1, "Collision operator& - Invalid entity type."},
    };
    for (const Case& c : cases)
    {
        Entity entity("X");
        Collision before;
        before.Collider = c.Before;
        // ENEMIES before the read makes visible whether "EntityType" was taken: only an invalid
        // side leaves it as ENEMIES.
        before.EntityType = EntityType::ENEMIES;
        entity.AddComponent(before);
        // Clearing the log per case keeps each case's warnings apart from those of the earlier
        // cases.
        VantorTest::Log().Clear();
        ASSERT_TRUE(Read(std::string(R"({"Collision": )") + c.Json + "}", entity)) << c.Name;

        const Collision* read = entity.GetComponent<Collision>();
        EXPECT_EQ(read->Shape, c.Shape) << c.Name;
        EXPECT_EQ(read->Collider.index(), c.Alternative) << c.Name;
        // The expected side is ENEMIES only for the case whose warning mentions "entity"; every
        // other case reads FRIENDLY.
        EXPECT_EQ(read->EntityType, c.Warning && std::string(c.Warning).find("entity") != std::string::npos
                                        ? EntityType::ENEMIES
                                        : EntityType::FRIENDLY)
            << c.Name;
        if (const auto* box = std::get_if<AABBShape>(&read->Collider))
        {
            EXPECT_EQ(box->Extents, (vek::Vector2<float>{2.0f, 3.0f})) << c.Name;
        }
        if (const auto* circle = std::get_if<CircleShape>(&read->Collider))
        {
            EXPECT_EQ(circle->Radius, 1.5f) << c.Name;
        }
        if (const auto* polygon = std::get_if<PolygonShape>(&read->Collider))
        {
            // The triangle must be gone, leaving the default square, since the object has no
            // "Vertices".
            EXPECT_EQ(polygon->Vertices, PolygonShape().Vertices) << c.Name;
        }
        if (c.Warning)
        {
            EXPECT_TRUE(Contains(Warnings(), c.Warning)) << c.Name;
        }
    }
}

// Writing emits only the members of the collider's current alternative, and reading that text back
// reproduces the same text.
TEST_F(ComponentJson, CollisionColliderIsWrittenByItsAlternative)
{
    struct Case
    {
        Collider Shape;
        ShapeID Id;
        const char* Expected;
    };
    const Case cases[] = {
        {AABBShape{ShapeID::SID_AABB, {1.5f, 2.5f}}, ShapeID::SID_AABB, R"({"Extents":[1.5,2.5]})"},
        {CircleShape{ShapeID::SID_CIRCLE, 0.75f}, ShapeID::SID_CIRCLE, R"({"Radius":0.75})"},
        {PolygonShape{}, ShapeID::SID_POLYGON,
         R"({"Vertices":[[-0.5,0.5],[0.5,0.5],[0.5,-0.5],[-0.5,-0.5]],"Centroid":[0.0,0.0],"Offset":[0.0,0.0],)"
         R"("Rotation":0.0})"},
    };
    for (const Case& c : cases)
    {
        Entity entity("X");
        Collision collision;
        collision.Collider = c.Shape;
        collision.Shape = c.Id;
        entity.AddComponent(collision);
        rapidjson::Document document;
        document.Parse(Write(entity).c_str());
        EXPECT_EQ(Compact(document["Collision"]["Collider"]), c.Expected);

        Entity copy("Y");
        ASSERT_TRUE(Read(Write(entity), copy));
        // Equal written texts show that the read rebuilt the same alternative with the same
        // values.
        EXPECT_EQ(Write(copy), Write(entity));
    }
}

// The circle written with EmitterCircle{false, true, 2.5, 90} comes out with EmitFromEdge true and
// RandomiseDirection false.
TEST_F(ComponentJson, EmitterShapeObjectIsReadByTheStoredKind)
{
    Entity source("X");
    ParticleEmitter emitter;
    emitter.CurrentType = EmitterShape::CIRCLE;
    emitter.Shape = EmitterCircle{false, true, 2.5f, 90.0f};
    source.AddComponent(emitter);
    rapidjson::Document document;
    document.Parse(Write(source).c_str());
    EXPECT_EQ(Compact(document["ParticleEmitter"]["Shape"]),
              R"({"EmitFromEdge":true,"Radius":2.5,"Arc":90.0,"RandomiseDirection":false})");

    Entity copy("Y");
    ASSERT_TRUE(Read(Write(source), copy));
    const ParticleEmitter* read = copy.GetComponent<ParticleEmitter>();
    // Index 4 of the shape variant is the circle, chosen by the stored CurrentType.
    ASSERT_EQ(read->Shape.index(), 4u);
    const EmitterCircle& circle = std::get<EmitterCircle>(read->Shape);
    EXPECT_TRUE(circle.EmitFromEdge);
    EXPECT_FALSE(circle.RandomiseDirection);
    EXPECT_EQ(circle.Radius, 2.5f);
    EXPECT_EQ(circle.Arc, 90.0f);
    // The source never set a material, yet the copy reads the "PARTICLE_DEFAULT" material.
    EXPECT_EQ(read->Material, SerializationTest::Materials::Get("PARTICLE_DEFAULT"));
}

// The attractor and the shape are rebuilt from the stored kinds before their
// objects are read, also when the emitter already holds that kind: what the
// objects leave out has the kind's default, not the emitter's earlier value.
TEST_F(ComponentJson, EmitterAttractorAndShapeAreRebuiltBeforeTheyAreRead)
{
    // Three ranges named a, b and c, the count that matches Hopalong.
    const std::string limits = R"([{"a": [1.0, 2.0]}, {"b": [3.0, 4.0]}, {"c": [5.0, 6.0]}])";
    struct Case
    {
        const char* Name;
        EmitterShapeVariant BeforeShape;
        EmitterShape BeforeType;
        std::string Attractor; // the "Attractor" object
        std::string Shape;     // "CurrentType" and the "Shape" object
        std::function<void(const ParticleEmitter&)> Check;
    };
    // Same shape kind: MinRange becomes -0.5, not the earlier -2. Other shape kind: type 1 gives a
    // box, with MinRange {0, 1, 0} and MaxPoint 0.5 from its defaults. Same attractor kind: Delay
    // and Origin fall back to zero.
    const std::vector<Case> cases = {
        {"same shape kind", EmitterPoint{{-2.0f, -2.0f, -2.0f}, {2.0f, 2.0f, 2.0f}}, EmitterShape::POINT,
         R"({"Limits": )" + limits + R"(, "Delay": 0.5, "Origin": [1.0, 1.0, 1.0]})",
         R"("CurrentType": 0, "Shape": {"MaxRange": [1.0, 1.0, 1.0]})",
         [](const ParticleEmitter& e) {
             const EmitterPoint& point = std::get<EmitterPoint>(e.Shape);
             EXPECT_EQ(point.MinRange, (vek::Vector3<float>{-0.5f, -0.5f, -0.5f}));
             EXPECT_EQ(point.MaxRange, (vek::Vector3<float>{1.0f, 1.0f, 1.0f}));
         }},
        {"other shape kind", EmitterCone{true, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f}, EmitterShape::CONE,
         R"({"Limits": )" + limits + R"(, "Delay": 0.5, "Origin": [1.0, 1.0, 1.0]})",
         R"("CurrentType": 1, "Shape": {"MinPoint": [-1.0, -1.0, -1.0]})",
         [](const ParticleEmitter& e) {
             ASSERT_EQ(e.CurrentType, EmitterShape::BOX);
             const EmitterBox& box = std::get<EmitterBox>(e.Shape);
             EXPECT_EQ(box.MinRange, (vek::Vector3<float>{0.0f, 1.0f, 0.0f}));
             EXPECT_EQ(box.MinPoint, (vek::Vector3<float>{-1.0f, -1.0f, -1.0f}));
             EXPECT_EQ(box.MaxPoint, (vek::Vector3<float>{0.5f, 0.5f, 0.5f}));
         }},
        {"same attractor kind", EmitterPoint{}, EmitterShape::POINT, R"({"Limits": )" + limits + "}",
         R"("CurrentType": 0, "Shape": {})",
         [](const ParticleEmitter& e) {
             const AttractorParameters& attractor = std::get<4>(e.Attractor);
             EXPECT_EQ(attractor.Limits[2].Range, (vek::Vector2<float>{5.0f, 6.0f}));
             EXPECT_EQ(attractor.Delay, 0.0f);
             EXPECT_EQ(attractor.Origin, (vek::Vector3<float>{0.0f, 0.0f, 0.0f}));
         }},
    };
    for (const Case& c : cases)
    {
        Entity entity("X");
        ParticleEmitter before;
        before.CurrentType = c.BeforeType;
        before.Shape = c.BeforeShape;
        // Hopalong with a Delay and Origin of 7 makes it visible if any earlier attractor value
        // survives the read.
        before.CurrentAttractor = AttractorType::HOPALONG;
        before.Attractor = MakeAttractor(AttractorType::HOPALONG);
        std::get<4>(before.Attractor).Delay = 7.0f;
        std::get<4>(before.Attractor).Origin = {7.0f, 7.0f, 7.0f};
        entity.AddComponent(before);
        ASSERT_TRUE(Read(R"({"ParticleEmitter": {"CurrentAttractor": 4, "Attractor": )" + c.Attractor + ", " +
                             c.Shape + "}}",
                         entity))
            << c.Name;
        // Labels failures inside the Check lambda with the case name, since the lambda cannot
        // stream it.
        SCOPED_TRACE(c.Name);
        c.Check(*entity.GetComponent<ParticleEmitter>());
    }
}

// The object holds "StartSize" and "EndSize" twice; the first occurrence is
// the one read, both times.
TEST_F(ComponentJson, EmitterRepeatedSizesReadTheirFirstOccurrence)
{
    // The later StartSize 3 and EndSize 4 must be ignored, so the sizes read are 2 and 1.
    Entity entity("X");
    ASSERT_TRUE(Read(R"({"ParticleEmitter": {"EndSize": [1.0, 1.0, 1.0], "StartSize": [2.0, 2.0, 2.0],
        "EnableSizeOverLifetime": true, "StartSize": [3.0, 3.0, 3.0], "EndSize": [4.0, 4.0, 4.0],
        "CurrentAttractor": 0, "CurrentType": 0,
        "Attractor": {"Limits": [], "Delay": 0.0, "Origin": [0.0, 0.0, 0.0]}, "Shape": {}}})",
                     entity));
    const ParticleEmitter* read = entity.GetComponent<ParticleEmitter>();
    EXPECT_EQ(read->EndSize, (vek::Vector3<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(read->StartSize, (vek::Vector3<float>{2.0f, 2.0f, 2.0f}));
    EXPECT_TRUE(read->EnableSizeOverLifetime);
}

// The stored kinds choose the alternatives; a number outside the kinds gives
// the first kind, and the stored kind is set to match it.
TEST_F(ComponentJson, EmitterKindsOutsideTheirRangeFallBackToTheFirstKind)
{
    Entity entity("X");
    // Attractor 40 and shape 9 are both out of range; the first kinds, NONE and POINT, take their
    // place, and the Shape object is read as a point.
    ASSERT_TRUE(Read(R"({"ParticleEmitter": {"CurrentAttractor": 40, "CurrentType": 9,
        "Attractor": {"Limits": [], "Delay": 0.5, "Origin": [0.0, 0.0, 0.0]},
        "Shape": {"MinRange": [-1.0, -1.0, -1.0], "MaxRange": [1.0, 1.0, 1.0]}}})",
                     entity));
    const ParticleEmitter* read = entity.GetComponent<ParticleEmitter>();
    EXPECT_EQ(read->CurrentAttractor, AttractorType::NONE);
    EXPECT_EQ(read->Attractor.index(), 0u);
    EXPECT_EQ(read->CurrentType, EmitterShape::POINT);
    ASSERT_EQ(read->Shape.index(), 0u);
    EXPECT_EQ(std::get<EmitterPoint>(read->Shape).MaxRange, (vek::Vector3<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(Contains(Warnings(), "ParticleEmitter operator& - Invalid attractor type 40"));
    EXPECT_TRUE(Contains(Warnings(), "ParticleEmitter operator& - Invalid emitter shape 9"));
}

// Hopalong wants exactly three limits: two or four make Read return false, and the limits array
// still holds three entries.
TEST_F(ComponentJson, AttractorLimitsMustMatchTheKind)
{
    struct Case
    {
        const char* Limits;
        bool Clean;
        vek::Vector2<float> Third; // c, or its default range when not read
    };
    // Hopalong has the three limits a, b and c.
    const Case cases[] = {
        {R"([{"a": [1.0, 2.0]}, {"b": [3.0, 4.0]}, {"c": [5.0, 6.0]}])", true, {5.0f, 6.0f}},
        {R"([{"a": [1.0, 2.0]}, {"b": [3.0, 4.0]}])", false, {0.0f, 10.0f}},
        {R"([{"a": [1.0, 2.0]}, {"b": [3.0, 4.0]}, {"c": [5.0, 6.0]}, {"d": [7.0, 8.0]}])", false, {5.0f, 6.0f}},
    };
    for (const Case& c : cases)
    {
        Entity entity("X");
        const std::string json = std::string(R"({"ParticleEmitter": {"CurrentAttractor": 4, "CurrentType": 0,
            "EnableAttractor": true, "Attractor": {"Limits": )") + c.Limits +
                                 R"(, "Delay": 0.5, "Origin": [1.0, 2.0, 3.0]},
            "EnableShape": true, "Shape": {"MinRange": [0.0, 0.0, 0.0], "MaxRange": [0.0, 0.0, 0.0]}},
            "Button": {"Scale": [2.0, 2.0, 2.0]}})";
        // Read reports success only when the limit count matches.
        EXPECT_EQ(Read(json, entity), c.Clean) << c.Limits;
        const AttractorParameters& attractor = std::get<4>(entity.GetComponent<ParticleEmitter>()->Attractor);
        ASSERT_EQ(attractor.Limits.size(), 3u);
        EXPECT_EQ(attractor.Limits[1].Range, (vek::Vector2<float>{3.0f, 4.0f})) << c.Limits;
        EXPECT_EQ(attractor.Limits[2].Range, c.Third) << c.Limits;
        // Nothing after a broken array is read.
        EXPECT_EQ(entity.GetComponent<Button>() != nullptr, c.Clean) << c.Limits;
    }
}

// Names that resolve to nothing give the "none" value and no message.
TEST_F(ComponentJson, NamesThatResolveToNothingGiveNone)
{
    // A material, a sound, a blueprint and an animation group exist, but none of them is named
    // "Nope", so each lookup misses.
    SerializationTest::Materials::Create("Brick");
    RegisterSound("Boom");
    AddBlueprint(3, "Enemy");
    Vantor::System::g_AnimationManager->CreateAnimationGroup("Walk");

    Entity entity("X");
    Animator animator;
    // Group 0, blueprint 3 and sound 0 before the read show that a missed lookup replaces the old
    // value with "none" rather than keeping it.
    animator.group = 0;
    entity.AddComponent(animator);
    Script script;
    script.blueprint = 3;
    entity.AddComponent(script);
    AudioSource source;
    source.soundId = 0;
    entity.AddComponent(source);

    VantorTest::Log().Clear();
    ASSERT_TRUE(Read(R"({"Name": "X",
        "Transform": {"Translation": [0.0, 0.0, 0.0], "Rotation": [0.0, 0.0, 0.0], "Scale": [1.0, 1.0, 1.0],
                      "InScreenSpace": false},
        "Sprite": {"Material": "Nope", "Frames": [], "CurrentFrame": 0, "FrameTimer": 0.0},
        "Meta": {"Active": true},
        "ParticleEmitter": {"CurrentAttractor": 0, "CurrentType": 0, "Material": "Nope", "EnableAttractor": false,
                            "Attractor": {"Limits": [], "Delay": 0.0, "Origin": [0.0, 0.0, 0.0]},
                            "EnableShape": true,
                            "Shape": {"MinRange": [0.0, 0.0, 0.0], "MaxRange": [0.0, 0.0, 0.0]}},
        "Audio Source": {"SoundName": "Nope", "Sound Definition": {"Volume": 0.25, "Pitch": 1.0, "FadeIn": 0.0,
                         "FadeOut": 0.0, "Position": [0.0, 0.0, 0.0], "MinDistance": 0.0, "MaxDistance": 1.0,
                         "IsMute": false, "IsLooped": true, "ByPassOnFilters": false, "PlayOnAwake": false},
                         "IsActive": true},
        "Animator": {"Name": "Nope"},
        "Script": {"BlueprintName": "Nope"}})",
                     entity));

    EXPECT_EQ(entity.GetComponent<Sprite>()->Material, nullptr);
    EXPECT_EQ(entity.GetComponent<ParticleEmitter>()->Material, nullptr);
    const AudioSource* read = entity.GetComponent<AudioSource>();
    // The unresolved sound gives -1, while the other members of the sound definition are still
    // read.
    EXPECT_EQ(read->soundId, -1);
    EXPECT_EQ(read->SoundDefinition.Volume, 0.25f);
    EXPECT_TRUE(read->SoundDefinition.IsLooped);
    EXPECT_TRUE(read->IsActive);
    EXPECT_EQ(entity.GetComponent<Animator>()->group, Vantor::NULL_ANIMATION_GROUP);
    EXPECT_EQ(entity.GetComponent<Script>()->blueprint, Vantor::NULL_BLUEPRINT);

    // Only the missing-member warnings of the partial emitter object.
    std::vector<std::string> unexpected;
    // Any warning or worse not from JsonReader::Member counts as unexpected.
    for (const VantorTest::LogLine& line : VantorTest::Log().Lines())
        if (line.Level >= spdlog::level::warn && line.Message.rfind("JsonReader::Member - ", 0) != 0)
            unexpected.push_back(line.Message);
    // gtest evaluates the streamed message only when the check fails, so front() never runs on an
    // empty vector.
    EXPECT_TRUE(unexpected.empty()) << unexpected.front();

    // Written back, the unresolved references keep the names read.
    EXPECT_EQ(WrittenMember(entity, "Animator"), "{\"Name\":\"Nope\"}");
    EXPECT_EQ(WrittenMember(entity, "Script"), "{\"BlueprintName\":\"Nope\"}");
    EXPECT_NE(WrittenMember(entity, "Audio Source").find("\"SoundName\":\"Nope\""), std::string::npos);
    EXPECT_NE(WrittenMember(entity, "Sprite").find("\"Material\":\"Nope\""), std::string::npos);
    EXPECT_NE(WrittenMember(entity, "ParticleEmitter").find("\"Material\":\"Nope\""), std::string::npos);
}

// An id that resolves to nothing is written as an empty object; read back from that object, the
// Animator keeps its id and the Script is reset to NULL_BLUEPRINT.
TEST_F(ComponentJson, EmptyAnimatorKeepsItsGroupAndEmptyScriptLosesItsBlueprint)
{
    Entity entity("X");
    Animator animator;
    animator.group = 7; // no such group
    entity.AddComponent(animator);
    Script script;
    script.blueprint = 9; // no such blueprint
    entity.AddComponent(script);
    EXPECT_EQ(WrittenMember(entity, "Animator"), "{}");
    EXPECT_EQ(WrittenMember(entity, "Script"), "{}");

    VantorTest::Log().Clear();
    ASSERT_TRUE(Read(R"({"Animator": {}, "Script": {}})", entity));
    EXPECT_EQ(entity.GetComponent<Animator>()->group, 7u);
    EXPECT_EQ(entity.GetComponent<Script>()->blueprint, Vantor::NULL_BLUEPRINT);
    // Both empty objects produce a missing-member warning for their name key.
    EXPECT_TRUE(Contains(Warnings(), MissingMember("BlueprintName", "std::string")));
    EXPECT_TRUE(Contains(Warnings(), MissingMember("Name", "std::string")));
}

// The warning names the C++ type of the missing member, and the read carries on: IsActive is still
// taken.
TEST_F(ComponentJson, AudioSourceWithoutSoundDefinitionWarnsWithTheRecordType)
{
    Entity entity("X");
    ASSERT_TRUE(Read(R"({"Audio Source": {"SoundName": "", "IsActive": true}})", entity));
    EXPECT_TRUE(Contains(Warnings(), MissingMember("Sound Definition", "struct Vantor::Audio::SoundDefinition")));
    EXPECT_TRUE(entity.GetComponent<AudioSource>()->IsActive);
    // An empty sound name resolves to no sound and gives -1.
    EXPECT_EQ(entity.GetComponent<AudioSource>()->soundId, -1);
}

// Keys entered without a presence test: when absent the reader stops.
TEST_F(ComponentJson, KeysEnteredDirectlyStopTheReadWhenAbsent)
{
    // Each object lacks a member that the reader requires, and the Button after it shows whether
    // reading went on.
    const char* cases[] = {
        R"({"Health": {"CurrentHealth": 4.0}, "Button": {}})",
        R"({"Point Light Source": {"Radius": 1.0}, "Button": {}})",
        R"({"Directional Light Source": {"Diffuse Color": [1.0, 1.0, 1.0]}, "Button": {}})",
        R"({"Collision": {"Shape": "SID_CIRCLE", "EntityType": "MISC"}, "Button": {}})",
        R"({"ParticleEmitter": {"CurrentType": 0}, "Button": {}})",
    };
    for (const char* json : cases)
    {
        Entity entity("X");
        // Read must return false, and the component after the failing one must not be added.
        EXPECT_FALSE(Read(json, entity)) << json;
        EXPECT_EQ(entity.GetComponent<Button>(), nullptr) << json;
    }
}
