/*
 * Checks that TranslateEvent turns SDL events into Windows-style messages, each an id with a
 * wParam and an lParam, for keys, system keys, mouse buttons and motion, the wheel, window changes
 * and text. Small helpers build SDL_Event values. Translate copies the TranslatedMessages output
 * into a vector. RunSteps passes a list of rows through one WindowInputState and compares each
 * row's messages. Because that state carries over between rows, the order of rows matters: held
 * buttons, modifiers, Alt, the last size, focus and the minimised flag all come from earlier rows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>

#include "Platform/EventTranslation.h"
#include "Platform/Win32Messages.h"

using namespace Vantor::Platform;

namespace
{
    // One expected message, so that whole message lists can be compared with EXPECT_EQ and printed
    // when they differ.
    struct Expected
    {
        MessageId Id;
        WParam wParam;
        LParam lParam;
    };

    // Used by std::vector's equality when EXPECT_EQ compares the translated list with a row's
    // list, so all three fields must match.
    bool operator==(const Expected& a, const Expected& b)
    {
        return a.Id == b.Id && a.wParam == b.wParam && a.lParam == b.lParam;
    }

    // googletest finds this through argument lookup and uses it in failure output, printing each
    // field in hex, for example {0x100, 0x41, 0x1}, then restoring decimal.
    void PrintTo(const Expected& m, std::ostream* os)
    {
        *os << "{0x" << std::hex << m.Id << ", 0x" << m.wParam << ", 0x" << m.lParam << std::dec << "}";
    }

    // One event and the messages it must give, applied in order to one
    // window's state, so that later rows see what earlier rows left behind.
    struct Step
    {
        // Label streamed into the failure message, so a failing row can be found in a long list.
        const char* What;
        SDL_Event Event;
        std::vector<Expected> Messages;
    };

    // The key state follows the event type, so a caller only picks the type; a nonzero repeat
    // marks an auto-repeat press.
    SDL_Event Key(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
    {
        SDL_Event e{};
        e.key.type = type;
        // SDL_PRESSED for key-down and SDL_RELEASED for everything else, including key-up.
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        return e;
    }

    // A first press with no repeat, which is the case most rows need.
    SDL_Event Down(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE)
    {
        return Key(SDL_KEYDOWN, sym, scancode, mod);
    }

    SDL_Event Up(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE)
    {
        return Key(SDL_KEYUP, sym, scancode, mod);
    }

    // Button events carry no modifier field, so Shift and Control in the resulting wParam can only
    // come from earlier key rows.
    SDL_Event Button(Uint32 type, Uint8 button, Sint32 x, Sint32 y)
    {
        SDL_Event e{};
        e.button.type = type;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        // A single click in each case; no row checks double clicks.
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    SDL_Event Motion(Uint32 buttons, Sint32 x, Sint32 y)
    {
        SDL_Event e{};
        e.motion.type = SDL_MOUSEMOTION;
        // SDL button masks of the buttons held during the move, so a drag can report several
        // buttons without earlier button rows.
        e.motion.state = buttons;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }

    // Fractional deltas are allowed; the integer fields are truncated copies, so for 0.5 the
    // integer delta is 0 while the precise one stays 0.5.
    SDL_Event Wheel(float preciseX, float preciseY, Sint32 mouseX, Sint32 mouseY, bool flipped = false)
    {
        SDL_Event e{};
        e.wheel.type = SDL_MOUSEWHEEL;
        e.wheel.preciseX = preciseX;
        e.wheel.preciseY = preciseY;
        e.wheel.x = static_cast<Sint32>(preciseX);
        e.wheel.y = static_cast<Sint32>(preciseY);
        // A flipped wheel must come out with its sign reversed, as the "flipped direction" row
        // checks.
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        // Position inside the window; translation adds the state's ScreenOrigin to it.
        e.wheel.mouseX = mouseX;
        e.wheel.mouseY = mouseY;
        return e;
    }

    // data1 and data2 are the width and height for size events and are left at zero for the
    // others.
    SDL_Event Window(Uint8 event, Sint32 data1 = 0, Sint32 data2 = 0)
    {
        SDL_Event e{};
        e.window.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        return e;
    }

    // The event was zeroed first, so copying at most one byte less than the buffer always leaves a
    // terminating zero even for long input.
    SDL_Event Text(const char* text)
    {
        SDL_Event e{};
        e.text.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
        return e;
    }

    // Fills a fresh TranslatedMessages, then copies only the first Count items, so unused slots
    // never reach the comparison.
    std::vector<Expected> Translate(const SDL_Event& event, WindowInputState& state)
    {
        TranslatedMessages out;
        TranslateEvent(event, state, out);
        std::vector<Expected> messages;
        for (uint32_t i = 0; i < out.Count; ++i)
            messages.push_back({out.Items[i].Id, out.Items[i].wParam, out.Items[i].lParam});
        return messages;
    }

    // The state is taken by value, so a caller's prepared state, such as a screen origin, is the
    // starting point and the caller's copy is left untouched.
    void RunSteps(const std::vector<Step>& steps, WindowInputState state = {})
    {
        // EXPECT rather than ASSERT, so one wrong row does not hide failures in the rows after it.
        for (const Step& step : steps)
            EXPECT_EQ(Translate(step.Event, state), step.Messages) << step.What;
    }

    // lParam of key messages: repeat count 1 plus the flag bits.
    constexpr LParam KeyBits(bool extended, bool alt, bool wasDown, bool up)
    {
        // Bit 24 marks an extended key, 29 a held Alt, 30 that the key was already down, 31 a
        // release; for example KeyBits(true, false, false, false) is 0x01000001.
        return static_cast<LParam>(1u | (extended ? 1u << 24 : 0u) | (alt ? 1u << 29 : 0u) |
                                   (wasDown ? 1u << 30 : 0u) | (up ? 1u << 31 : 0u));
    }
    // 0x00000001, a first press of an ordinary key.
    constexpr LParam Pressed = KeyBits(false, false, false, false);
    // 0xC0000001, since a release always sets both the was-down and the release bits.
    constexpr LParam Released = KeyBits(false, false, true, true);
}

TEST(EventTranslation, KeysGiveWindowsVirtualKeyCodes)
{
    // Some rows use named VK constants and others raw numbers, so both the constants and the
    // numeric codes are checked. Letters map to their upper case code whatever the shift state, so
    // 'a' gives 65. Arrows, Delete, Page Down, right Control and keypad Enter set the extended
    // bit. Letters are taken from the scancode, so a keycode from another layout still gives 'A'.
    // A key with no Windows code gives no message at all.
    RunSteps({
        {"letter a is 65", Down(SDLK_a, SDL_SCANCODE_A), {{WM_KEYDOWN, 65, Pressed}}},
        {"letter z released", Up(SDLK_z, SDL_SCANCODE_Z), {{WM_KEYUP, 'Z', Released}}},
        {"shifted letter is still upper case", Down(SDLK_q, SDL_SCANCODE_Q, KMOD_LSHIFT), {{WM_KEYDOWN, 'Q', Pressed}}},
        {"digit", Down(SDLK_7, SDL_SCANCODE_7), {{WM_KEYDOWN, '7', Pressed}}},
        {"left shift", Down(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), {{WM_KEYDOWN, VK_SHIFT, Pressed}}},
        {"right shift", Down(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT), {{WM_KEYDOWN, 0x10, Pressed}}},
        {"left control", Down(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL), {{WM_KEYDOWN, VK_CONTROL, Pressed}}},
        {"right control is extended", Down(SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL),
         {{WM_KEYDOWN, 0x11, KeyBits(true, false, false, false)}}},
        {"control released", Up(SDLK_LCTRL, SDL_SCANCODE_LCTRL), {{WM_KEYUP, VK_CONTROL, Released}}},
        {"F1", Down(SDLK_F1, SDL_SCANCODE_F1), {{WM_KEYDOWN, 0x70, Pressed}}},
        {"F5", Down(SDLK_F5, SDL_SCANCODE_F5), {{WM_KEYDOWN, VK_F5, Pressed}}},
        {"F12", Down(SDLK_F12, SDL_SCANCODE_F12), {{WM_KEYDOWN, 0x7B, Pressed}}},
        {"F13", Down(SDLK_F13, SDL_SCANCODE_F13), {{WM_KEYDOWN, 0x7C, Pressed}}},
        {"F24", Down(SDLK_F24, SDL_SCANCODE_F24), {{WM_KEYDOWN, 0x87, Pressed}}},
        {"escape", Down(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), {{WM_KEYDOWN, 0x1B, Pressed}}},
        {"return", Down(SDLK_RETURN, SDL_SCANCODE_RETURN), {{WM_KEYDOWN, 0x0D, Pressed}}},
        {"space", Down(SDLK_SPACE, SDL_SCANCODE_SPACE), {{WM_KEYDOWN, 0x20, Pressed}}},
        {"tab", Down(SDLK_TAB, SDL_SCANCODE_TAB), {{WM_KEYDOWN, 0x09, Pressed}}},
        {"backspace", Down(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE), {{WM_KEYDOWN, 0x08, Pressed}}},
        {"left arrow is extended", Down(SDLK_LEFT, SDL_SCANCODE_LEFT),
         {{WM_KEYDOWN, 0x25, KeyBits(true, false, false, false)}}},
        {"up arrow", Down(SDLK_UP, SDL_SCANCODE_UP), {{WM_KEYDOWN, 0x26, KeyBits(true, false, false, false)}}},
        {"right arrow", Down(SDLK_RIGHT, SDL_SCANCODE_RIGHT), {{WM_KEYDOWN, 0x27, KeyBits(true, false, false, false)}}},
        {"down arrow", Down(SDLK_DOWN, SDL_SCANCODE_DOWN), {{WM_KEYDOWN, 0x28, KeyBits(true, false, false, false)}}},
        {"delete", Down(SDLK_DELETE, SDL_SCANCODE_DELETE), {{WM_KEYDOWN, 0x2E, KeyBits(true, false, false, false)}}},
        {"page down", Down(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN),
         {{WM_KEYDOWN, 0x22, KeyBits(true, false, false, false)}}},
        {"keypad 5", Down(SDLK_KP_5, SDL_SCANCODE_KP_5), {{WM_KEYDOWN, 0x65, Pressed}}},
        {"keypad 0", Down(SDLK_KP_0, SDL_SCANCODE_KP_0), {{WM_KEYDOWN, 0x60, Pressed}}},
        {"keypad enter is an extended return", Down(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER),
         {{WM_KEYDOWN, 0x0D, KeyBits(true, false, false, false)}}},
        {"semicolon", Down(SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON), {{WM_KEYDOWN, 0xBA, Pressed}}},
        {"minus", Down(SDLK_MINUS, SDL_SCANCODE_MINUS), {{WM_KEYDOWN, 0xBD, Pressed}}},
        {"letter of another layout by its position", Down(0x0444, SDL_SCANCODE_A), {{WM_KEYDOWN, 'A', Pressed}}},
        {"key without a Windows code", Down(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), {}},
    });
}

TEST(EventTranslation, RepeatsSetBit30AndReleasesBits30And31)
{
    // The same key three times: bit 30 appears on the auto-repeat press, and the release adds bit
    // 31, which is why these rows give the raw numbers.
    RunSteps({
        {"first press", Key(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W), {{WM_KEYDOWN, 'W', 0x00000001}}},
        {"auto-repeat", Key(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W, KMOD_NONE, 1), {{WM_KEYDOWN, 'W', 0x40000001}}},
        {"release", Key(SDL_KEYUP, SDLK_w, SDL_SCANCODE_W), {{WM_KEYUP, 'W', static_cast<LParam>(0xC0000001u)}}},
    });
}

TEST(EventTranslation, F10AndAltCombinationsAreSystemKeys)
{
    // F10 alone and any key while Alt is held become WM_SYS messages with bit 29 set. When Alt
    // itself is released the event's modifier field is already empty, yet the message still
    // carries bit 29 because the state remembers Alt. With Control held as well, Alt+X is an
    // ordinary key with no Alt bit, and once Alt is up, keys are ordinary again.
    RunSteps({
        {"F10 alone", Down(SDLK_F10, SDL_SCANCODE_F10), {{WM_SYSKEYDOWN, VK_F10, Pressed}}},
        {"F10 released", Up(SDLK_F10, SDL_SCANCODE_F10), {{WM_SYSKEYUP, VK_F10, Released}}},
        {"Alt pressed", Down(SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT),
         {{WM_SYSKEYDOWN, VK_MENU, KeyBits(false, true, false, false)}}},
        {"Alt+X", Down(SDLK_x, SDL_SCANCODE_X, KMOD_LALT), {{WM_SYSKEYDOWN, 'X', KeyBits(false, true, false, false)}}},
        {"Alt+F4", Down(SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT),
         {{WM_SYSKEYDOWN, VK_F4, KeyBits(false, true, false, false)}}},
        {"X released with Alt held", Up(SDLK_x, SDL_SCANCODE_X, KMOD_LALT),
         {{WM_SYSKEYUP, 'X', KeyBits(false, true, true, true)}}},
        {"Alt released (its modifier already gone)", Up(SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE),
         {{WM_SYSKEYUP, VK_MENU, KeyBits(false, true, true, true)}}},
        {"right Alt is an extended system key", Down(SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT),
         {{WM_SYSKEYDOWN, VK_MENU, KeyBits(true, true, false, false)}}},
        {"Ctrl+Alt+X is an ordinary key", Down(SDLK_x, SDL_SCANCODE_X, KMOD_LCTRL | KMOD_LALT),
         {{WM_KEYDOWN, 'X', Pressed}}},
        {"X after Alt is released is an ordinary key", Down(SDLK_x, SDL_SCANCODE_X), {{WM_KEYDOWN, 'X', Pressed}}},
    });
}

TEST(EventTranslation, MouseButtonsCarryTheHeldButtonsAndTheClientPoint)
{
    // Client point packed with x in the low word and y in the high word.
    const LParam at1020 = MAKELPARAM(10, 20);
    // Button-down and move messages come after a WM_SETCURSOR for the client area whose high word
    // is the mouse message; button-up messages come alone. wParam shows the buttons still held
    // after the event, so releasing left with right held gives MK_RBUTTON, and the last release
    // gives 0. Shift and Control come from the modifiers of the latest key row, so the Control
    // release with KMOD_NONE also clears Shift. For X buttons the high word names the button that
    // changed, while the low word still shows X1 held when X2 is released.
    RunSteps({
        {"left down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
         {{WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)}, {WM_LBUTTONDOWN, MK_LBUTTON, at1020}}},
        {"right down while left is held", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20),
         {{WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN)},
          {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, at1020}}},
        {"drag with both held", Motion(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, 300, 5),
         {{WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)},
          {WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(300, 5)}}},
        {"left up leaves the right held", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 21),
         {{WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(11, 21)}}},
        {"right up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 11, 21), {{WM_RBUTTONUP, 0, MAKELPARAM(11, 21)}}},
        {"move without buttons", Motion(0, 1599, 899),
         {{WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)}, {WM_MOUSEMOVE, 0, MAKELPARAM(1599, 899)}}},
        {"Shift pressed", Down(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), {{WM_KEYDOWN, VK_SHIFT, Pressed}}},
        {"left down with Shift", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0),
         {{WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)}, {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 0}}},
        {"Control pressed too", Down(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LSHIFT | KMOD_LCTRL),
         {{WM_KEYDOWN, VK_CONTROL, Pressed}}},
        {"left up with Shift and Control", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 0),
         {{WM_LBUTTONUP, MK_SHIFT | MK_CONTROL, 0}}},
        {"modifiers released", Up(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_NONE), {{WM_KEYUP, VK_CONTROL, Released}}},
        {"middle down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 4, 5),
         {{WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MBUTTONDOWN)}, {WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(4, 5)}}},
        {"middle up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 4, 5), {{WM_MBUTTONUP, 0, MAKELPARAM(4, 5)}}},
        {"first extra button", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 4, 5),
         {{WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_XBUTTONDOWN)},
          {WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), MAKELPARAM(4, 5)}}},
        {"second extra button up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_X2, 4, 5),
         {{WM_XBUTTONUP, MAKEWPARAM(MK_XBUTTON1, XBUTTON2), MAKELPARAM(4, 5)}}},
    });
}

TEST(EventTranslation, PointsOutsideTheClientAreaStaySigned)
{
    WindowInputState state;
    // A drag above and to the left of the window, as happens while the mouse is captured.
    auto messages = Translate(Motion(SDL_BUTTON_LMASK, -5, -300), state);
    ASSERT_EQ(messages.size(), 2u);
    // GET_X_LPARAM and GET_Y_LPARAM sign-extend each 16-bit half, so -5, stored as the low word
    // 0xFFFB, reads back as -5 rather than a large positive value.
    EXPECT_EQ(GET_X_LPARAM(messages[1].lParam), -5);
    EXPECT_EQ(GET_Y_LPARAM(messages[1].lParam), -300);
    EXPECT_EQ(LOWORD(messages[1].wParam), MK_LBUTTON);
}

TEST(EventTranslation, WheelGivesNotchesOf120AtTheScreenPoint)
{
    WindowInputState state;
    // Wheel messages carry a screen point, unlike button messages, so the origin is added to the
    // window point.
    state.ScreenOrigin = {100, 200};
    // Window point (3, 4) plus origin (100, 200) gives (103, 204).
    const LParam screen = MAKELPARAM(103, 204);
    // The delta in the high word is the precise value times 120: 1 gives 120, -2 gives -240, 0.5
    // gives 60, and a flipped 1 gives -120. Vertical movement gives WM_MOUSEWHEEL and horizontal
    // WM_MOUSEHWHEEL. The low word holds the buttons, so after the left-down row it is MK_LBUTTON.
    RunSteps(
        {
            {"one notch away", Wheel(0, 1, 3, 4), {{WM_MOUSEWHEEL, MAKEWPARAM(0, 120), screen}}},
            {"two notches toward", Wheel(0, -2, 3, 4),
             {{WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<uint32_t>(-240)), screen}}},
            {"flipped direction", Wheel(0, 1, 3, 4, true),
             {{WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<uint32_t>(-120)), screen}}},
            {"half a notch", Wheel(0, 0.5f, 3, 4), {{WM_MOUSEWHEEL, MAKEWPARAM(0, 60), screen}}},
            {"horizontal to the left", Wheel(-1, 0, 3, 4),
             {{WM_MOUSEHWHEEL, MAKEWPARAM(0, static_cast<uint32_t>(-120)), screen}}},
            {"left button held", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 4),
             {{WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)}, {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4)}}},
            {"wheel while the button is held", Wheel(0, 1, 3, 4),
             {{WM_MOUSEWHEEL, MAKEWPARAM(MK_LBUTTON, 120), screen}}},
        },
        state);

    // A new default state, so the scroll runs without the origin or the held button from the rows
    // above.
    WindowInputState fresh;
    auto messages = Translate(Wheel(0, -1, 0, 0), fresh);
    ASSERT_EQ(messages.size(), 1u);
    // Reading the high word back as a signed delta checks that -120 survives the packing.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(messages[0].wParam), -120);
}

TEST(EventTranslation, SizeActivationMinimiseAndClose)
{
    // A size message is sent only when the size or the kind changes, and SDL_WINDOWEVENT_RESIZED
    // never gives one. Maximise reports the last size with SIZE_MAXIMIZED. Minimise reports 0 x 0,
    // and size changes are ignored until a restore, which reports the stored size as maximised or
    // restored depending on the state before the minimise. A repeated focus gain is dropped. While
    // minimised, WM_ACTIVATE carries 1 in its high word.
    RunSteps({
        {"size", Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), {{WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600)}}},
        {"the same size is not reported twice", Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), {}},
        {"the resize notice that accompanies a size change", Window(SDL_WINDOWEVENT_RESIZED, 800, 600), {}},
        {"activated", Window(SDL_WINDOWEVENT_FOCUS_GAINED), {{WM_ACTIVATE, WA_ACTIVE, 0}}},
        {"activation that changes nothing", Window(SDL_WINDOWEVENT_FOCUS_GAINED), {}},
        {"deactivated", Window(SDL_WINDOWEVENT_FOCUS_LOST), {{WM_ACTIVATE, WA_INACTIVE, 0}}},
        {"activated again", Window(SDL_WINDOWEVENT_FOCUS_GAINED), {{WM_ACTIVATE, WA_ACTIVE, 0}}},
        {"maximised", Window(SDL_WINDOWEVENT_MAXIMIZED), {{WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(800, 600)}}},
        {"maximised size", Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1080),
         {{WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1920, 1080)}}},
        {"minimised reports 0 x 0", Window(SDL_WINDOWEVENT_MINIMIZED), {{WM_SIZE, SIZE_MINIMIZED, 0}}},
        {"deactivated while minimised", Window(SDL_WINDOWEVENT_FOCUS_LOST),
         {{WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0}}},
        {"a size change while minimised is not reported", Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1080), {}},
        {"restored to maximised", Window(SDL_WINDOWEVENT_RESTORED),
         {{WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1920, 1080)}}},
        {"activated after the restore", Window(SDL_WINDOWEVENT_FOCUS_GAINED), {{WM_ACTIVATE, WA_ACTIVE, 0}}},
        {"restored from maximised", Window(SDL_WINDOWEVENT_RESTORED),
         {{WM_SIZE, SIZE_RESTORED, MAKELPARAM(1920, 1080)}}},
        {"restored size", Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1600, 900),
         {{WM_SIZE, SIZE_RESTORED, MAKELPARAM(1600, 900)}}},
        {"minimised while active", Window(SDL_WINDOWEVENT_MINIMIZED), {{WM_SIZE, SIZE_MINIMIZED, 0}}},
        {"deactivated by the minimise", Window(SDL_WINDOWEVENT_FOCUS_LOST),
         {{WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0}}},
        {"activated while still minimised", Window(SDL_WINDOWEVENT_FOCUS_GAINED),
         {{WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0}}},
        {"close request", Window(SDL_WINDOWEVENT_CLOSE), {{WM_CLOSE, 0, 0}}},
        {"window events without a message", Window(SDL_WINDOWEVENT_EXPOSED), {}},
    });
}

TEST(EventTranslation, TextArrivesAsUtf16Characters)
{
    // Each UTF-16 unit becomes one WM_CHAR with lParam 1. A code point above the basic plane gives
    // two messages, high surrogate first. Bytes that do not form a valid sequence, including one
    // cut off at the end, give nothing, while valid characters around them still do.
    RunSteps({
        {"ascii and accented", Text("a\xC3\xA9"), {{WM_CHAR, 'a', 1}, {WM_CHAR, 0xE9, 1}}},
        {"outside the basic plane becomes a surrogate pair", Text("\xF0\x9F\x98\x80"),
         {{WM_CHAR, 0xD83D, 1}, {WM_CHAR, 0xDE00, 1}}},
        {"malformed bytes are skipped", Text("\xFFx\xC3"), {{WM_CHAR, 'x', 1}}},
    });
}
