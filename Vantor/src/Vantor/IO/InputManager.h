#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include <glm/glm.hpp>

#include "Vantor/Core.h"

namespace Vantor::System
{
    // Pressed flag of one key or mouse button, created on its first use.
    struct KeyState
    {
        bool Pressed = false;
    };

    // Held keys and mouse buttons during play. Keys are the low byte of their
    // virtual-key code; buttons are 0 left, 1 right. Nothing clears the sets
    // when play stops: a key held then stays held until it is released during
    // a later period of play.
    class InputManager
    {
    public:
        // A button went down (or moved while down): sends the pressed event
        // once, when the cursor is inside the view.
        void MouseButtonDown(uint8_t button);
        // A button went up: sends the released event, wherever the cursor is.
        void MouseButtonUp(uint8_t button);
        // Held-key and held-button events of this frame, while playing.
        void DispatchKeyHeldInputs();

        // The cursor in the reference resolution, y growing downward.
        static glm::vec2 GetMousePosition();
        // The cursor unprojected into the world through the camera.
        static glm::vec3 GetMouseWorldPosition();

        std::unordered_set<uint8_t> HeldKeys;
        std::unordered_map<uint8_t, KeyState> KeyStates;
        std::unordered_set<uint8_t> HeldButtons;
        std::unordered_map<uint8_t, KeyState> ButtonStates;
    };

    // Mouse buttons and the cursor in screen pixels, refreshed every frame.
    struct MouseState
    {
        bool LeftButton = false;
        bool RightButton = false;
        glm::vec2 CursorPosition{0.0f, 0.0f};
        glm::vec2 PreviousCursorPosition{0.0f, 0.0f};
    };

    // Where the game view is on screen, and the fixed reference resolution
    // that mouse positions handed to the game are expressed in.
    struct ViewportRect
    {
        float X = 0.0f;
        float Y = 0.0f;
        float Width = 1600.0f;
        float Height = 900.0f;
        float ReferenceWidth = 1600.0f;
        float ReferenceHeight = 900.0f;
    };

    extern Scope<MouseState> g_MouseState;
    extern Scope<ViewportRect> g_ViewportRect;
}
