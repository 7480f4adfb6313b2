// The particle system turns emitters into particles: continuous emission,
// bursts, and the particle each emission makes.

#include <algorithm>
#include <map>
#include <numeric>

#include "ParticleTestSupport.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/ECS/ParticleRandom.h"
#include "Vantor/Systems/ParticleSystem.h"
#include "support/TestSupport.h"

using namespace ParticleTest;
using namespace Vantor::ECS;

namespace
{
    // Owns an emitter entity with a transform at (1, 2, 3) under a parent at (10, 0, 0), and a
    // ParticleSystem it drives by hand through Frame.
    class SystemTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            m_Emitter = Entity("Emitter");
            m_Emitter.GetComponent<Transform>()->Translation = {1.0f, 2.0f, 3.0f};
            m_Emitter.GetComponent<Transform>()->parentTranslation = {10.0f, 0.0f, 0.0f};
            ParticleEmitter emitter;
            emitter.Interval = 1000.0f; // no continuous emission unless a test asks
            m_Emitter.AddComponent(emitter);
            // The system updates only the entities in its Entities set, so the emitter is added
            // here by hand.
            m_System.Entities.insert(m_Emitter.ID);
        }

        void TearDown() override
        {
            // Run before Fixture::TearDown, so the emitter is released ahead of the fixture's own
            // teardown.
            m_Emitter = Entity();
            Fixture::TearDown();
        }

        ParticleEmitter& Emitter() { return *m_Emitter.GetComponent<ParticleEmitter>(); }
        // Runs one frame and gives how many particles it emitted.
        std::size_t Frame(float dt)
        {
            const std::size_t before = Manager().Particles.size();
            // The number emitted is read as the growth of the particle list during this one
            // update.
            m_System.OnUpdate(dt, Vantor::ECS::g_ECSManager->GetComponentManager());
            return Manager().Particles.size() - before;
        }

        Entity m_Emitter;
        ParticleSystem m_System;
    };
}

TEST_F(SystemTest, ContinuousEmissionWaitsUntilTheTimerExceedsTheInterval)
{
    Emitter().Interval = 0.1f;
    Emitter().EmissionRate = 3;
    std::vector<std::size_t> emitted;
    for (int frame = 0; frame < 9; ++frame)
        emitted.push_back(Frame(0.03f));
    // 0.12 > 0.1 on every fourth frame; the timer then starts again from 0.
    EXPECT_EQ(emitted, (std::vector<std::size_t>{0, 0, 0, 3, 0, 0, 0, 3, 0}));
    // The timer was reset on frame 8 and frame 9 added 0.03.
    EXPECT_NEAR(Emitter().emissionTimer, 0.03f, 1e-6f);

    // A rate of 0 or less emits nothing, the timer still runs.
    Emitter().EmissionRate = -2;
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_EQ(Frame(0.03f), 0u);
    // Worked: 0.06, 0.09, then 0.12, which resets to 0 although nothing is emitted, then 0.03.
    EXPECT_NEAR(Emitter().emissionTimer, 0.03f, 1e-6f); // reset on the third of these frames
}

TEST_F(SystemTest, BurstsComeEveryIntervalUpToTheCycleAndLoopWhenAsked)
{
    struct Case
    {
        bool LoopBurst;
        std::vector<int> BurstFrames;
    };
    const Case cases[] = {
        {.LoopBurst = false, .BurstFrames = {5, 10, 15}},
        // The count restarts the frame after the third burst; that frame's
        // timer stands still.
        {.LoopBurst = true, .BurstFrames = {5, 10, 15, 21, 26, 31, 37}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.LoopBurst);
        Emitter().EnableBurst = true;
        Emitter().LoopBurst = c.LoopBurst;
        Emitter().BurstCycle = 3;
        Emitter().BurstInterval = 1.0f;
        Emitter().MinBurstParticleCount = 2;
        Emitter().MaxBurstParticleCount = 2;
        // Resetting the timer and count lets the second case start from the same state as the
        // first.
        Emitter().burstTimer = 0.0f;
        Emitter().burstCount = 0;
        std::vector<int> bursts;
        for (int frame = 1; frame <= 40; ++frame)
        {
            // Four frames give exactly 1.0, which does not exceed the interval of 1, so a burst
            // comes every fifth frame.
            const std::size_t emitted = Frame(0.25f);
            if (emitted)
            {
                EXPECT_EQ(emitted, 2u);
                bursts.push_back(frame);
            }
        }
        EXPECT_EQ(bursts, c.BurstFrames);
        // Clearing the particles keeps the two cases apart.
        Manager().Clear();
    }
}

