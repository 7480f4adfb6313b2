/*
 * Holds the single process-wide switch for the second boss's debug drawing, false at start.
 */
#include "Vantor/Systems/Scripting/Boss2Debug.h"

namespace Vantor::ECS
{
    bool Boss2DebugDraw = false;
}
