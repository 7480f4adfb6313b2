/*
 * A directional light's data: where it points, its colour and strength, and whether it casts
 * shadows.
 */
#pragma once

#include "Vantor/Math/Vek.h"

namespace Vantor::ECS
{
    struct DirectionalLightSource
    {
        vek::Vector3<float> Direction{1.0f, 1.0f, 1.0f};
        vek::Vector3<float> DiffuseColor{1.0f, 1.0f, 1.0f};
        float Intensity = 1.0f;
        float ShadowSize = 75.0f; // size of the shadow projection
        bool CastShadows = false;
    };
}
