/*
 * Gives the particle tests shared helpers: approximate comparisons of vectors axis by axis, and a
 * fixture that starts the particle manager, seeds both random engines and points render
 * submissions at its own frame state. Spawn builds a particle as emission would and appends it to
 * the manager's list.
 */
#include "ParticleTestSupport.h"

#include "Vantor/Graphics/Submissions.h"
#include "Vantor/Systems/ParticleSystem.h"

namespace ParticleTest
{
    using namespace Vantor::ECS;

    void ExpectNear(const V3& actual, const V3& expected, float tolerance)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    void ExpectNear(const V4& actual, const V4& expected, float tolerance)
    {
        // The x, y and z components reuse the V3 check, so only w needs its own comparison.
        ExpectNear(V3(actual.x, actual.y, actual.z), V3(expected.x, expected.y, expected.z), tolerance);
        EXPECT_NEAR(actual.w, expected.w, tolerance);
    }

    void Fixture::SetUp()
    {
        EngineTest::SetUp();
        // The world with its sprite system and the default particle material.
        Manager().Init();
        // Both engines get fixed seeds, so emission draws repeat identically on every run.
        Manager().Random.seed(11);
        ParticleSystemRandom().seed(12);
        gv::SetSubmissionStandIns(&m_Frame, nullptr);
    }

    void Fixture::TearDown()
    {
        // Undoes the SetUp redirection before the engine base tears down, reversing SetUp's order.
        gv::SetSubmissionStandIns(nullptr, nullptr);
        EngineTest::TearDown();
    }

    Particle& Fixture::Spawn(Particle record)
    {
        record.entity = World().CreateEntity();
        Sprite sprite;
        sprite.Frames.emplace_back();
        sprite.Material = Manager().DefaultMaterial;
        World().AddComponent<Sprite>(record.entity, std::move(sprite));
        Transform transform;
        transform.Translation = record.position;
        World().AddComponent<Transform>(record.entity, transform);
        // The returned reference points at the record now stored in Manager().Particles, with the
        // entity just created.
        return Manager().Particles.emplace_back(std::move(record));
    }
}
