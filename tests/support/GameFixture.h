#pragma once

// The game as it ships: a copy of the default project loaded through the
// project manager, played from a chosen scene through the real scene update
// (every registered system, the events and the particles) at a fixed frame
// time, 1/60 s unless a test chooses another (AtFrameTimes).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Vantor/ECS/Components/Components.h"
#include "Vantor/IO/InputManager.h"
#include "Vantor/Project/Project.h"
#include "support/GameplayReset.h"
#include "support/ProjectTestSupport.h"
#include "support/TestClock.h"

namespace GameTest
{
    using Vantor::ECS::EntityID;
    namespace fs = std::filesystem;

    class Game : public ProjectTest::ProjectFixture
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // Loads a fresh copy of the default project.
        void Load();
        // Starts play in the named scene and runs its first frame.
        void Play(const std::string& scene);
        // One frame of the program: the clock moves on by frameTime, then
        // the frame's game part runs as the program's does (the timer, the
        // cursor, the camera's matrices), the project playing each game step
        // of it with the frame input's held keys and buttons and the release
        // of its taps.
        void Frame();
        // The input the frames hand to the game: the fixture's own unless a
        // test plays through a program's.
        virtual Vantor::System::InputManager& FrameInput() { return input; }
        // Moves the game's clock on by one frame of that length.
        static void AdvanceClock(float seconds);
        // Runs frames of the scene until `done` holds, at most `seconds` of
        // the time the game was handed (a long frame hands it less than its
        // length) but one frame at least; whether it came to hold.
        bool RunUntil(const std::function<bool()>& done, float seconds);
        void Run(float seconds);
        void RunFrames(int count);
        // The time the game is handed by each frame: frameTime, at most the
        // timer's bound on a frame's steps.
        float GameStep() const;

        // The scene now playing.
        std::string SceneName();
        // The scene the game asked to go to next.
        std::string NextSceneName();

        // The only entity of that name in the pool; NULL_ENTITY otherwise.
        static EntityID Named(const std::string& name);
        // Moves an entity (and its place in the physics tree).
        static void Place(EntityID entity, const vek::Vector3<float>& at);

        // Names of the sounds played since the test began, in order.
        static std::vector<std::string> Cues();

        static constexpr float kStep = 1.0f / 60.0f;

        // The length of each frame; set before SetUp.
        float frameTime = kStep;
        // The keys and buttons a person holds, as the program's input keeps them.
        Vantor::System::InputManager input;
        // The seed of the game's random draws.
        std::optional<VantorTest::GameSeed> seed;
        // Where the cursor stands on the screen, as each frame reads it into
        // the mouse record; none, and the record keeps its position.
        std::optional<glm::vec2> cursor;

    private:
        std::optional<VantorTest::TestClock> m_Clock;
    };

    // Four different games, as the frame timer splits each frame into steps
    // of at most 30 ms, four at most: the program's 60 frames per second (one
    // step of 16.7 ms), a frame of 50 ms (two steps, 30 and 20 ms), one of
    // 100 ms (four steps, three of 30 ms and one of 10 ms) and a stall of a
    // whole second, which the game plays as four capped steps of 30 ms and so
    // slows down instead of leaping ahead.
    inline constexpr float kFrameTimes[] = {1.0f / 60.0f, 0.05f, 0.1f, 1.0f};

    // A game test run once at each frame time of kFrameTimes.
    template <typename Fixture>
    class AtFrameTimes : public Fixture, public ::testing::WithParamInterface<float>
    {
    protected:
        void SetUp() override
        {
            this->frameTime = this->GetParam();
            Fixture::SetUp();
        }
    };

    // "16ms", "50ms", ...: a frame time as part of a test name.
    std::string FrameTimeName(float seconds);
    // The name of an AtFrameTimes test.
    inline std::string FrameTimeTestName(const ::testing::TestParamInfo<float>& info)
    {
        return FrameTimeName(info.param);
    }
}
