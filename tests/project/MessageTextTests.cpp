// The texts tools and people search logs for stand as they are, whichever
// act logs them, and a reason only follows them: every scene added, by a
// load, an import or a create, is "Project::CreateScene - Added scene
// {name}"; a layer file that cannot be written, "NEVER SAVE: {file}:
// {reason}"; an entry the load makes no scene of, "Project::Load() - Unable
// to create scene from path : {path}: {reason}"; an imported folder without
// its descriptor, "Project::RenameScene - Unable to open {file}"; a
// descriptor that cannot be rewritten, "Project::RenameScene - Unable to
// write to {file}: {reason}".

#include "support/ProjectTestSupport.h"

#include <algorithm>
#include <functional>

#include "Vantor/Scene/Scene.h"

namespace ProjectTest
{
    namespace
    {
        class MessageTexts : public ProjectFixture
        {
        };

        struct MessageCase
        {
            const char* Name;
            // Done to the project folder before the load, and to the project
            // after it; the messages looked at are those from the last of
            // the two given on.
            std::function<void(const fs::path& folder)> BeforeLoad = {};
            std::function<void(Vantor::System::Project& project, const fs::path& outside)> AfterLoad = {};
            spdlog::level::level_enum Level = spdlog::level::info;
            // The messages of that level holding Marker, all of them, in
            // order; "{S}" is the project's "Scenes" folder, "{O}" the folder
            // imports come from.
            const char* Marker = "";
            std::vector<std::string> Expected;
        };
    }

    TEST_F(MessageTexts, EachActLogsTheTextItsMessageIsKnownBy)
    {
        const auto importFolder = [](const std::string& name, bool withDescriptor) {
            return [name, withDescriptor](Vantor::System::Project& project, const fs::path& outside) {
                if (withDescriptor)
                    WriteFile(outside / name / (name + ".json"), DescriptorText(name));
                WriteFile(outside / name / ("L" + name + ".json"), LayerText(0, {"x"}));
                project.ImportScene(outside / name);
            };
        };
        const MessageCase cases[] = {
            {.Name = "EachSceneTheLoadAdds",
             .Marker = "Added scene",
             // The current scene first, the start scene next, then the rest.
             .Expected = {"Project::CreateScene - Added scene Alpha", "Project::CreateScene - Added scene Gamma",
                          "Project::CreateScene - Added scene Beta"}},
            {.Name = "TheSceneAnImportAdds",
             .AfterLoad = importFolder("Delta", true),
             .Marker = "Added scene",
             .Expected = {"Project::CreateScene - Added scene Delta"}},
            {.Name = "TheSceneACreateAdds",
             .AfterLoad = [](Vantor::System::Project& project, const fs::path&) { project.CreateScene("Made"); },
             .Marker = "Added scene",
             .Expected = {"Project::CreateScene - Added scene Made"}},
            {.Name = "AnImportedFolderWithoutItsDescriptor",
             .AfterLoad = importFolder("Bare", false),
             .Marker = "Unable to open",
             .Expected = {"Project::RenameScene - Unable to open {S}/Bare/Bare.json"}},
            {.Name = "AnImportedDescriptorThatCannotBeRewritten",
             .AfterLoad =
                 [](Vantor::System::Project& project, const fs::path& outside) {
                     // Alpha is taken: the copy's descriptor is rewritten to
                     // name Alpha1, and the disk has room for the files
                     // copied alone.
                     const std::string descriptor = DescriptorText("Alpha");
                     const std::string layer = LayerText(0, {});
                     WriteFile(outside / "Alpha" / "Alpha.json", descriptor);
                     WriteFile(outside / "Alpha" / "LAlpha.json", layer);
                     const VantorTest::SaveFaultScope faults({.WriteLimit = std::max(descriptor.size(), layer.size())});
                     project.ImportScene(outside / "Alpha");
                 },
             .Marker = "Unable to write",
             .Expected = {"Project::RenameScene - Unable to write to {O}/Alpha/Alpha.json: No space left on device"}},
            {.Name = "ALayerFileThatCannotBeWritten",
             .AfterLoad =
                 [](Vantor::System::Project& project, const fs::path&) {
                     // A folder in the way of the current scene's layer file.
                     const fs::path layer = project.CurrentScene->Path / "LAlpha.json";
                     fs::remove(layer);
                     fs::create_directories(layer);
                     project.CurrentScene->Save();
                 },
             .Level = spdlog::level::warn,
             .Marker = "SAVE",
             .Expected = {"NEVER SAVE: {S}/Alpha/LAlpha.json: Is a directory"}},
            {.Name = "AnEntryTheLoadMakesNoSceneOf",
             .BeforeLoad =
                 [](const fs::path& folder) {
                     WriteFile(folder / "Scenes" / "Alpha.json", "{}");
                     fs::create_directories(folder / "Scenes" / "*Beta");
                 },
             .Level = spdlog::level::warn,
             .Marker = "Unable to create scene",
             .Expected = {"Project::Load() - Unable to create scene from path : {S}/*Beta: a scene cannot be named "
                          "\"*Beta\"",
                          "Project::Load() - Unable to create scene from path : {S}/Alpha.json: Not a directory"}},
        };
        for (const MessageCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const fs::path folder = m_Dir / c.Name / "P";
            const fs::path file = WriteProject(folder, "P", {"Alpha", "Beta", "Gamma"}, "Alpha", "Gamma");
            if (c.BeforeLoad)
                c.BeforeLoad(folder);
            VantorTest::Log().Clear();
            ASSERT_TRUE(Manager().LoadProject(file));
            if (c.AfterLoad)
            {
                VantorTest::Log().Clear();
                c.AfterLoad(Current(), m_Dir / c.Name / "Outside");
            }

            const std::string scenes = (Current().Folder / "Scenes").string();
            const std::string outside = (m_Dir / c.Name / "Outside").string();
            std::vector<std::string> expected;
            for (std::string message : c.Expected)
            {
                if (const size_t at = message.find("{S}"); at != std::string::npos)
                    message.replace(at, 3, scenes);
                if (const size_t at = message.find("{O}"); at != std::string::npos)
                    message.replace(at, 3, outside);
                expected.push_back(message);
            }
            std::vector<std::string> logged;
            for (const std::string& message : VantorTest::Log().Messages(c.Level))
                if (message.find(c.Marker) != std::string::npos)
                    logged.push_back(message);
            EXPECT_EQ(logged, expected);
        }
    }
}
