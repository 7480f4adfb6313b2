#pragma once

// The particle tests' world: the engine's main world for emitters, the
// particle world as the engine builds it, seeded random engines and a frame
// state standing in for the render controller.

#include <gtest/gtest.h>

#include "Vantor/ECS/Components/ParticleEmitter.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/Graphics/FrameState.h"
#include "support/EngineTest.h"

namespace ParticleTest
{
    using V3 = vek::Vector3<float>;
    using V4 = vek::Vector4<float>;

    void ExpectNear(const V3& actual, const V3& expected, float tolerance = 1e-5f);
    void ExpectNear(const V4& actual, const V4& expected, float tolerance = 1e-5f);

    class Fixture : public VantorTest::EngineTest
    {
    protected:
        Fixture() : EngineTest(VantorTest::EngineLevel::Scene) {}

        void SetUp() override;
        void TearDown() override;

        static Vantor::ECS::ParticleManager& Manager() { return *Vantor::ECS::g_ParticleManager; }
        static Vantor::ECS::ECSManager& World() { return *Vantor::ECS::g_ParticleManager->World; }
        static uint32_t LivingParticles() { return World().GetEntityManager().LivingCount(); }

        template <typename T>
        static T* ParticleRecord(Vantor::ECS::EntityID particle)
        {
            return World().GetComponentManager().GetComponent<T>(particle);
        }

        // A particle of the record made the way emission makes one: its
        // entity with a one-frame Sprite and a Transform at its position.
        Vantor::ECS::Particle& Spawn(Vantor::ECS::Particle record);

        gv::FrameState m_Frame;
    };
}
