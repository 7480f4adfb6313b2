/*
 * Gives animations names that are unique within their group, reads frames, ranges, animations and
 * groups from JSON, and writes frame lists back out. Each reader opens one object, reads its
 * members by key and closes it. Nested lists go through Vector, so a group read descends into its
 * animations and then into their frames and ranges. The animation reader looks up its material by
 * name in the material registry. The group reader checks its entry index only after the animations
 * are read.
 */
#include "Vantor/Animation/Animation.h"

#include <algorithm>

#include "Vantor/Graphics/Material.h"
#include "Vantor/Log.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonWriter.h"

namespace Vantor
{
    std::string AnimationGroup::GetUniqueAnimationName(const std::string& name) const
    {
        // Scans every animation for each candidate, so the cost grows with the group's size times
        // the number of suffixes tried.
        auto taken = [this](const std::string& candidate) {
            return std::any_of(Animations.begin(), Animations.end(),
                               [&candidate](const Animation& animation) { return animation.Name == candidate; });
        };
        std::string candidate = name;
        // Suffixes go onto the original name and are not stacked: with "Walk" and "Walk1" taken,
        // the loop tries "Walk", then "Walk1", and returns "Walk2".
        for (uint64_t n = 1; taken(candidate); ++n)
            candidate = name + std::to_string(n);
        return candidate;
    }

    std::string AnimationGroup::AddAnimation(const std::string& name)
    {
        std::string unique = GetUniqueAnimationName(name);
        // emplace_back returns the new default animation, whose name is set in place. The vector
        // may grow, which invalidates pointers to earlier animations.
        Animations.emplace_back().Name = unique;
        return unique;
    }

    JsonReader& operator&(JsonReader& reader, AnimationFrame& frame)
    {
        reader.StartObject();
        reader.Member("FrameDuration", frame.FrameDuration);
        reader.Member("Colour", frame.Colour);
        reader.Member("TexMin", frame.TexMin);
        reader.Member("TexMax", frame.TexMax);
        reader.Member("Flipped", frame.Flipped);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, AnimationRange& range)
    {
        reader.StartObject();
        reader.Member("StartRange", range.StartRange);
        reader.Member("EndRange", range.EndRange);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Animation& animation)
    {
        reader.StartObject();
        reader.Member("Name", animation.Name);
        reader.Member("Offset", animation.Offset);
        reader.Vector("Frames", animation.Frames);
        reader.Vector("Ranges", animation.Ranges);
        reader.Member("StartColour", animation.StartColour);
        reader.Member("EndColour", animation.EndColour);
        std::string material;
        reader.Member("Material", material);
        // The local starts empty, so this covers both a missing member and an empty one.
        if (material.empty())
            material = "DEFAULT";
        animation.Material = System::ResourceManager<gv::Material, std::string>::Get(material);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, AnimationGroup& group)
    {
        reader.StartObject();
        reader.Member("Name", group.Name);
        reader.Member("EntryAnimation", group.EntryAnimation);
        reader.Vector("Animations", group.Animations);
        // The test runs after Animations is read, so the bound is the loaded count. An index of 0
        // passes even when the group has no animations.
        if (group.EntryAnimation != 0 && group.EntryAnimation >= group.Animations.size())
        {
            VANTOR_CORE_WARN("AnimationGroup operator& - EntryAnimation {0} of {1} is out of range, using 0",
                             group.EntryAnimation, group.Name);
            group.EntryAnimation = 0;
        }
        return reader.EndObject();
    }

    void SerializeAnimationFrames(JsonWriter& writer, const std::vector<AnimationFrame>& frames)
    {
        // Writes only the key and its array, so the caller must already have an object open for
        // the key to belong to.
        writer.Key("Frames");
        writer.StartArray();
        for (const AnimationFrame& frame : frames)
        {
            writer.StartObject();
            writer.Key("FrameDuration");
            writer.Double(frame.FrameDuration);
            writer.Key("Colour");
            WriteVector4(writer, frame.Colour);
            writer.Key("TexMin");
            writer.StartArray();
            writer.Double(frame.TexMin.x);
            writer.Double(frame.TexMin.y);
            writer.EndArray();
            writer.Key("TexMax");
            writer.StartArray();
            writer.Double(frame.TexMax.x);
            writer.Double(frame.TexMax.y);
            writer.EndArray();
            writer.Key("Flipped");
            writer.Bool(frame.Flipped);
            writer.EndObject();
        }
        writer.EndArray();
    }
}
