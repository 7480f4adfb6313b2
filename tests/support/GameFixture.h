#pragma once

// The game as it ships: a copy of the default project loaded through the
// project manager, played from a chosen scene through the real scene update
// (every registered system, the events and the particles) at a fixed step.

#include <functional>
#include <string>
#include <vector>

#include "Vantor/ECS/Components/Components.h"
#include "Vantor/Project/Project.h"
#include "support/ProjectTestSupport.h"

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
        // One frame of the program: the timer's tick, then the project's update.
        void Frame();
        // Moves the game's clock on by one frame of that length.
        static void AdvanceClock(float seconds);
        // Runs frames of the scene until `done` holds, at most `seconds`;
        // whether it came to hold.
        bool RunUntil(const std::function<bool()>& done, float seconds);
        void Run(float seconds);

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
    };
}
