#pragma once

namespace Vantor::ECS
{
    // Draw the second boss's teleport points; switched by the inspector's
    // Boss2 pane, false at start.
    extern bool Boss2DebugDraw;
}
