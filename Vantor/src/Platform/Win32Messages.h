/*
 * Defines, as constexpr constants, the Win32 numbers for messages, flags, keys, styles and
 * indexes, plus helpers that pack two 16-bit words into a wParam or lParam and unpack them again.
 * The constants carry no behaviour of their own. Their worth is that each keeps its Windows
 * number, so comparisons, bit tests and range checks written for Win32 give the same answers. The
 * packers mask each half to 16 bits, and the coordinate and wheel readers sign-extend their half,
 * so negative values survive a round trip.
 */
#pragma once

#include <cstdint>

#include "Platform/Win32Types.h"

// Window messages, virtual-key codes and the flag values that travel with
// them, with the numbers Windows gives them. The platform layer produces
// these from SDL events, so code written against the Win32 vocabulary
// (window procedure, input hooks, event nodes) keeps its meaning.
namespace Vantor::Platform
{
    // Window messages.
    inline constexpr MessageId WM_NULL = 0x0000;
    inline constexpr MessageId WM_CREATE = 0x0001;
    inline constexpr MessageId WM_DESTROY = 0x0002;
    inline constexpr MessageId WM_MOVE = 0x0003;
    inline constexpr MessageId WM_SIZE = 0x0005;
    inline constexpr MessageId WM_ACTIVATE = 0x0006;
    inline constexpr MessageId WM_SETFOCUS = 0x0007;
    inline constexpr MessageId WM_KILLFOCUS = 0x0008;
    inline constexpr MessageId WM_CLOSE = 0x0010;
    inline constexpr MessageId WM_QUIT = 0x0012;
    inline constexpr MessageId WM_SHOWWINDOW = 0x0018;
    inline constexpr MessageId WM_SETCURSOR = 0x0020;
    // The non-client create and destroy messages sit apart at 0x0081 and 0x0082. In Win32 they
    // bracket the window's life, arriving before WM_CREATE and after WM_DESTROY.
    inline constexpr MessageId WM_NCCREATE = 0x0081;
    inline constexpr MessageId WM_NCDESTROY = 0x0082;
    // Key messages are contiguous from 0x0100 to 0x0106, and each system variant is its plain one
    // plus 4: WM_KEYDOWN 0x0100 pairs with WM_SYSKEYDOWN 0x0104.
    inline constexpr MessageId WM_KEYDOWN = 0x0100;
    inline constexpr MessageId WM_KEYUP = 0x0101;
    inline constexpr MessageId WM_CHAR = 0x0102;
    inline constexpr MessageId WM_SYSKEYDOWN = 0x0104;
    inline constexpr MessageId WM_SYSKEYUP = 0x0105;
    inline constexpr MessageId WM_SYSCHAR = 0x0106;
    // Mouse messages run from 0x0200 to 0x020E, so a range check from WM_MOUSEMOVE to
    // WM_MOUSEHWHEEL catches them all. Each button has a down, up and double-click triple; right,
    // for example, is 0x0204 to 0x0206.
    inline constexpr MessageId WM_MOUSEMOVE = 0x0200;
    inline constexpr MessageId WM_LBUTTONDOWN = 0x0201;
    inline constexpr MessageId WM_LBUTTONUP = 0x0202;
    inline constexpr MessageId WM_LBUTTONDBLCLK = 0x0203;
    inline constexpr MessageId WM_RBUTTONDOWN = 0x0204;
    inline constexpr MessageId WM_RBUTTONUP = 0x0205;
    inline constexpr MessageId WM_RBUTTONDBLCLK = 0x0206;
    inline constexpr MessageId WM_MBUTTONDOWN = 0x0207;
    inline constexpr MessageId WM_MBUTTONUP = 0x0208;
    inline constexpr MessageId WM_MBUTTONDBLCLK = 0x0209;
    inline constexpr MessageId WM_MOUSEWHEEL = 0x020A;
    inline constexpr MessageId WM_XBUTTONDOWN = 0x020B;
    inline constexpr MessageId WM_XBUTTONUP = 0x020C;
    inline constexpr MessageId WM_XBUTTONDBLCLK = 0x020D;
    inline constexpr MessageId WM_MOUSEHWHEEL = 0x020E;
    // Private messages run from WM_USER up to just below WM_APP for one window class, and from
    // WM_APP up for the whole application; WM_APP + 1 is 0x8001.
    inline constexpr MessageId WM_USER = 0x0400;
    inline constexpr MessageId WM_APP = 0x8000;

