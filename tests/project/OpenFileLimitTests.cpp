// Each listed scene holds its folder open. A project's budget of scenes is
// counted from the files the process may still open when its load starts:
// the load lists the current scene first and reads it, then the others up
// to the budget; a create or an import past it is refused, naming it; a make
// or a read stopped for want of a descriptor says so and leaves no empty
// folder. The current scene reads and saves every time. Every case runs with
// the soft open-file limit lowered, and files held open, both undone after.

#include "support/ProjectTestSupport.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "FileCallSwap.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Serializer/Public/JsonReader.h"

namespace ProjectTest
{
    namespace
    {
        // The descriptors open below the limit, as /proc/self/fd lists them
        // (less the listing's own).
        size_t OpenBelow(size_t limit)
        {
            size_t open = 0;
            for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd"))
                if (std::stoul(entry.path().filename().string()) < limit)
                    ++open;
            return open - 1;
        }

        size_t SoftLimit()
        {
            struct rlimit limit = {};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            return static_cast<size_t>(limit.rlim_cur);
        }

        // How many more files the process may open now.
        size_t FreeNow()
        {
            const size_t limit = SoftLimit();
            return limit - OpenBelow(limit);
        }

        // The soft limit lowered so that free descriptors are left beside
        // held ones, which are then opened (of /dev/null) and kept open; all
        // undone when this goes. Fill leaves a given number free.
        class FilesNearTheLimit
        {
        public:
            FilesNearTheLimit(size_t free, size_t held)
            {
                EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &m_Before), 0);
                // A descriptor numbered above the new limit takes no place
                // below it: the limit is raised until the count is right.
                size_t limit = OpenBelow(m_Before.rlim_cur) + free + held;
                for (size_t open = OpenBelow(limit); limit - open != free + held; open = OpenBelow(limit))
                    limit = open + free + held;
                struct rlimit lowered = m_Before;
                lowered.rlim_cur = limit;
                m_Lowered = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
                EXPECT_TRUE(m_Lowered);
                Hold(held);
            }
            ~FilesNearTheLimit() { Restore(); }
            FilesNearTheLimit(const FilesNearTheLimit&) = delete;
            FilesNearTheLimit& operator=(const FilesNearTheLimit&) = delete;

