// The particle manager moves, ages and kills the particles of its own world.

#include <cmath>
#include <random>

#include "ParticleTestSupport.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Vantor/ECS/ParticleRandom.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "support/TestSupport.h"

using namespace ParticleTest;
using namespace Vantor::ECS;

namespace
{
    using ManagerTest = Fixture;

    // Euclidean length, used to normalise attractor steps and to compare speeds.
    float Length(const V3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

    // Parameters of a kind whose ranges are single values, so that every draw is known.
    AttractorVariant Fixed(AttractorType kind, std::initializer_list<float> values)
    {
        // Starts from the kind's defaults, then replaces Limits with ranges {v, v}, so every draw
        // from a limit returns exactly v.
        AttractorVariant variant = MakeAttractor(kind);
        AttractorParameters& parameters = GetParameters(variant);
        parameters.Limits.clear();
        // Limit names are taken in order from this list, so at most four values can be given.
        const char* names[] = {"a", "b", "c", "d"};
        for (float value : values)
            parameters.Limits.push_back({names[parameters.Limits.size()], {value, value}});
        return variant;
    }

    // Entity IDs in the manager's particle order; comparing it to a list checks both which
    // particles survive and their order.
    std::vector<EntityID> Alive()
    {
        std::vector<EntityID> alive;
        for (const Particle& particle : g_ParticleManager->Particles)
            alive.push_back(particle.entity);
        return alive;
    }
}

TEST_F(ManagerTest, ASecondsParticleUpdatedEveryPointFourSecondsDiesOnTheThirdUpdate)
{
    const EntityID entity = Spawn({.lifetime = 1.0f,
                                   .colourOverLife = true,
                                   .speed = 2.0f,
                                   .startColour = {1.0f, 1.0f, 1.0f, 1.0f},
                                   .endColour = {0.0f, 0.0f, 0.0f, 0.0f},
                                   .velocity = {1.0f, 0.0f, 0.0f},
                                   .startSize = {1.0f, 1.0f, 1.0f},
                                   .endSize = {3.0f, 3.0f, 3.0f},
                                   .sizeOverLife = true})
                                .entity;

    // Moved with t = 0, then with t = 0.4, as its life stood before each update.
    struct Step
    {
        float T;
        float X;
    };
    // Worked: speed 2 times dt 0.4 moves 0.8 per update, giving x = 0.8 and then 1.6; the size
    // lerps from 1 to 3 at t, e.g. 1.8 at t = 0.4.
    for (const Step& step : {Step{0.0f, 0.8f}, Step{0.4f, 1.6f}})
    {
        SCOPED_TRACE(step.T);
        Manager().Update(0.4f);
        ASSERT_EQ(Alive(), std::vector<EntityID>{entity});
        const Transform& transform = *ParticleRecord<Transform>(entity);
        ExpectNear(transform.Translation, {step.X, 0.0f, 0.0f});
        const float size = 1.0f + 2.0f * step.T;
        ExpectNear(transform.Scale, {size, size, size});
        // The translation column and the x scale of the model matrix are checked, so the matrix is
        // rebuilt in the same update.
        EXPECT_NEAR(transform.model[3][0], step.X, 1e-5f); // the model matrix follows
        EXPECT_NEAR(transform.model[0][0], size, 1e-5f);
        ExpectNear(ParticleRecord<Sprite>(entity)->Frames[0].Colour,
                   LerpColour({1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, step.T));
    }
    // Two updates of 0.4 give an age of 0.8, still below the lifetime of 1.
    EXPECT_NEAR(Manager().Particles[0].age, 0.8f, 1e-6f);

    // The third update takes the age past the lifetime of 1, and the particle is removed.
    Manager().Update(0.4f);
    EXPECT_TRUE(Alive().empty());
    // The count of the particle world also reaches 0, so the entity is destroyed, not only dropped
    // from the list.
    EXPECT_EQ(LivingParticles(), 0u);
}

TEST_F(ManagerTest, EachAttractorKindSteersTheParticleAlongItsMapAtItsSpeed)
{
    const V3 start{0.3f, -0.7f, 1.1f};
    const float speed = 3.0f;
    const float dt = 0.1f;
    struct KindCase
    {
        const char* Name;
        AttractorType Kind;
        AttractorVariant Attractor;
    };
    const std::initializer_list<float> four{0.9f, -1.3f, 0.4f, 1.7f};
    AttractorVariant well = MakeAttractor(AttractorType::GRAVITY_WELL);
    GetParameters(well).Origin = {2.0f, 1.0f, -3.0f};
    const KindCase cases[] = {
        {"REDHEAD", AttractorType::REDHEAD, Fixed(AttractorType::REDHEAD, {0.9f, -1.3f})},
        {"FRACTAL_DREAM", AttractorType::FRACTAL_DREAM, Fixed(AttractorType::FRACTAL_DREAM, four)},
        {"GUMOWSKI_MIRA", AttractorType::GUMOWSKI_MIRA, Fixed(AttractorType::GUMOWSKI_MIRA, {0.9f, -1.3f})},
        {"HOPALONG", AttractorType::HOPALONG, Fixed(AttractorType::HOPALONG, {0.9f, 1.3f, 0.4f})},
        {"JASON_RAMPE_1", AttractorType::JASON_RAMPE_1, Fixed(AttractorType::JASON_RAMPE_1, four)},
        {"JASON_RAMPE_2", AttractorType::JASON_RAMPE_2, Fixed(AttractorType::JASON_RAMPE_2, four)},
        {"JASON_RAMPE_3", AttractorType::JASON_RAMPE_3, Fixed(AttractorType::JASON_RAMPE_3, four)},
        {"JOHNNY_SVENSSON", AttractorType::JOHNNY_SVENSSON, Fixed(AttractorType::JOHNNY_SVENSSON, four)},
        {"PETER_DEJONG", AttractorType::PETER_DEJONG, Fixed(AttractorType::PETER_DEJONG, four)},
        {"HELIX", AttractorType::HELIX, Fixed(AttractorType::HELIX, {0.9f, -1.3f})},
        {"GRAVITY_WELL", AttractorType::GRAVITY_WELL, well},
    };
    for (const KindCase& k : cases)
    {
        SCOPED_TRACE(k.Name);
        // The step of the map from the start, with the draws all fixed.
        AttractorVariant probe = k.Attractor;
        // With every limit a single value, the draws cannot change the step; the engine is only
        // there to satisfy the signature.
        std::mt19937 unused(1);
        // The displacement of the map from start over dt; the manager is expected to turn this
        // into the particle's velocity.
        const V3 d = AttractorStep(probe, start, dt, unused);
        ASSERT_GT(Length(d), 0.0f);
        // Expected velocity: the step normalised, then scaled to the particle's speed of 3.
        const V3 velocity = d / Length(d) * speed;

        // Emptying the list makes back() this case's particle; the previous case's entity is
        // already destroyed at the end of its iteration.
        Manager().Particles.clear();
        // The initial velocity (0, 0, -1) differs from the expected one, showing that the
        // attractor replaces the course.
        const EntityID entity = Spawn({.lifetime = 10.0f,
                                       .speed = speed,
                                       .position = start,
                                       .velocity = {0.0f, 0.0f, -1.0f},
                                       .attractor = k.Attractor,
                                       .attractorType = k.Kind})
                                    .entity;
        Manager().Update(dt);
        const Particle& particle = Manager().Particles.back();
        ExpectNear(particle.velocity, velocity);
        // The position advances by the new velocity times dt in the same update.
        ExpectNear(particle.position, start + velocity * dt);
        ExpectNear(ParticleRecord<Transform>(entity)->Translation, particle.position);
        // A timer equal to dt after one update shows it started at 0 and grew by the frame length.
        EXPECT_FLOAT_EQ(GetParameters(particle.attractor).timer, dt); // the particle's own copy ran
        // Destroying the entity keeps a single particle in the world for the next case.
        World().DestroyEntity(entity);
    }
}

TEST_F(ManagerTest, AnAttractorDoesNothingUntilItsDelayHasPassed)
{
    // A gravity well above the particle that waits 0.25 s: until then the
    // particle keeps its course at its speed.
    AttractorVariant well = MakeAttractor(AttractorType::GRAVITY_WELL);
    GetParameters(well).Origin = {0.0f, 5.0f, 0.0f};
    GetParameters(well).Delay = 0.25f;
    Spawn({.lifetime = 10.0f,
           .speed = 2.0f,
           .velocity = {0.5f, 0.0f, 0.0f},
           .attractor = well,
           .attractorType = AttractorType::GRAVITY_WELL});

    // The reference stays valid because no particle is added or removed while it is used.
    const Particle& particle = Manager().Particles[0];
    for (int frame = 0; frame < 2; ++frame)
    {
        Manager().Update(0.1f);
        // Velocity (0.5, 0, 0) is normalised and scaled to speed 2, giving (2, 0, 0) while the
        // delay runs.
        ExpectNear(particle.velocity, {2.0f, 0.0f, 0.0f});
    }
    // Worked: two updates of 2 × 0.1 each.
    ExpectNear(particle.position, {0.4f, 0.0f, 0.0f});
    // The timer is now 0.3, past the 0.25 delay.
    Manager().Update(0.1f); // 0.3 s: the well pulls
    const V3 toWell = V3(0.0f, 5.0f, 0.0f) - V3(0.4f, 0.0f, 0.0f);
    // The pull aims from where the particle stood before this update, (0.4, 0, 0), towards (0, 5,
    // 0), at speed 2.
    ExpectNear(particle.velocity, toWell / Length(toWell) * 2.0f);
}

TEST_F(ManagerTest, GravityNoiseAndSpinActEveryFrame)
{
    // Gravity: the speed along the last direction, less 9.8 dt in y.
    Spawn({.lifetime = 10.0f, .speed = 3.0f, .velocity = {0.0f, 0.0f, 1.0f}, .gravityModifier = 1.0f});
    // Noise: the same fractal noise value added to every component.
    Spawn({.lifetime = 10.0f,
           .speed = 1.0f,
           .velocity = {1.0f, 0.0f, 0.0f},
           .noise = true,
           .noiseStrength = 2.0f,
           .noiseFrequency = 0.75f,
           .noiseOctaves = 3});
    // Spin: the rate once per frame, whatever the frame's length.
    Spawn({.lifetime = 10.0f, .spin = true, .spinRate = {0.1f, 0.2f, 0.3f}});

    std::mt19937 draws(11); // the manager's engine, seeded alike
    Manager().Update(0.1f);
    // These match the manager's draws only if it takes exactly these three, in this order, for the
    // noise particle.
    const float r1 = RandomUnit(draws), r2 = RandomUnit(draws), r3 = RandomUnit(draws);
    // Noise input is 1 + r1 × 0.75 in x and r2 × 0.75, r3 × 0.75 in y and z, with 3 octaves,
    // scaled by the strength of 2.
    const float n = FractalNoise(1.0f + r1 * 0.75f, r2 * 0.75f, r3 * 0.75f, 3) * 2.0f;
    // A zero noise value would let the check below pass even if no noise were applied.
    ASSERT_NE(n, 0.0f);
    const auto& particles = Manager().Particles;
    // Worked: speed 3 along z, with y lowered by 9.8 × 0.1 = 0.98.
    ExpectNear(particles[0].velocity, {0.0f, -0.98f, 3.0f});
    ExpectNear(particles[1].velocity, {1.0f + n, n, n});

    Manager().Update(0.5f);
    // The previous velocity is renormalised to speed 3, then y drops by 9.8 × 0.5 = 4.9.
    const V3 steered = V3(0.0f, -0.98f, 3.0f) / Length(V3(0.0f, -0.98f, 3.0f)) * 3.0f;
    ExpectNear(particles[0].velocity, steered - V3(0.0f, 4.9f, 0.0f));
    // Two frames of (0.1, 0.2, 0.3) give (0.2, 0.4, 0.6), although the frames lasted 0.1 and 0.5
    // seconds.
    ExpectNear(ParticleRecord<Transform>(particles[2].entity)->Rotation, {0.2f, 0.4f, 0.6f});
    // A particle without a course stays where it is.
    ExpectNear(particles[2].position, {0.0f, 0.0f, 0.0f});
}

TEST_F(ManagerTest, KillingAndClearing)
{
    std::vector<EntityID> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(Spawn({.lifetime = 10.0f}).entity);

    Manager().KillParticle(ids[1]);
    Manager().KillParticle(ids[3]);
    EXPECT_EQ(Alive(), (std::vector<EntityID>{ids[0], ids[2], ids[4]}));
    EXPECT_EQ(LivingParticles(), 3u);
    // After a kill, the entity has no Transform record, so the kill destroyed it.
    EXPECT_EQ(ParticleRecord<Transform>(ids[1]), nullptr);

    VantorTest::Log().Clear();
    // A second kill of the same ID logs exactly one warning, with the ID appended without a space,
    // and changes nothing.
    Manager().KillParticle(ids[1]);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
              std::vector<std::string>{"ParticleManager::KillParticle unable to kill particle" +
                                       std::to_string(ids[1])});
    EXPECT_EQ(Alive(), (std::vector<EntityID>{ids[0], ids[2], ids[4]}));

    // Two deaths in one frame keep the order of the rest.
    Manager().Particles[0].lifetime = 0.0f;
    Manager().Particles[2].lifetime = 0.0f;
    // A new particle, ids[5], is appended at the end of the list.
    ids.push_back(Spawn({.lifetime = 10.0f}).entity);
    // Even with dt 0, the two particles whose lifetime is 0 are removed.
    Manager().Update(0.0f);
    EXPECT_EQ(Alive(), (std::vector<EntityID>{ids[2], ids[5]}));
    EXPECT_EQ(LivingParticles(), 2u);

    // Clear empties the list and also destroys the entities, as the living count shows.
    Manager().Clear();
    EXPECT_TRUE(Manager().Particles.empty());
    EXPECT_EQ(LivingParticles(), 0u);
}

TEST_F(ManagerTest, TheParticleWorldsSpritesReachTheFrame)
{
    for (float x : {1.0f, 2.0f, 3.0f})
        Spawn({.lifetime = 10.0f, .speed = 1.0f, .position = {x, 0.0f, 0.0f}, .velocity = {0.0f, 1.0f, 0.0f}});
    // After 0.5 seconds each particle stands at y = 0.5.
    Manager().Update(0.5f);
    // Rendering each system of the particle world fills m_Frame's queues with sprite instances.
    for (System* system : World().GetSystems())
        system->OnRender(0.0f, World().GetComponentManager());

    std::vector<gv::InstanceData> quads = m_Frame.opaqueQueue;
    // Opaque and transparent quads are joined, since the test does not depend on which queue a
    // sprite uses.
    quads.insert(quads.end(), m_Frame.transparentQueue.begin(), m_Frame.transparentQueue.end());
    ASSERT_EQ(quads.size(), 3u);
    for (std::size_t i = 0; i < quads.size(); ++i)
    {
        // Quads come out in spawn order: the i-th has x = 1 + i.
        EXPECT_NEAR(quads[i].modelMatrix[3][0], 1.0f + i, 1e-5f);
        EXPECT_NEAR(quads[i].modelMatrix[3][1], 0.5f, 1e-5f);
    }
}

TEST_F(ManagerTest, InitGivesTheParticleMaterialTheWhiteBlackAndBlueTextures)
{
    using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;
    using Textures = Vantor::System::ResourceManager<gv::SBTexture2D, std::string>;
    const gv::Material* material = Manager().DefaultMaterial;
    ASSERT_NE(material, nullptr);
    // The manager's material is the very object registered as "PARTICLE_DEFAULT".
    EXPECT_EQ(material, Materials::Get("PARTICLE_DEFAULT"));
    ASSERT_TRUE(material->AlbedoMap && material->EmissiveMap && material->NormalMap);
    // Names are the relative paths the textures were loaded under.
    const std::vector<std::string> paths = {"../res/white.png", "../res/black.png", "../res/blue.png"};
    EXPECT_EQ((std::vector<std::string>{material->AlbedoMap->name, material->EmissiveMap->name,
                                        material->NormalMap->name}),
              paths);
    // The registry's own textures, not copies.
    EXPECT_EQ((std::vector<const gv::SBTexture2D*>{material->AlbedoMap, material->EmissiveMap, material->NormalMap}),
              (std::vector<const gv::SBTexture2D*>{Textures::Get(paths[0]), Textures::Get(paths[1]),
                                                   Textures::Get(paths[2])}));
}
