#pragma once

// The engine as the shipped program starts it, for the test programs and
// benchmarks that play whole frames at the program's window size: a plain
// application started through the program's own start-up (the window class,
// the window with its OpenGL context, headless under SDL's offscreen driver,
// and the whole engine), its window kept at the given size as on a screen of
// that size, in a folder laid out as the repository is (Editor/ the working
// folder, ../res the shared images) with a copy of the default project
// loaded. What the start-up writes (the default materials) goes to that
// folder, not to the repository.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Vantor/ECS/Types.h"
#include "Vantor/GameState.h"

namespace VantorTest
{
    // Starts it; empty, or the reason it could not start. The frame timer
    // reads `clock`. Once per process.
    std::string StartProgramEngine(const std::filesystem::path& sourceDir, int32_t width, int32_t height,
                                   Vantor::System::FrameTimer::ClockFn clock);

    // Shuts the engine down as the program does, then releases what the
    // program leaves to its end while the context is current (the registries
    // of materials and textures), then the context; the program's folder is
    // deleted and the working folder is the one before the start.
    void StopProgramEngine();

    // Puts the game into the start of play of the named scene: the next
    // update of the application starts it, as when the window is activated
    // with that scene as the project's first, the camera as the project
    // opened (whatever an earlier play left). False when the project has no
    // such scene.
    bool BeginPlayAt(const std::string& scene);

    // One frame of the program's update as its loop runs it (the timer, the
    // cursor, the camera, the sound and every game step of the frame), the
    // test clock moved on by `seconds` first.
    void PlayProgramFrame(float seconds);

    // The scene being played and the one the game moves to next ("" for
    // none).
    std::string PlayedSceneName();
    std::string NextSceneName();

    // The entity of the world with that name; NULL_ENTITY when there is none.
    Vantor::ECS::EntityID EntityNamed(const std::string& name);

    // The window's drawn frame (the default framebuffer before the swap),
    // RGB, rows top first.
    std::vector<unsigned char> ReadWindow(int32_t width, int32_t height);
    // Saves an RGB picture (rows top first) as PNG, making its folder;
    // whether it was written.
    bool WritePicture(const std::filesystem::path& path, int32_t width, int32_t height,
                      const std::vector<unsigned char>& rgb);
}
