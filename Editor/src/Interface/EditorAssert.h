#pragma once

#include <string_view>

namespace UI
{
    // The editor's assertion: when the condition fails it logs "Assertion
    // Failed: {0}" with the message at critical level on the engine logger and
    // returns false, and the caller leaves its operation. The editor never
    // stops the program over its own state.
    bool EditorCheck(bool condition, std::string_view message);
}
