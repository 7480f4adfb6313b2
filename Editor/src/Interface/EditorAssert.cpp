#include "Interface/EditorAssert.h"

#include "Vantor/Log.h"

namespace UI
{
    bool EditorCheck(bool condition, std::string_view message)
    {
        if (!condition)
            VANTOR_CORE_CRITICAL("Assertion Failed: {0}", message);
        return condition;
    }
}
