/*
 * Turns each SDL event of one window into the Win32 messages Windows would send for it, appending
 * them to a TranslatedMessages buffer and updating the window's WindowInputState. TranslateEvent
 * sends each event type to a key, text, mouse or window helper. The state holds the held buttons,
 * the last key modifiers, activation, the minimised flag and the last WM_SIZE sent, so results
 * depend on earlier events having gone through the same state in order. Key codes are looked up by
 * layout keycode first, then by physical scancode. Every WM_SIZE passes through TakeSizeChange,
 * which drops repeats.
 */
#include "Platform/EventTranslation.h"

#include <cmath>

#include <SDL.h>

namespace Vantor::Platform
{
    namespace
    {
        // Maps a layout keycode. Letters are uppercased (SDLK 'q' gives 'Q'), digits keep their
        // ASCII value, and F-key and keypad ranges are offsets from their first key (F5 gives
        // VK_F1 + 4). A match in the first group leaves extended untouched, so the caller must
        // start it false. A match in the second group sets it true, and a miss resets it to false
        // and returns 0.
        uint8_t VirtualKeyFromKeycode(int32_t keycode, bool& extended)
        {
            if (keycode >= 'a' && keycode <= 'z')
                return static_cast<uint8_t>(keycode - 'a' + 'A');
            if (keycode >= '0' && keycode <= '9')
                return static_cast<uint8_t>(keycode);
            if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
                return static_cast<uint8_t>(VK_F1 + (keycode - SDLK_F1));
            if (keycode >= SDLK_F13 && keycode <= SDLK_F24)
                return static_cast<uint8_t>(VK_F13 + (keycode - SDLK_F13));
            if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9)
                return static_cast<uint8_t>(VK_NUMPAD1 + (keycode - SDLK_KP_1));

            switch (keycode)
            {
            case SDLK_BACKSPACE: return VK_BACK;
            case SDLK_TAB: return VK_TAB;
            case SDLK_CLEAR: return VK_CLEAR;
            case SDLK_RETURN: return VK_RETURN;
            case SDLK_ESCAPE: return VK_ESCAPE;
            case SDLK_SPACE: return VK_SPACE;
            case SDLK_PAUSE: return VK_PAUSE;
            case SDLK_CAPSLOCK: return VK_CAPITAL;
            case SDLK_LSHIFT: return VK_SHIFT;
            case SDLK_RSHIFT: return VK_SHIFT;
            case SDLK_LCTRL: return VK_CONTROL;
            case SDLK_LALT: return VK_MENU;
            case SDLK_SEMICOLON: return VK_OEM_1;
            case SDLK_EQUALS: return VK_OEM_PLUS;
            case SDLK_PLUS: return VK_OEM_PLUS;
            case SDLK_COMMA: return VK_OEM_COMMA;
            case SDLK_MINUS: return VK_OEM_MINUS;
            case SDLK_PERIOD: return VK_OEM_PERIOD;
            case SDLK_SLASH: return VK_OEM_2;
            case SDLK_BACKQUOTE: return VK_OEM_3;
            case SDLK_LEFTBRACKET: return VK_OEM_4;
            case SDLK_BACKSLASH: return VK_OEM_5;
            case SDLK_RIGHTBRACKET: return VK_OEM_6;
            case SDLK_QUOTE: return VK_OEM_7;
            case SDLK_KP_0: return VK_NUMPAD0;
            case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
            case SDLK_KP_PLUS: return VK_ADD;
            case SDLK_KP_MINUS: return VK_SUBTRACT;
            case SDLK_KP_PERIOD: return VK_DECIMAL;
            case SDLK_KP_COMMA: return VK_SEPARATOR;
            case SDLK_SCROLLLOCK: return VK_SCROLL;
            case SDLK_AUDIOMUTE: return VK_VOLUME_MUTE;
            case SDLK_VOLUMEDOWN: return VK_VOLUME_DOWN;
            case SDLK_VOLUMEUP: return VK_VOLUME_UP;
            case SDLK_AUDIONEXT: return VK_MEDIA_NEXT_TRACK;
            case SDLK_AUDIOPREV: return VK_MEDIA_PREV_TRACK;
            case SDLK_AUDIOSTOP: return VK_MEDIA_STOP;
            case SDLK_AUDIOPLAY: return VK_MEDIA_PLAY_PAUSE;
            case SDLK_SLEEP: return VK_SLEEP;
            case SDLK_HELP: return VK_HELP;
            case SDLK_SELECT: return VK_SELECT;
            case SDLK_EXECUTE: return VK_EXECUTE;
            default: break;
            }

