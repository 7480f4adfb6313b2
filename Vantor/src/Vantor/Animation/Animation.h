#pragma once

// Animation vocabulary shared by sprites, animators and animation groups.

#include "Vantor/Math/Vek.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gv
{
    class Material;
}

namespace Vantor
{
    class JsonReader;
    class JsonWriter;

    // Id of an animation group; -1 (all bits set) means no group.
    using AnimationGroupID = uint32_t;
    inline constexpr AnimationGroupID NULL_ANIMATION_GROUP = 0xFFFFFFFFu;

    // One frame of a sprite or an animation.
    struct AnimationFrame
    {
        float FrameDuration = 100.0f; // milliseconds
        vek::Vector4<float> Colour{1.0f, 1.0f, 1.0f, 1.0f};
        vek::Vector2<float> TexMin{0.0f, 0.0f};
        vek::Vector2<float> TexMax{1.0f, 1.0f};
        bool Flipped = false;
    };

    // A range of frame indices of an animation.
    struct AnimationRange
    {
        uint64_t StartRange = 0;
        uint64_t EndRange = 0;
    };

    // A list of frames drawn with one material.
    struct Animation
    {
        std::string Name; // unique within its group when given by AddAnimation
        vek::Vector3<float> Offset{0.0f, 0.0f, 0.0f};
        std::vector<AnimationFrame> Frames; // in playing order
        std::vector<AnimationRange> Ranges;
        vek::Vector4<float> StartColour{1.0f, 1.0f, 1.0f, 1.0f};
        vek::Vector4<float> EndColour{1.0f, 1.0f, 1.0f, 1.0f};
        gv::Material* Material = nullptr; // owned by the material registry
    };

    // A named set of sprite animations; an animator starts with EntryAnimation.
    struct AnimationGroup
    {
        std::string Name;
        uint64_t EntryAnimation = 0; // index into Animations
        std::vector<Animation> Animations;

        // Appends a default animation under a unique form of the name and
        // returns that name.
        std::string AddAnimation(const std::string& name);
        // The name, or the name followed directly by 1, 2, ... until no
        // animation of the group has it.
        std::string GetUniqueAnimationName(const std::string& name) const;
    };

    // File forms. Each reads one object: open it, read its members (a missing
    // one warns and keeps the field), close it.
    JsonReader& operator&(JsonReader& reader, AnimationFrame& frame);
    JsonReader& operator&(JsonReader& reader, AnimationRange& range);
    // "Material" names a registered material; missing or empty means "DEFAULT",
    // an unregistered name leaves no material.
    JsonReader& operator&(JsonReader& reader, Animation& animation);
    // "Name", "EntryAnimation", "Animations". An entry animation outside the
    // animations read is reset to 0 with a warning, so that users of the group
    // never index past its animations.
    JsonReader& operator&(JsonReader& reader, AnimationGroup& group);

    // The key "Frames" and an array with one object per frame, in order.
    void SerializeAnimationFrames(JsonWriter& writer, const std::vector<AnimationFrame>& frames);
}