    // WM_SETCURSOR: hit-test code in the low word of lParam (the mouse
    // message that caused the request in the high word).
    inline constexpr uint16_t HTNOWHERE = 0;
    // Example: the request caused by a mouse move over the client area carries
    // MAKELPARAM(HTCLIENT, WM_MOUSEMOVE) = 0x02000001.
    inline constexpr uint16_t HTCLIENT = 1;

    // WM_ACTIVATE: low word of wParam.
    inline constexpr uint32_t WA_INACTIVE = 0;
    // Both active values are nonzero, so "became active" is LOWORD(wParam) != WA_INACTIVE.
    // WA_CLICKACTIVE marks activation by a mouse click.
    inline constexpr uint32_t WA_ACTIVE = 1;
    inline constexpr uint32_t WA_CLICKACTIVE = 2;

    // WM_SIZE: wParam.
    inline constexpr uint32_t SIZE_RESTORED = 0;
    // In Win32 the new client width and height travel in the low and high words of lParam: 800 by
    // 600 is 0x02580320.
    inline constexpr uint32_t SIZE_MINIMIZED = 1;
    inline constexpr uint32_t SIZE_MAXIMIZED = 2;

    // Mouse messages: key-state bits in the low word of wParam.
    inline constexpr uint32_t MK_LBUTTON = 0x0001;
    inline constexpr uint32_t MK_RBUTTON = 0x0002;
    inline constexpr uint32_t MK_SHIFT = 0x0004;
    inline constexpr uint32_t MK_CONTROL = 0x0008;
    inline constexpr uint32_t MK_MBUTTON = 0x0010;
    inline constexpr uint32_t MK_XBUTTON1 = 0x0020;
    inline constexpr uint32_t MK_XBUTTON2 = 0x0040;
    // WM_XBUTTON*: high word of wParam.
    inline constexpr uint32_t XBUTTON1 = 0x0001;
    inline constexpr uint32_t XBUTTON2 = 0x0002;
    // One notch of the wheel.
    inline constexpr int32_t WHEEL_DELTA = 120;

    // Key messages: bits of lParam.
    inline constexpr uint32_t KF_EXTENDED_BIT = 24;   // extended key
    inline constexpr uint32_t KF_ALTDOWN_BIT = 29;    // context code: Alt held
    inline constexpr uint32_t KF_REPEAT_BIT = 30;     // key was down before this message
    inline constexpr uint32_t KF_UP_BIT = 31;         // transition state: being released