            void Hold(size_t count)
            {
                for (size_t i = 0; i < count; ++i)
                {
                    const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                    ASSERT_GE(descriptor, 0);
                    m_Held.push_back(descriptor);
                }
            }
            // Opens until no descriptor is left, then closes free of them.
            void Fill(size_t free)
            {
                for (int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC); descriptor >= 0;
                     descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC))
                    m_Held.push_back(descriptor);
                for (size_t i = 0; i < free && !m_Held.empty(); ++i)
                {
                    ::close(m_Held.back());
                    m_Held.pop_back();
                }
            }
            // Closes the descriptors held.
            void Release()
            {
                for (int descriptor : m_Held)
                    ::close(descriptor);
                m_Held.clear();
            }
            // Closes them and puts the limit back.
            void Restore()
            {
                Release();
                if (m_Lowered)
                    ::setrlimit(RLIMIT_NOFILE, &m_Before);
                m_Lowered = false;
            }

        private:
            struct rlimit m_Before = {};
            bool m_Lowered = false;
            std::vector<int> m_Held;
        };

        // The budget that a load counting free files gives.
        size_t BudgetFor(size_t free)
        {
            const size_t reserve = Vantor::System::Project::FilesKeptFree();
            return std::max<size_t>(1, free > reserve ? (free - reserve) / 2 : 0);
        }

        // How many free files a load may count below those the test left:
        // the current scene's files read ahead hold its folder and a file
        // for each helper thread.
        size_t ReadAheadFiles()
        {
            return 1 + std::max<size_t>(1, std::thread::hardware_concurrency());
        }

        struct Budget
        {
            size_t Scenes = 0;
            size_t Free = 0;
        };

        // The budget and free files a message names; none when it names
        // none.
        std::optional<Budget> BudgetIn(const std::string& message)
        {
            static const std::regex form(
                "a project lists at most ([0-9]+) scenes, each holding its folder open, while this process may open "
                "([0-9]+) files$");
            std::smatch match;
            if (!std::regex_search(message, match, form))
                return std::nullopt;
            return Budget{std::stoul(match[1].str()), std::stoul(match[2].str())};
        }

        // The scenes a load's warning names as left out: each in double
        // quotes, in name order, the first 32 of them and then how many more.
        std::string LeftOut(const std::vector<std::string>& names)
        {
            std::string text;
            for (size_t i = 0; i < names.size() && i < 32; ++i)
                text += (i > 0 ? ", \"" : "\"") + names[i] + "\"";
            if (names.size() > 32)
                text += fmt::format(" and {0} more", names.size() - 32);
            return text;
        }

        std::string Lower(std::string text)
        {
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return text;
        }

        class OpenFileLimit : public ProjectFixture
        {
        protected:
            fs::path Scenes() const { return m_Project / "Scenes"; }

            // A project of scenes S000, S001, ... written and not loaded, its
            // start scene the current one unless begin is given; the project
            // open before is closed, so that the files its scenes held are
            // free before the limit is lowered.
            std::vector<std::string> WriteScenes(const std::string& project, size_t count, size_t current,
                                                 std::optional<size_t> begin = std::nullopt)
            {
                if (Manager().CurrentProject && Current().CurrentScene)
                    Current().CurrentScene->Reset();
                Manager().CurrentProject.reset();
                std::vector<std::string> names;
                for (size_t i = 0; i < count; ++i)
                    names.push_back(fmt::format("S{0:03}", i));
                m_Project = m_Dir / project;
                m_ProjectFile = WriteProject(m_Project, project, names, names[current], names[begin.value_or(current)]);
                return names;
            }

            // The current scene holds its one layer and entity, saves, and
            // does so again after a change to another listed scene and back:
            // every step under the limit as it is.
            void ExpectCurrentReadsAndSaves(const std::string& current)
            {
                Vantor::System::Project& project = Current();
                ASSERT_NE(project.CurrentScene, nullptr);
                EXPECT_EQ(project.CurrentScene->Name, current);
                EXPECT_EQ(LayerNames(), std::vector<std::string>{"L" + current});
                EXPECT_NE(FindEntity(Lower(current)), nullptr);
                VantorTest::Log().Clear();
                EXPECT_EQ(project.CurrentScene->Save(), Vantor::System::SceneSave::Done);

                const auto other = std::find_if(project.SceneNames.begin(), project.SceneNames.end(),
                                                [&](const std::string& name) { return name != current; });
                if (other != project.SceneNames.end())
                {
                    const std::string name = *other;
                    project.ChangeScene(name);
                    EXPECT_EQ(LayerNames(), std::vector<std::string>{"L" + name});
                    project.ChangeScene(current);
                    EXPECT_EQ(LayerNames(), std::vector<std::string>{"L" + current});
                    EXPECT_NE(FindEntity(Lower(current)), nullptr);
                }
                EXPECT_EQ(project.CurrentScene->Save(), Vantor::System::SceneSave::Done);
                std::vector<std::string> warnings = Warnings();
                std::erase(warnings, SceneRead);
                EXPECT_EQ(warnings, std::vector<std::string>{});
            }

            // After a fresh load without the limit: every entry of "Scenes"
            // is a listed scene, so that no folder was left that no scene was
            // made for, and each has its layer.
            void ExpectEveryFolderIsAScene(const std::set<std::string>& scenes)
            {
                ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
                std::set<std::string> entries;
                for (const fs::directory_entry& entry : fs::directory_iterator(Scenes()))
                    entries.insert(entry.path().filename().string());
                EXPECT_EQ(entries, scenes);
                EXPECT_EQ(std::set<std::string>(Current().SceneNames.begin(), Current().SceneNames.end()), scenes);
            }

            fs::path m_Project;
            fs::path m_ProjectFile;
        };

        struct LoadCase
        {
            const char* Name;
            // Files free once the limit is lowered and others are held open.
            size_t Free = 0;
            size_t Held = 0;
            size_t Scenes = 0;
            size_t Current = 0;
            // The start scene; the current one when not given.
            std::optional<size_t> Begin = std::nullopt;
        };
    }

    // A load counts what is free, whatever is already open: it lists the
    // current scene (wherever it falls by name) and, by name, as many others
    // as half the files free beyond the reserve; says once how many it left
    // out, naming each and the budget and the files free; and leaves the
    // reserve free. The current scene reads and saves under the limit.
    TEST_F(OpenFileLimit, ALoadListsTheCurrentSceneAndAsManyOthersAsTheFilesFreeAllow)
    {
        const size_t reserve = Vantor::System::Project::FilesKeptFree();
        const LoadCase cases[] = {
            {.Name = "CurrentFirstByName", .Free = reserve + 40, .Held = 100, .Scenes = 25, .Current = 0},
            {.Name = "CurrentLastByName", .Free = reserve + 40, .Held = 100, .Scenes = 25, .Current = 24},
            // Fewer files free than the reserve: the current scene alone.
            {.Name = "FewFilesFree", .Free = 24, .Held = 100, .Scenes = 41, .Current = 20},
        };
        for (const LoadCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const std::vector<std::string> names = WriteScenes(c.Name, c.Scenes, c.Current);
            const std::string& current = names[c.Current];
            VantorTest::Log().Clear();
            FilesNearTheLimit limit(c.Free, c.Held);
            ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));

            const std::vector<std::string> warnings = Warnings();
            ASSERT_EQ(warnings.size(), 2u);
            EXPECT_EQ(warnings[0], SceneRead);
            const std::optional<Budget> budget = BudgetIn(warnings[1]);
            ASSERT_TRUE(budget);
            EXPECT_LE(budget->Free, c.Free);
            EXPECT_GE(budget->Free + ReadAheadFiles(), c.Free);
            EXPECT_EQ(budget->Scenes, BudgetFor(budget->Free));
            ASSERT_LT(budget->Scenes, c.Scenes);

            std::vector<std::string> listed;
            std::vector<std::string> leftOut;
            for (const std::string& name : names)
                if (name != current)
                    (listed.size() + 1 < budget->Scenes ? listed : leftOut).push_back(name);
            EXPECT_EQ(warnings[1], fmt::format("Project::Load() - {0} scenes of {1} are not listed ({2}): a project "
                                               "lists at most {3} scenes, each holding its folder open, while this "
                                               "process may open {4} files",
                                               leftOut.size(), Scenes().string(), LeftOut(leftOut), budget->Scenes,
                                               budget->Free));
            listed.push_back(current);
            std::sort(listed.begin(), listed.end());
            EXPECT_EQ(Current().SceneNames, listed);
            for (const std::string& name : Current().SceneNames)
                EXPECT_TRUE(Current().Scenes.at(name)->IsOwnFolder(Scenes() / name)) << name;
            EXPECT_GE(FreeNow(), std::min(budget->Free - 1, reserve));

            ExpectCurrentReadsAndSaves(current);
        }
    }

    // A second project loaded after one that holds its whole budget counts
    // the files its predecessor held as free again, and its current scene
    // reads and saves.
    TEST_F(OpenFileLimit, ASecondProjectAfterALargeOneHasTheSameBudget)
    {
        const size_t reserve = Vantor::System::Project::FilesKeptFree();
        const std::vector<std::string> second = WriteScenes("Second", 30, 29);
        const fs::path secondFile = m_ProjectFile;
        const fs::path secondFolder = m_Project;
        WriteScenes("First", 60, 0);
        FilesNearTheLimit limit(reserve + 40, 100);

        VantorTest::Log().Clear();
        ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
        const std::optional<Budget> first = BudgetIn(Warnings().back());
        ASSERT_TRUE(first);
        EXPECT_EQ(Current().SceneNames.size(), first->Scenes);

        m_Project = secondFolder;
        m_ProjectFile = secondFile;
        VantorTest::Log().Clear();
        ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
        const std::optional<Budget> then = BudgetIn(Warnings().back());
        ASSERT_TRUE(then);
        EXPECT_GE(then->Free + ReadAheadFiles(), first->Free);
        EXPECT_EQ(then->Scenes, BudgetFor(then->Free));
        EXPECT_EQ(Current().SceneNames.size(), then->Scenes);
        EXPECT_TRUE(std::find(Current().SceneNames.begin(), Current().SceneNames.end(), "S029") !=
                    Current().SceneNames.end());
        ExpectCurrentReadsAndSaves("S029");
    }

    // Creates and imports, each alone and taking turns, add scenes until the
    // project holds its budget; the next is refused with the one warning
    // naming the budget, and nothing is made for it. The current scene
    // reads and saves all along, and every folder made is a scene.
    TEST_F(OpenFileLimit, CreatesAndImportsAreRefusedOnceTheProjectHoldsItsBudget)
    {
        struct Case
        {
            const char* Name;
            bool Creates = false;
            bool Imports = false;
        };
        const size_t reserve = Vantor::System::Project::FilesKeptFree();
        const Case cases[] = {
            {.Name = "Creates", .Creates = true},
            {.Name = "Imports", .Imports = true},
            {.Name = "Both", .Creates = true, .Imports = true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const fs::path outside = m_Dir / c.Name / "Outside" / "X";
            WriteFile(outside / "X.json", R"({"Scene": {"SceneName": "X", "ScenePath": "Scenes\\X"}})");
            WriteFile(outside / "LX.json", LayerText(0, {"x"}));
            WriteScenes(fs::path(c.Name).string(), 2, 0);
            FilesNearTheLimit limit(reserve + 24, 100);
            ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
            Vantor::System::Project& project = Current();
            ASSERT_EQ(project.SceneNames.size(), 2u);

            // One more than any budget these files allow.
            std::string refusal;
            for (size_t turn = 0; turn < 20 && refusal.empty(); ++turn)
            {
                const size_t before = project.SceneNames.size();
                VantorTest::Log().Clear();
                const bool create = c.Creates && (!c.Imports || turn % 2 == 0);
                if (create)
                    project.CreateScene("New");
                else
                    project.ImportScene(outside);
                const std::vector<std::string> warnings = Warnings();
                if (!warnings.empty())
                {
                    ASSERT_EQ(warnings.size(), 1u);
                    refusal = warnings[0];
                    EXPECT_EQ(project.SceneNames.size(), before);
                    const std::optional<Budget> budget = BudgetIn(refusal);
                    ASSERT_TRUE(budget);
                    EXPECT_EQ(budget->Scenes, before);
                    EXPECT_EQ(budget->Scenes, BudgetFor(budget->Free));
                    EXPECT_LE(budget->Free, reserve + 24);
                    EXPECT_GE(budget->Free + ReadAheadFiles(), reserve + 24);
                    const std::string named =
                        fmt::format("a project lists at most {0} scenes, each holding its folder open, while this "
                                    "process may open {1} files",
                                    budget->Scenes, budget->Free);
                    EXPECT_EQ(refusal, create ? "Project::CreateScene - Unable to create scene \"New\": " + named
                                              : "Project::ImportScene - Unable to import " + outside.string() + ": " +
                                                    named);
                }
                else
                {
                    EXPECT_EQ(project.SceneNames.size(), before + 1);
                    const std::string& added = project.SceneNames.back();
                    EXPECT_TRUE(project.Scenes.at(added)->IsOwnFolder(Scenes() / added)) << added;
                }
            }
            ASSERT_FALSE(refusal.empty());
            const std::vector<std::string> scenes = project.SceneNames;
            ExpectCurrentReadsAndSaves("S000");
            limit.Restore();
            ExpectEveryFolderIsAScene(std::set<std::string>(scenes.begin(), scenes.end()));
        }
    }

    // A create whose make runs out of descriptors (the "Scenes" folder's
    // open, the new folder's open, its listing) is refused with the system's
    // error and leaves no folder; with one descriptor more it is made. The
    // same on a file system that gives every folder made another owner.
    TEST_F(OpenFileLimit, AMakeStoppedForWantOfADescriptorLeavesNoFolderAndSaysWhy)
    {
        const size_t reserve = Vantor::System::Project::FilesKeptFree();
        WriteScenes("P", 2, 0);
        // Each of 0 to 3 descriptors free, with the folder's own owner, then
        // another.
        for (size_t run = 0; run < 8; ++run)
        {
            const size_t free = run % 4;
            const bool otherOwner = run >= 4;
            SCOPED_TRACE(::testing::Message() << free << (otherOwner ? " under another owner" : ""));
            if (otherOwner && !MadeFolderOwner::Works())
                continue;
            fs::remove_all(Scenes() / "New");
            FilesNearTheLimit limit(reserve + 40, 0);
            ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
            Vantor::System::Project& project = Current();
            VantorTest::Log().Clear();
            std::optional<MadeFolderOwner> owner;
            if (otherOwner)
                owner.emplace(65534);
            limit.Fill(free);
            Vantor::System::Scene* made = project.CreateScene("New");
            limit.Release();
            owner.reset();

            if (free < 3)
            {
                EXPECT_EQ(made, nullptr);
                EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::CreateScene - Unable to create folder " +
                                                               (Scenes() / "New").string() +
                                                               ": Too many open files"});
                EXPECT_FALSE(fs::exists(Scenes() / "New"));
                ExpectCurrentReadsAndSaves("S000");
                ExpectEveryFolderIsAScene({"S000", "S001"});
            }
            else
            {
                ASSERT_NE(made, nullptr);
                EXPECT_TRUE(made->IsOwnFolder(Scenes() / "New"));
                EXPECT_EQ(Warnings(), std::vector<std::string>{});
                ExpectEveryFolderIsAScene({"New", "S000", "S001"});
            }
        }
    }

    // An import that cannot list the folder it imports for want of a
    // descriptor (the first it needs) is refused with the import's own text
    // first, the folder as given, then the folder it could not open; the
    // project stays as it was, and with descriptors free the folder imports.
    TEST_F(OpenFileLimit, AnImportThatCannotListItsFolderSaysWhatItImports)
    {
        const size_t reserve = Vantor::System::Project::FilesKeptFree();
        WriteScenes("P", 2, 0);
        const fs::path outside = m_Dir / "Outside" / "In";
        WriteFile(outside / "In.json", DescriptorText("In"));
        WriteFile(outside / "LIn.json", LayerText(0, {"in"}));
        // Given with a separator after it, as a folder picker may give it.
        const std::string given = outside.string() + "/";
        FilesNearTheLimit limit(reserve + 40, 0);
        ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
        const auto before = Tree(Scenes());

        VantorTest::Log().Clear();
        limit.Fill(0);
        Current().ImportScene(given);
        limit.Release();

        EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::ImportScene - Unable to import " + given +
                                                       ": unable to open folder " + outside.string()});
        EXPECT_EQ(Tree(Scenes()), before);
        EXPECT_FALSE(Current().HasScene("In"));

        VantorTest::Log().Clear();
        Current().ImportScene(given);
        EXPECT_EQ(Warnings(), std::vector<std::string>{});
        EXPECT_TRUE(Current().HasScene("In"));
    }

    // A read of the current scene that cannot open or list its folder for
    // want of a descriptor says so, and the save that follows is refused
    // naming that cause, the files left as they are; read again, the scene
    // saves.
    TEST_F(OpenFileLimit, AReadStoppedForWantOfADescriptorIsNamedByTheSave)
    {
        const size_t reserve = Vantor::System::Project::FilesKeptFree();
        WriteScenes("P", 2, 0);
        FilesNearTheLimit limit(reserve + 40, 0);
        ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
        Vantor::System::Scene& scene = *Current().CurrentScene;
        const fs::path folder = Scenes() / "S000";
        const auto before = Tree(folder);

        scene.Reset();
        VantorTest::Log().Clear();
        limit.Fill(0);
        {
            Vantor::JsonReader reader("");
            reader & scene;
        }
        limit.Release();
        EXPECT_EQ(Warnings(), (std::vector<std::string>{SceneRead, "Scene::LoadLayer - Unable to open folder " +
                                                                       folder.string()}));
        EXPECT_EQ(LayerNames(), std::vector<std::string>{});

        VantorTest::Log().Clear();
        EXPECT_EQ(scene.Save(), Vantor::System::SceneSave::Unsaved);
        EXPECT_EQ(Warnings(), std::vector<std::string>{"Scene::SaveLayers - Refused to save scene S000: its folder " +
                                                       folder.string() + " could not be read: Too many open files"});
        EXPECT_EQ(Tree(folder), before);

        {
            Vantor::JsonReader reader("");
            reader & scene;
        }
        EXPECT_EQ(LayerNames(), std::vector<std::string>{"LS000"});
        VantorTest::Log().Clear();
        EXPECT_EQ(scene.Save(), Vantor::System::SceneSave::Done);
        EXPECT_EQ(Warnings(), std::vector<std::string>{});
        const auto after = Tree(folder);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after.begin()->first, "LS000.json");
    }

    // The start scene is listed right after the current one, whatever the
    // budget and wherever it falls by name: the load warns of no start scene
    // not found, and play begins with it. The one warning names the scenes
    // left out in name order, the first 32 of them when there are more.
    TEST_F(OpenFileLimit, TheStartSceneIsListedAndEverySceneLeftOutIsNamed)
    {
        const size_t reserve = Vantor::System::Project::FilesKeptFree();
        const LoadCase cases[] = {
            {.Name = "StartLastByName", .Free = reserve + 40, .Held = 100, .Scenes = 30, .Current = 0, .Begin = 29},
            {.Name = "BothLastByName", .Free = reserve + 40, .Held = 100, .Scenes = 30, .Current = 29, .Begin = 28},
            // Fewer files free than the reserve: the two alone.
            {.Name = "FewFilesFree", .Free = 24, .Held = 100, .Scenes = 12, .Current = 5, .Begin = 11},
            // More scenes left out than the warning names.
            {.Name = "ManyLeftOut", .Free = reserve + 40, .Held = 100, .Scenes = 90, .Current = 3, .Begin = 89},
        };
        for (const LoadCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const std::vector<std::string> names = WriteScenes(c.Name, c.Scenes, c.Current, c.Begin);
            const std::string& current = names[c.Current];
            const std::string& begin = names[*c.Begin];
            VantorTest::Log().Clear();
            FilesNearTheLimit limit(c.Free, c.Held);
            ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));

            const std::vector<std::string> warnings = Warnings();
            ASSERT_EQ(warnings.size(), 2u) << ::testing::PrintToString(warnings);
            EXPECT_EQ(warnings[0], SceneRead);
            const std::optional<Budget> budget = BudgetIn(warnings[1]);
            ASSERT_TRUE(budget);
            EXPECT_EQ(budget->Scenes, BudgetFor(budget->Free));
            std::vector<std::string> listed = {current, begin};
            std::vector<std::string> leftOut;
            for (const std::string& name : names)
                if (name != current && name != begin)
                    (listed.size() < budget->Scenes ? listed : leftOut).push_back(name);
            ASSERT_FALSE(leftOut.empty());
            EXPECT_EQ(warnings[1], fmt::format("Project::Load() - {0} scenes of {1} are not listed ({2}): a project "
                                               "lists at most {3} scenes, each holding its folder open, while this "
                                               "process may open {4} files",
                                               leftOut.size(), Scenes().string(), LeftOut(leftOut), budget->Scenes,
                                               budget->Free));
            std::sort(listed.begin(), listed.end());
            EXPECT_EQ(Current().SceneNames, listed);

            Vantor::System::Project& project = Current();
            ASSERT_NE(project.CurrentScene, nullptr);
            EXPECT_EQ(project.CurrentScene->Name, current);
            ASSERT_NE(project.BeginScene, nullptr);
            EXPECT_EQ(project.BeginScene->Name, begin);
            EXPECT_TRUE(project.BeginScene->IsOwnFolder(Scenes() / begin));
            VantorTest::Log().Clear();
            project.StartPlay();
            project.OnUpdate(0.016f);
            ASSERT_NE(project.CurrentScene, nullptr);
            EXPECT_EQ(project.CurrentScene->Name, begin);
            // Begin play puts its own layer beside the scene's.
            const std::vector<std::string> layers = LayerNames();
            EXPECT_EQ(std::count(layers.begin(), layers.end(), "L" + begin), 1) << ::testing::PrintToString(layers);
            EXPECT_EQ(std::count(layers.begin(), layers.end(), "L" + current), 0) << ::testing::PrintToString(layers);
            EXPECT_NE(FindEntity(Lower(begin)), nullptr);
        }
    }

    // The reserve grows with the threads that read a scene up to their cap,
    // and no further: under the default limit of 1024 files, with a quarter
    // of them open elsewhere, a project of four times the game's scenes is
    // listed whole on any machine; and a load of the game under that limit
    // lists every scene of it, as it would with 512 hardware threads.
    TEST_F(OpenFileLimit, TheGameListsAllItsScenesUnderTheDefaultLimitWhateverTheThreads)
    {
        using Vantor::System::Project;
        const size_t kDefaultLimit = 1024;
        const fs::path file = CopyOrlinde("Game");
        std::vector<std::string> game;
        for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path() / "Scenes"))
            game.push_back(entry.path().filename().string());
        std::sort(game.begin(), game.end());
        ASSERT_GE(game.size(), 10u);

        const size_t capped = Project::FilesKeptFree(Vantor::System::kMostSceneReadingThreads);
        EXPECT_LT(Project::FilesKeptFree(8), capped);
        for (const size_t threads : {size_t{1}, size_t{8}, size_t{64}, size_t{512}, size_t{4096}})
        {
            SCOPED_TRACE(threads);
            EXPECT_LE(Project::FilesKeptFree(threads), capped);
            EXPECT_GE(Project::SceneBudgetFor(kDefaultLimit * 3 / 4, 0, threads), 4 * game.size());
        }
        EXPECT_EQ(Project::FilesKeptFree(512), capped);

        struct rlimit before = {};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
        if (before.rlim_max < kDefaultLimit)
            GTEST_SKIP() << "the hard open-file limit is below " << kDefaultLimit;
        struct rlimit lowered = before;
        lowered.rlim_cur = kDefaultLimit;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
        const size_t free = FreeNow();
        EXPECT_GE(Project::SceneBudgetFor(free, 0, 512), game.size());
        VantorTest::Log().Clear();
        const bool loaded = Manager().LoadProject(file);
        ::setrlimit(RLIMIT_NOFILE, &before);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(Current().SceneNames, game);
        for (const std::string& warning : Warnings())
            EXPECT_EQ(warning.find("are not listed"), std::string::npos) << warning;
    }
}