TEST_F(SystemTest, BurstSizesStayWithinTheBoundsWhateverTheirOrder)
{
    // A cycle of 0 bursts every frame.
    Emitter().EnableBurst = true;
    Emitter().BurstCycle = 0;
    // The bounds are reversed; draws still fall between 2 and 5 inclusive.
    Emitter().MinBurstParticleCount = 5;
    Emitter().MaxBurstParticleCount = 2;
    std::map<std::size_t, int> sizes;
    for (int frame = 0; frame < 400; ++frame)
        ++sizes[Frame(0.01f)];
    EXPECT_EQ(sizes.begin()->first, 2u);
    EXPECT_EQ(sizes.rbegin()->first, 5u);
    EXPECT_EQ(sizes.size(), 4u); // 2, 3, 4 and 5 all occur
    for (const auto& [size, count] : sizes)
        EXPECT_GT(count, 50) << size;
    // With a cycle of 0 the count is never capped or reset, so it reaches one per frame.
    EXPECT_EQ(Emitter().burstCount, 400);

    // Bounds at or below 0 emit nothing.
    Emitter().MinBurstParticleCount = -3;
    Emitter().MaxBurstParticleCount = 0;
    for (int frame = 0; frame < 20; ++frame)
        EXPECT_EQ(Frame(0.01f), 0u);
}

TEST_F(SystemTest, APausedOrInactiveEmitterWaitsWithItsTimers)
{
    Emitter().Interval = 0.1f;
    Emitter().EmissionRate = 1;
    // Leaves the timer at 0.06, below the interval.
    Frame(0.06f);
    Emitter().Paused = true;
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(Frame(0.06f), 0u);
    // While paused, the timer stays at 0.06 over five frames.
    EXPECT_NEAR(Emitter().emissionTimer, 0.06f, 1e-6f);

    Emitter().Paused = false;
    m_Emitter.GetComponent<Meta>()->Active = false;
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(Frame(0.06f), 0u);
    // An inactive Meta also holds the timer.
    EXPECT_NEAR(Emitter().emissionTimer, 0.06f, 1e-6f);

    // Where the timer stood, emission resumes: 0.12 > 0.1.
    m_Emitter.GetComponent<Meta>()->Active = true;
    // Worked: 0.06 + 0.06 = 0.12 exceeds 0.1, so one particle is emitted.
    EXPECT_EQ(Frame(0.06f), 1u);
}