    // Virtual-key codes.
    inline constexpr uint8_t VK_LBUTTON = 0x01;
    inline constexpr uint8_t VK_RBUTTON = 0x02;
    inline constexpr uint8_t VK_CANCEL = 0x03;
    inline constexpr uint8_t VK_MBUTTON = 0x04;
    inline constexpr uint8_t VK_XBUTTON1 = 0x05;
    inline constexpr uint8_t VK_XBUTTON2 = 0x06;
    inline constexpr uint8_t VK_BACK = 0x08;
    inline constexpr uint8_t VK_TAB = 0x09;
    inline constexpr uint8_t VK_CLEAR = 0x0C;
    inline constexpr uint8_t VK_RETURN = 0x0D;
    // The generic modifiers 0x10 to 0x12 have left and right variants at 0xA0 to 0xA5, in the same
    // order and left first: Shift 0xA0/0xA1, Ctrl 0xA2/0xA3, Alt 0xA4/0xA5.
    inline constexpr uint8_t VK_SHIFT = 0x10;
    inline constexpr uint8_t VK_CONTROL = 0x11;
    inline constexpr uint8_t VK_MENU = 0x12; // Alt
    inline constexpr uint8_t VK_PAUSE = 0x13;
    inline constexpr uint8_t VK_CAPITAL = 0x14;
    inline constexpr uint8_t VK_ESCAPE = 0x1B;
    inline constexpr uint8_t VK_SPACE = 0x20;
    inline constexpr uint8_t VK_PRIOR = 0x21; // Page Up
    inline constexpr uint8_t VK_NEXT = 0x22;  // Page Down
    inline constexpr uint8_t VK_END = 0x23;
    inline constexpr uint8_t VK_HOME = 0x24;
    // The arrow keys are contiguous in the order left, up, right, down.
    inline constexpr uint8_t VK_LEFT = 0x25;
    inline constexpr uint8_t VK_UP = 0x26;
    inline constexpr uint8_t VK_RIGHT = 0x27;
    inline constexpr uint8_t VK_DOWN = 0x28;
    inline constexpr uint8_t VK_SELECT = 0x29;
    inline constexpr uint8_t VK_PRINT = 0x2A;
    inline constexpr uint8_t VK_EXECUTE = 0x2B;
    inline constexpr uint8_t VK_SNAPSHOT = 0x2C; // Print Screen
    inline constexpr uint8_t VK_INSERT = 0x2D;
    inline constexpr uint8_t VK_DELETE = 0x2E;
    inline constexpr uint8_t VK_HELP = 0x2F;
    // '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A: the characters themselves.
    inline constexpr uint8_t VK_LWIN = 0x5B;
    inline constexpr uint8_t VK_RWIN = 0x5C;
    inline constexpr uint8_t VK_APPS = 0x5D;
    inline constexpr uint8_t VK_SLEEP = 0x5F;
    // Keypad digit n is VK_NUMPAD0 + n, which is 0x30 above the same digit on the main row: keypad
    // 7 is 0x67, while main-row '7' is 0x37.
    inline constexpr uint8_t VK_NUMPAD0 = 0x60;
    inline constexpr uint8_t VK_NUMPAD1 = 0x61;
    inline constexpr uint8_t VK_NUMPAD2 = 0x62;
    inline constexpr uint8_t VK_NUMPAD3 = 0x63;
    inline constexpr uint8_t VK_NUMPAD4 = 0x64;
    inline constexpr uint8_t VK_NUMPAD5 = 0x65;
    inline constexpr uint8_t VK_NUMPAD6 = 0x66;
    inline constexpr uint8_t VK_NUMPAD7 = 0x67;
    inline constexpr uint8_t VK_NUMPAD8 = 0x68;
    inline constexpr uint8_t VK_NUMPAD9 = 0x69;
    // The keypad operators follow the keypad digits, running from 0x6A to 0x6F.
    inline constexpr uint8_t VK_MULTIPLY = 0x6A;
    inline constexpr uint8_t VK_ADD = 0x6B;
    inline constexpr uint8_t VK_SEPARATOR = 0x6C;
    inline constexpr uint8_t VK_SUBTRACT = 0x6D;
    inline constexpr uint8_t VK_DECIMAL = 0x6E;
    inline constexpr uint8_t VK_DIVIDE = 0x6F;
    // Function key Fn is VK_F1 + (n - 1): F10 is 0x70 + 9 = 0x79, and F24 ends the run at 0x87.
    inline constexpr uint8_t VK_F1 = 0x70;
    inline constexpr uint8_t VK_F2 = 0x71;
    inline constexpr uint8_t VK_F3 = 0x72;
    inline constexpr uint8_t VK_F4 = 0x73;
    inline constexpr uint8_t VK_F5 = 0x74;
    inline constexpr uint8_t VK_F6 = 0x75;
    inline constexpr uint8_t VK_F7 = 0x76;
    inline constexpr uint8_t VK_F8 = 0x77;
    inline constexpr uint8_t VK_F9 = 0x78;
    inline constexpr uint8_t VK_F10 = 0x79;
    inline constexpr uint8_t VK_F11 = 0x7A;
    inline constexpr uint8_t VK_F12 = 0x7B;
    inline constexpr uint8_t VK_F13 = 0x7C;
    inline constexpr uint8_t VK_F14 = 0x7D;
    inline constexpr uint8_t VK_F15 = 0x7E;
    inline constexpr uint8_t VK_F16 = 0x7F;
    inline constexpr uint8_t VK_F17 = 0x80;
    inline constexpr uint8_t VK_F18 = 0x81;
    inline constexpr uint8_t VK_F19 = 0x82;
    inline constexpr uint8_t VK_F20 = 0x83;
    inline constexpr uint8_t VK_F21 = 0x84;
    inline constexpr uint8_t VK_F22 = 0x85;
    inline constexpr uint8_t VK_F23 = 0x86;
    inline constexpr uint8_t VK_F24 = 0x87;
    inline constexpr uint8_t VK_NUMLOCK = 0x90;
    inline constexpr uint8_t VK_SCROLL = 0x91;
    inline constexpr uint8_t VK_LSHIFT = 0xA0;
    inline constexpr uint8_t VK_RSHIFT = 0xA1;
    inline constexpr uint8_t VK_LCONTROL = 0xA2;
    inline constexpr uint8_t VK_RCONTROL = 0xA3;
    inline constexpr uint8_t VK_LMENU = 0xA4;
    inline constexpr uint8_t VK_RMENU = 0xA5;
    inline constexpr uint8_t VK_VOLUME_MUTE = 0xAD;
    inline constexpr uint8_t VK_VOLUME_DOWN = 0xAE;
    inline constexpr uint8_t VK_VOLUME_UP = 0xAF;
    inline constexpr uint8_t VK_MEDIA_NEXT_TRACK = 0xB0;
    inline constexpr uint8_t VK_MEDIA_PREV_TRACK = 0xB1;
    inline constexpr uint8_t VK_MEDIA_STOP = 0xB2;
    inline constexpr uint8_t VK_MEDIA_PLAY_PAUSE = 0xB3;
    // The OEM codes name keys by position. The character each one types depends on the keyboard
    // layout; the notes give the US layout.
    inline constexpr uint8_t VK_OEM_1 = 0xBA;      // ';:' on a US keyboard
    inline constexpr uint8_t VK_OEM_PLUS = 0xBB;   // '=+'
    inline constexpr uint8_t VK_OEM_COMMA = 0xBC;  // ',<'
    inline constexpr uint8_t VK_OEM_MINUS = 0xBD;  // '-_'
    inline constexpr uint8_t VK_OEM_PERIOD = 0xBE; // '.>'
    inline constexpr uint8_t VK_OEM_2 = 0xBF;      // '/?'
    inline constexpr uint8_t VK_OEM_3 = 0xC0;      // '`~'
    inline constexpr uint8_t VK_OEM_4 = 0xDB;      // '[{'
    inline constexpr uint8_t VK_OEM_5 = 0xDC;      // '\|'
    inline constexpr uint8_t VK_OEM_6 = 0xDD;      // ']}'
    inline constexpr uint8_t VK_OEM_7 = 0xDE;      // quote
    inline constexpr uint8_t VK_OEM_102 = 0xE2;    // the extra key of 102-key keyboards

