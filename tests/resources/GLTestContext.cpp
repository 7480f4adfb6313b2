/*
 * Registers the resource tests' shared GL environment during static initialisation and answers
 * HasGL from it.
 */
#include "GLTestContext.h"

#include <gtest/gtest.h>

#include "support/GLTestWindow.h"

namespace ResourceTest
{
    namespace
    {
        VantorTest::GLEnvironment* const g_GL = VantorTest::AddGLEnvironment("resources", false);
    }

    bool HasGL()
    {
        return g_GL->HasGL();
    }
}
