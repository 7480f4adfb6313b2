#pragma once

// Attractor parameters of particle emitters: the coefficient ranges of a
// two-dimensional strange-attractor map (or the point of a gravity well).

#include "Vantor/Math/Vek.h"

#include <cstdint>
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

    // The default parameters of a kind: its coefficient ranges, Delay 0 and
    // Origin (0, 0, 0). NONE and values outside the kinds give alternative 0
    // with no limits.
    AttractorVariant MakeAttractor(AttractorType type);
}
