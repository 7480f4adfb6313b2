#pragma once

#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

// What every gameplay test starts from, shared by the fixtures that drive the
// gameplay systems.
namespace VantorTest
{
    // Runs setUp with the audio layer tracing its calls on a clock that moves
    // only when told, then gives the layer its default options back.
    void WithTracedAudio(const std::function<void()>& setUp);

    // Every gameplay system of the main world starts afresh, keeping its
    // entities, and the gameplay warnings already given are forgotten.
    void RenewGameplaySystems();

    // The seed of every gameplay random engine for one test: the number in
    // VANTOR_GAME_SEED when it is set (to play a failed game again), a fresh
    // one from the random device otherwise. While it lives, every failure of
    // the test prints it.
    class GameSeed
    {
    public:
        GameSeed();

        const uint32_t Value;

    private:
        ::testing::ScopedTrace m_Trace;
    };
}
