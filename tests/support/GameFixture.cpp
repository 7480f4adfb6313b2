/*
 * Drives the shipped game through whole frames for tests. SetUp builds the project fixture with
 * traced audio, then renews the gameplay systems, seeds the random draws, and installs a test
 * clock and a fresh global frame timer. TearDown undoes these in reverse order. Frame moves the
 * clock by frameTime and hands one program frame to PlayGameFrame, whose step callback updates the
 * current project. RunUntil, Run and RunFrames repeat Frame, and the remaining helpers read the
 * project, entity pool, physics tree and audio channels.
 */
#include "support/GameFixture.h"

#include <algorithm>

#include "Vantor/Application.h"
#include "Vantor/GameState.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Scene/Scene.h"

namespace GameTest
{
    void Game::SetUp()
    {
        // The project fixture's audio layer is built while tracing and the manual clock are set;
        // the layer options return to their defaults once setup returns.
        VantorTest::WithTracedAudio([this] { ProjectFixture::SetUp(); });
        // This comes after the base setup because it walks the systems that the ECS manager holds
        // by then.
        VantorTest::RenewGameplaySystems();
        // Draws the seed (from VANTOR_GAME_SEED or the random device) and seeds the gameplay
        // random engines; the seed's trace stays in failure messages until TearDown resets it.
        seed.emplace();

        // The frame timer counts the physics steps of each frame, as the
        // program's loop does, on a clock that moves one frame per frame.
        m_Clock.emplace();
        // A new timer for each test, so no counts from an earlier test carry over.
        Vantor::System::g_FrameTimer = Vantor::CreateScope<Vantor::System::FrameTimer>();
    }

    void Game::TearDown()
    {
        // Reverse of SetUp: timer, clock and seed go before the base fixture, and resetting the
        // seed ends its trace.
        Vantor::System::g_FrameTimer.reset();
        m_Clock.reset();
        seed.reset();
        ProjectFixture::TearDown();
    }

    void Game::AdvanceClock(float seconds) { VantorTest::TestClock::AdvanceSeconds(seconds); }

    void Game::Frame()
    {
        // The clock moves before the frame, so the timer measures exactly frameTime for it.
        AdvanceClock(frameTime);
        Vantor::PlayGameFrame(
            *Vantor::System::g_FrameTimer, FrameInput(),
            [this](glm::vec2& at) {
                // With a cursor set, it is written into the mouse record and the callback reports
                // true; with none, the record is left as it is and the callback reports false.
                if (cursor)
                    at = *cursor;
                return cursor.has_value();
            },
            [this](float dt) {
                // Called once per game step, with that step's length as dt.
                Current().OnUpdate(dt);
                return true;
            });
    }

    void Game::Load()
    {
        // The copy is named after the running test, so each test loads its own copy; a failed load
        // ends the test here.
        const fs::path file = ProjectTest::CopyOrlinde(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(Manager().LoadProject(file));
    }

    void Game::Play(const std::string& scene)
    {
        Vantor::System::Project& project = Current();
        // The scene must exist; the failure message names the missing one.
        ASSERT_EQ(project.Scenes.count(scene), 1u) << scene;
        project.BeginScene = project.Scenes.at(scene).get();
        project.StartPlay();
        Frame();
        // The first frame must already be playing the scene that was asked for.
        ASSERT_EQ(SceneName(), scene);
    }

    float Game::GameStep() const
    {
        const Vantor::System::FrameTimer& timer = *Vantor::System::g_FrameTimer;
        // MaxGameDelta is in nanoseconds, hence the 1e-9; the step count is taken as at least 1.
        // With 30 ms steps and 4 steps at most, the bound is 0.12 s, so a 1 s frame hands 0.12 s
        // while a 1/60 s frame hands 1/60 s.
        const double bound = static_cast<double>(timer.MaxGameDelta) * std::max(timer.MaxGameSteps, 1) * 1e-9;
        return std::min(frameTime, static_cast<float>(bound));
    }

    bool Game::RunUntil(const std::function<bool()>& done, float seconds)
    {
        // Whole frames within the time (a little slack for its float); one
        // at least.
        const int frames = seconds > 0.0f ? std::max(1, static_cast<int>(seconds / GameStep() + 1e-3f)) : 0;
        for (int i = 0; i < frames; ++i)
        {
            // done is checked before every frame and once more at the end, so a condition that
            // already holds runs no frame.
            if (done())
                return true;
            Frame();
        }
        return done();
    }

    void Game::Run(float seconds)
    {
        // A condition that never holds, so every frame of the time runs.
        RunUntil([] { return false; }, seconds);
    }

    void Game::RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    std::string FrameTimeName(float seconds)
    {
        // The value is truncated to whole milliseconds: 1/60 s becomes "16ms".
        return std::to_string(static_cast<int>(seconds * 1000.0f)) + "ms";
    }

    std::string Game::SceneName()
    {
        // An empty name when no scene is current.
        return Current().CurrentScene ? Current().CurrentScene->Name : "";
    }

    std::string Game::NextSceneName()
    {
        return Current().NextScene ? Current().NextScene->Name : "";
    }

    EntityID Game::Named(const std::string& name)
    {
        // Every pool entity is scanned. A second match returns NULL_ENTITY at once, so a
        // duplicated name reads the same as a missing one.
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
        // The entity leaves the physics tree before it moves and re-enters afterwards, so the tree
        // files it under its new position.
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
        // Sorted by channel id, so the order does not depend on how the map iterates; a channel
        // whose sound is unknown is listed as "?".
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
