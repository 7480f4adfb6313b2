/*
 * Chooses how large the window-sized targets are drawn. NamesSoftwareRasteriser lower-cases the
 * GL_RENDERER string and looks for three software rasteriser names. ChooseRenderScale returns 1
 * unless one of them matches, and otherwise uses ParseScale on the environment setting. ScaledSize
 * then applies the chosen fraction to each side of the window.
 */
#include "Platform/OpenGL/RenderScale.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Vantor/Log.h"

namespace Vantor::Graphics
{
    namespace
    {
        // The setting as a number in (0, 1]; 0 when it is anything else
        // (empty, text after the number, out of range, not finite).
        float ParseScale(const char* setting)
        {
            if (!setting || *setting == '\0')
                return 0.0f;
            char* end = nullptr;
            // end stops after the number. Trailing blanks are skipped, so "0.5 " gives 0.5, while
            // "0.5x", "abc" (end never moves), "2", "0", "-1" and "nan" all give 0.
            const float value = std::strtof(setting, &end);
            while (end && std::isspace(static_cast<unsigned char>(*end)))
                ++end;
            if (!end || *end != '\0' || !std::isfinite(value) || !(value > 0.0f) || value > 1.0f)
                return 0.0f;
            return value;
        }
    }

    bool NamesSoftwareRasteriser(std::string_view renderer)
    {
        // Matching is done on a lower-cased copy, so "LLVMpipe" matches too.
        std::string lower(renderer);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        constexpr std::array<std::string_view, 3> names{"llvmpipe", "softpipe", "swrast"};
        return std::any_of(names.begin(), names.end(),
                           [&](std::string_view name) { return lower.find(name) != std::string::npos; });
    }

    float ChooseRenderScale(std::string_view renderer, const char* setting)
    {
        if (!NamesSoftwareRasteriser(renderer))
            return 1.0f;
        // An unset variable takes the default silently. A set but empty one gets 0 from ParseScale
        // and therefore the warning.
        if (!setting)
            return kSoftwareRenderScale;
        const float scale = ParseScale(setting);
        if (scale > 0.0f)
            return scale;
        VANTOR_CORE_WARN("{0} \"{1}\" is not a number in (0, 1]; the software rasteriser draws at {2:.3g} of the "
                         "window's size",
                         kRenderScaleVariable, setting, kSoftwareRenderScale);
        return kSoftwareRenderScale;
    }

    uint32_t ScaledSize(uint32_t size, float scale)
    {
        // Example: 1920 at 1/3 gives 640, and 1080 gives 360. A size of 0 rounds to 0 and returns
        // 1, and NaN fails the >= test.
        const double scaled = std::round(static_cast<double>(size) * static_cast<double>(scale));
        // A scale that is not a number gives the smallest target, never more
        // than the window.
        if (!(scaled >= 1.0))
            return 1;
        // The result is capped at the window's side, or 1 when the side is 0, so a scale of 1
        // never exceeds the window.
        return static_cast<uint32_t>(std::min(scaled, static_cast<double>(std::max(size, 1u))));
    }
}