            // Keys Windows marks as extended.
            extended = true;
            switch (keycode)
            {
            case SDLK_RCTRL: return VK_CONTROL;
            case SDLK_RALT: return VK_MENU;
            case SDLK_KP_ENTER: return VK_RETURN;
            case SDLK_KP_DIVIDE: return VK_DIVIDE;
            case SDLK_PAGEUP: return VK_PRIOR;
            case SDLK_PAGEDOWN: return VK_NEXT;
            case SDLK_END: return VK_END;
            case SDLK_HOME: return VK_HOME;
            case SDLK_LEFT: return VK_LEFT;
            case SDLK_UP: return VK_UP;
            case SDLK_RIGHT: return VK_RIGHT;
            case SDLK_DOWN: return VK_DOWN;
            case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
            case SDLK_INSERT: return VK_INSERT;
            case SDLK_DELETE: return VK_DELETE;
            case SDLK_LGUI: return VK_LWIN;
            case SDLK_RGUI: return VK_RWIN;
            case SDLK_APPLICATION: return VK_APPS;
            case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
            default: break;
            }
            extended = false;
            return 0;
        }

        // Fallback by physical position, so a letter key gives 'A'..'Z' on any layout:
        // SDL_SCANCODE_C gives 'A' + 2 = 'C'. Keys not listed give 0, and the caller then drops
        // the event.
        uint8_t VirtualKeyFromScancode(int32_t scancode)
        {
            if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
                return static_cast<uint8_t>('A' + (scancode - SDL_SCANCODE_A));
            if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
                return static_cast<uint8_t>('1' + (scancode - SDL_SCANCODE_1));
            switch (scancode)
            {
            case SDL_SCANCODE_0: return '0';
            case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
            case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
            case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
            case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
            case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
            case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
            case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
            case SDL_SCANCODE_GRAVE: return VK_OEM_3;
            case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
            case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
            case SDL_SCANCODE_SLASH: return VK_OEM_2;
            case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
            default: return 0;
            }
        }

        // The wParam of mouse messages: the held MK_*BUTTON bits plus MK_SHIFT and MK_CONTROL. The
        // modifiers come from the last key event, because KeyModifiers changes only there.
        WParam MouseKeyState(const WindowInputState& state)
        {
            WParam keys = state.Buttons;
            if (state.KeyModifiers & KMOD_SHIFT)
                keys |= MK_SHIFT;
            if (state.KeyModifiers & KMOD_CTRL)
                keys |= MK_CONTROL;
            return keys;
        }

        // Returns 0 for buttons beyond X2, and the caller then sends nothing and leaves the held
        // set as it is.
        uint32_t ButtonBit(uint8_t button)
        {
            switch (button)
            {
            case SDL_BUTTON_LEFT: return MK_LBUTTON;
            case SDL_BUTTON_RIGHT: return MK_RBUTTON;
            case SDL_BUTTON_MIDDLE: return MK_MBUTTON;
            case SDL_BUTTON_X1: return MK_XBUTTON1;
            case SDL_BUTTON_X2: return MK_XBUTTON2;
            default: return 0;
            }
        }

        // Rebuilds the whole held set from SDL's motion mask. A motion event therefore replaces
        // whatever the press and release events recorded.
        uint32_t ButtonsFromSdlMask(uint32_t mask)
        {
            uint32_t bits = 0;
            if (mask & SDL_BUTTON_LMASK)
                bits |= MK_LBUTTON;
            if (mask & SDL_BUTTON_RMASK)
                bits |= MK_RBUTTON;
            if (mask & SDL_BUTTON_MMASK)
                bits |= MK_MBUTTON;
            if (mask & SDL_BUTTON_X1MASK)
                bits |= MK_XBUTTON1;
            if (mask & SDL_BUTTON_X2MASK)
                bits |= MK_XBUTTON2;
            return bits;
        }

