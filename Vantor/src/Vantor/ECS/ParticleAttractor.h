#pragma once

// Attractor parameters of particle emitters: the coefficient ranges of a
// two-dimensional strange-attractor map (or the point of a gravity well).

#include "Vantor/Math/Vek.h"

#include <cstdint>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace Vantor::ECS
{
    // Kind of attractor; stored in files by number.
    enum class AttractorType : int32_t
    {
        NONE = 0,
        REDHEAD = 1,
        FRACTAL_DREAM = 2,
        GUMOWSKI_MIRA = 3,
        HOPALONG = 4,
        JASON_RAMPE_1 = 5,
        JASON_RAMPE_2 = 6,
        JASON_RAMPE_3 = 7,
        JOHNNY_SVENSSON = 8,
        PETER_DEJONG = 9,
        HELIX = 10,
        GRAVITY_WELL = 11
    };

    // One coefficient of a map with the range its values are drawn from.
    struct AttractorLimit
    {
        std::string Name;
        vek::Vector2<float> Range{0.0f, 0.0f}; // minimum, maximum
    };

    struct AttractorParameters
    {
        std::vector<AttractorLimit> Limits;
        float Delay = 0.0f; // seconds before the attractor acts
        vek::Vector3<float> Origin{0.0f, 0.0f, 0.0f};
        float timer = 0.0f; // seconds accumulated by this copy; not saved
    };

    // One alternative per AttractorType value, in enumeration order; the index
    // of the held alternative is the kind. Every alternative has the same
    // layout, so a visitor taking AttractorParameters& reaches any of them.
    using AttractorVariant = std::variant<
        AttractorParameters, AttractorParameters, AttractorParameters, AttractorParameters,
        AttractorParameters, AttractorParameters, AttractorParameters, AttractorParameters,
        AttractorParameters, AttractorParameters, AttractorParameters, AttractorParameters>;

    // The record the variant holds, whichever kind it is.
    inline AttractorParameters& GetParameters(AttractorVariant& attractor)
    {
        return std::visit([](AttractorParameters& held) -> AttractorParameters& { return held; }, attractor);
    }
    inline const AttractorParameters& GetParameters(const AttractorVariant& attractor)
    {
        return std::visit([](const AttractorParameters& held) -> const AttractorParameters& { return held; }, attractor);
    }

    // The default parameters of a kind: its coefficient ranges, Delay 0 and
    // Origin (0, 0, 0). NONE and values outside the kinds give alternative 0
    // with no limits.
    AttractorVariant MakeAttractor(AttractorType type);

    // One step of a particle at `position` under the attractor: adds dt to the
    // parameters' timer; until the timer reaches Delay, and for NONE, gives
    // (0, 0, 0). Otherwise draws the coefficients the kind uses (a, b, c, d in
    // order, each uniform within its range, from `random`) and gives the
    // difference from the position to the next point of the kind's map; a
    // GRAVITY_WELL gives Origin - position. A coefficient whose range is
    // missing from Limits is 0 and draws nothing.
    vek::Vector3<float> AttractorStep(AttractorVariant& parameters, const vek::Vector3<float>& position, float dt,
                                      std::mt19937& random);

    // Ken Perlin's improved gradient noise (2002); 0 at every lattice point,
    // roughly within [-1, 1].
    float PerlinNoise(float x, float y, float z);
    // Sum over the octaves of PerlinNoise with x doubling and the amplitude
    // halving from 1 at each octave; y and z stay. 0 for no octaves.
    float FractalNoise(float x, float y, float z, int32_t octaves);

    // Blends two RGBA colours in linear light: each channel c^2.2 mixed by t
    // (not clamped), then raised to 1/2.2. Alpha blends like the colours.
    vek::Vector4<float> LerpColour(const vek::Vector4<float>& a, const vek::Vector4<float>& b, float t);
}
