/*
 * A global gtest environment starts the program's engine once, before any test, and stops it after
 * the last one. It stores the engine's start result in s_Failure, which tests read through
 * EngineFailure. Draw renders one frame through the application, reads the window back and only
 * then swaps buffers. Resize gives the window procedure the same restore-size message a real
 * resize sends. Difference scans two RGB pictures of the same size and grows a Box over every
 * pixel whose largest channel change reaches 48.
 */
#include "ScreenSupport.h"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "Platform/OpenGL/GLContext.h"
#include "Platform/Win32Messages.h"
#include "Vantor/Application.h"
#include "support/ProgramEngine.h"
#include "support/TestClock.h"
#include "support/TestSupport.h"

namespace ScreenTests
{
    namespace
    {
        // Until SetUp replaces it with the start result, a test that asks still sees a reason and
        // fails.
        std::string s_Failure = "the engine was not started";

        class EngineEnvironment : public ::testing::Environment
        {
        public:
            void SetUp() override
            {
                // The window opens at kWidth x kHeight, and the test clock drives the engine's
                // time.
                s_Failure = VantorTest::StartProgramEngine(VantorTest::SourceDir(), kWidth, kHeight,
                                                           &VantorTest::TestClock::Now);
            }
            void TearDown() override
            {
                VantorTest::StopProgramEngine();
            }
        };

        ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);
    }

    const std::string& EngineFailure() { return s_Failure; }

    std::vector<unsigned char> Draw(int32_t width, int32_t height)
    {
        Vantor::g_Application->OnEngineRender();
        std::vector<unsigned char> picture = VantorTest::ReadWindow(width, height);
        Vantor::Graphics::g_GLContext->SwapBuffers();
        return picture;
    }

    void Resize(int32_t width, int32_t height)
    {
        Vantor::Application::WndProc(Vantor::Graphics::g_GLContext->GetWindowHandle(), Vantor::Platform::WM_SIZE,
                                     Vantor::Platform::SIZE_RESTORED,
                                     Vantor::Platform::MAKELPARAM(static_cast<uint32_t>(width),
                                                                  static_cast<uint32_t>(height)));
    }

    void Box::Add(int32_t x, int32_t y)
    {
        // Right and Bottom start at -1, so std::max takes any first pixel as it is. For example,
        // adding (5,7) and then (3,9) gives Left 3, Right 5, Top 7, Bottom 9.
        Left = Empty() ? x : std::min(Left, x);
        Right = std::max(Right, x);
        Top = Top < 0 ? y : std::min(Top, y);
        Bottom = std::max(Bottom, y);
    }

    Box Difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int32_t width,
                   int32_t height)
    {
        Box box;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                // Each pixel takes three bytes and rows are packed without padding. In a 1920-wide
                // picture, pixel (2,1) starts at byte (1*1920+2)*3 = 5766.
                const size_t at = (static_cast<size_t>(y) * width + x) * 3;
                int differs = 0;
                for (size_t c = 0; c < 3; ++c)
                    differs = std::max(differs, std::abs(a[at + c] - b[at + c]));
                if (differs >= 48)
                    box.Add(x, y);
            }
        return box;
    }
}
