#pragma once

#include "Vantor/Animation/Animation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gv
{
    class Material;
}

namespace Vantor::ECS
{
    // A textured quad, optionally animated through its frame list.
    struct Sprite
    {
        std::vector<Vantor::AnimationFrame> Frames;
        gv::Material* Material = nullptr; // owned by the material registry
        uint64_t CurrentFrame = 0;
        float FrameTimer = 0.0f; // milliseconds on the current frame
        // A material name read from a file that no registered material has:
        // kept so that a save writes it back. Empty otherwise.
        std::string UnresolvedMaterial;
    };
}
