// A scene's descriptor follows the scene's name by one rule, whether the
// scene is renamed or a scene folder is imported; and a pipe put where the
// program reads a file is refused at once, never waited on.

#include "support/ProjectTestSupport.h"

#include <sys/stat.h>

#include <functional>
#include <map>

#include "Vantor/Serializer/Public/JsonSerializer.h"
#include "Vantor/Utilities/FileSystem.h"

namespace ProjectTest
{
    namespace
    {
        class SceneDescriptors : public ProjectFixture
        {
        protected:
            // A project P holding scenes A (current) and B, loaded.
            void LoadProject()
            {
                m_ProjectFile = WriteProject(m_Dir / "P", "P", {"A", "B"}, "A", "A");
                ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
                VantorTest::Log().Clear();
            }

            fs::path Scenes() const { return m_ProjectFile.parent_path() / "Scenes"; }

            // A scene folder's files: "<scene>.json" as text makes it, and a
            // layer.
            static void WriteSceneFolder(const fs::path& folder, const std::string& scene,
                                         const std::function<std::string(const std::string&)>& text)
            {
                WriteFile(folder / (scene + ".json"), text(scene));
                WriteFile(folder / "L0.json", LayerText(0, {"kept"}));
            }

            fs::path m_ProjectFile;
        };

        using PipesAtNames = ProjectFixture;

        // What an act did to the scene of the folder it took.
        struct SceneAct
        {
            std::string Old;     // the scene's name before
            std::string Name;    // and after
            fs::path Folder;     // the folder the refusal names the descriptor in
            std::string Subject; // what the refusal names after "Unable to rename/import "
        };
    }

