// The render scale chosen from the GL renderer string and the
// VANTOR_RENDER_SCALE setting, and the target sizes it gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Platform/OpenGL/RenderScale.h"
#include "support/TestSupport.h"

using namespace Vantor::Graphics;

namespace
{
    // A renderer string that names a software rasteriser, used by most cases.
    const char* const Llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";

    // Warned means the call must log exactly one warning, with the text built below.
    struct RenderScaleCase
    {
        const char* Name;
        const char* Renderer;
        const char* Setting; // null: the variable is not set
        float Expected;
        bool Warned = false;
    };

    TEST(RenderScale, SoftwareRasterisersDrawAtTheSettingOrTheDefaultAndHardwareAtFullSize)
    {
        // A setting counts only for a software rasteriser; zero, negative, above-one, text,
        // trailing text, NaN and empty settings fall back to the default with a warning. A
        // trailing space is accepted, but "0.5x" is not. Hardware and an empty renderer string
        // give 1, whatever the setting.
        const RenderScaleCase cases[] = {
            {.Name = "Llvmpipe", .Renderer = Llvmpipe, .Setting = nullptr, .Expected = kSoftwareRenderScale},
            {.Name = "Softpipe", .Renderer = "softpipe", .Setting = nullptr, .Expected = kSoftwareRenderScale},
            {.Name = "Swrast", .Renderer = "Mesa SWRAST", .Setting = nullptr, .Expected = kSoftwareRenderScale},
            {.Name = "SettingOne", .Renderer = Llvmpipe, .Setting = "1", .Expected = 1.0f},
            {.Name = "SettingQuarter", .Renderer = Llvmpipe, .Setting = "0.25", .Expected = 0.25f},
            {.Name = "SettingWithSpace", .Renderer = Llvmpipe, .Setting = "0.75 ", .Expected = 0.75f},
            {.Name = "Zero", .Renderer = Llvmpipe, .Setting = "0", .Expected = kSoftwareRenderScale, .Warned = true},
            {.Name = "Negative", .Renderer = Llvmpipe, .Setting = "-0.5", .Expected = kSoftwareRenderScale,
             .Warned = true},
            {.Name = "AboveOne", .Renderer = Llvmpipe, .Setting = "1.5", .Expected = kSoftwareRenderScale,
             .Warned = true},
            {.Name = "Text", .Renderer = Llvmpipe, .Setting = "half", .Expected = kSoftwareRenderScale, .Warned = true},
            {.Name = "TextAfter", .Renderer = Llvmpipe, .Setting = "0.5x", .Expected = kSoftwareRenderScale,
             .Warned = true},
            {.Name = "NotANumber", .Renderer = Llvmpipe, .Setting = "nan", .Expected = kSoftwareRenderScale,
             .Warned = true},
            {.Name = "Empty", .Renderer = Llvmpipe, .Setting = "", .Expected = kSoftwareRenderScale, .Warned = true},
            {.Name = "Hardware", .Renderer = "NVIDIA GeForce RTX 3060/PCIe/SSE2", .Setting = nullptr, .Expected = 1.0f},
            {.Name = "HardwareIgnoresTheSetting", .Renderer = "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)",
             .Setting = "0.25", .Expected = 1.0f},
            {.Name = "NoRenderer", .Renderer = "", .Setting = "0.25", .Expected = 1.0f},
        };
        for (const RenderScaleCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            // Clears the log per case, so the warnings checked come only from this call.
            VantorTest::Log().Clear();
            EXPECT_EQ(ChooseRenderScale(c.Renderer, c.Setting), c.Expected);
            const std::vector<std::string> warnings = VantorTest::Log().Messages(spdlog::level::warn);
            // The warning quotes the setting as given; for example "0" gives VANTOR_RENDER_SCALE
            // "0" is not a number in (0, 1].
            if (c.Warned)
                EXPECT_EQ(warnings, std::vector<std::string>{"VANTOR_RENDER_SCALE \"" + std::string(c.Setting) +
                                                             "\" is not a number in (0, 1]; the software "
                                                             "rasteriser draws at 0.333 of the window's size"});
            else
                EXPECT_TRUE(warnings.empty());
        }
    }

    struct ScaledSizeCase
    {
        const char* Name;
        uint32_t Size;
        float Scale;
        uint32_t Expected;
    };

    // Examples: 37 x 0.5 = 18.5 rounds to 19, and 100 / 3 = 33.3 gives 33. 64 x 0.001 and a size
    // of 0 are raised to 1, NaN gives 1, and a scale of 2 is held at the window's 64.
    TEST(RenderScale, ScaledSidesAreRoundedAtLeastOneAndNeverAboveTheWindow)
    {
        const ScaledSizeCase cases[] = {
            {.Name = "Full", .Size = 1920, .Scale = 1.0f, .Expected = 1920},
            {.Name = "Half", .Size = 1080, .Scale = 0.5f, .Expected = 540},
            {.Name = "HalfOfOdd", .Size = 37, .Scale = 0.5f, .Expected = 19},
            {.Name = "Third", .Size = 100, .Scale = 1.0f / 3.0f, .Expected = 33},
            {.Name = "Tiny", .Size = 64, .Scale = 0.001f, .Expected = 1},
            {.Name = "Minimised", .Size = 0, .Scale = 0.5f, .Expected = 1},
            {.Name = "NotANumber", .Size = 64, .Scale = std::numeric_limits<float>::quiet_NaN(), .Expected = 1},
            {.Name = "AboveOne", .Size = 64, .Scale = 2.0f, .Expected = 64},
        };
        for (const ScaledSizeCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            EXPECT_EQ(ScaledSize(c.Size, c.Scale), c.Expected);
        }
    }
}
