#pragma once

#include <cstdint>

#include "Platform/Win32Messages.h"
#include "Platform/Win32Types.h"

union SDL_Event;

namespace Vantor::Platform
{
    // What the translation remembers of one window between its events.
    struct WindowInputState
    {
        uint32_t Buttons = 0;      // MK_*BUTTON bits of the buttons held
        uint16_t KeyModifiers = 0; // SDL modifier state of the last key event
        bool Active = false;
        bool Minimised = false;
        uint32_t SizeType = SIZE_RESTORED; // SIZE_RESTORED or SIZE_MAXIMIZED while not minimised
        int32_t Width = 0;                 // client size
        int32_t Height = 0;
        Point ScreenOrigin;                // client origin on the screen

        // The last WM_SIZE delivered, so that a size the window already
        // reported is not reported again.
        uint32_t SentSizeType = UINT32_MAX;
        int32_t SentWidth = -1;
        int32_t SentHeight = -1;
    };

    struct TranslatedMessage
    {
        MessageId Id = 0;
        WParam wParam = 0;
        LParam lParam = 0;
    };

    // One SDL event gives at most one message per UTF-16 unit of its text.
    struct TranslatedMessages
    {
        static constexpr uint32_t Capacity = 32;
        TranslatedMessage Items[Capacity];
        uint32_t Count = 0;

        void Push(MessageId id, WParam wParam, LParam lParam)
        {
            if (Count < Capacity)
                Items[Count++] = {id, wParam, lParam};
        }
    };

    // The virtual-key code of an SDL key (layout key code first, then the
    // physical position for keys whose layout code has no Windows counterpart,
    // so letters of any layout give 'A'..'Z'); 0 when the key has none.
    uint8_t VirtualKeyFromSdl(int32_t keycode, int32_t scancode, bool* extended = nullptr);

    // Turns one SDL event of a window into the Win32 messages Windows would
    // deliver for it and updates the window's input state. Events that have no
    // Win32 counterpart give no message. A move or a button press is preceded
    // by WM_SETCURSOR (hit-test HTCLIENT), whose wParam, the window, is left 0
    // for the caller to fill in.
    void TranslateEvent(const SDL_Event& event, WindowInputState& state, TranslatedMessages& out);

    // Records a size the window reports synchronously (show, maximise) and
    // tells whether it differs from the last reported one.
    bool TakeSizeChange(WindowInputState& state, uint32_t sizeType, int32_t width, int32_t height);
}
