#pragma once

#include "Vantor/ECS/EmitterShape.h"
#include "Vantor/ECS/ParticleAttractor.h"
#include "Vantor/Math/Vek.h"

#include <cstdint>
#include <string>

namespace gv
{
    class Material;
}

namespace Vantor::ECS
{
    // Emission settings of a particle source; the particles live in the
    // particle manager's own world.
    struct ParticleEmitter
    {
        bool Paused = false;
        int32_t EmissionRate = 1;
        float Variance = 0.05f;
        float emissionTimer = 0.0f;
        float Interval = 0.05f;
        float LifeTime = 3.0f;
        // Carried along by copies; nothing reads them.
        float reserved0 = 0.0f;
        float reserved1 = 1.0f;
        float reserved2 = 0.0f;
        float reserved3 = 1.0f;
        vek::Vector3<float> Offset{0.0f, 0.0f, 0.0f};
        float gravityModifier = 0.0f;
        float Speed = 1.0f;
        bool RandomiseRotation = false;
        vek::Vector3<float> Force{0.0f, 0.01f, 0.0f};
        vek::Vector3<float> Velocity{0.0f, 0.05f, 0.0f};
        vek::Vector3<float> Rotation{0.0f, 0.0f, 0.0f};
        vek::Vector3<float> angle{0.0f, 0.0f, 0.0f};
        vek::Vector3<float> Scale{0.05f, 0.05f, 0.05f};
        bool EnableSizeOverLifetime = false;
        vek::Vector3<float> StartSize{0.05f, 0.05f, 0.05f};
        vek::Vector3<float> EndSize{0.05f, 0.05f, 0.05f};
        bool EnableNoise = false;
        bool SeparateAxes = false;
        float NoiseStrength = 1.0f;
        float NoiseFrequency = 0.5f;
        int32_t NoiseOctaves = 1;
        bool EnableColor = false;
        vek::Vector4<float> StartColour1{0.0f, 0.0f, 0.0f, 1.0f};
        vek::Vector4<float> StartColour2{0.0f, 0.0f, 0.0f, 1.0f};
        vek::Vector4<float> EndColour{0.0f, 0.0f, 0.0f, 0.9f};
        bool EnableBurst = false;
        bool LoopBurst = false;
        float burstTimer = 0.0f;
        float BurstInterval = 0.05f;
        int32_t BurstCycle = 1;
        int32_t burstCount = 0;
        int32_t MinBurstParticleCount = 10;
        int32_t MaxBurstParticleCount = 30;
        gv::Material* Material = nullptr; // owned by the material registry
        bool EnableAttractor = false;
        AttractorVariant Attractor;
        AttractorType CurrentAttractor = AttractorType::NONE;
        bool EnableShape = true;
        EmitterShapeVariant Shape;
        EmitterShape CurrentType = EmitterShape::POINT;
        // A material name read from a file that no registered material has:
        // kept so that a save writes it back. Empty otherwise.
        std::string UnresolvedMaterial;
    };
}
