/*
 * Turns raw key and mouse-button messages into pressed, released and held events sent through the
 * global event manager, and maps the cursor into the reference resolution and into the world. Each
 * code has a KeyState: going down marks it fresh, and a release that arrives while it is fresh is
 * only flagged ReleaseDue, to be replayed by ReleaseTaps at the end of the next played update.
 * ButtonDown and ButtonUp wrap MouseButtonDown and MouseButtonUp and also keep the g_MouseState
 * flags, which decide whether a button counts as down even outside the view. The mouse paths
 * dereference g_ViewportRect and g_MouseState unchecked, so both must exist before mouse input or
 * position queries arrive.
 */
#include "Vantor/IO/InputManager.h"

#include <array>

#include "Vantor/Events/EventManager.h"
#include "Vantor/Events/Events.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Profiler/Profiler.h"

namespace Vantor::System
{
    // Shared by every mouse method below, and dereferenced without a null check.
    Scope<MouseState> g_MouseState;
    Scope<ViewportRect> g_ViewportRect;

    namespace
    {
        // Events are sent from the stack: each is destroyed right after its dispatch.
        void Send(int32_t type, const Event& event)
        {
            // With no event manager the event is dropped, but the caller's state changes still
            // happen, so key and button states stay consistent either way.
            if (g_EventManager)
                g_EventManager->Dispatch(type, event);
        }

        // Inside the view, bounds included; a not-a-number coordinate is outside.
        bool InsideView(float x, float y)
        {
            // In reference units, bounds included: with 1600x900, (1600, 900) is inside and
            // (1600.5, 0) is outside; any comparison with NaN is false.
            return x >= 0.0f && x <= g_ViewportRect->ReferenceWidth && y >= 0.0f && y <= g_ViewportRect->ReferenceHeight;
        }

        // The mouse state's flag of the button (0 left, otherwise right).
        bool& DownFlag(uint8_t button)
        {
            // Every nonzero code, not just 1, maps to the right-button flag.
            return button == 0 ? g_MouseState->LeftButton : g_MouseState->RightButton;
        }

        // The codes whose release was held back; their states are no longer fresh.
        template <size_t N>
        size_t TakeDueReleases(std::unordered_map<uint8_t, KeyState>& states, std::array<uint8_t, N>& due)
        {
            // With N at 256 and uint8_t codes, no due code can be dropped by the count limit.
            size_t count = 0;
            for (auto& [code, state] : states)
            {
                if (state.Fresh && state.ReleaseDue && count < N)
                    due[count++] = code;
                // Every state is cleared, due or not, so after this call no code is fresh and a
                // later KeyUp or ButtonUp releases at once.
                state.Fresh = false;
                state.ReleaseDue = false;
            }
            return count;
        }
    }

    void InputManager::KeyDown(uint8_t key)
    {
        // operator[] creates a default, unpressed state on first use.
        KeyState& state = KeyStates[key];
        // Down again before a held-back release: the key stays held.
        state.ReleaseDue = false;
        // Auto-repeat key-downs of a held key send nothing.
        if (state.Pressed)
            return;
        HeldKeys.insert(key);
        state.Pressed = true;
        state.Fresh = true;
        m_AnyFresh = true;
        Send(KeyPressedEvent::StaticType, KeyPressedEvent(key, 0));
    }

    void InputManager::KeyUp(uint8_t key)
    {
        KeyState& state = KeyStates[key];
        // The update has not seen this press yet, so the release is deferred. Example: down and up
        // in one drain sets Pressed, Fresh and ReleaseDue; the update sees the key held;
        // ReleaseTaps clears Fresh and calls KeyUp again, which now sends the release.
        if (state.Fresh)
        {
            state.ReleaseDue = true;
            return;
        }
        state.Pressed = false;
        HeldKeys.erase(key);
        Send(KeyReleasedEvent::StaticType, KeyReleasedEvent(key));
    }

    void InputManager::ButtonDown(uint8_t button)
    {
        // Runs on every ButtonDown, including moves while down; its own Pressed check keeps the
        // pressed event to one.
        MouseButtonDown(button);
        bool& down = DownFlag(button);
        KeyState& state = ButtonStates[button];
        state.ReleaseDue = false;
        // Freshness follows the mouse-state flag rather than state.Pressed, so a press outside the
        // view still defers its release.
        if (!down)
        {
            state.Fresh = true;
            m_AnyFresh = true;
        }
        down = true;
    }

    void InputManager::ButtonUp(uint8_t button)
    {
        bool& down = DownFlag(button);
        // A release of a button the mouse state never counted as down is ignored.
        if (!down)
            return;
        KeyState& state = ButtonStates[button];
        if (state.Fresh)
        {
            state.ReleaseDue = true;
            return;
        }
        // Sends the release even when the press was suppressed because the cursor was outside the
        // view.
        MouseButtonUp(button);
        down = false;
    }

