// Every file the program saves is replaced whole or not at all: a write that
// fails part-way leaves each one byte for byte with no temporary beside it,
// the caller names the failure and does not count the file as saved; a save
// whose folder flush alone failed has replaced the file, and is counted so.

#include "support/ProjectTestSupport.h"

#include <functional>
#include <optional>

#include "Vantor/Graphics/Camera.h"
#include "Vantor/Project/ProjectSettings.h"
#include "Vantor/Scene/Scene.h"

namespace ProjectTest
{
    namespace
    {
        class WholeSaves : public ProjectFixture
        {
        protected:
            void SetUp() override
            {
                ProjectFixture::SetUp();
                ASSERT_TRUE(Manager().LoadProject(WriteProject(m_Dir / "P", "P", {"A"}, "A", "A")));
            }
        };

        std::vector<std::string> FileNames(const std::map<std::string, std::string>& tree)
        {
            std::vector<std::string> names;
            for (const auto& [name, content] : tree)
                names.push_back(name);
            return names;
        }

        struct WholeSaveCase
        {
            const char* Name;
            fs::path File;
            std::string OldText;
            std::string Caller; // the start of the failure's warning
            // Saves the file; what the caller returns, when it returns anything.
            std::function<std::optional<bool>()> Save;
        };
    }

    TEST_F(WholeSaves, AWriteFailingPartWayLeavesEverySavedFileAsItWas)
    {
        const VantorTest::WorkingDirectory work(m_Dir / "Editor");
        ASSERT_TRUE(work.Ok);
        const fs::path project = m_Dir / "P";
        const std::string old = R"({"Old": [1, 2, 3]})";
        const WholeSaveCase cases[] = {
            {.Name = "Layer",
             .File = project / "Scenes" / "A" / "LA.json",
             .OldText = old,
             .Caller = "Scene::SaveLayer",
             .Save = [this]() -> std::optional<bool> {
                 Current().CurrentScene->Save();
                 return std::nullopt;
             }},
            {.Name = "Camera",
             .File = project / "Camera" / "Camera.json",
             .OldText = old,
             .Caller = "JsonSerializer::Serialize",
             .Save = [&]() -> std::optional<bool> {
                 return Vantor::JsonSerializer::Serialize(project / "Camera" / "Camera.json",
                                                          *Vantor::Graphics::g_Camera);
             }},
            {.Name = "Prefabs",
             .File = project / "Prefabs" / "Prefabs.json",
             .OldText = old,
             .Caller = "Project::SerializePrefabs",
             .Save = [this]() -> std::optional<bool> {
                 Current().SerializePrefabs();
                 return Count(VantorTest::Log().Messages(spdlog::level::info),
                              "Prefabs saved to " + Current().Folder.string() + "Prefabs") == 1;
             }},
            {.Name = "DefaultMaterial",
             .File = m_Dir / "Editor" / "data" / "Materials" / "DEFAULT.json",
             .OldText = old,
             .Caller = "ProjectManager::SaveDefaultMaterials",
             .Save = [this]() -> std::optional<bool> {
                 Manager().DefaultMaterials.clear();
                 Manager().SaveDefaultMaterials();
                 return Manager().DefaultMaterials == std::vector<std::string>{"DEFAULT"};
             }},
        };
        for (const WholeSaveCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            WriteFile(c.File, c.OldText);
            const fs::path folder = c.File.parent_path();
            const auto before = Tree(folder);
            VantorTest::Log().Clear();
            std::optional<bool> saved;
            {
                const VantorTest::SaveFaultScope faults({.WriteLimit = 1});
                saved = c.Save();
            }

            EXPECT_EQ(Tree(folder), before);
            const std::string failure =
                c.Caller + " - Unable to write " + c.File.string() + ": No space left on device";
            EXPECT_EQ(Count(Warnings(), failure), 1u) << ::testing::PrintToString(Warnings());
            if (saved)
            {
                EXPECT_FALSE(*saved);
            }

            // Without the fault the same save replaces the file, and leaves
            // nothing else behind.
            VantorTest::Log().Clear();
            saved = c.Save();
            EXPECT_EQ(FileNames(Tree(folder)), FileNames(before));
            const std::string text = ReadFile(c.File);
            EXPECT_NE(text, c.OldText);
            EXPECT_TRUE(text.ends_with("}")) << text;
            if (saved)
            {
                EXPECT_TRUE(*saved);
            }
            EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());

            // A flush of the folder failing after the rename: the file is
            // replaced, the caller counts it saved, and the warning says the
            // flush failed (not that nothing was written).
            WriteFile(c.File, c.OldText);
            VantorTest::Log().Clear();
            {
                const VantorTest::SaveFaultScope faults({.FolderSyncLimit = 0});
                saved = c.Save();
            }
            EXPECT_EQ(FileNames(Tree(folder)), FileNames(before));
            EXPECT_EQ(ReadFile(c.File), text);
            if (saved)
            {
                EXPECT_TRUE(*saved);
            }
            EXPECT_EQ(Warnings(), std::vector<std::string>{c.Caller + " - " + c.File.string() +
                                                           " is saved, but the flush of its folder failed: "
                                                           "Input/output error"});
        }
    }
}
