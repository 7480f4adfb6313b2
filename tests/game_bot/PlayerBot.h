#pragma once

// A player of the shipped game that uses only what a person has: it looks at
// the picture (where the figures and projectiles are on screen) and moves the
// mouse and presses keys and buttons. Its input goes in as window messages
// through the application's window procedure and a cursor placed on the
// screen; each of its frames is one frame of the program's own update (the
// timer, the cursor read, the game state, the project, the held keys).

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "support/GameFixture.h"

namespace GameTest
{
    // A drawn frame: RGBA bytes, rows bottom first.
    struct Picture
    {
        int Width = 0;
        int Height = 0;
        std::vector<unsigned char> Pixels;

        // Red, green and blue of the pixel in that column and row (from the
        // bottom).
        glm::ivec3 At(int column, int row) const;
    };

    class PlayerBot : public Game
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // One frame of the program of that length.
        void Step(float dt);
        // Frames of that length until `done` holds, at most `seconds` of game
        // time; whether it came to hold.
        bool StepUntil(const std::function<bool()>& done, float dt, float seconds);

        // Input as it arrives from a person's keyboard and mouse.
        void Key(uint8_t key, bool down);
        void ReleaseKeys();
        void MoveCursor(const glm::vec2& screen);
        void LeftButton(bool down);

        // Where a world point shows on the screen, in screen pixels; none when
        // it is behind the camera.
        static std::optional<glm::vec2> OnScreen(const glm::vec3& world);
        // Whether the entity's position shows inside the game's view, at least
        // `margin` (a fraction of the view's size) away from its edges.
        static bool Visible(EntityID entity, float margin = 0.0f);
        // Where a screen-space entity (a button) shows, in screen pixels.
        static glm::vec2 ScreenEntity(EntityID entity);
        // Moves onto the named button and clicks it, one frame for each step.
        void Click(const std::string& button, float dt);

        // The entity's health; 0 without a health record.
        static float HealthOf(EntityID entity);
        // The scene is playing with its entities read.
        bool SceneIs(const char* name);
        // Anything of the hero's side in flight.
        static bool ShotInFlight();

        // One frame of the fight: aim at the boss (or the minions shielding
        // it), fire, move away from the enemy projectiles near the hero and
        // keep within the arena; a wall that holds the hero is run along,
        // never pressed into, and a shot that the hero would step aside from
        // into it is stepped aside from on its other side, off the wall.
        void FightFrame(float dt);

        // Draws the frame as the program does and saves it as
        // pictures/<name>.png in the build tree, for a person to look at;
        // gives the picture.
        Picture TakePicture(const std::string& name);

        // The game time since the bot began, in seconds.
        double Clock = 0.0;

    private:
        std::set<uint8_t> m_Held;
        bool m_Button = false;
        glm::vec2 m_Cursor{0.0f, 0.0f};
        float m_Strafe = 1.0f;
        float m_StrafeTime = 0.0f;
    };
}
