#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include <glm/glm.hpp>

#include "Vantor/Core.h"

namespace Vantor::System
{
    // State of one key or mouse button, created on its first use.
    struct KeyState
    {
        bool Pressed = false;
        // Went down since the last played update, which has not seen it yet.
        bool Fresh = false;
        // Came up while fresh: the release waits for the end of that update.
        bool ReleaseDue = false;
    };

    // Held keys and mouse buttons during play. Keys are the low byte of their
    // virtual-key code; buttons are 0 left, 1 right. Nothing clears the sets
    // when play stops: a key held then stays held until it is released during
    // a later period of play.
    //
    // Every press is seen by at least one played update: a key or button that
    // goes down and up again between two updates (one message drain, as a
    // click or tap does on a slow frame) stays held for the next update and
    // is released at its end, by ReleaseTaps.
    class InputManager
    {
    public:
        // A key went down: sends the pressed event once, until its release.
        void KeyDown(uint8_t key);
        // A key went up: sends the released event, even for a key never
        // pressed; for a fresh key, at the end of the next update.
        void KeyUp(uint8_t key);
        // A button went down (or moved while down): as MouseButtonDown, and
        // the mouse state counts it as down even when the cursor is outside
        // the view, so that its release is always sent.
        void ButtonDown(uint8_t button);
        // A button the mouse state counts as down went up: as MouseButtonUp,
        // and the mouse state lets it go; for a fresh button, at the end of
        // the next update.
        void ButtonUp(uint8_t button);
        // A button went down (or moved while down): sends the pressed event
        // once, when the cursor is inside the view.
        void MouseButtonDown(uint8_t button);
        // A button went up: sends the released event, wherever the cursor is.
        void MouseButtonUp(uint8_t button);
        // Held-key and held-button events of this frame, while playing.
        void DispatchKeyHeldInputs();
        // The end of a played update: every key and button that went down
        // before it has been seen; those that came up meanwhile are released now.
        void ReleaseTaps();

        // The cursor in the reference resolution, y growing downward.
        static glm::vec2 GetMousePosition();
        // The cursor unprojected into the world through the camera.
        static glm::vec3 GetMouseWorldPosition();

        std::unordered_set<uint8_t> HeldKeys;
        std::unordered_map<uint8_t, KeyState> KeyStates;
        std::unordered_set<uint8_t> HeldButtons;
        std::unordered_map<uint8_t, KeyState> ButtonStates;

    private:
        // Some key or button is fresh: ReleaseTaps has work to do.
        bool m_AnyFresh = false;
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
