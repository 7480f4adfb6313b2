#pragma once

namespace Vantor::ECS
{
    // While set, the second boss's system draws its teleport points as small
    // magenta squares on the ground. Process-wide, false at start; the
    // inspector's Boss2 block switches it.
    extern bool Boss2DebugDraw;
}