        void TranslateKey(const SDL_KeyboardEvent& key, WindowInputState& state, TranslatedMessages& out)
        {
            // Modifiers are stored before the lookup, so a key with no virtual-key code still
            // updates the Shift and Ctrl bits later mouse messages report.
            state.KeyModifiers = key.keysym.mod;
            bool extended = false;
            uint8_t vk = VirtualKeyFromSdl(key.keysym.sym, key.keysym.scancode, &extended);
            if (vk == 0)
                return;

            const bool down = key.type == SDL_KEYDOWN;
            // Windows makes a key a system key when Alt is held without Ctrl
            // (the Alt key itself included, on press and release) and for F10.
            const bool alt = (key.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
            const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
            // Example: Alt+F4 gives alt true and ctrl false, so it is a system key and sends
            // WM_SYSKEYDOWN with the Alt-down bit. Ctrl+Alt+Delete has ctrl set, so it sends a
            // plain WM_KEYDOWN.
            const bool system = (alt || vk == VK_F10) && !ctrl;

            uint32_t bits = 1; // repeat count
            if (extended)
                bits |= 1u << KF_EXTENDED_BIT;
            if (system && alt)
                bits |= 1u << KF_ALTDOWN_BIT;
            // The previous-state bit is set on every release and on auto-repeat presses; a first
            // press leaves it clear. The transition bit marks releases only.
            if (!down || key.repeat)
                bits |= 1u << KF_REPEAT_BIT;
            if (!down)
                bits |= 1u << KF_UP_BIT;

            MessageId id = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
            out.Push(id, vk, static_cast<LParam>(bits));
        }

        void TranslateText(const char* text, TranslatedMessages& out)
        {
            // UTF-8 to UTF-16 units, one WM_CHAR each; malformed bytes are skipped.
            const auto* p = reinterpret_cast<const unsigned char*>(text);
            const unsigned char* end = p + SDL_strlen(text);
            while (p < end)
            {
                uint32_t cp = *p;
                // The lead byte gives the sequence length: below 0x80 one byte, 110xxxxx two,
                // 1110xxxx three, 11110xxx four. A stray continuation byte or a byte of 0xF8 or
                // more gives 0 and is skipped alone, as is a sequence cut short by the end of the
                // text.
                int length = cp < 0x80 ? 1 : (cp >> 5) == 0x6 ? 2 : (cp >> 4) == 0xE ? 3 : (cp >> 3) == 0x1E ? 4 : 0;
                if (length == 0 || p + length > end)
                {
                    ++p;
                    continue;
                }
                if (length > 1)
                {
                    // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
                    // 0x07 for four.
                    cp &= 0xFFu >> (length + 1);
                    bool valid = true;
                    for (int i = 1; i < length; ++i)
                    {
                        if ((p[i] & 0xC0) != 0x80)
                            valid = false;
                        cp = (cp << 6) | (p[i] & 0x3F);
                    }
                    // Only the lead byte is skipped, so the bytes after it are examined again as
                    // possible starts of their own.
                    if (!valid)
                    {
                        ++p;
                        continue;
                    }
                }
                p += length;
                // Code points above the BMP become a surrogate pair. Example: U+1F600 minus
                // 0x10000 is 0xF600, which gives 0xD83D and then 0xDE00. The lParam of 1 is the
                // repeat count.
                if (cp >= 0x10000)
                {
                    cp -= 0x10000;
                    out.Push(WM_CHAR, 0xD800 + (cp >> 10), 1);
                    out.Push(WM_CHAR, 0xDC00 + (cp & 0x3FF), 1);
                }
                else
                {
                    out.Push(WM_CHAR, cp, 1);
                }
            }
        }

        void PushSize(WindowInputState& state, uint32_t sizeType, int32_t width, int32_t height,
                      TranslatedMessages& out)
        {
            if (TakeSizeChange(state, sizeType, width, height))
                out.Push(WM_SIZE, sizeType, MAKELPARAM(static_cast<uint32_t>(width), static_cast<uint32_t>(height)));
        }

        // A size change while minimised is stored but not reported; the later restore reports the
        // stored size. Minimising reports 0 by 0 with SIZE_MINIMIZED and keeps SizeType, so
        // restoring returns to maximised or restored as before.
        void TranslateWindowEvent(const SDL_WindowEvent& window, WindowInputState& state, TranslatedMessages& out)
        {
            switch (window.event)
            {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                state.Width = window.data1;
                state.Height = window.data2;
                if (!state.Minimised)
                    PushSize(state, state.SizeType, state.Width, state.Height, out);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                state.Minimised = true;
                PushSize(state, SIZE_MINIMIZED, 0, 0, out);
                break;
            case SDL_WINDOWEVENT_MAXIMIZED:
                state.Minimised = false;
                state.SizeType = SIZE_MAXIMIZED;
                PushSize(state, state.SizeType, state.Width, state.Height, out);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                // Restoring a minimised window returns it to its earlier
                // placement; SDL reports un-maximising the same way.
                if (!state.Minimised)
                    state.SizeType = SIZE_RESTORED;
                state.Minimised = false;
                PushSize(state, state.SizeType, state.Width, state.Height, out);
                break;
            // Active removes duplicate focus events. The high word of wParam is 1 while the window
            // is minimised.
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (!state.Active)
                {
                    state.Active = true;
                    out.Push(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, state.Minimised ? 1 : 0), 0);
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (state.Active)
                {
                    state.Active = false;
                    out.Push(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, state.Minimised ? 1 : 0), 0);
                }
                break;
            case SDL_WINDOWEVENT_CLOSE:
                out.Push(WM_CLOSE, 0, 0);
                break;
            default:
                break;
            }
        }
    }

    // Only the keycode lookup can report a key as extended; a key found by scancode never is.
    // extended may be null.
    uint8_t VirtualKeyFromSdl(int32_t keycode, int32_t scancode, bool* extended)
    {
        bool isExtended = false;
        uint8_t vk = VirtualKeyFromKeycode(keycode, isExtended);
        if (vk == 0)
            vk = VirtualKeyFromScancode(scancode);
        if (extended)
            *extended = isExtended;
        return vk;
    }

    // The Sent fields start at UINT32_MAX and -1, so the first call always reports a change.
    // Example: after 800 by 600 restored, a second identical report returns false, and 800 by 601
    // returns true.
    bool TakeSizeChange(WindowInputState& state, uint32_t sizeType, int32_t width, int32_t height)
    {
        if (state.SentSizeType == sizeType && state.SentWidth == width && state.SentHeight == height)
            return false;
        state.SentSizeType = sizeType;
        state.SentWidth = width;
        state.SentHeight = height;
        return true;
    }

    void TranslateEvent(const SDL_Event& event, WindowInputState& state, TranslatedMessages& out)
    {
        switch (event.type)
        {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TranslateKey(event.key, state, out);
            break;
        case SDL_TEXTINPUT:
            TranslateText(event.text.text, out);
            break;
        case SDL_MOUSEMOTION:
            state.Buttons = ButtonsFromSdlMask(event.motion.state);
            // A move sends WM_SETCURSOR first, with hit-test HTCLIENT in the low word and
            // WM_MOUSEMOVE in the high word, then WM_MOUSEMOVE with client coordinates.
            out.Push(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            out.Push(WM_MOUSEMOVE, MouseKeyState(state),
                     MAKELPARAM(static_cast<uint32_t>(event.motion.x), static_cast<uint32_t>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const uint32_t bit = ButtonBit(event.button.button);
            // Buttons beyond X2 send nothing and leave the held set unchanged.
            if (bit == 0)
                break;
            // The held set is updated before wParam is built, so a press already reports its own
            // button and a release no longer does, as on Windows.
            if (down)
                state.Buttons |= bit;
            else
                state.Buttons &= ~bit;
            const LParam point =
                MAKELPARAM(static_cast<uint32_t>(event.button.x), static_cast<uint32_t>(event.button.y));
            WParam keys = MouseKeyState(state);
            MessageId id = 0;
            switch (event.button.button)
            {
            case SDL_BUTTON_LEFT: id = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
            case SDL_BUTTON_RIGHT: id = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
            case SDL_BUTTON_MIDDLE: id = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
            // Only X1 and X2 reach here, since ButtonBit removed the others. The high word of
            // wParam names which one.
            default:
                id = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
                keys = MAKEWPARAM(static_cast<uint32_t>(keys),
                                  event.button.button == SDL_BUTTON_X1 ? XBUTTON1 : XBUTTON2);
                break;
            }
            // Windows asks for the cursor shape before a move or a press.
            if (down)
                out.Push(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, id));
            out.Push(id, keys, point);
            break;
        }
        case SDL_MOUSEWHEEL:
        {
            // Windows gives the wheel in multiples of 120 per notch, positive
            // away from the user (vertical) or to the right (horizontal), with
            // the cursor in screen coordinates.
            const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // One notch away from the user is preciseY 1.0, giving 120; flipped it gives -120;
            // half a notch gives 60. A tiny 0.004 rounds to 0 and sends no message.
            const auto vertical = static_cast<int32_t>(std::lround(event.wheel.preciseY * sign * WHEEL_DELTA));
            const auto horizontal = static_cast<int32_t>(std::lround(event.wheel.preciseX * sign * WHEEL_DELTA));
            // Wheel messages carry screen coordinates, so the client origin is added to the
            // position inside the window.
            const LParam point = MAKELPARAM(static_cast<uint32_t>(state.ScreenOrigin.x + event.wheel.mouseX),
                                            static_cast<uint32_t>(state.ScreenOrigin.y + event.wheel.mouseY));
            const WParam keys = MouseKeyState(state);
            if (vertical != 0)
                out.Push(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<uint32_t>(keys), static_cast<uint32_t>(vertical)),
                         point);
            if (horizontal != 0)
                out.Push(WM_MOUSEHWHEEL,
                         MAKEWPARAM(static_cast<uint32_t>(keys), static_cast<uint32_t>(horizontal)), point);
            break;
        }
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(event.window, state, out);
            break;
        default:
            break;
        }
    }
}
