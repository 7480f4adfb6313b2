// Another program's folder, or a link to a folder outside the project, put at
// a scene's path just before any one of the file-system calls of a load, a
// create, a save that makes its folder, an import, a rename or a delete: it
// is never written, emptied or moved, and every file of the scene's own
// folder is kept; or the act is refused with one warning and the scene list
// is as it was. Each act is run once to count its calls, then once for each
// call with the swap before it. The acts that make a folder run again on a
// file system that gives every folder made another owner: the folder made is
// taken all the same.

#include "support/ProjectTestSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FileCallSwap.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Utilities/FileSystem.h"

namespace ProjectTest
{
    namespace
    {
        enum class Deed
        {
            Folder, // another program's folder, holding its own file
            Link,   // a link to a folder outside the project
        };

        class SceneFolderSwaps : public ProjectFixture
        {
        protected:
            fs::path Scenes() const { return m_Project / "Scenes"; }
            fs::path Outside() const { return m_Project / "Outside"; }

            // The folder whose identity is given, wherever it is below the
            // project folder; empty when it is nowhere there.
            fs::path Find(const std::pair<dev_t, ino_t>& identity) const
            {
                std::error_code error;
                for (fs::recursive_directory_iterator it(m_Project, error), end; !error && it != end;
                     it.increment(error))
                    if (Identity(it->path()) == identity)
                        return it->path();
                return {};
            }

            // Where the folder the scene holds is now, below the project
            // folder; empty when it holds none or it is elsewhere.
            fs::path HeldBy(const Vantor::System::Scene& scene) const
            {
                struct stat held = {};
                if (!scene.HoldsFolder() || ::fstat(scene.Folder().Held().Descriptor(), &held) != 0)
                    return {};
                const std::pair<dev_t, ino_t> identity(held.st_dev, held.st_ino);
                EXPECT_NE(identity, m_Other) << "the scene holds the other program's folder";
                return Find(identity);
            }

            // Puts the other program's entry at path, what is there moved
            // aside first.
            void Put(Deed deed, const fs::path& path)
            {
                if (Identity(path))
                    fs::rename(path, m_Project / "Aside");
                if (deed == Deed::Folder)
                    WriteFile(path / "todo.txt", "milk");
                else
                    fs::create_directory_symlink(Outside(), path);
                m_Put = path;
                m_Other = Identity(path);
            }

            // The other program's entry is where it was put, as it was put;
            // or, put at a temporary's name, at guessed.
            void ExpectOtherUntouched(Deed deed, const fs::path& guessed)
            {
                EXPECT_EQ(Tree(Outside()), (std::map<std::string, std::string>{{"todo.txt", "milk"}}));
                if (m_Put.empty())
                    return;
                if (Vantor::Utilities::IsSaveTemporary(m_Put) && !guessed.empty() && Identity(guessed) == m_Other)
                    m_Put = guessed;
                EXPECT_EQ(Identity(m_Put), m_Other) << m_Put << " now at " << (m_Other ? Find(*m_Other) : fs::path());
                if (Identity(m_Put) != m_Other)
                    return;
                if (deed == Deed::Folder)
                    EXPECT_EQ(Tree(m_Put), (std::map<std::string, std::string>{{"todo.txt", "milk"}})) << m_Put;
                else
                    EXPECT_EQ(fs::read_symlink(m_Put), Outside()) << m_Put;
            }

            // B is Bee, holding its folder, wherever that is now, with its
            // layer and its descriptor under the new name.
            void ExpectRenamedWithDescriptor(const fs::path& project)
            {
                EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", "Bee"}));
                const fs::path folder = HeldBy(*Current().Scenes.at("Bee"));
                ASSERT_FALSE(folder.empty());
                EXPECT_EQ(EntryNames(folder), (std::set<std::string>{"LB.json", "Bee.json"})) << folder;
                EXPECT_EQ(ReadFile(folder / "Bee.json"), DescriptorText("Bee")) << folder;
                static_cast<void>(project);
            }

            fs::path m_Project;
            fs::path m_ProjectFile;
            // Where the other program put its entry, and its identity.
            fs::path m_Put;
            std::optional<std::pair<dev_t, ino_t>> m_Other;
        };

        // The owner a file system that gives every folder made one owner
        // gives them here: "nobody".
        constexpr uid_t kOtherOwner = 65534;

