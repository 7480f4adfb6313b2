/*
 * Implements the GLTest declarations: the GL environment is registered once during static
 * initialisation, SetUp drains pending GL errors and clears the log, and TearDown fails on a
 * leftover error and calls ThrowOnStop.
 */
#include "GLTest.h"

#include <ostream>

#include "support/GLTestWindow.h"
#include "support/TestSupport.h"

namespace GLTest
{
    namespace
    {
        VantorTest::GLEnvironment* const g_GL = VantorTest::AddGLEnvironment("gl", true);
    }

    bool HasGL()
    {
        return g_GL->HasGL();
    }

    void Fixture::SetUp()
    {
        ASSERT_TRUE(HasGL()) << "no OpenGL 4.5 context";
        // glGetError returns one error per call, so it is called until none remain.
        while (glGetError() != GL_NO_ERROR)
        {
        }
        VantorTest::Log().Clear();
    }

    void Fixture::TearDown()
    {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        VantorTest::ThrowOnStop();
    }

    RGBA ReadPixel(int x, int y)
    {
        RGBA pixel{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
        return pixel;
    }

    void PrintTo(const RGBA& pixel, std::ostream* out)
    {
        *out << "(" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ", " << int(pixel.a) << ")";
    }
}
