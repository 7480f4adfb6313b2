#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/ParticleManager.h"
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
        void SetUp() override
        {
            InspectorFixture::SetUp();
            Give<ParticleEmitter>(Hero);
            Rig.Settle(Body);
        }

        std::string HeroWindow() const { return SubWindow(Hero); }
        ParticleEmitter& Emitter() { return *Get<ParticleEmitter>(Hero); }
    };
}

TEST_F(ParticleBlockTest, ClearDestroysOnlyThisEmittersParticlesAndKeepsTheOthersInOrder)
{
    ParticleManager& particles = *g_ParticleManager;
    ASSERT_TRUE(particles.World);
    const EntityID other = Pool().CreateEntity(Layer, kEnd, "Other");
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
    particles.Clear();
}

TEST_F(ParticleBlockTest, ChoosingAKindGivesItsDefaultParameters)
{
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Shape", Body));
    std::get<EmitterPoint>(Emitter().Shape).MaxRange = {9.0f, 9.0f, 9.0f};
    ASSERT_TRUE(Choose(HeroWindow(), "##Shape", "BOX"));
    EXPECT_EQ(Emitter().CurrentType, EmitterShape::BOX);
    ASSERT_TRUE(std::holds_alternative<EmitterBox>(Emitter().Shape));
    const EmitterBox defaults = std::get<EmitterBox>(MakeEmitterShape(EmitterShape::BOX));
    EXPECT_EQ(std::get<EmitterBox>(Emitter().Shape).MinRange, defaults.MinRange);
    EXPECT_EQ(std::get<EmitterBox>(Emitter().Shape).MaxPoint, defaults.MaxPoint);
    Rig.Settle(Body);
    EXPECT_NE(Rig.FindItem(HeroWindow(), "##MinPoint"), nullptr);

    Emitter().EnableAttractor = true;
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Attractors", Body));
    ASSERT_TRUE(Choose(HeroWindow(), "##Attractor", "HOPALONG"));
    EXPECT_EQ(Emitter().CurrentAttractor, AttractorType::HOPALONG);
    EXPECT_EQ(Emitter().Attractor.index(), static_cast<size_t>(AttractorType::HOPALONG));
    const auto& limits = GetParameters(Emitter().Attractor).Limits;
    ASSERT_FALSE(limits.empty());
    EXPECT_EQ(limits.size(), GetParameters(MakeAttractor(AttractorType::HOPALONG)).Limits.size());
    Rig.Settle(Body);
    EXPECT_NE(Rig.FindItem(HeroWindow(), "##" + limits[0].Name + "limits"), nullptr);
}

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
