#pragma once

// The engine as the shipped program starts it, for the test programs and
// benchmarks that play whole frames at the program's window size: the
// engine's window class with the application's window procedure, a plain
// application with its window and OpenGL context of the given size
// (headless under SDL's offscreen driver), the renderer, the input records,
// the frame timer and the game state machine, with the repository's Editor
// folder as working folder and a copy of the default project loaded.
// Nothing else of the program's start-up is run: the project list and the
// default materials are not written into the Editor folder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Vantor/GameState.h"

namespace VantorTest
{
    // Starts it; empty, or the reason it could not start. The frame timer
    // reads `clock`. Once per process.
    std::string StartProgramEngine(const std::filesystem::path& sourceDir, int32_t width, int32_t height,
                                   Vantor::System::FrameTimer::ClockFn clock);

    // Releases what StartProgramEngine made while the context is current,
    // owners of entities first, then the renderer and its registries, then
    // the context; the project copy is deleted.
    void StopProgramEngine();

    // Puts the game into the start of play of the named scene: the next
    // update of the application starts it, as when the window is activated
    // with that scene as the project's first. False when the project has no
    // such scene.
    bool BeginPlayAt(const std::string& scene);

    // The window's drawn frame (the default framebuffer before the swap),
    // RGB, rows top first.
    std::vector<unsigned char> ReadWindow(int32_t width, int32_t height);
    // Saves an RGB picture (rows top first) as PNG, making its folder;
    // whether it was written.
    bool WritePicture(const std::filesystem::path& path, int32_t width, int32_t height,
                      const std::vector<unsigned char>& rgb);
}
