#pragma once

#include "Vantor/Math/Vek.h"

#include <cstdint>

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
        // sets CastShadows; does nothing while shadowMap is set. A map that
        // would take the point lights' shadow maps beyond the shadow-map
        // budget is not made: the light keeps CastShadows and has no map, and
        // the first such light after a map was made logs one warning.
        void CreateShadowMap();
    };

    // The render setting that bounds the memory of all point-light shadow
    // maps together, in bytes; 512 MB unless set.
    uint64_t GetShadowMapBudget();
    void SetShadowMapBudget(uint64_t bytes);
}