        struct SceneSwapCase
        {
            std::string Name;
            // Loads the project before the act; else the act is the load.
            bool Loaded = true;
            // Done to the loaded project before the act.
            std::function<void(const fs::path& project)> Prepare = [](const fs::path&) {};
            // The act; whether it says it succeeded.
            std::function<bool()> Act;
            // The path the other program takes at the moment of the swap.
            std::function<fs::path(const fs::path& project)> Target;
            // The scene whose own folder is watched; none for an act that
            // makes the folder.
            std::string Own{};
            // Where another program's folder, put at the act's temporary just
            // before the temporary is renamed into place, is moved by that
            // rename: a rename goes by name, and that the folder moved is not
            // the one made can only be seen afterwards. The act is refused.
            std::string Guessed{};
            // A file of the scene's own folder that the act, done, renames:
            // the descriptor that follows a rename.
            std::pair<std::string, std::string> Followed{};
            // The act's success, as the disk and the project show it.
            std::function<void(const fs::path& project)> ExpectDone;
            // Every folder made is given another owner (MadeFolderOwner).
            bool OtherOwner = false;
        };
    }

    TEST_F(SceneFolderSwaps, AnotherProgramsFolderPutAtTheScenesPathBeforeAnyCallIsNeverTouched)
    {
        using Vantor::System::Scene;
        const auto scene = [](const std::string& name) {
            return [name](const fs::path& project) { return project / "Scenes" / name; };
        };
        const auto withDescriptor = [](const fs::path& project) {
            WriteFile(project / "Scenes" / "B" / "B.json", DescriptorText("B"));
        };
        const SceneSwapCase cases[] = {
            {.Name = "Load",
             .Loaded = false,
             .Act = [this] { return Manager().LoadProject(m_ProjectFile); },
             .Target = scene("A"),
             .Own = "A",
             .ExpectDone =
                 [this](const fs::path& project) {
                     // The current scene shows the layers of the folder it
                     // holds, whichever that is: its own, or another
                     // program's that took its place before the listing.
                     Scene* current = Current().CurrentScene;
                     ASSERT_NE(current, nullptr);
                     struct stat held = {};
                     ASSERT_EQ(::fstat(current->Folder().Held().Descriptor(), &held), 0);
                     const fs::path folder = Find({held.st_dev, held.st_ino});
                     ASSERT_FALSE(folder.empty());
                     std::vector<std::string> layers;
                     for (const std::string& name : EntryNames(folder))
                         if (name.ends_with(".json"))
                             layers.push_back(fs::path(name).stem().string());
                     EXPECT_EQ(LayerNames(), layers) << folder;
                     static_cast<void>(project);
                 }},
            {.Name = "Create",
             .Act = [this] { return Current().CreateScene("N") != nullptr; },
             .Target = scene("N"),
             .ExpectDone =
                 [this](const fs::path& project) {
                     const std::string made = Current().SceneNames.back();
                     EXPECT_TRUE(made.starts_with("N")) << made;
                     const fs::path folder = HeldBy(*Current().Scenes.at(made));
                     ASSERT_FALSE(folder.empty());
                     EXPECT_TRUE(EntryNames(folder).empty()) << folder;
                     static_cast<void>(project);
                 }},
            {.Name = "SaveThatMakesItsFolder",
             .Prepare = [](const fs::path& project) { fs::remove_all(project / "Scenes" / "A"); },
             .Act = [this] { return Current().CurrentScene->Save() == Vantor::System::SceneSave::Done; },
             .Target = scene("A"),
             .ExpectDone =
                 [this](const fs::path& project) {
                     EXPECT_EQ(HeldBy(*Current().CurrentScene), project / "Scenes" / "A");
                     EXPECT_EQ(EntryNames(project / "Scenes" / "A"), std::set<std::string>{"LA.json"});
                 }},
            {.Name = "Import",
             .Prepare =
                 [](const fs::path& project) {
                     const fs::path source = project.parent_path() / (project.filename().string() + "-S") / "S";
                     WriteFile(source / "S.json", DescriptorText("S"));
                     WriteFile(source / "LS.json", LayerText(0, {"s"}));
                 },
             .Act =
                 [this] {
                     const size_t listed = Current().SceneNames.size();
                     Current().ImportScene(m_Project.parent_path() / (m_Project.filename().string() + "-S") / "S");
                     return Current().SceneNames.size() == listed + 1;
                 },
             // The import's temporary once it is made, else the scene's path.
             .Target =
                 [](const fs::path& project) {
                     for (const std::string& name : EntryNames(project / "Scenes"))
                         if (name.ends_with(".saving"))
                             return project / "Scenes" / name;
                     return project / "Scenes" / "S";
                 },
             .Guessed = "Scenes/S",
             .ExpectDone =
                 [this](const fs::path& project) {
                     const std::string made = Current().SceneNames.back();
                     const fs::path folder = HeldBy(*Current().Scenes.at(made));
                     EXPECT_EQ(EntryNames(folder), (std::set<std::string>{"LS.json", made + ".json"})) << folder;
                     static_cast<void>(project);
                 }},
            {.Name = "Rename",
             .Act = [this] { return Current().RenameScene(m_Project / "Scenes" / "B", "Bee"); },
             .Target = scene("B"),
             .Own = "B",
             .ExpectDone =
                 [this](const fs::path& project) {
                     EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", "Bee"}));
                     EXPECT_FALSE(HeldBy(*Current().Scenes.at("Bee")).empty());
                     static_cast<void>(project);
                 }},
            // With a descriptor that follows the name, the other program's
            // entry put at the scene's path, or at the new name (before the
            // move, the move is refused; after it, the descriptor is written
            // and renamed in the folder moved, wherever that is then).
            {.Name = "RenameWithDescriptor",
             .Prepare = withDescriptor,
             .Act = [this] { return Current().RenameScene(m_Project / "Scenes" / "B", "Bee"); },
             .Target = scene("B"),
             .Own = "B",
             .Followed = {"B.json", "Bee.json"},
             .ExpectDone = [this](const fs::path& project) { ExpectRenamedWithDescriptor(project); }},
            {.Name = "RenameOntoTheNewName",
             .Prepare = withDescriptor,
             .Act = [this] { return Current().RenameScene(m_Project / "Scenes" / "B", "Bee"); },
             .Target = scene("Bee"),
             .Own = "B",
             .Followed = {"B.json", "Bee.json"},
             .ExpectDone = [this](const fs::path& project) { ExpectRenamedWithDescriptor(project); }},
            {.Name = "Delete",
             .Act = [this] { return Current().DeleteSceneAndFolder(m_Project / "Scenes" / "B"); },
             .Target = scene("B"),
             .Own = "B",
             .ExpectDone =
                 [this](const fs::path&) { EXPECT_EQ(Current().SceneNames, std::vector<std::string>{"A"}); }},
        };
        // The acts that make a folder, again on a file system that gives
        // every folder made another owner: the folder the act made is taken
        // all the same, and another program's is still never touched.
        std::vector<SceneSwapCase> all(std::begin(cases), std::end(cases));
        if (MadeFolderOwner::Works())
            for (const SceneSwapCase& c : cases)
                if (c.Own.empty())
                {
                    SceneSwapCase other = c;
                    other.Name += "UnderAnotherOwner";
                    other.OtherOwner = true;
                    all.push_back(std::move(other));
                }
        for (const SceneSwapCase& c : all)
        {
            SCOPED_TRACE(c.Name);
            // Every run starts from the same project: A current, with its
            // layer LA, and B.
            const auto begin = [&](const std::string& run) {
                m_Project = m_Dir / c.Name / run;
                m_ProjectFile = WriteProject(m_Project, "P", {"A", "B"}, "A", "A");
                WriteFile(Outside() / "todo.txt", "milk");
                m_Put.clear();
                m_Other.reset();
                if (c.Loaded)
                {
                    ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
                    c.Prepare(m_Project);
                }
                VantorTest::Log().Clear();
            };

            size_t calls = 0;
            {
                begin("Counted");
                const FileCallSwap counting(m_Project / "Scenes");
                std::optional<MadeFolderOwner> owner;
                if (c.OtherOwner)
                    owner.emplace(kOtherOwner);
                EXPECT_TRUE(c.Act());
                calls = counting.Calls();
            }
            if (c.OtherOwner)
            {
                const std::set<std::string> names = EntryNames(Scenes());
                EXPECT_TRUE(std::any_of(names.begin(), names.end(), [this](const std::string& name) {
                    struct stat status = {};
                    return ::lstat((Scenes() / name).c_str(), &status) == 0 && status.st_uid == kOtherOwner;
                })) << "no folder made was given another owner";
            }
            EXPECT_GT(calls, 0u);
            for (const Deed deed : {Deed::Folder, Deed::Link})
                for (size_t call = 0; call < calls; ++call)
                {
                    const std::string run = (deed == Deed::Folder ? "Folder" : "Link") + std::to_string(call);
                    SCOPED_TRACE(run);
                    begin(run);
                    const std::vector<std::string> listed =
                        c.Loaded ? Current().SceneNames : std::vector<std::string>{};
                    std::optional<std::pair<dev_t, ino_t>> own;
                    std::set<std::string> ownFiles;
                    if (!c.Own.empty())
                    {
                        own = Identity(Scenes() / c.Own);
                        ownFiles = EntryNames(Scenes() / c.Own);
                    }
                    bool done = false;
                    {
                        const FileCallSwap swap(m_Project / "Scenes", call, [&] { Put(deed, c.Target(m_Project)); });
                        std::optional<MadeFolderOwner> owner;
                        if (c.OtherOwner)
                            owner.emplace(kOtherOwner);
                        done = c.Act();
                    }

                    const fs::path put = m_Put;
                    ExpectOtherUntouched(deed, c.Guessed.empty() ? fs::path() : m_Project / c.Guessed);
                    if (m_Put != put)
                    {
                        EXPECT_FALSE(done);
                    }
                    std::vector<std::string> warnings = Warnings();
                    std::erase(warnings, SceneRead);
                    if (own)
                    {
                        // The scene's own folder keeps its files, unless a
                        // delete removed it with them.
                        const fs::path now = Find(*own);
                        if (done && c.Name == "Delete")
                            EXPECT_TRUE(now.empty()) << now;
                        else
                        {
                            ASSERT_FALSE(now.empty());
                            for (const std::string& file : ownFiles)
                            {
                                const std::string& kept =
                                    done && file == c.Followed.first ? c.Followed.second : file;
                                EXPECT_EQ(EntryNames(now).count(kept), 1u) << now / kept;
                            }
                        }
                    }
                    // A load reports the other program's file as no layer, and
                    // a scene it could not take.
                    if (!c.Loaded)
                        c.ExpectDone(m_Project);
                    else if (done)
                    {
                        EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
                        c.ExpectDone(m_Project);
                    }
                    else
                    {
                        EXPECT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
                        EXPECT_EQ(Current().SceneNames, listed);
                    }
                }
        }
    }

