/*
 * A plain record of a text label: font file, string, and offset and scale from the entity.
 */
#pragma once

#include "Vantor/Math/Vek.h"

#include <string>

namespace Vantor::ECS
{
    // A text drawn at the entity.
    struct Text
    {
        std::string font = "res/Fonts/Boogaloo.ttf";
        std::string String = "Hello World!";
        vek::Vector3<float> Offset{0.0f, 0.0f, 0.0f};
        vek::Vector3<float> Scale{1.0f, 1.0f, 0.0f};
    };
}
