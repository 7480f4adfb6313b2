#pragma once

#include <functional>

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
}
