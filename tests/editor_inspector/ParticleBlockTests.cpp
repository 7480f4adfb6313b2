/*
 * Exercises the particle emitter block of the inspector on an emitter that SetUp gives to the Hero
 * entity. Tests click section headers to open them, then drive combos and fields with Choose,
 * EnterValue and ExpectTyped and read results through Emitter(). Several tests show that values
 * are clamped to a range as they are entered. Others show that a section's fields stay disabled
 * until its checkbox is ticked. Tests that add to global state, namely the particle manager's list
 * and the material registry, remove their additions at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "editor_inspector/InspectorTest.h"

// Particle emitters in the inspector: play, pause and clear, the kind combos
// that reset their parameters, and the settings groups that switch on and off.
namespace
{
    using namespace InspectorTest;
    using namespace Vantor::ECS;

    class ParticleBlockTest : public InspectorFixture
    {
    protected:
        // Gives Hero an emitter and settles the rig so its block has been drawn before any test
        // clicks into it.
        void SetUp() override
        {
            InspectorFixture::SetUp();
            Give<ParticleEmitter>(Hero);
            Rig.Settle(Body);
        }

        std::string HeroWindow() const { return SubWindow(Hero); }
        // Dereferences without a check, so it relies on Hero keeping the ParticleEmitter that
        // SetUp added.
        ParticleEmitter& Emitter() { return *Get<ParticleEmitter>(Hero); }
    };
}

// Hero's two particles are interleaved with three of another entity. Clearing must remove exactly
// Hero's, destroy their entities in the particle world and leave the other three in their original
// order.
TEST_F(ParticleBlockTest, ClearDestroysOnlyThisEmittersParticlesAndKeepsTheOthersInOrder)
{
    ParticleManager& particles = *g_ParticleManager;
    ASSERT_TRUE(particles.World);
    const EntityID other = Pool().CreateEntity(Layer, kEnd, "Other");
    // Order Hero, other, Hero, other, other; kept collects the three "other" particle entities in
    // this order.
    const EntityID owners[] = {Hero, other, Hero, other, other};
    std::vector<EntityID> kept;
    for (EntityID owner : owners)
    {
        Particle particle;
        particle.emitterEntity = owner;
        particle.entity = particles.World->CreateEntity();
        particles.Particles.push_back(particle);
        if (owner == other)
            kept.push_back(particle.entity);
    }
    // Taken after all five particle entities exist, so removing Hero's two must leave living - 2.
    const uint32_t living = particles.World->GetEntityManager().LivingCount();

    ASSERT_TRUE(Rig.Click(HeroWindow(), "Pause", Body));
    EXPECT_TRUE(Emitter().Paused);
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Clear", Body));
    std::vector<EntityID> left;
    for (const Particle& particle : particles.Particles)
        left.push_back(particle.entity);
    EXPECT_EQ(left, kept);
    EXPECT_EQ(particles.World->GetEntityManager().LivingCount(), living - 2);
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Play", Body));
    EXPECT_FALSE(Emitter().Paused);

    // Nothing of this emitter is left: a second clear changes nothing.
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Clear", Body));
    EXPECT_EQ(particles.Particles.size(), kept.size());
    // Empties the shared particle manager so later tests do not see these particles.
    particles.Clear();
}

// Choosing a kind replaces the shape with MakeEmitterShape's defaults for that kind, so the 9s
// written into the point shape must not carry over.
TEST_F(ParticleBlockTest, ChoosingAKindGivesItsDefaultParameters)
{
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Shape", Body));
    // The emitter starts with a point shape; std::get throws bad_variant_access if another
    // alternative is held.
    std::get<EmitterPoint>(Emitter().Shape).MaxRange = {9.0f, 9.0f, 9.0f};
    ASSERT_TRUE(Choose(HeroWindow(), "##Shape", "BOX"));
    EXPECT_EQ(Emitter().CurrentType, EmitterShape::BOX);
    ASSERT_TRUE(std::holds_alternative<EmitterBox>(Emitter().Shape));
    const EmitterBox defaults = std::get<EmitterBox>(MakeEmitterShape(EmitterShape::BOX));
    EXPECT_EQ(std::get<EmitterBox>(Emitter().Shape).MinRange, defaults.MinRange);
    EXPECT_EQ(std::get<EmitterBox>(Emitter().Shape).MaxPoint, defaults.MaxPoint);
    Rig.Settle(Body);
    EXPECT_NE(Rig.FindItem(HeroWindow(), "##MinPoint"), nullptr);

    // The attractor flag is set directly rather than through its checkbox.
    Emitter().EnableAttractor = true;
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Attractors", Body));
    ASSERT_TRUE(Choose(HeroWindow(), "##Attractor", "HOPALONG"));
    EXPECT_EQ(Emitter().CurrentAttractor, AttractorType::HOPALONG);
    // Comparing the variant index with the enum value means AttractorType's order must match the
    // order of the Attractor variant's alternatives.
    EXPECT_EQ(Emitter().Attractor.index(), static_cast<size_t>(AttractorType::HOPALONG));
    const auto& limits = GetParameters(Emitter().Attractor).Limits;
    ASSERT_FALSE(limits.empty());
    EXPECT_EQ(limits.size(), GetParameters(MakeAttractor(AttractorType::HOPALONG)).Limits.size());
    Rig.Settle(Body);
    // The row ID is built from the first limit's name followed by "limits".
    EXPECT_NE(Rig.FindItem(HeroWindow(), "##" + limits[0].Name + "limits"), nullptr);
}

// While EnableBurst is off, the interval field is disabled and typing 2 leaves the value at 0.05.
// After the box is ticked, the same entry takes effect.
TEST_F(ParticleBlockTest, ADisabledSectionIgnoresInputUntilItIsTicked)
{
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Burst", Body));
    const VantorTest::ItemRect* interval = Rig.FindItem(HeroWindow(), "##BurstInterval");
    ASSERT_NE(interval, nullptr);
    EXPECT_TRUE(interval->Disabled);
    ASSERT_TRUE(Rig.EnterValue(HeroWindow(), "##BurstInterval", "2", Body));
    EXPECT_FLOAT_EQ(Emitter().BurstInterval, 0.05f);

    ASSERT_TRUE(Rig.Click(HeroWindow(), "##enableburst", Body));
    EXPECT_TRUE(Emitter().EnableBurst);
    EXPECT_FALSE(Rig.FindItem(HeroWindow(), "##BurstInterval")->Disabled);
    ASSERT_TRUE(Rig.EnterValue(HeroWindow(), "##BurstInterval", "2", Body));
    EXPECT_FLOAT_EQ(Emitter().BurstInterval, 2.0f);
}

// Octaves are clamped as entered: 25 becomes 10, -3 becomes 0 and 4 is kept.
TEST_F(ParticleBlockTest, OctavesStayWithinZeroToTen)
{
    Emitter().EnableNoise = true;
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Noise", Body));
    struct Case
    {
        const char* Typed;
        int Octaves;
    };
    const Case cases[] = {{.Typed = "25", .Octaves = 10}, {.Typed = "-3", .Octaves = 0}, {.Typed = "4", .Octaves = 4}};
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Typed);
        ASSERT_TRUE(Rig.EnterValue(HeroWindow(), "##Octaves", row.Typed, Body));
        EXPECT_EQ(Emitter().NoiseOctaves, row.Octaves);
    }
}

// Two materials are registered by path. The combo previews NO MATERIAL while the emitter's
// Material is null, and shows the chosen material's path once one is picked.
TEST_F(ParticleBlockTest, TheMaterialComboPreviewsNoMaterialAndSetsTheChosenOne)
{
    using MaterialRegistry = Vantor::System::ResourceManager<gv::Material, std::string>;
    gv::Material* smoke = MaterialRegistry::Create("Materials/Smoke.json");
    gv::Material* spark = MaterialRegistry::Create("Materials/Spark.json");
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Material", Body));
    EXPECT_NE(ShownText().find("NO MATERIAL"), std::string::npos);

    ASSERT_TRUE(Choose(HeroWindow(), "##ParticleMaterial", "Materials/Spark.json"));
    EXPECT_EQ(Emitter().Material, spark);
    std::string text = ShownText();
    EXPECT_EQ(text.find("NO MATERIAL"), std::string::npos);
    EXPECT_NE(text.find("Materials/Spark.json"), std::string::npos);
    ASSERT_TRUE(Choose(HeroWindow(), "##ParticleMaterial", "Materials/Smoke.json"));
    EXPECT_EQ(Emitter().Material, smoke);

    // The emitter is cleared and the two registry entries erased, so later tests see neither
    // material.
    Emitter().Material = nullptr;
    MaterialRegistry::Registry().erase("Materials/Smoke.json");
    MaterialRegistry::Registry().erase("Materials/Spark.json");
}

// Each row gives the field ID, the text typed, the value expected and a getter. Angle is clamped
// to ±360 and Gravity Modifier to ±2, so 720 and -5 come back as 360 and -2. Interval and Velocity
// accept negatives.
TEST_F(ParticleBlockTest, PropertiesRowsWriteTheEmitterWithinTheirRanges)
{
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Properties", Body));
    // A three-value row is typed into at its middle value.
    ExpectTyped(HeroWindow(),
                {
                    {"##Variance", "0.2", 0.2f, [this] { return Emitter().Variance; }},
                    {"##Interval", "-1", -1.0f, [this] { return Emitter().Interval; }},
                    {"##Life Time", "8", 8.0f, [this] { return Emitter().LifeTime; }},
                    {"##Offset", "4", 4.0f, [this] { return Emitter().Offset.y; }},
                    {"##Speed", "3", 3.0f, [this] { return Emitter().Speed; }},
                    {"##Velocity", "-2", -2.0f, [this] { return Emitter().Velocity.y; }},
                    {"##Rotation", "1.5", 1.5f, [this] { return Emitter().Rotation.y; }},
                    {"##Angle", "720", 360.0f, [this] { return Emitter().angle.y; }},
                    {"##Angle", "-720", -360.0f, [this] { return Emitter().angle.y; }},
                    {"##Scale", "0.5", 0.5f, [this] { return Emitter().Scale.y; }},
                    {"##Gravity Modifier", "5", 2.0f, [this] { return Emitter().gravityModifier; }},
                    {"##Gravity Modifier", "-5", -2.0f, [this] { return Emitter().gravityModifier; }},
                    {"##Emission Rate", "25", 25.0f, [this] { return static_cast<float>(Emitter().EmissionRate); }},
                });
    ASSERT_TRUE(Rig.Click(HeroWindow(), "##RandomiseRotation", Body));
    EXPECT_TRUE(Emitter().RandomiseRotation);
}

// For each kind, the combo switches the shape and the rig settles so that kind's rows exist. The
// rows are then typed and the kind's checkbox clicked. Sphere clamps radius to 100, range to at
// least 0 and randomizer to 1. Cone clamps radius to 50 and angle to 360, and circle clamps radius
// to at least 0.
TEST_F(ParticleBlockTest, EachShapeKindShowsItsRowsWithTheirRanges)
{
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Shape", Body));
    struct Case
    {
        const char* Kind;
        std::vector<TypedRow> Rows;
        const char* Box;
        std::function<bool()> Ticked;
    };
    // These three getters return copies of the current alternative, and each throws if the emitter
    // holds a different shape at the time.
    const auto sphere = [this] { return std::get<EmitterSphere>(Emitter().Shape); };
    const auto cone = [this] { return std::get<EmitterCone>(Emitter().Shape); };
    const auto circle = [this] { return std::get<EmitterCircle>(Emitter().Shape); };
    // Ticking EmitFromCenter is expected to clear EmitFromCentre, which is why the sphere's check
    // is negated.
    const Case cases[] = {
        {.Kind = "SPHERE",
         .Rows = {{"##Radius", "150", 100.0f, [&] { return sphere().Radius; }},
                  {"##Range", "-1", 0.0f, [&] { return sphere().RadiusRange; }},
                  {"##Randomizer", "2", 1.0f, [&] { return sphere().Randomizer; }}},
         .Box = "##EmitFromCenter",
         .Ticked = [&] { return !sphere().EmitFromCentre; }},
        {.Kind = "CONE",
         .Rows = {{"##Radius", "80", 50.0f, [&] { return cone().Radius; }},
                  {"##Angle", "400", 360.0f, [&] { return cone().Angle; }},
                  {"##HeighRange", "-3", -3.0f, [&] { return cone().HeightRange; }},
                  {"##RadiusRange", "70", 70.0f, [&] { return cone().RadiusRange; }},
                  {"##Randomizer", "0.5", 0.5f, [&] { return cone().Randomizer; }}},
         .Box = "##EmitFromSpawnPoint",
         .Ticked = [&] { return cone().EmitFromSpawnOnly; }},
        {.Kind = "CIRCLE",
         .Rows = {{"##Radius", "-4", 0.0f, [&] { return circle().Radius; }},
                  {"##Angle", "90", 90.0f, [&] { return circle().Arc; }}},
         .Box = "##EmitFromEdge",
         .Ticked = [&] { return circle().EmitFromEdge; }},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Kind);
        ASSERT_TRUE(Choose(HeroWindow(), "##Shape", row.Kind));
        Rig.Settle(Body);
        ExpectTyped(HeroWindow(), row.Rows);
        ASSERT_TRUE(Rig.Click(HeroWindow(), row.Box, Body));
        EXPECT_TRUE(row.Ticked());
    }
    // CIRCLE was chosen last, so this box belongs to the circle shape, and its flag is expected to
    // end up false.
    ASSERT_TRUE(Rig.Click(HeroWindow(), "##RandomiseDirection", Body));
    EXPECT_FALSE(circle().RandomiseDirection);
}

TEST_F(ParticleBlockTest, TheSizeAndColourSectionsEditTheirFieldsOnceTicked)
{
    // Both sections are switched on before their headers are opened.
    for (const char* box : {"##enablesizeoverlifetime", "##enabledcolour"})
        ASSERT_TRUE(Rig.Click(HeroWindow(), box, Body)) << box;
    EXPECT_TRUE(Emitter().EnableSizeOverLifetime);
    EXPECT_TRUE(Emitter().EnableColor);
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Size Over Lifetime", Body));
    ExpectTyped(HeroWindow(), {
                                  {"##StartSizeX", "2", 2.0f, [this] { return Emitter().StartSize.x; }},
                                  {"##EndSizeZ", "-1", -1.0f, [this] { return Emitter().EndSize.z; }},
                              });

    ASSERT_TRUE(Rig.Click(HeroWindow(), "Colour", Body));
    // Typing into one channel changes only the colour of its own row.
    const vek::Vector4<float> start1 = Emitter().StartColour1;
    const vek::Vector4<float> end = Emitter().EndColour;
    ASSERT_TRUE(Rig.EnterValue(HeroWindow(), "##Start Colour 2", "255", Body));
    EXPECT_NE(Emitter().StartColour2, (vek::Vector4<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Emitter().StartColour1, start1);
    EXPECT_EQ(Emitter().EndColour, end);
    // Once colour is ticked, both row IDs must find an enabled item.
    for (const char* row : {"##Start Colour", "##End Colour"})
    {
        const VantorTest::ItemRect* item = Rig.FindItem(HeroWindow(), row);
        ASSERT_NE(item, nullptr) << row;
        EXPECT_FALSE(item->Disabled) << row;
    }
}
