#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "Vantor/ECS/EntityManager.h"

// What every gameplay test starts from, shared by the fixtures that drive the
// gameplay systems.
namespace VantorTest
{
    // Runs setUp with the audio layer tracing its calls on a clock that moves
    // only when told, then gives the layer its default options back.
    void WithTracedAudio(const std::function<void()>& setUp);

    // Every gameplay system of the main world starts afresh, keeping its
    // entities, with the state a system keeps for the whole program as the
    // program starts with it; the gameplay warnings already given are
    // forgotten.
    void RenewGameplaySystems();

    // How a world hands out its free entity ids from now on.
    enum class IdOrder
    {
        // Lowest first, as a world just made does: what the ids of earlier
        // tests were made and freed in no longer shows.
        Ascending,
        // Odd and even in turn, so that any two ids drawn one after the
        // other differ in parity.
        Alternating,
    };
    // Puts the world's free ids in that order; the living ones stay as they are.
    void ReorderFreeIds(Vantor::ECS::EntityManager& ids, IdOrder order);

    // The seed in VANTOR_GAME_SEED, when it is set (to play a failed game
    // again, or another game); a variable that is not a number fails the test.
    std::optional<uint32_t> AskedGameSeed();

    // The seed of every gameplay random engine for one test: the asked seed
    // (AskedGameSeed) when there is one, otherwise the planned one or a fresh
    // one from the random device. While it lives, every failure of the test
    // prints it.
    class GameSeed
    {
    public:
        GameSeed();
        explicit GameSeed(uint32_t planned);

        const uint32_t Value;

    private:
        ::testing::ScopedTrace m_Trace;
    };
}