    void InputManager::ReleaseTaps()
    {
        // Lets updates with no fresh input skip both map walks.
        if (!m_AnyFresh)
            return;
        m_AnyFresh = false;
        // The codes are taken first: a release's listeners may touch the states.
        std::array<uint8_t, 256> due;
        const size_t keys = TakeDueReleases(KeyStates, due);
        // TakeDueReleases cleared Fresh, so this KeyUp sends the release instead of deferring
        // again.
        for (size_t i = 0; i < keys; ++i)
            KeyUp(due[i]);
        // The array is reused: all key releases are sent before the button codes are taken.
        const size_t buttons = TakeDueReleases(ButtonStates, due);
        for (size_t i = 0; i < buttons; ++i)
            ButtonUp(due[i]);
    }

    void InputManager::MouseButtonDown(uint8_t button)
    {
        const glm::vec2 position = GetMousePosition();
        // Flipped so y grows upward: with ReferenceHeight 900, a cursor y of 100 becomes 800.
        const float y = g_ViewportRect->ReferenceHeight - position.y;
        if (!InsideView(position.x, y))
            return;

        KeyState& state = ButtonStates[button];
        // Repeated calls while down, such as moves, stop here.
        if (state.Pressed)
            return;
        HeldButtons.insert(button);
        state.Pressed = true;

        const glm::vec2 current = GetMousePosition();
        Send(MouseButtonPressedEvent::StaticType,
             MouseButtonPressedEvent(button, current.x, g_ViewportRect->ReferenceHeight - current.y, 0));
    }

    void InputManager::MouseButtonUp(uint8_t button)
    {
        // Cleared without checking Pressed, so this works whether or not a pressed event was sent.
        ButtonStates[button].Pressed = false;
        HeldButtons.erase(button);

        const glm::vec2 position = GetMousePosition();
        Send(MouseButtonReleasedEvent::StaticType,
             MouseButtonReleasedEvent(button, position.x, g_ViewportRect->ReferenceHeight - position.y));
    }

    void InputManager::DispatchKeyHeldInputs()
    {
        VANTOR_PROFILE_SCOPE_NAMED(keysScope, "Events", "Vantor::System::InputManager::DispatchKeyHeldInputs");
        // Held keys go out under KeyHeldEventType but as a KeyPressedEvent, carrying 1 where the
        // first press carries 0.
        for (uint8_t key : HeldKeys)
            Send(KeyHeldEventType, KeyPressedEvent(key, 1));
        keysScope.End();

        for (uint8_t button : HeldButtons)
        {
            // The same movement for every held button, taken from the two cursor positions in the
            // mouse state.
            const glm::vec2 movement = g_MouseState->CursorPosition - g_MouseState->PreviousCursorPosition;
            const glm::vec2 position = GetMousePosition();
            Send(MouseButtonHeldEvent::StaticType,
                 MouseButtonHeldEvent(button, position.x, g_ViewportRect->ReferenceHeight - position.y, movement.x,
                                      movement.y));
        }
    }

    glm::vec2 InputManager::GetMousePosition()
    {
        const ViewportRect& view = *g_ViewportRect;
        // The reciprocal of the reference-to-view ratio: an 800-wide view with reference 1600
        // gives sx 0.5, so a cursor 400 pixels into the view maps to 800.
        const float sx = 1.0f / (view.ReferenceWidth / view.Width);
        const float sy = 1.0f / (view.ReferenceHeight / view.Height);

        // The inverse of diag(sx, sy, 1); a (nearly) singular scale gives the zero matrix.
        const float determinant = sx * sy;
        glm::mat3 inverse(0.0f);
        // The test on the squared determinant passes only when |sx*sy| exceeds 1e-5; a zero-width
        // view makes sx 0, the matrix stays zero and the result is (0, 0).
        if (determinant * determinant > 1e-10f)
            inverse = glm::mat3(glm::vec3(1.0f / sx, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f / sy, 0.0f),
                                glm::vec3(0.0f, 0.0f, 1.0f));

        const glm::vec2 cursor = g_MouseState->CursorPosition;
        // The view origin is subtracted first; the matrix has no translation, so the homogeneous 1
        // only carries through.
        const glm::vec3 result = inverse * glm::vec3(cursor.x - view.X, cursor.y - view.Y, 1.0f);
        return {result.x, result.y};
    }

    glm::vec3 InputManager::GetMouseWorldPosition()
    {
        const glm::vec2 mouse = GetMousePosition();
        const float width = g_ViewportRect->ReferenceWidth;
        const float height = g_ViewportRect->ReferenceHeight;
        // x maps 0..width to -1..1, and y is flipped so the top edge becomes +1: width 1600 and
        // mouse x 1200 give (1200 - 800) / 1600 * 2 = 0.5. The camera's NearClip is used directly
        // as the depth coordinate.
        const glm::vec4 ndc((mouse.x - width * 0.5f) / width * 2.0f,
                            (height - mouse.y - height * 0.5f) / height * 2.0f, Graphics::g_Camera->NearClip, 1.0f);
        const glm::vec4 world = glm::inverse(Graphics::g_Camera->viewProjectionMatrix) * ndc;
        // Perspective divide back from homogeneous coordinates.
        return glm::vec3(world) / world.w;
    }
}
