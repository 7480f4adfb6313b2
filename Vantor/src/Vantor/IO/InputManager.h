#pragma once

namespace Vantor::System
{
    // Held keys and mouse buttons during play.
    class InputManager
    {
    };
}
