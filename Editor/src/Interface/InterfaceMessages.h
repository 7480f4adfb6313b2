#pragma once

#include "Platform/Win32Types.h"

namespace UI
{
    // The interface library's handler of the engine window's messages.
    // Without an interface context it does nothing. It answers a cursor-shape
    // request over the client area with the cursor the interface asks for
    // (hidden for "none") and returns 1; every other message is left to the
    // engine (0). Input is not passed on: no interface frame runs that would
    // consume it, and its input queue would only grow.
    Vantor::Platform::LResult InterfaceWndProcHandler(Vantor::Platform::WindowHandle window,
                                                      Vantor::Platform::MessageId message,
                                                      Vantor::Platform::WParam wParam,
                                                      Vantor::Platform::LParam lParam);
}