    // A descriptor that names the scene and its folder follows the new name:
    // rewritten and renamed. One that lacks "SceneName" or "ScenePath"
    // cannot take a new name, and the act is refused with nothing changed,
    // a rename and an import alike; under the scene's own name it is kept as
    // it is. A file of the scene's name that holds no "Scene" (a layer named
    // as the scene) is no descriptor, and stays as it is while the act goes
    // on.
    TEST_F(SceneDescriptors, ADescriptorFollowsTheNameByOneRuleInARenameAndAnImport)
    {
        LoadProject();
        using Text = std::function<std::string(const std::string& name)>;
        struct DescriptorCase
        {
            const char* Name;
            Text Descriptor;
            const char* Lacks = nullptr; // the member whose lack refuses every act
            bool Follows = false;
        };
        const DescriptorCase cases[] = {
            {.Name = "names and more", .Descriptor = DescriptorText, .Follows = true},
            {.Name = "no SceneName",
             .Descriptor = [](const std::string& name) { return R"({"Scene": {"ScenePath": "Scenes/)" + name + "\"}}"; },
             .Lacks = "SceneName"},
            {.Name = "no ScenePath",
             .Descriptor = [](const std::string& name) { return R"({"Scene": {"SceneName": ")" + name + "\"}}"; },
             .Lacks = "ScenePath"},
            {.Name = "a layer named as the scene",
             .Descriptor = [](const std::string&) { return LayerText(1, {"named"}); }},
        };
        // Each act writes the folder it takes (a scene's, or one to import),
        // clears the log and acts; true when it was done.
        struct ActCase
        {
            const char* Name;
            const char* Refusal; // the warning's start
            std::function<bool(int row, const Text& text, SceneAct& act)> Act;
        };
        const fs::path outside = m_Dir / "Outside";
        const auto import = [&](int row, const Text& text, SceneAct& act) {
            act.Folder = outside / std::to_string(row) / act.Old;
            act.Subject = act.Folder.string();
            WriteSceneFolder(act.Folder, act.Old, text);
            VantorTest::Log().Clear();
            Current().ImportScene(act.Folder);
            return fs::exists(Scenes() / act.Name);
        };
        const ActCase acts[] = {
            {.Name = "rename",
             .Refusal = "Project::RenameScene - Unable to rename ",
             .Act =
                 [&](int row, const Text& text, SceneAct& act) {
                     act.Old = "R" + std::to_string(row);
                     act.Name = act.Old + "x";
                     act.Folder = Scenes() / act.Old;
                     act.Subject = act.Old + " to \"" + act.Name + "\"";
                     if (!Current().CreateScene(act.Old))
                         return false;
                     WriteSceneFolder(act.Folder, act.Old, text);
                     VantorTest::Log().Clear();
                     return Current().RenameScene(act.Folder, act.Name);
                 }},
            {.Name = "import under a taken name",
             .Refusal = "Project::ImportScene - Unable to import ",
             .Act =
                 [&](int row, const Text& text, SceneAct& act) {
                     act.Old = "B";
                     act.Name = Current().GetUniqueSceneName("B");
                     return import(row, text, act);
                 }},
            {.Name = "import under its own name",
             .Refusal = "Project::ImportScene - Unable to import ",
             .Act =
                 [&](int row, const Text& text, SceneAct& act) {
                     act.Old = act.Name = "I" + std::to_string(row);
                     return import(row, text, act);
                 }},
        };
        int row = 0;
        for (const ActCase& a : acts)
            for (const DescriptorCase& c : cases)
            {
                SCOPED_TRACE(std::string(a.Name) + ", " + c.Name);
                SceneAct act;
                const bool done = a.Act(++row, c.Descriptor, act);
                const std::string original = c.Descriptor(act.Old);

                if (c.Lacks && act.Name != act.Old)
                {
                    EXPECT_FALSE(done);
                    EXPECT_EQ(Warnings(), std::vector<std::string>{a.Refusal + act.Subject + ": " +
                                                                   (act.Folder / (act.Old + ".json")).string() +
                                                                   " has no \"" + c.Lacks + "\" to take the name " +
                                                                   act.Name});
                    EXPECT_EQ(ReadFile(act.Folder / (act.Old + ".json")), original);
                    if (act.Name != act.Old)
                        EXPECT_FALSE(fs::exists(Scenes() / act.Name));
                    continue;
                }
                EXPECT_TRUE(done);
                EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
                std::map<std::string, std::string> expected{{"L0.json", LayerText(0, {"kept"})}};
                if (c.Follows)
                    expected[act.Name + ".json"] = DescriptorText(act.Name);
                else
                    expected[act.Old + ".json"] = original;
                EXPECT_EQ(Tree(Scenes() / act.Name), expected);
                // Only a descriptor makes what an import copies a scene.
                if (std::string(a.Refusal).starts_with("Project::ImportScene"))
                    EXPECT_EQ(Current().HasScene(act.Name), c.Follows || c.Lacks);
            }
    }

    // Once a rename has moved the scene's folder, a descriptor that cannot be
    // rewritten (a full disk, a failed flush, a failed rename of its
    // temporary) stays as it was, whole, and one that cannot take the new
    // name (a file of that name made since the look) stays rewritten under
    // the old one; the warning says it does not follow the name, and which
    // step failed, naming the file where the folder now is: the scene is
    // renamed all the same. Without a fault it follows.
    TEST_F(SceneDescriptors, ARenameWhoseDescriptorCannotBeRewrittenKeepsItAndSaysSo)
    {
        LoadProject();
        struct RewriteFaultCase
        {
            const char* Name;
            Vantor::Utilities::SaveFaults Faults;
            bool NewNameTaken = false; // a file of the new name comes as the descriptor is written
            const char* Why = nullptr; // after the file's name; none: the descriptor follows
        };
        const RewriteFaultCase cases[] = {
            {.Name = "a full disk",
             .Faults = {.WriteLimit = 1},
             .Why = " cannot be rewritten: No space left on device"},
            {.Name = "a failed flush", .Faults = {.FailSync = true}, .Why = " cannot be rewritten: Input/output error"},
            {.Name = "a failed rename",
             .Faults = {.FailRename = true},
             .Why = " cannot be rewritten: Input/output error"},
            {.Name = "the new name taken", .Faults = {}, .NewNameTaken = true, .Why = " cannot be renamed to "},
            {.Name = "no fault", .Faults = {}},
        };
        const std::string taken = "another program's";
        int row = 0;
        for (const RewriteFaultCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const std::string old = "R" + std::to_string(++row);
            const std::string name = old + "x";
            ASSERT_NE(Current().CreateScene(old), nullptr);
            WriteSceneFolder(Scenes() / old, old, DescriptorText);
            VantorTest::Log().Clear();
            {
                Vantor::Utilities::SaveFaults faults = c.Faults;
                if (c.NewNameTaken)
                    faults.BeforeReplace = [&](const fs::path& file) {
                        if (file == old + ".json")
                            VantorTest::WriteFile(Scenes() / name / (name + ".json"), taken);
                    };
                const VantorTest::SaveFaultScope scope(faults);
                EXPECT_TRUE(Current().RenameScene(Scenes() / old, name));
            }
            EXPECT_FALSE(fs::exists(Scenes() / old));
            std::map<std::string, std::string> expected{{"L0.json", LayerText(0, {"kept"})}};
            if (!c.Why)
            {
                EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
                expected[name + ".json"] = DescriptorText(name);
                EXPECT_EQ(Tree(Scenes() / name), expected);
                continue;
            }
            const std::string file = (Scenes() / name / (old + ".json")).string();
            const std::string why = c.NewNameTaken ? c.Why + name + ".json: File exists" : c.Why;
            EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::RenameScene - The descriptor " + file +
                                                           " does not follow the name " + name + ": " + file + why});
            if (c.NewNameTaken)
            {
                expected[old + ".json"] = DescriptorText(name);
                expected[name + ".json"] = taken;
            }
            else
                expected[old + ".json"] = DescriptorText(old);
            EXPECT_EQ(Tree(Scenes() / name), expected);
        }
    }

    // A pipe put at the name of a file the program reads (the project file,
    // a file of a folder to import, a JSON asset) is refused at once: the
    // read never waits for a writer, and never takes what one gives. Each
    // act runs in a child process that a writer feeds should it wait, so a
    // wait fails the case instead of hanging the test. (The child cannot
    // wait for the log, whose thread it has not: it judges by results.)
    TEST_F(PipesAtNames, APipeWhereAFileIsReadIsRefusedAtOnce)
    {
        const fs::path projectFile = WriteProject(m_Dir / "P", "P", {"A"}, "A", "A");
        ASSERT_TRUE(Manager().LoadProject(projectFile));
        const fs::path outside = m_Dir / "Outside" / "Q";
        WriteFile(outside / "Q.json", DescriptorText("Q"));
        struct PipeCase
        {
            const char* Name;
            fs::path Pipe;
            std::function<bool()> Act; // true when refused as it should be
        };
        const PipeCase cases[] = {
            {.Name = "the project file",
             .Pipe = m_Dir / "Piped" / "P.json",
             .Act =
                 [&] {
                     const fs::path pipe = m_Dir / "Piped" / "P.json";
                     return Vantor::JsonSerializer::GetJson(pipe).empty() && !Manager().LoadProject(pipe) &&
                            Current().Folder == projectFile.parent_path() / "";
                 }},
            {.Name = "a file of a folder to import",
             .Pipe = outside / "L0.json",
             .Act =
                 [&] {
                     Current().ImportScene(outside);
                     return !Current().HasScene("Q") && !fs::exists(m_Dir / "P" / "Scenes" / "Q");
                 }},
            {.Name = "a JSON asset",
             .Pipe = m_Dir / "P" / "Prefabs" / "Hero.json",
             .Act =
                 [&] {
                     const fs::path pipe = m_Dir / "P" / "Prefabs" / "Hero.json";
                     Vantor::Utilities::HeldFolder prefabs;
                     return Vantor::JsonSerializer::GetJson(pipe).empty() &&
                            prefabs.HoldFollowingLinks(pipe.parent_path()) &&
                            Vantor::JsonSerializer::GetJson(prefabs, "Hero.json").empty();
                 }},
        };
        for (const PipeCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            fs::create_directories(c.Pipe.parent_path());
            ASSERT_EQ(::mkfifo(c.Pipe.c_str(), 0600), 0);
            ASSERT_TRUE(VantorTest::InChildBesidePipe(c.Pipe, c.Act));
        }
        // The import's refusal, as this process sees it (it waits on no
        // pipe: the child's did not).
        VantorTest::Log().Clear();
        Current().ImportScene(outside);
        EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::ImportScene - Unable to import " + outside.string() +
                                                       ": " + (outside / "L0.json").string() +
                                                       " cannot be copied: Invalid argument"});
        EXPECT_FALSE(fs::exists(m_Dir / "P" / "Scenes" / "Q"));
    }
}
