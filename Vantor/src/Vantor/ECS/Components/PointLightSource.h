#pragma once

#include "Vantor/Math/Vek.h"

namespace gv
{
    class Texture;
}

namespace Vantor::ECS
{
    struct PointLightSource
    {
        vek::Vector3<float> Offset{0.0f, 0.0f, 0.0f};
        vek::Vector3<float> DiffuseColor{1.0f, 1.0f, 1.0f};
        float Radius = 100.0f;
        float Intensity = 1.0f;
        bool CastShadows = false;
        gv::Texture* shadowMap = nullptr; // shadow cube map, owned by the texture registry

        // Makes the light's 1024 x 1024 depth cube map in the texture registry
        // (under "<n>pointlightcubemap", n a running count) the first time and
        // sets CastShadows; does nothing while shadowMap is set.
        void CreateShadowMap();
    };
}