    // A delete whose removal cannot finish (another program puts a file into
    // the scene's folder as it is emptied, and its own folder at the scene's
    // path) is decided once anything of the folder has gone: whatever call
    // the other program comes before, the scene's folder goes, or it stays
    // aside, holding only the other program's late file, under the removal
    // temporary's name that one warning names, and the scene is dropped. It
    // is never put back without what went. The next load removes it, and
    // lists the other program's folder at the scene's path as it is.
    TEST_F(SceneFolderSwaps, ADeleteThatCannotFinishSaysWhereTheFolderIs)
    {
        const auto begin = [this](const std::string& run) {
            m_Project = m_Dir / "Unfinished" / run;
            m_ProjectFile = WriteProject(m_Project, "P", {"A", "B"}, "A", "A");
            WriteFile(m_Project / "Scenes" / "B" / "Sub" / "notes.txt", "notes");
            ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
            VantorTest::Log().Clear();
        };
        // Into the scene's folder, once it is aside under a temporary's name.
        const auto interfere = [this] {
            for (const std::string& name : EntryNames(Scenes()))
                if (name.ends_with(".saving"))
                {
                    WriteFile(Scenes() / name / "late.txt", "late");
                    WriteFile(Scenes() / "B" / "todo.txt", "milk");
                }
        };
        size_t calls = 0;
        {
            begin("Counted");
            const FileCallSwap counting(Scenes());
            EXPECT_TRUE(Current().DeleteSceneAndFolder(Scenes() / "B"));
            calls = counting.Calls();
        }
        size_t decided = 0;
        for (size_t call = 0; call < calls; ++call)
        {
            SCOPED_TRACE(call);
            begin(std::to_string(call));
            bool deleted = false;
            {
                const FileCallSwap swap(Scenes(), call, interfere);
                deleted = Current().DeleteSceneAndFolder(Scenes() / "B");
            }
            EXPECT_TRUE(deleted);
            EXPECT_EQ(Current().SceneNames, std::vector<std::string>{"A"});
            std::vector<fs::path> aside;
            for (const std::string& name : EntryNames(Scenes()))
                if (name.ends_with(".saving"))
                    aside.push_back(Scenes() / name);
            if (Warnings().empty())
            {
                EXPECT_TRUE(aside.empty()) << ::testing::PrintToString(aside);
                continue;
            }
            ++decided;
            ASSERT_EQ(aside.size(), 1u) << ::testing::PrintToString(aside);
            EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::DeleteScene - " + (Scenes() / "B").string() +
                                                           " is deleted, but its folder, now " +
                                                           aside.front().string() +
                                                           ", could not be removed: Directory not empty; the next "
                                                           "load removes it"});
            EXPECT_EQ(Tree(aside.front()), (std::map<std::string, std::string>{{"late.txt", "late"}}));
            EXPECT_EQ(Tree(Scenes() / "B"), (std::map<std::string, std::string>{{"todo.txt", "milk"}}));

            ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
            EXPECT_FALSE(fs::exists(aside.front()));
            EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", "B"}));
            EXPECT_EQ(Tree(Scenes() / "B"), (std::map<std::string, std::string>{{"todo.txt", "milk"}}));
        }
        EXPECT_GT(decided, 0u);
    }
}