    // ShowWindow commands.
    inline constexpr int32_t SW_HIDE = 0;
    inline constexpr int32_t SW_SHOWNORMAL = 1;
    inline constexpr int32_t SW_SHOWMINIMIZED = 2;
    inline constexpr int32_t SW_SHOWMAXIMIZED = 3;
    // This has the same value as SW_SHOWMAXIMIZED, so one switch cannot have both as case labels.
    inline constexpr int32_t SW_MAXIMIZE = 3;
    inline constexpr int32_t SW_SHOWNOACTIVATE = 4;
    inline constexpr int32_t SW_SHOW = 5;
    inline constexpr int32_t SW_MINIMIZE = 6;
    inline constexpr int32_t SW_SHOWMINNOACTIVE = 7;
    inline constexpr int32_t SW_SHOWNA = 8;
    inline constexpr int32_t SW_RESTORE = 9;
    inline constexpr int32_t SW_SHOWDEFAULT = 10;

    // Window styles.
    inline constexpr uint32_t WS_OVERLAPPED = 0x00000000u;
    inline constexpr uint32_t WS_POPUP = 0x80000000u;
    inline constexpr uint32_t WS_CHILD = 0x40000000u;
    inline constexpr uint32_t WS_MINIMIZE = 0x20000000u;
    inline constexpr uint32_t WS_VISIBLE = 0x10000000u;
    inline constexpr uint32_t WS_DISABLED = 0x08000000u;
    inline constexpr uint32_t WS_MAXIMIZE = 0x01000000u;
    // WS_CAPTION has two bits, so test (style & WS_CAPTION) == WS_CAPTION; a merely nonzero result
    // is also true for a bare WS_BORDER.
    inline constexpr uint32_t WS_CAPTION = 0x00C00000u; // title bar: WS_BORDER | WS_DLGFRAME
    inline constexpr uint32_t WS_BORDER = 0x00800000u;
    inline constexpr uint32_t WS_DLGFRAME = 0x00400000u;
    inline constexpr uint32_t WS_SYSMENU = 0x00080000u;
    inline constexpr uint32_t WS_THICKFRAME = 0x00040000u; // sizing frame
    inline constexpr uint32_t WS_MINIMIZEBOX = 0x00020000u;
    inline constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000u;
    // Evaluates to 0x00CF0000: the caption's 0x00C00000 plus 0x000F0000 for the system menu, the
    // sizing frame and both boxes.
    inline constexpr uint32_t WS_OVERLAPPEDWINDOW =
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

