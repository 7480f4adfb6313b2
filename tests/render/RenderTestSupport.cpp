#include "RenderTestSupport.h"

#include "support/GLTestWindow.h"

namespace RenderTest
{
    namespace
    {
        VantorTest::GLEnvironment* const g_GL = VantorTest::AddGLEnvironment("render", true);
    }

    bool HasGL() { return g_GL->HasGL(); }
}
