#include "support/GameFixture.h"

#include <algorithm>

#include "Platform/Audio/AudioLayer.h"
#include "Vantor/GameState.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Systems/Scripting/Boss1DeadSystem.h"
#include "Vantor/Systems/Scripting/Boss1System.h"
#include "Vantor/Systems/Scripting/Boss2DeadSystem.h"
#include "Vantor/Systems/Scripting/Boss2System.h"
#include "Vantor/Systems/Scripting/Boss3DeadSystem.h"
#include "Vantor/Systems/Scripting/Boss3System.h"
#include "Vantor/Systems/Scripting/GameEndingSystem.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"
#include "Vantor/Systems/Scripting/MarkerSystem.h"
#include "Vantor/Systems/Scripting/MinionSystem.h"
#include "Vantor/Systems/Scripting/PlayerDeadSystem.h"
#include "Vantor/Systems/Scripting/PlayerSystem.h"
#include "Vantor/Systems/Scripting/ProjectileSystem.h"
#include "Vantor/Systems/Scripting/SkillsSystem.h"

namespace GameTest
{
    namespace
    {
        // The game's clock: each frame is one step of the test.
        int64_t s_Now = 0;
        int64_t TestClock() { return s_Now; }

        // The main world's system of that type starts each test as a new one.
        template <typename S>
        void Renew()
        {
            for (Vantor::ECS::System* system : Vantor::ECS::g_ECSManager->GetSystems())
                if (auto* found = dynamic_cast<S*>(system))
                {
                    Vantor::ECS::EntitySet entities = found->Entities;
                    *found = S{};
                    found->Entities = entities;
                }
        }
    }

    void Game::SetUp()
    {
        namespace Layer = Vantor::Platform::AudioLayer;
        Layer::SystemOptions options;
        options.Trace = true;
        options.ManualClock = 0;
        Layer::SetSystemOptions(options);
        ProjectFixture::SetUp();
        Layer::SetSystemOptions(Layer::SystemOptions{});

        using namespace Vantor::ECS;
        Renew<Boss1System>();
        Renew<Boss2System>();
        Renew<Boss3System>();
        Renew<ProjectileSystem>();
        Renew<SkillsSystem>();
        Renew<MinionSystem>();
        Renew<MarkerSystem>();
        Renew<PlayerDeadSystem>();
        Renew<PlayerSystem>();
        Renew<Boss1DeadSystem>();
        Renew<Boss2DeadSystem>();
        Renew<Boss3DeadSystem>();
        Renew<GameEndingSystem>();
        ResetGameplayWarnings();

        // The frame timer counts the physics steps of each frame, as the
        // program's loop does, on a clock that moves one step per frame.
        s_Now = 0;
        Vantor::System::FrameTimer::Clock = &TestClock;
        Vantor::System::g_FrameTimer = Vantor::CreateScope<Vantor::System::FrameTimer>();
    }

    void Game::TearDown()
    {
        Vantor::System::g_FrameTimer.reset();
        Vantor::System::FrameTimer::Clock = &Vantor::Platform::NowNanoseconds;
        ProjectFixture::TearDown();
    }

    void Game::Frame()
    {
        s_Now += static_cast<int64_t>(kStep * 1e9);
        Vantor::System::g_FrameTimer->Tick();
        Current().OnUpdate(Vantor::System::g_FrameTimer->DeltaSeconds());
    }

    void Game::Load()
    {
        const fs::path file = ProjectTest::CopyOrlinde(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(Manager().LoadProject(file));
    }

    void Game::Play(const std::string& scene)
    {
        Vantor::System::Project& project = Current();
        ASSERT_EQ(project.Scenes.count(scene), 1u) << scene;
        project.BeginScene = project.Scenes.at(scene).get();
        project.StartPlay();
        Frame();
        ASSERT_EQ(SceneName(), scene);
    }

    bool Game::RunUntil(const std::function<bool()>& done, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kStep)
        {
            if (done())
                return true;
            Frame();
        }
        return done();
    }

    void Game::Run(float seconds)
    {
        RunUntil([] { return false; }, seconds);
    }

    std::string Game::SceneName()
    {
        return Current().CurrentScene ? Current().CurrentScene->Name : "";
    }

    std::string Game::NextSceneName()
    {
        return Current().NextScene ? Current().NextScene->Name : "";
    }

    EntityID Game::Named(const std::string& name)
    {
        EntityID found = Vantor::ECS::NULL_ENTITY;
        for (auto& [id, entity] : Vantor::System::g_EntityPool->Entities)
            if (entity.Name == name)
            {
                if (found != Vantor::ECS::NULL_ENTITY)
                    return Vantor::ECS::NULL_ENTITY;
                found = id;
            }
        return found;
    }

    void Game::Place(EntityID entity, const vek::Vector3<float>& at)
    {
        auto& physics = Vantor::ECS::g_PhysicsEngine->root;
        physics.Remove(entity);
        Get<Vantor::ECS::Transform>(entity)->Translation = at;
        if (auto* body = Get<Vantor::ECS::RigidBody>(entity))
            body->Position = body->PrevPosition = at;
        physics.Insert(entity);
    }

    std::vector<std::string> Game::Cues()
    {
        auto& audio = *Vantor::Audio::g_AudioEngine;
        std::vector<int64_t> channels;
        for (const auto& [id, channel] : audio.Channels)
            channels.push_back(id);
        std::sort(channels.begin(), channels.end());
        std::vector<std::string> names;
        for (int64_t id : channels)
        {
            const Vantor::Audio::SoundEntry* entry = audio.GetSoundEntry(audio.Channels.at(id)->SoundID);
            names.push_back(entry ? entry->SoundName : "?");
        }
        return names;
    }
}