    // Extended window styles.
    inline constexpr uint32_t WS_EX_DLGMODALFRAME = 0x00000001u;
    inline constexpr uint32_t WS_EX_TOPMOST = 0x00000008u;
    inline constexpr uint32_t WS_EX_WINDOWEDGE = 0x00000100u; // raised edge
    inline constexpr uint32_t WS_EX_CLIENTEDGE = 0x00000200u;
    inline constexpr uint32_t WS_EX_APPWINDOW = 0x00040000u;

    // Get/SetWindowLong indexes.
    inline constexpr int32_t GWL_STYLE = -16;
    inline constexpr int32_t GWL_EXSTYLE = -20;

    // Class styles.
    inline constexpr uint32_t CS_VREDRAW = 0x0001;
    inline constexpr uint32_t CS_HREDRAW = 0x0002;
    inline constexpr uint32_t CS_DBLCLKS = 0x0008;
    inline constexpr uint32_t CS_OWNDC = 0x0020;

    // CreateWindow: let the system choose the position.
    inline constexpr int32_t CW_USEDEFAULT = static_cast<int32_t>(0x80000000u);

    // GetSystemMetrics: size of the primary monitor.
    inline constexpr int32_t SM_CXSCREEN = 0;
    inline constexpr int32_t SM_CYSCREEN = 1;

    // System colour index used as a class background (brush value index + 1).
    inline constexpr int32_t COLOR_SCROLLBAR = 0;

    // LoadCursor: the standard arrow.
    inline constexpr uintptr_t IDC_ARROW = 32512;

    // Per-monitor DPI awareness, version 2.
    inline constexpr intptr_t DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 = -4;

    // Word and point packing of wParam and lParam.
    constexpr uint16_t LOWORD(uintptr_t value) { return static_cast<uint16_t>(value & 0xFFFF); }
    constexpr uint16_t HIWORD(uintptr_t value) { return static_cast<uint16_t>((value >> 16) & 0xFFFF); }
    // Each half is masked first, so a high half of 0x12345 is stored as 0x2345 and cannot spill
    // into other bits.
    constexpr WParam MAKEWPARAM(uint32_t low, uint32_t high) { return (low & 0xFFFFu) | ((high & 0xFFFFu) << 16); }
    constexpr LParam MAKELPARAM(uint32_t low, uint32_t high)
    {
        return static_cast<LParam>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
    }
    // Signed client coordinates of a mouse message (each half sign-extended).
    constexpr int32_t GET_X_LPARAM(LParam value) { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(value))); }
    constexpr int32_t GET_Y_LPARAM(LParam value) { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(value))); }
    // A high word of 0xFF88 becomes -120, one notch towards the user.
    constexpr int16_t GET_WHEEL_DELTA_WPARAM(WParam value) { return static_cast<int16_t>(HIWORD(value)); }
    // The low word holds the MK_ bits; for example, 0x0009 means left button plus Ctrl.
    constexpr uint16_t GET_KEYSTATE_WPARAM(WParam value) { return LOWORD(value); }
    constexpr uint16_t GET_XBUTTON_WPARAM(WParam value) { return HIWORD(value); }
}