TEST_F(SystemTest, WithoutVarianceAPointEmitterSpawnsAtItsOffsetWithItsSettings)
{
    ParticleEmitter& emitter = Emitter();
    emitter.Variance = 0.0f;
    emitter.Offset = {0.5f, -1.0f, 0.25f};
    emitter.Rotation = {0.1f, 0.2f, 0.3f};
    emitter.RandomiseRotation = true; // scaled by the variance: no rotation
    emitter.Velocity = {0.0f, 3.0f, 4.0f};
    emitter.Shape = EmitterPoint{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    emitter.Scale = {0.2f, 0.3f, 0.4f};
    emitter.EndSize = {0.7f, 0.7f, 0.7f};
    emitter.StartColour1 = emitter.StartColour2 = {0.25f, 0.5f, 0.75f, 1.0f};
    emitter.EndColour = {1.0f, 0.0f, 0.0f, 0.5f};
    emitter.EnableColor = true;
    emitter.LifeTime = 2.5f;
    emitter.Speed = 6.0f;
    emitter.gravityModifier = 0.5f;
    emitter.EnableNoise = true;
    emitter.NoiseStrength = 0.3f;
    emitter.NoiseFrequency = 0.4f;
    emitter.NoiseOctaves = 2;
    emitter.CurrentAttractor = AttractorType::PETER_DEJONG;
    emitter.Attractor = MakeAttractor(AttractorType::PETER_DEJONG);
    GetParameters(emitter.Attractor).timer = 0.75f;
    ASSERT_EQ(emitter.Material, nullptr);

    // Calls the emission directly, bypassing the timers; it returns true when a particle was made.
    ASSERT_TRUE(EmitParticle(emitter, *m_Emitter.GetComponent<Transform>(), m_Emitter.ID));
    ASSERT_EQ(Manager().Particles.size(), 1u);
    const Particle& particle = Manager().Particles[0];
    // Worked: the global (11, 2, 3) plus the offset (0.5, -1, 0.25).
    const V3 spawn{11.5f, 1.0f, 3.25f};
    EXPECT_EQ(particle.emitterEntity, m_Emitter.ID);
    ExpectNear(particle.position, spawn);
    // (0, 3, 4) / 5; the speed of 6 is stored separately and is not applied at emission.
    ExpectNear(particle.velocity, {0.0f, 0.6f, 0.8f}); // the point's normalised direction
    ExpectNear(particle.spinRate, {0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(particle.spin);
    EXPECT_TRUE(particle.colourOverLife);
    ExpectNear(particle.startColour, {0.25f, 0.5f, 0.75f, 1.0f});
    ExpectNear(particle.endColour, emitter.EndColour);
    ExpectNear(particle.startSize, emitter.Scale);
    ExpectNear(particle.endSize, emitter.EndSize);
    // Left off because EnableSizeOverLifetime was not set.
    EXPECT_FALSE(particle.sizeOverLife);
    EXPECT_EQ(particle.age, 0.0f);
    EXPECT_EQ(particle.lifetime, 2.5f);
    EXPECT_EQ(particle.speed, 6.0f);
    EXPECT_EQ(particle.gravityModifier, 0.5f);
    EXPECT_TRUE(particle.noise);
    EXPECT_EQ(particle.noiseStrength, 0.3f);
    EXPECT_EQ(particle.noiseFrequency, 0.4f);
    EXPECT_EQ(particle.noiseOctaves, 2);
    EXPECT_EQ(particle.attractorType, AttractorType::PETER_DEJONG);
    EXPECT_EQ(particle.attractor.index(), static_cast<std::size_t>(AttractorType::PETER_DEJONG));
    EXPECT_EQ(GetParameters(particle.attractor).Limits.size(), 4u);
    // The particle's attractor is a copy that keeps the emitter's timer of 0.75.
    EXPECT_EQ(GetParameters(particle.attractor).timer, 0.75f);

    // The emitter takes the default material; the particle's entity has one
    // frame and a transform at the spawn point.
    EXPECT_EQ(emitter.Material, Manager().DefaultMaterial);
    const Sprite& sprite = *ParticleRecord<Sprite>(particle.entity);
    ASSERT_EQ(sprite.Frames.size(), 1u);
    EXPECT_EQ(sprite.Frames[0].FrameDuration, 100.0f);
    ExpectNear(sprite.Frames[0].Colour, particle.startColour);
    EXPECT_EQ(sprite.Frames[0].TexMin, (vek::Vector2<float>{0.0f, 0.0f}));
    EXPECT_EQ(sprite.Frames[0].TexMax, (vek::Vector2<float>{1.0f, 1.0f}));
    EXPECT_FALSE(sprite.Frames[0].Flipped);
    EXPECT_EQ(sprite.Material, Manager().DefaultMaterial);
    EXPECT_EQ(sprite.CurrentFrame, 0u);
    const Transform& transform = *ParticleRecord<Transform>(particle.entity);
    ExpectNear(transform.Translation, spawn);
    ExpectNear(transform.Scale, emitter.Scale);
    ExpectNear(transform.Rotation, {0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(transform.dirty);
    EXPECT_FALSE(transform.InScreenSpace);
}

TEST_F(SystemTest, VarianceSpreadsSpawnRotationAndDirection)
{
    ParticleEmitter& emitter = Emitter();
    emitter.Variance = 0.5f;
    emitter.Rotation = {1.0f, 2.0f, 4.0f};
    emitter.RandomiseRotation = true;
    emitter.Velocity = {0.0f, 1.0f, 0.0f};
    emitter.Shape = EmitterPoint{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    emitter.EnableSizeOverLifetime = true;
    emitter.StartSize = {0.3f, 0.3f, 0.3f};
    const Transform& at = *m_Emitter.GetComponent<Transform>();
    for (int i = 0; i < 500; ++i)
    {
        ASSERT_TRUE(EmitParticle(emitter, at, m_Emitter.ID));
        const Particle& particle = Manager().Particles.back();
        // The spawn is shifted by the variance on every axis.
        ExpectNear(particle.position, {11.5f, 2.5f, 3.5f});
        // One factor, the variance times [0, 1) times [-0.5, 0.5), turns all three.
        const float factor = particle.spinRate.x;
        // Worked: 0.5 × [0, 1) × [-0.5, 0.5) lies in (-0.25, 0.25).
        EXPECT_GT(factor, -0.25f);
        EXPECT_LT(factor, 0.25f);
        ExpectNear(particle.spinRate, emitter.Rotation * factor);
        // The same jitter in [-5 variance, 0.5 variance) on each component.
        const float jitter = particle.velocity.x;
        EXPECT_GE(jitter, -2.5f);
        EXPECT_LT(jitter, 0.25f);
        // The point's direction for V (0, 1, 0) is (0, 1, 0), with one jitter value added to all
        // three components.
        ExpectNear(particle.velocity, {jitter, 1.0f + jitter, jitter});
        ExpectNear(particle.startSize, {0.3f, 0.3f, 0.3f});
        EXPECT_TRUE(particle.sizeOverLife);
    }
}

TEST_F(SystemTest, AGravityWellPullsTowardsTheEmitterAsItStoodAtEmission)
{
    Emitter().CurrentAttractor = AttractorType::GRAVITY_WELL;
    Emitter().Attractor = MakeAttractor(AttractorType::GRAVITY_WELL);
    Emitter().Offset = {0.0f, 1.0f, 0.0f};
    ASSERT_TRUE(EmitParticle(Emitter(), *m_Emitter.GetComponent<Transform>(), m_Emitter.ID));
    // Worked: the global (11, 2, 3) plus the offset (0, 1, 0).
    const V3 origin{11.0f, 3.0f, 3.0f};
    ExpectNear(GetParameters(Emitter().Attractor).Origin, origin);
    // The origin is written into the emitter's variant before it is copied into the particle.
    ExpectNear(GetParameters(Manager().Particles[0].attractor).Origin, origin);
}

TEST_F(SystemTest, AFullParticleWorldStopsEmissionForTheFrame)
{
    // Only two more entities fit into the particle world.
    std::vector<EntityID> filler;
    // Fills the particle world until two slots remain.
    while (World().GetEntityManager().LivingCount() < MAX_ENTITIES - 2)
        filler.push_back(World().CreateEntity());
    Entity second("Second");
    second.AddComponent(ParticleEmitter{});
    m_System.Entities.insert(second.ID);
    // Both emitters fire every frame: interval 0, rate 5.
    for (Entity* entity : {&m_Emitter, &second})
    {
        entity->GetComponent<ParticleEmitter>()->Interval = 0.0f;
        entity->GetComponent<ParticleEmitter>()->EmissionRate = 5;
    }

    VantorTest::Log().Clear();
    // Only 2 of the 10 requested particles fit, and all of them come from the first emitter.
    EXPECT_EQ(Frame(0.1f), 2u);
    EXPECT_EQ(LivingParticles(), MAX_ENTITIES);
    for (const Particle& particle : Manager().Particles)
    {
        EXPECT_EQ(particle.emitterEntity, m_Emitter.ID);
        EXPECT_NE(ParticleRecord<Sprite>(particle.entity), nullptr);
    }
    // The refusal is reported once; the second emitter's timer still ran.
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical).size(), 1u);
    // Worked: 0.1 exceeds the interval of 0, so the second emitter's timer resets to 0 although it
    // emitted nothing.
    EXPECT_EQ(second.GetComponent<ParticleEmitter>()->emissionTimer, 0.0f);

    // Once particles die, emission goes on.
    for (EntityID entity : filler)
        World().DestroyEntity(entity);
    // With space freed, both emitters make 5 particles each.
    EXPECT_EQ(Frame(0.1f), 10u);
    // Removes the second emitter from the system before that entity leaves scope.
    m_System.Entities.erase(second.ID);
}
