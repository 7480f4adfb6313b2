// The project readers against bad and unresolvable input: every file of the
// stored corpus of malformed files (tests/data/malformed, one folder per
// reader, shared with the fuzz targets) loads as part of a project without a
// crash or an assertion stop, with warnings (none for the files named
// "valid-..."), and leaves nothing behind; names
// that name nothing registered survive a save.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "ReaderTargets.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "support/EngineTest.h"

namespace fs = std::filesystem;

namespace
{
    class ProjectReaders : public VantorTest::EngineTest
    {
    protected:
        ProjectReaders() : EngineTest(VantorTest::EngineLevel::Project) {}
    };

    std::string ReadBytes(const fs::path& path)
    {
        std::ifstream stream(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

    std::vector<fs::path> CorpusFiles(const fs::path& folder)
    {
        std::vector<fs::path> files;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    size_t Count(spdlog::level::level_enum level) { return VantorTest::Log().Messages(level).size(); }

    // Names that no registry holds, and a health bar without frames or material.
    const char* Entities = R"({"Name": "Named",
        "Sprite": {"Material": "Missing", "Frames": [], "CurrentFrame": 0, "FrameTimer": 0.0},
        "Health": {"CurrentHealth": 1.0, "MaxHealth": 2.0, "Regen": 0.0, "ShowHealthBar": true,
                   "CantTouchThis": 1.0,
                   "Transform": {"Translation": [0.0, 0.0, 0.0], "Rotation": [0.0, 0.0, 0.0],
                                 "Scale": [1.0, 1.0, 1.0], "InScreenSpace": false},
                   "Sprite": {"Frames": [], "CurrentFrame": 0, "FrameTimer": 0.0},
                   "ToggleColour": [1.0, 0.0, 0.0, 1.0]},
        "ParticleEmitter": {"CurrentAttractor": 0, "CurrentType": 0, "Material": "Gone", "EnableAttractor": false,
                            "Attractor": {"Limits": [], "Delay": 0.0, "Origin": [0.0, 0.0, 0.0]},
                            "EnableShape": true,
                            "Shape": {"MinRange": [0.0, 0.0, 0.0], "MaxRange": [0.0, 0.0, 0.0]}},
        "Audio Source": {"SoundName": "Silence", "IsActive": false},
        "Animator": {"Name": "NoGroup"},
        "Script": {"BlueprintName": "NoBlueprint"},
        "Children": []})";
}

TEST_F(ProjectReaders, EveryStoredFileLoadsWithWarningsAndLeavesNothingBehind)
{
    const fs::path corpus = fs::path(VantorTest::SourceDir()) / "tests" / "data" / "malformed";
    const fs::path folder = fs::path(VantorTest::MakeTempDir("malformed")) / "P";
    // The small project's routine warnings: loaded as it is (a descriptor
    // that names no scene is imported silently).
    VantorTest::Log().Clear();
    VantorTest::LoadProjectWith(VantorTest::ReaderTarget::Import, "{}", folder);
    const std::vector<std::string> routine = VantorTest::Log().Messages(spdlog::level::warn);
    VantorTest::ReleaseEngineObjects();
    VantorTest::MakeEngineObjects(VantorTest::EngineLevel::Project);
    size_t files = 0;
    for (VantorTest::ReaderTarget target : VantorTest::AllReaderTargets)
    {
        const std::vector<fs::path> stored = CorpusFiles(corpus / VantorTest::ReaderTargetName(target));
        EXPECT_FALSE(stored.empty()) << VantorTest::ReaderTargetName(target);
        for (const fs::path& file : stored)
        {
            SCOPED_TRACE(file.string());
            ++files;
            const uint32_t living = Living();
            VantorTest::Log().Clear();
            EXPECT_NO_THROW(VantorTest::LoadProjectWith(target, ReadBytes(file), folder));
            // Files named "valid-..." once lost data or crashed and are sound
            // input: they load with the project's routine warnings alone.
            if (file.filename().string().starts_with("valid-"))
            {
                EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn), routine);
                EXPECT_EQ(Count(spdlog::level::err), 0u);
            }
            else
                EXPECT_GT(Count(spdlog::level::warn) + Count(spdlog::level::err), 0u);
            EXPECT_EQ(Count(spdlog::level::critical), 0u) << VantorTest::Log().Messages(spdlog::level::critical)[0];

            // A fresh set of engine objects: the load's entities, prefabs and
            // groups go with the old one.
            VantorTest::ReleaseEngineObjects();
            EXPECT_EQ(Living(), living);
            VantorTest::MakeEngineObjects(VantorTest::EngineLevel::Project);
        }
    }
    EXPECT_GE(files, 30u);
    std::error_code error;
    fs::remove_all(folder.parent_path(), error);
    EXPECT_FALSE(fs::exists(folder.parent_path()));
}

// Load, save, load and save again give the same files, holding the names;
// while loaded, the components behave as for any unresolved name.
TEST_F(ProjectReaders, LoadSaveLoadSaveGivesTheSameFilesWithTheNames)
{
    const fs::path folder = fs::path(VantorTest::MakeTempDir("unresolved")) / "P";
    ASSERT_TRUE(VantorTest::LoadProjectWith(VantorTest::ReaderTarget::Entity, Entities, folder));
    const fs::path layer = folder / "Scenes" / "Level" / "Layer0.json";

    Vantor::ECS::EntityID named = Vantor::ECS::NULL_ENTITY;
    for (const auto& [id, entity] : Pool().Entities)
        if (entity.Name == "Named")
            named = id;
    ASSERT_NE(named, Vantor::ECS::NULL_ENTITY);
    for (bool held : {Get<Vantor::ECS::AudioSource>(named) != nullptr, Get<Vantor::ECS::Script>(named) != nullptr,
                      Get<Vantor::ECS::Animator>(named) != nullptr})
        ASSERT_TRUE(held);
    EXPECT_EQ(Get<Vantor::ECS::Sprite>(named)->Material, nullptr);
    EXPECT_EQ(Get<Vantor::ECS::AudioSource>(named)->soundId, -1);
    EXPECT_TRUE(Get<Vantor::ECS::Health>(named)->barSprite.Frames.empty());
    EXPECT_EQ(Get<Vantor::ECS::Health>(named)->barSprite.Material, nullptr);

    Vantor::System::g_ProjectManager->CurrentProject->Save();
    const std::string first = ReadBytes(layer);
    for (const char* kept : {"\"Material\": \"Missing\"", "\"Material\": \"Gone\"", "\"SoundName\": \"Silence\"",
                             "\"Name\": \"NoGroup\"", "\"BlueprintName\": \"NoBlueprint\""})
        EXPECT_NE(first.find(kept), std::string::npos) << kept << "\n" << first;

    ASSERT_TRUE(Vantor::System::g_ProjectManager->LoadProject(folder / "P.json"));
    Vantor::System::g_ProjectManager->CurrentProject->Save();
    EXPECT_EQ(ReadBytes(layer), first);

    std::error_code error;
    fs::remove_all(folder.parent_path(), error);
}
