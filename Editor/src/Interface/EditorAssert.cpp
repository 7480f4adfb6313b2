/*
 * Reports a failed editor check through the engine's assertion reporter and hands the result back
 * to the caller.
 */
#include "Interface/EditorAssert.h"

#include "Vantor/Assert.h"

namespace UI
{
    bool EditorCheck(bool condition, std::string_view message)
    {
        if (!condition)
            VANTOR_REPORT_ASSERTION("{}", message);
        return condition;
    }
}
