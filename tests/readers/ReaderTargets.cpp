/*
 * Builds a small project on disk in which one file holds caller-supplied bytes, then loads that
 * project through the global project manager, so that every reader can be driven with arbitrary
 * input. The fixed JSON texts form a project with one material, empty sound and variable lists,
 * and a scene "Level" whose layer holds one plain entity. LoadProjectWith writes these texts, puts
 * the bytes in place of the target's file, and returns what LoadProject returns. A target's name
 * is found by its position in Names, so that array must follow the enum's order.
 */
#include "ReaderTargets.h"

#include <fstream>
#include <system_error>

#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Utilities/ImageLoader.h"

namespace fs = std::filesystem;

namespace VantorTest
{
    namespace
    {
        // Indexed by the enumerator's integer value, so the order must match ReaderTarget's
        // declaration: eleven names for eleven enumerators.
        constexpr const char* Names[] = {"project", "layer",  "entity", "prefab", "animation", "materials",
                                         "sounds",  "variables", "camera", "import", "image"};

        // CurrentScene and BeginScene both name "Level", the scene folder that receives
        // Layer0.json, and "DEFAULT" is the one material that MaterialsFile defines.
        const char* ProjectFile = R"({"Metadata": {"Type": "Project"}, "Project": {"Version": 1.0, "Textures": [],
            "Materials": ["DEFAULT"], "CurrentScene": "Level", "BeginScene": "Level"}})";
        const char* MaterialsFile = R"({"Metadata": {"Type": "Material"}, "Materials": [{"Metadata": {"Name":
            "DEFAULT"}, "Material": {"Transparency": 1.0, "Emissive": 0.0, "Roughness": 0.5, "Metalness": 0.5,
            "Is Transparent": false, "Cast Shadow": true}}]})";
        const char* SoundsFile = R"({"Metadata": {"Type": "SoundMeta"}, "Sounds": []})";
        const char* VariablesFile = R"({"Metadata": {"Type": "GlobalVariables"}, "GlobalVariables": []})";
        // LayerStart and LayerEnd wrap entity objects into a layer's Entities array; the Entity
        // target puts the bytes between them in place of PlainEntity.
        const char* LayerStart = R"({"Metadata": {"Type": "Layer", "Index": 0}, "Entities": [)";
        const char* LayerEnd = "]}";
        const char* PlainEntity = R"({"Name": "Plain", "Transform": {"Translation": [0.0, 0.0, 0.0], "Rotation":
            [0.0, 0.0, 0.0], "Scale": [1.0, 1.0, 1.0], "InScreenSpace": false}, "Meta": {"Active": true},
            "Children": []})";

        // Missing parent folders are made first, with errors ignored through the error_code
        // overload. The file is truncated and written as raw bytes with no newline translation,
        // and the result is whether the stream is still good; the callers here ignore it.
        bool Write(const fs::path& path, std::string_view text)
        {
            std::error_code error;
            fs::create_directories(path.parent_path(), error);
            std::ofstream stream(path, std::ios::out | std::ios::trunc | std::ios::binary);
            stream.write(text.data(), static_cast<std::streamsize>(text.size()));
            return stream.good();
        }
    }

    // There is no range check, so target must be one of the declared enumerators.
    const char* ReaderTargetName(ReaderTarget target) { return Names[static_cast<int>(target)]; }

    // Compares the name with each target's name in turn and returns nullopt when none matches.
    std::optional<ReaderTarget> ReaderTargetNamed(std::string_view name)
    {
        for (ReaderTarget target : AllReaderTargets)
            if (name == ReaderTargetName(target))
                return target;
        return std::nullopt;
    }

    bool LoadProjectWith(ReaderTarget target, std::string_view bytes, const fs::path& folder)
    {
        std::error_code error;
        // The folder is removed first so that files from an earlier target, such as a prefab or
        // camera file, are not read by this load; errors, including a missing folder, are ignored.
        fs::remove_all(folder, error);
        // The image target never builds a project: it only asks the image loader to decode the
        // written file.
        if (target == ReaderTarget::Image)
        {
            Write(folder / "image", bytes);
            Vantor::Utilities::ImageLoader image((folder / "image").string(), true);
            return image.Pixels != nullptr;
        }
        // layer is the normal layer with the plain entity; entity is the same layer with the bytes
        // in place of that entity.
        const std::string layer = std::string(LayerStart) + PlainEntity + LayerEnd;
        const std::string entity = std::string(LayerStart) + std::string(bytes) + LayerEnd;
        // Returns the bytes for the target's own file and the normal text for every other file.
        auto pick = [&](ReaderTarget mine, std::string_view normal) {
            return target == mine ? bytes : normal;
        };
        Write(folder / "P.json", pick(ReaderTarget::Project, ProjectFile));
        Write(folder / "Materials" / "_materials.json", pick(ReaderTarget::Materials, MaterialsFile));
        Write(folder / "Sounds" / "_sound_meta.json", pick(ReaderTarget::Sounds, SoundsFile));
        Write(folder / "Blueprints" / "_var_meta.json", pick(ReaderTarget::Variables, VariablesFile));
        // Entity and Layer both write this file: Entity embeds the bytes inside the layer wrapper,
        // while Layer replaces the whole file.
        Write(folder / "Scenes" / "Level" / "Layer0.json",
              target == ReaderTarget::Entity ? std::string_view(entity) : pick(ReaderTarget::Layer, layer));
        // The Prefabs and Animations folders exist even when empty; a Fuzz.json goes into them
        // only for its own target.
        fs::create_directories(folder / "Prefabs", error);
        fs::create_directories(folder / "Animations", error);
        if (target == ReaderTarget::Prefab)
            Write(folder / "Prefabs" / "Fuzz.json", bytes);
        if (target == ReaderTarget::AnimationGroup)
            Write(folder / "Animations" / "Fuzz.json", bytes);
        if (target == ReaderTarget::Camera)
            Write(folder / "Camera" / "Camera.json", bytes);
        const bool loaded = Vantor::System::g_ProjectManager->LoadProject(folder / "P.json");
        // The import runs only after a successful load. It reads a folder outside the project that
        // holds the bytes as Imported.json next to the normal layer, and its outcome does not
        // change the returned value.
        if (target == ReaderTarget::Import && loaded)
        {
            const fs::path imported = folder / "Outside" / "Imported";
            Write(imported / "Imported.json", bytes);
            Write(imported / "Layer0.json", layer);
            Vantor::System::g_ProjectManager->CurrentProject->ImportScene(imported);
        }
        return loaded;
    }
}
