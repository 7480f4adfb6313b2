#pragma once

// The project's file readers driven with arbitrary bytes: each target puts
// the bytes in place of one file of a small project that loads cleanly, then
// loads the whole project. The fuzz targets (fuzz/) and the malformed-file
// test share this; the engine objects of a project load must exist
// (VantorTest::MakeEngineObjects(EngineLevel::Project)).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace VantorTest
{
    enum class ReaderTarget
    {
        Project,        // the project file
        Layer,          // a layer file of the current scene
        Entity,         // one entity object inside a layer file
        Prefab,         // a prefab file
        AnimationGroup, // an animation-group file
        Materials,      // "_materials.json"
        Sounds,         // "_sound_meta.json"
        Variables,      // "_var_meta.json"
        Camera,         // "Camera.json"
        Import,         // the descriptor of a scene folder brought in by the scene import
        Image,          // an image file, decoded by the image loader alone
    };

    // The target's name, which is also its folder in the stored corpus.
    const char* ReaderTargetName(ReaderTarget target);
    std::optional<ReaderTarget> ReaderTargetNamed(std::string_view name);
    inline constexpr ReaderTarget AllReaderTargets[] = {
        ReaderTarget::Project, ReaderTarget::Layer,     ReaderTarget::Entity,    ReaderTarget::Prefab,
        ReaderTarget::AnimationGroup, ReaderTarget::Materials, ReaderTarget::Sounds, ReaderTarget::Variables,
        ReaderTarget::Camera,  ReaderTarget::Import,    ReaderTarget::Image,
    };

    // Writes the small project into folder (made afresh) with the bytes in
    // place of the target's file and loads it; the result of LoadProject.
    // Import: the project loads as it is, then a scene folder holding the
    // bytes as its descriptor (and one layer) is imported into it. Image: the
    // bytes become an image file in folder, decoded by the image loader with
    // no project; the result is whether it gave pixels.
    bool LoadProjectWith(ReaderTarget target, std::string_view bytes, const std::filesystem::path& folder);
}
