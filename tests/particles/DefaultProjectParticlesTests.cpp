// The default project's level shows its emitters' particles when it plays.

#include <filesystem>

#include <glm/glm.hpp>

#include "Vantor/ECS/Components/ParticleEmitter.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/FrameState.h"
#include "Vantor/Graphics/Submissions.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Scene/Scene.h"
#include "support/EngineTest.h"

using namespace Vantor::ECS;
namespace fs = std::filesystem;

namespace
{
    class DefaultProjectParticles : public VantorTest::EngineTest
    {
    protected:
        DefaultProjectParticles() : EngineTest(VantorTest::EngineLevel::Project) {}

        void SetUp() override
        {
            EngineTest::SetUp();
            // As at engine start-up: the particle world with its sprite system.
            g_ParticleManager->Init();
            gv::SetSubmissionStandIns(&m_Frame, nullptr);
        }

        void TearDown() override
        {
            gv::SetSubmissionStandIns(nullptr, nullptr);
            EngineTest::TearDown();
        }

        gv::FrameState m_Frame;
    };
}

TEST_F(DefaultProjectParticles, TheLevelsVortexImplodesInFrontOfTheCamera)
{
    const fs::path target = fs::path(VantorTest::MakeTempDir("DefaultProjectParticles")) / "Orlinde";
    fs::copy(fs::path(VantorTest::SourceDir()) / "Orlinde", target, fs::copy_options::recursive);
    auto& manager = *Vantor::System::g_ProjectManager;
    ASSERT_TRUE(manager.LoadProject(target / "Orlinde.json"));
    Vantor::System::Project& project = *manager.CurrentProject;
    project.BeginScene = project.Scenes.at("Level1").get();
    project.StartPlay();
    for (int frame = 1; frame <= 60; ++frame)
        project.OnUpdate(0.02f);

    // The vortex's particles are born on its ring and fly to its centre.
    const glm::vec3 centre{-2.5f, 0.5f, 2.5f};
    std::size_t vortex = 0;
    for (const Particle& particle : g_ParticleManager->Particles)
    {
        if (Pool().GetEntity(particle.emitterEntity).Name != "Vortex")
            continue;
        ++vortex;
        const glm::vec3 p{particle.position.x, particle.position.y, particle.position.z};
        EXPECT_NEAR(p.y, centre.y, 1e-4f);
        EXPECT_NEAR(glm::length(p - centre), 1.5f - 1.5f * particle.age, 0.03f) << particle.age;
    }
    // Six particles every fourth frame (0.08 > 0.0625), each living 0.875 s:
    // those of frames 20 to 60 are alive.
    EXPECT_EQ(vortex, 66u);

    // Every particle reaches the frame, and the vortex is on screen.
    Vantor::Graphics::Camera& camera = *Vantor::Graphics::g_Camera;
    camera.Update();
    ECSManager& world = *g_ParticleManager->World;
    for (System* system : world.GetSystems())
        system->OnRender(0.0f, world.GetComponentManager());
    const std::size_t quads = m_Frame.opaqueQueue.size() + m_Frame.transparentQueue.size();
    EXPECT_EQ(quads, g_ParticleManager->Particles.size());
    for (const gv::InstanceData& quad : m_Frame.transparentQueue)
    {
        const glm::vec4 clip = camera.viewProjectionMatrix * quad.modelMatrix[3];
        ASSERT_GT(clip.w, 0.0f);
        EXPECT_LE(std::abs(clip.x / clip.w), 1.0f);
        EXPECT_LE(std::abs(clip.y / clip.w), 1.0f);
    }
    project.CurrentScene->Reset();
    EXPECT_TRUE(g_ParticleManager->Particles.empty());
}
