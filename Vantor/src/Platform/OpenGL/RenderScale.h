#pragma once

#include <cstdint>
#include <string_view>

// Software rasterisers (Mesa's llvmpipe, softpipe and swrast) shade every
// pixel on the CPU: a frame of a full-screen window costs several times what
// a person can play at. On them the renderer draws its window-sized targets at
// a fraction of the window's client size and scales the image up when it
// presents it; hardware renderers draw at the full size.
namespace Vantor::Graphics
{
    // The environment variable that overrides the fraction on a software
    // rasteriser: a number in (0, 1]; 1 draws at the full size.
    inline constexpr const char* kRenderScaleVariable = "VANTOR_RENDER_SCALE";
    // The fraction of each axis a software rasteriser draws at by default:
    // a ninth of the pixels, scaled up by a whole three at 1920 x 1080. A
    // whole frame of the first level there (update, passes, scale-up and
    // swap) takes about 37 ms on eight cores, against 62 ms at 0.4 and 264 ms
    // at the full size.
    inline constexpr float kSoftwareRenderScale = 1.0f / 3.0f;

    // Whether the GL_RENDERER string names a software rasteriser ("llvmpipe",
    // "softpipe" or "swrast", in any case).
    bool NamesSoftwareRasteriser(std::string_view renderer);

    // The scale of the window-sized targets for the renderer: 1 on a hardware
    // renderer whatever the setting; on a software rasteriser the setting
    // (the variable's text, null when it is not set) when it is a number in
    // (0, 1], otherwise kSoftwareRenderScale. A setting that is not such a
    // number is ignored with a warning.
    float ChooseRenderScale(std::string_view renderer, const char* setting);

    // One side of a target drawn at the scale: the window's side times the
    // scale, rounded, and at least 1.
    uint32_t ScaledSize(uint32_t size, float scale);
}
