// Files of a project that the program cannot read, or reads in an unusual
// form, are never lost: a layer file that does not read stays as it is
// through scene changes and saves, the import's rewrite of a scene
// descriptor keeps every number exactly, an import is made whole or not at
// all (under a taken name too) and never over an entry on disk, brings in
// nothing that a link of its folder names outside it, and what an ended
// process of this host left half-written goes at the next load.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "FileCallSwap.h"
#include "RenameFallback.h"
#include "support/ProjectTestSupport.h"

#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Serializer/Public/JsonReader.h"

namespace ProjectTest
{
    namespace
    {
        class FileKeeping : public ProjectFixture
        {
        protected:
            fs::path Scenes() { return m_Dir / "P" / "Scenes"; }

            // Imports outside while the faults hold, into a project of the one
            // scene "A", and checks that the import failed whole: the
            // project's folders as they were and no new scene, now and after
            // the next load, and the one warning of the import, ending with
            // importWarning (the copy's own saves say nothing of the hidden
            // temporary folder).
            void ExpectImportFails(const fs::path& outside, const Vantor::Utilities::SaveFaults& faults,
                                   const fs::path& projectFile, const std::string& importWarning)
            {
                const auto before = Tree(m_Dir / "P");
                VantorTest::Log().Clear();
                {
                    const VantorTest::SaveFaultScope scope(faults);
                    Current().ImportScene(outside);
                }

                EXPECT_EQ(Tree(m_Dir / "P"), before);
                EXPECT_EQ(Current().SceneNames, std::vector<std::string>{"A"});
                EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::ImportScene - Unable to import " +
                                                               outside.string() + ": " + importWarning});

                ASSERT_TRUE(Manager().LoadProject(projectFile));
                EXPECT_EQ(Current().SceneNames, std::vector<std::string>{"A"});
            }
        };
    }

    // A layer file that does not read survives leaving its scene (which
    // saves it), coming back and saving, byte for byte; a save names it in
    // one warning, and the scene's other layer is still saved.
    TEST_F(FileKeeping, AnUnreadableLayerSurvivesASceneChangeAndASaveByteForByte)
    {
        struct UnreadableLayerCase
        {
            const char* Name;
            std::string Text;
            std::string Type;  // as the load's warning names it
            std::string Where; // the warning's end: where and why the text does not parse
        };
        const std::string start = R"({"Metadata": {"Type": "Layer", "Index": 1}, "Entities": [)";
        const UnreadableLayerCase cases[] = {
            {"trailing comma", start + R"({"Name": "a", "Children": []},]})", "Empty",
             ": line 1, column 88: Invalid value."},
            {"trailing comma in the metadata", R"({"Metadata": {"Type": "Layer", "Index": 1,}, "Entities": []})",
             "Empty", ": line 1, column 43: Missing a name for object member."},
            {"cut short", start + "\n  " + R"({"Name": "a", "Chil)", "Empty",
             ": line 2, column 22: Missing a closing quotation mark in string."},
            {"not JSON", "Layer: a\r\n\x01\xff", "Empty", ": line 1, column 1: Invalid value."},
            {"another type", R"({"Metadata": {"Type": "Prefab"}, "Name": "a"})", "Prefab", ""},
        };
        for (const UnreadableLayerCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const fs::path project = m_Dir / c.Name / "P";
            const fs::path file = project / "Scenes" / "A" / "Broken.json";
            const fs::path projectFile = WriteProject(project, "P", {"A", "B"}, "A", "A");
            WriteFile(file, c.Text);
            VantorTest::Log().Clear();
            ASSERT_TRUE(Manager().LoadProject(projectFile));
            EXPECT_EQ(Count(VantorTest::Log().Messages(), "Scene::LoadLayer - Type (" + c.Type +
                                                               ") is not Layer in " + file.string() + c.Where),
                      1u);
            EXPECT_EQ(LayerNames(), std::vector<std::string>{"LA"});

            Current().ChangeScene("B");
            EXPECT_EQ(ReadFile(file), c.Text);
            Current().ChangeScene("A");
            EXPECT_EQ(LayerNames(), std::vector<std::string>{"LA"});
            Current().Save();

            EXPECT_EQ(ReadFile(file), c.Text);
            EXPECT_FALSE(fs::exists(file.string() + ".bak"));
            EXPECT_TRUE(fs::exists(project / "Scenes" / "A" / "LA.json"));
            EXPECT_EQ(Count(VantorTest::Log().Messages(), "Scene::SaveLayers - " + file.string() +
                                                               " is left as it is: it could not be read as a layer"),
                      1u);
        }
    }

    // Importing a scene whose descriptor holds numbers that a full-precision
    // parse of the library gets wrong (or crashes on): the rewrite keeps
    // each number's text, so the value read back is exactly the text's.
    TEST_F(FileKeeping, ImportingADescriptorKeepsEveryNumberExactly)
    {
        ASSERT_TRUE(Manager().LoadProject(WriteProject(m_Dir / "P", "P", {"A"}, "A", "A")));
        struct ImportedNumberCase
        {
            const char* Name;
            const char* Number;
        };
        const ImportedNumberCase cases[] = {
            {"Zero", "0e45"},
            {"Tiny", "72.2200410711839e-339"},
            {"Negative", "-0e-400"},
            {"Long", "1.00000000000000011102230246251565404236316680908203125"},
        };
        for (const ImportedNumberCase& c : cases)
        {
            SCOPED_TRACE(c.Number);
            const fs::path outside = m_Dir / "Outside" / c.Name;
            const std::string number = c.Number;
            WriteFile(outside / (std::string(c.Name) + ".json"),
                      R"({"Scene": {"SceneName": "Old", "ScenePath": "Elsewhere", "Value": )" + number +
                          R"(, "Values": [)" + number + R"(, 1.5, -7]}, "After": true})");
            WriteFile(outside / "L.json", LayerText(0, {"imported"}));
            VantorTest::Log().Clear();

            Current().ImportScene(outside);

            EXPECT_TRUE(Current().HasScene(c.Name));
            const fs::path descriptor = Scenes() / c.Name / (std::string(c.Name) + ".json");
            EXPECT_EQ(ReadFile(descriptor), "{\n"
                                            "    \"Scene\": {\n"
                                            "        \"SceneName\": \"" + std::string(c.Name) + "\",\n"
                                            "        \"ScenePath\": \"Scenes/" + c.Name + "\",\n"
                                            "        \"Value\": " + number + ",\n"
                                            "        \"Values\": [\n"
                                            "            " + number + ",\n"
                                            "            1.5,\n"
                                            "            -7\n"
                                            "        ]\n"
                                            "    },\n"
                                            "    \"After\": true\n"
                                            "}");
            // The correctly rounded value (strtod gives zero of the text's
            // sign below the smallest subnormal, as the reader does).
            const double expected = std::strtod(c.Number, nullptr);
            Vantor::JsonReader reader(ReadFile(descriptor).c_str());
            double value = 1.0;
            reader.StartObject();
            reader.Member("Scene");
            reader.StartObject();
            reader.Member("Value", value);
            EXPECT_FALSE(reader.HasError());
            EXPECT_EQ(std::signbit(value), std::signbit(expected));
            EXPECT_EQ(value, expected);
            EXPECT_TRUE(VantorTest::Log().Messages(spdlog::level::err).empty());
        }
    }

    // A scene folder holding a number beyond the double range, in its
    // descriptor or in a layer, does not parse: the import is refused with a
    // warning naming the file and where it stops, before anything is copied.
    TEST_F(FileKeeping, ImportingAFolderWithAFileThatDoesNotParseChangesNothing)
    {
        ASSERT_TRUE(Manager().LoadProject(WriteProject(m_Dir / "P", "P", {"A"}, "A", "A")));
        struct UnparsedImportCase
        {
            const char* Name;
            const char* File;        // of the folder, the one that does not parse
            std::string Descriptor;
            std::string Layer;
            std::string Where;       // the warning's end
        };
        const std::string descriptor = R"({"Scene": {"SceneName": "Big", "ScenePath": "Scenes/Big"}})";
        const UnparsedImportCase cases[] = {
            {"in the descriptor", "Big.json",
             R"({"Scene": {"SceneName": "Big", "ScenePath": "Scenes/Big", "Value": 1e400}})", LayerText(0, {"a"}),
             "line 1, column 68: Number too big to be stored in double."},
            {"in a layer", "L.json", descriptor,
             "{\"Metadata\": {\"Type\": \"Layer\", \"Index\": 0},\n\"Entities\": [\n  {\"Name\": -1e400}]}",
             "line 3, column 12: Number too big to be stored in double."},
        };
        for (const UnparsedImportCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const fs::path outside = m_Dir / "Outside" / c.Name / "Big";
            WriteFile(outside / "Big.json", c.Descriptor);
            WriteFile(outside / "L.json", c.Layer);
            const auto before = Tree(m_Dir / "P");
            VantorTest::Log().Clear();

            Current().ImportScene(outside);

            EXPECT_EQ(Tree(m_Dir / "P"), before);
            EXPECT_FALSE(Current().HasScene("Big"));
            EXPECT_EQ(Current().SceneNames, std::vector<std::string>{"A"});
            EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
                      std::vector<std::string>{"Project::ImportScene - Unable to import " + outside.string() + ": " +
                                               (outside / c.File).string() + " does not parse: " + c.Where});
        }
    }

    // An import cut short at any file (a full disk, a failed flush) leaves
    // the project's folders as they were: no cut scene folder, nothing the
    // next load would list as a scene. The import's one warning names the
    // file or folder of the folder imported that failed; a flush failing
    // after the copy was renamed into place takes the copy away again. Without the fault the same folder imports whole.
    TEST_F(FileKeeping, AnImportFailingPartWayLeavesTheProjectAsItWas)
    {
        const fs::path projectFile = WriteProject(m_Dir / "P", "P", {"A"}, "A", "A");
        ASSERT_TRUE(Manager().LoadProject(projectFile));
        const fs::path outside = m_Dir / "Outside" / "Big";
        const std::string descriptor = R"({"Scene": {"SceneName": "Big"}})";
        const std::string small = LayerText(0, {"a"});
        const std::string large = LayerText(1, {"b", "c", "d", "e"});
        ASSERT_GT(large.size(), small.size());
        WriteFile(outside / "Big.json", descriptor);
        WriteFile(outside / "L0.json", small);
        WriteFile(outside / "L1.json", large);
        WriteFile(outside / "Notes" / "Read.txt", "notes");
        struct ImportFaultCase
        {
            const char* Name;
            Vantor::Utilities::SaveFaults Faults;
            fs::path Failed; // of the folder
            const char* Reason;
        };
        // Folders are flushed after their last entry: Notes, the copy, the
        // copy again once its descriptor is named, and Scenes after the
        // rename.
        const ImportFaultCase cases[] = {
            {.Name = "FirstFile", .Faults = {.WriteLimit = 0}, .Failed = outside / "Big.json",
             .Reason = "No space left on device"},
            {.Name = "AfterTwoFiles", .Faults = {.WriteLimit = small.size()}, .Failed = outside / "L1.json",
             .Reason = "No space left on device"},
            {.Name = "FlushOfAFolder", .Faults = {.FolderSyncLimit = 0}, .Failed = outside / "Notes",
             .Reason = "Input/output error"},
            {.Name = "FlushAfterTheLastFile", .Faults = {.FolderSyncLimit = 3}, .Failed = outside,
             .Reason = "Input/output error"},
        };
        for (const ImportFaultCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            ExpectImportFails(outside, c.Faults, projectFile, c.Failed.string() + " cannot be copied: " + c.Reason);
        }

        VantorTest::Log().Clear();
        Current().ImportScene(outside);
        EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
        EXPECT_EQ(Tree(Scenes() / "Big"), Tree(outside));
        EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", "Big"}));
        ASSERT_TRUE(Manager().LoadProject(projectFile));
        EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", "Big"}));
    }

    // A copy that the import takes away again (the flush of "Scenes" after
    // its rename into place failed) and whose removal then meets an entry it
    // cannot remove is never left in part where a load lists it: at the
    // first removal nothing has gone and the copy stays whole; at any later
    // one it stays aside, and the next load, in this process too, removes
    // it. Either way the one warning is the import's.
    TEST_F(FileKeeping, AnImportsCopyTakenAwayAgainIsWholeOrGone)
    {
        const fs::path projectFile = WriteProject(m_Dir / "P", "P", {"A"}, "A", "A");
        const fs::path outside = m_Dir / "Outside" / "Big";
        WriteFile(outside / "Big.json", R"({"Scene": {"SceneName": "Big"}})");
        WriteFile(outside / "L0.json", LayerText(0, {"a"}));
        WriteFile(outside / "Notes" / "Read.txt", "notes");
        // Notes, the copy, the copy again once its descriptor is named: the
        // flush of "Scenes" after the rename fails.
        const Vantor::Utilities::SaveFaults lastFlush = {.FolderSyncLimit = 3};
        const std::string warning = "Project::ImportScene - Unable to import " + outside.string() + ": " +
                                    outside.string() + " cannot be copied: Input/output error";
        size_t removals = 0;
        {
            ASSERT_TRUE(Manager().LoadProject(projectFile));
            VantorTest::Log().Clear();
            const VantorTest::SaveFaultScope faults(lastFlush);
            const FileCallSwap counting(Scenes());
            Current().ImportScene(outside);
            removals = counting.Removals();
            EXPECT_EQ(Warnings(), std::vector<std::string>{warning});
        }
        // Big.json, L0.json, Notes/Read.txt, Notes, then the copy itself.
        ASSERT_EQ(removals, 5u);
        for (size_t removal = 0; removal < removals; ++removal)
        {
            SCOPED_TRACE(removal);
            ASSERT_TRUE(Manager().LoadProject(projectFile));
            ASSERT_EQ(EntryNames(Scenes()), std::set<std::string>{"A"});
            VantorTest::Log().Clear();
            {
                const VantorTest::SaveFaultScope faults(lastFlush);
                FileCallSwap refuse(Scenes());
                refuse.FailRemovalAt(removal, EIO);
                Current().ImportScene(outside);
            }
            EXPECT_EQ(Warnings(), std::vector<std::string>{warning});
            EXPECT_EQ(Current().SceneNames, std::vector<std::string>{"A"});
            std::set<std::string> left = EntryNames(Scenes());
            left.erase("A");
            ASSERT_EQ(left.size(), 1u) << ::testing::PrintToString(left);
            const fs::path copy = Scenes() / *left.begin();
            if (removal == 0)
            {
                EXPECT_EQ(copy, Scenes() / "Big");
                EXPECT_EQ(Tree(copy), Tree(outside));
            }
            else
            {
                EXPECT_TRUE(Vantor::Utilities::IsSaveTemporary(copy)) << copy;
            }

            ASSERT_TRUE(Manager().LoadProject(projectFile));
            EXPECT_EQ(Current().SceneNames,
                      (removal == 0 ? std::vector<std::string>{"A", "Big"} : std::vector<std::string>{"A"}));
            EXPECT_EQ(EntryNames(Scenes()),
                      (removal == 0 ? std::set<std::string>{"A", "Big"} : std::set<std::string>{"A"}));
            fs::remove_all(Scenes() / "Big");
        }
    }

    // Under a taken name the descriptor is rewritten and renamed in the copy
    // before the copy is put in place: a failure there (a full disk at the
    // rewrite, a descriptor that names no folder to rename, a flush after
    // the last file) is the import's, with one warning saying why, and the
    // project's folders are as they were. Without the fault the same folder
    // imports whole under the new name.
    TEST_F(FileKeeping, AnImportUnderATakenNameIsWholeOrNotAtAll)
    {
        const fs::path projectFile = WriteProject(m_Dir / "P", "P", {"A"}, "A", "A");
        ASSERT_TRUE(Manager().LoadProject(projectFile));
        const std::string named =
            R"({"Scene": {"SceneName": "A", "ScenePath": "Scenes/A", "Values": [1.25, 2.5, 3.75, 5.5, 6.25]}})";
        const std::string layer = LayerText(0, {});
        const std::string rewritten = "{\n"
                                      "    \"Scene\": {\n"
                                      "        \"SceneName\": \"A1\",\n"
                                      "        \"ScenePath\": \"Scenes/A1\",\n"
                                      "        \"Values\": [\n"
                                      "            1.25,\n"
                                      "            2.5,\n"
                                      "            3.75,\n"
                                      "            5.5,\n"
                                      "            6.25\n"
                                      "        ]\n"
                                      "    }\n"
                                      "}";
        // Room for every file copied, not for the rewritten descriptor.
        const size_t copied = std::max(named.size(), layer.size());
        ASSERT_GT(rewritten.size(), copied);
        struct TakenNameCase
        {
            const char* Name;
            std::string Descriptor;
            Vantor::Utilities::SaveFaults Faults = {};
            std::string Why; // the end of the import's warning, after the folder
            const char* Beside = nullptr; // a file of the folder under the new name
        };
        const TakenNameCase cases[] = {
            {.Name = "a full disk at the rewrite",
             .Descriptor = named,
             .Faults = {.WriteLimit = copied},
             .Why = "A.json cannot be rewritten: No space left on device"},
            {.Name = "no ScenePath",
             .Descriptor = R"({"Scene": {"SceneName": "A"}})",
             .Why = "A.json has no \"ScenePath\" to take the name A1"},
            {.Name = "no SceneName",
             .Descriptor = R"({"Scene": {"ScenePath": "Scenes/A"}})",
             .Why = "A.json has no \"SceneName\" to take the name A1"},
            // The copy, its rewrite, the copy again, then Scenes.
            {.Name = "a flush after the last file",
             .Descriptor = named,
             .Faults = {.FolderSyncLimit = 3},
             .Why = " cannot be copied: Input/output error"},
            // The folder's own A1.json is never written over by the renamed
            // descriptor.
            {.Name = "a file of the new name in the folder",
             .Descriptor = named,
             .Why = "A1.json already exists",
             .Beside = "A1.json"},
        };
        for (const TakenNameCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const fs::path outside = m_Dir / "Outside" / c.Name / "A";
            WriteFile(outside / "A.json", c.Descriptor);
            WriteFile(outside / "L0.json", layer);
            if (c.Beside)
                WriteFile(outside / c.Beside, layer);
            ExpectImportFails(outside, c.Faults, projectFile,
                              (c.Why.starts_with(" ") ? outside.string() : (outside / "").string()) + c.Why);
        }

        const fs::path outside = m_Dir / "Outside" / "a full disk at the rewrite" / "A";
        VantorTest::Log().Clear();
        Current().ImportScene(outside);
        EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
        EXPECT_EQ(Tree(Scenes() / "A1"),
                  (std::map<std::string, std::string>{{"A1.json", rewritten}, {"L0.json", layer}}));
        EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", "A1"}));
        ASSERT_TRUE(Manager().LoadProject(projectFile));
        EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", "A1"}));
    }

    // An import takes a name free both among the scenes and on disk: an
    // entry of "Scenes" that is no listed scene (a folder another program
    // made, one a failed delete left, a link to nothing) is passed over and
    // kept as it is, and the folder lands whole under the next free name,
    // without a warning.
    TEST_F(FileKeeping, AnImportPassesOverNamesTakenOnDisk)
    {
        struct TakenOnDiskCase
        {
            const char* Name;
            const char* Imported; // the folder's own name
            const char* OnDisk;   // the entry in "Scenes" that is no scene
            bool Link;            // a link to nothing, else a folder holding a file
            const char* Expected; // the name the import takes
        };
        const TakenOnDiskCase cases[] = {
            {"a folder under the next name", "A", "A1", false, "A2"},
            {"a link under the next name", "A", "A1", true, "A2"},
            {"a folder under the folder's own name", "B", "B", false, "B1"},
        };
        for (const TakenOnDiskCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const fs::path scenes = m_Dir / c.Name / "P" / "Scenes";
            ASSERT_TRUE(Manager().LoadProject(WriteProject(m_Dir / c.Name / "P", "P", {"A"}, "A", "A")));
            if (c.Link)
                fs::create_directory_symlink("Nowhere", scenes / c.OnDisk);
            else
                WriteFile(scenes / c.OnDisk / "Notes.txt", "left here");
            const fs::path outside = m_Dir / c.Name / "Outside" / c.Imported;
            const std::string imported = c.Imported;
            WriteFile(outside / (imported + ".json"),
                      R"({"Scene": {"SceneName": ")" + imported + R"(", "ScenePath": "Scenes/)" + imported + R"("}})");
            WriteFile(outside / "L0.json", LayerText(0, {"imported"}));
            VantorTest::Log().Clear();

            Current().ImportScene(outside);

            EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
            EXPECT_TRUE(Current().HasScene(c.Expected));
            EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", c.Expected}));
            const std::string expected = c.Expected;
            const std::string descriptor = "{\n"
                                           "    \"Scene\": {\n"
                                           "        \"SceneName\": \"" + expected + "\",\n"
                                           "        \"ScenePath\": \"Scenes/" + expected + "\"\n"
                                           "    }\n"
                                           "}";
            EXPECT_TRUE(fs::is_directory(scenes / expected));
            if (fs::is_directory(scenes / expected))
            {
                EXPECT_EQ(Tree(scenes / expected), (std::map<std::string, std::string>{
                                                       {expected + ".json", descriptor},
                                                       {"L0.json", LayerText(0, {"imported"})}}));
            }
            if (c.Link)
            {
                EXPECT_EQ(fs::read_symlink(scenes / c.OnDisk), "Nowhere");
            }
            else
            {
                EXPECT_EQ(Tree(scenes / c.OnDisk), (std::map<std::string, std::string>{{"Notes.txt", "left here"}}));
            }
        }
    }

    // A folder that takes the copy's place while the copy is made (another
    // program's) is kept as it is: the import is refused with its one
    // warning, and nothing of the copy stays.
    TEST_F(FileKeeping, AnImportNeverReplacesWhatTookItsPlace)
    {
        ASSERT_TRUE(Manager().LoadProject(WriteProject(m_Dir / "P", "P", {"A"}, "A", "A")));
        const fs::path outside = m_Dir / "Outside" / "A";
        WriteFile(outside / "A.json", R"({"Scene": {"SceneName": "A", "ScenePath": "Scenes/A"}})");
        WriteFile(outside / "L0.json", LayerText(0, {"imported"}));
        auto expected = Tree(m_Dir / "P");
        expected["Scenes/A1"] = "<dir>";
        VantorTest::Log().Clear();
        {
            const VantorTest::SaveFaultScope scope({.FolderPlaceTaken = true});
            Current().ImportScene(outside);
        }

        EXPECT_EQ(Tree(m_Dir / "P"), expected);
        EXPECT_EQ(Current().SceneNames, std::vector<std::string>{"A"});
        EXPECT_FALSE(Current().HasScene("A1"));
        EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::ImportScene - Unable to import " + outside.string() +
                                                       ": " + (Scenes() / "A1").string() + " already exists"});
    }

    // An import brings in only what its folder holds: a link whose chain
    // ends outside the folder (at a file, a folder or nothing; directly, from
    // a folder within, through other links or by an absolute path) fails the
    // import whole with its one warning naming the link, before anything of
    // what it names is read; the project stays as it was. A link that ends
    // inside is followed, and its copy is a plain file or folder; one that
    // leads to nothing inside, or round in a loop, fails as a copy does.
    TEST_F(FileKeeping, AnImportBringsInOnlyWhatItsFolderHolds)
    {
        const fs::path projectFile = WriteProject(m_Dir / "P", "P", {"A"}, "A", "A");
        ASSERT_TRUE(Manager().LoadProject(projectFile));
        struct ImportedLinkCase
        {
            const char* Name;
            // Link in the folder "B" -> its text; "{Home}" and "{B}" stand
            // for the absolute paths of the user's home and of the folder.
            std::vector<std::pair<std::string, std::string>> Links;
            std::string Failed = {}; // of the folder: the entry the warning names
            std::string Why = {};    // the warning's end; empty: imported
            std::string Copied = {}; // imported: a plain file of the copy, with the notes inside
        };
        const std::string out = " leads out of the folder";
        const ImportedLinkCase cases[] = {
            {.Name = "a link to a file outside",
             .Links = {{"readme.txt", "../../Home/notes.txt"}}, .Failed = "readme.txt", .Why = out},
            {.Name = "a link to a folder outside",
             .Links = {{"keys", "../../Home/.ssh"}}, .Failed = "keys", .Why = out},
            {.Name = "a chain of links that leaves",
             .Links = {{"first", "second"}, {"second", "../../Home/notes.txt"}}, .Failed = "first", .Why = out},
            {.Name = "a link to nothing outside",
             .Links = {{"gone", "../../Home/gone.txt"}}, .Failed = "gone", .Why = out},
            {.Name = "a link to the folder holding it",
             .Links = {{"up", ".."}}, .Failed = "up", .Why = out},
            {.Name = "a link out of a folder within",
             .Links = {{"Notes/keys", "../../../Home/.ssh"}}, .Failed = "Notes/keys", .Why = out},
            {.Name = "an absolute link out",
             .Links = {{"keys", "{Home}/.ssh"}}, .Failed = "keys", .Why = out},
            {.Name = "a scene file linked from outside, that does not parse",
             .Links = {{"Layer.json", "../../Home/private.json"}}, .Failed = "Layer.json", .Why = out},
            {.Name = "a link to nothing inside",
             .Links = {{"gone", "missing.txt"}}, .Failed = "gone",
             .Why = " cannot be copied: No such file or directory"},
            {.Name = "a loop of links",
             .Links = {{"a", "b"}, {"b", "a"}}, .Failed = "a",
             .Why = " cannot be copied: Too many levels of symbolic links"},
            {.Name = "an absolute link inside", .Links = {{"copy.txt", "{B}/Notes/n.txt"}}, .Copied = "copy.txt"},
            {.Name = "a link that leaves and comes back",
             .Links = {{"back.txt", "../B/Notes/n.txt"}}, .Copied = "back.txt"},
            {.Name = "a link to a folder inside", .Links = {{"Shortcut", "Notes"}}, .Copied = "Shortcut/n.txt"},
        };
        for (const ImportedLinkCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const fs::path home = m_Dir / "Links" / c.Name / "Home";
            const fs::path outside = m_Dir / "Links" / c.Name / "Received" / "B";
            WriteFile(home / "notes.txt", "private notes");
            WriteFile(home / ".ssh" / "id_key", "private key");
            WriteFile(home / "private.json", "{\"key\": ");
            WriteFile(outside / "B.json", R"({"Scene": {"SceneName": "B", "ScenePath": "Scenes/B"}})");
            WriteFile(outside / "L0.json", LayerText(0, {"imported"}));
            WriteFile(outside / "Notes" / "n.txt", "notes inside");
            for (auto [link, text] : c.Links)
            {
                for (const auto& [mark, path] : {std::pair<std::string, fs::path>{"{Home}", home}, {"{B}", outside}})
                    if (text.starts_with(mark))
                        text = path.string() + text.substr(mark.size());
                fs::create_symlink(text, outside / link);
            }
            const auto homeBefore = Tree(home);

            if (!c.Why.empty())
            {
                ExpectImportFails(outside, {}, projectFile, (outside / c.Failed).string() + c.Why);
                EXPECT_EQ(Tree(home), homeBefore);
                continue;
            }
            VantorTest::Log().Clear();
            Current().ImportScene(outside);
            EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
            EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", "B"}));
            const fs::path copied = Scenes() / "B" / c.Copied;
            EXPECT_EQ(ReadFile(copied), "notes inside");
            EXPECT_FALSE(fs::is_symlink(copied));
            EXPECT_FALSE(fs::is_symlink(copied.parent_path()));
            // The next row starts from the project of the one scene again.
            fs::remove_all(Scenes() / "B");
            ASSERT_TRUE(Manager().LoadProject(projectFile));
        }
    }

    // Where the file system cannot rename without replacing, the import
    // claims its place before the rename: another program that would make an
    // empty folder there as the rename comes finds the place taken, and the
    // import is whole under the next free name; what another program puts
    // into the claimed folder stays, with the import's one warning that the
    // place is taken. A file of the new name in the folder stops the
    // descriptor's rename as it does with the flag.
    TEST_F(FileKeeping, AnImportWithoutARenameThatKeepsThePlaceReplacesNothing)
    {
        const fs::path projectFile = WriteProject(m_Dir / "P", "P", {"A"}, "A", "A");
        ASSERT_TRUE(Manager().LoadProject(projectFile));
        const fs::path place = Scenes() / "A1";
        const std::string descriptor = R"({"Scene": {"SceneName": "A", "ScenePath": "Scenes/A"}})";
        const std::string layer = LayerText(0, {"imported"});
        bool otherMade = false;
        struct FallbackCase
        {
            const char* Name;
            std::function<void()> Other; // another program, just before the rename into place
            const char* Beside = nullptr; // a file of the folder under the new name
            std::string Why = {};         // the warning's end; empty: imported
            std::map<std::string, std::string> Left = {}; // at the place, refused
        };
        const FallbackCase cases[] = {
            {.Name = "an empty folder made at the place",
             .Other = [&] { otherMade = ::mkdir(place.c_str(), 0777) == 0; }},
            {.Name = "a file put into a folder at the place",
             .Other = [&] { WriteFile(place / "Kept.txt", "kept"); },
             .Why = place.string() + " already exists",
             .Left = {{"Kept.txt", "kept"}}},
            // Made in the copy by another program as the descriptor is
            // rewritten, before its rename (one found there before is
            // refused earlier, as a rename's is).
            {.Name = "a file of the new name in the folder",
             .Other = [] {},
             .Beside = "A1.json",
             .Why = "A.json cannot be renamed to A1.json: File exists"},
        };
        for (const FallbackCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const fs::path outside = m_Dir / "Outside" / c.Name / "A";
            WriteFile(outside / "A.json", descriptor);
            WriteFile(outside / "L0.json", layer);
            otherMade = false;
            auto expected = Tree(m_Dir / "P");
            for (const auto& [path, content] : c.Left)
                expected["Scenes/A1/" + path] = content;
            if (!c.Left.empty())
                expected["Scenes/A1"] = "<dir>";
            VantorTest::Log().Clear();
            int refused = 0;
            {
                fs::path beside;
                int renames = 0; // to A.json: its copy, then its rewrite
                std::optional<RenameFallbackScope> fallback;
                if (c.Beside)
                    fallback.emplace(
                        [&](const fs::path& to) {
                            beside = to.parent_path() / c.Beside;
                            return to.filename() == "A.json" && ++renames == 2;
                        },
                        [&] { WriteFile(beside, layer); }, true);
                else
                    fallback.emplace(place, c.Other);
                Current().ImportScene(outside);
                refused = fallback->Refused();
            }
            EXPECT_GE(refused, 1);
            EXPECT_FALSE(otherMade);

            if (!c.Why.empty())
            {
                const std::string shown = c.Beside ? (outside / "").string() : "";
                EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::ImportScene - Unable to import " +
                                                               outside.string() + ": " + shown + c.Why});
                EXPECT_EQ(Tree(m_Dir / "P"), expected);
                EXPECT_EQ(Current().SceneNames, std::vector<std::string>{"A"});
                fs::remove_all(place);
                continue;
            }
            EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
            EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", "A1"}));
            EXPECT_EQ(Tree(place), (std::map<std::string, std::string>{
                                       {"A1.json", "{\n"
                                                   "    \"Scene\": {\n"
                                                   "        \"SceneName\": \"A1\",\n"
                                                   "        \"ScenePath\": \"Scenes/A1\"\n"
                                                   "    }\n"
                                                   "}"},
                                       {"L0.json", layer}}));
            fs::remove_all(place);
            ASSERT_TRUE(Manager().LoadProject(projectFile));
        }
    }

    // What a save or an import left in the project's folders when its
    // process ended before it did is removed by the next load of the
    // folder, each with an info line; this process's own stays, and so does
    // one of another host or process-id namespace.
    TEST_F(FileKeeping, ALoadRemovesWhatEndedProcessesLeftHalfWritten)
    {
        const fs::path projectFile = WriteProject(m_Dir / "P", "P", {"A"}, "A", "A");
        const int endedProcess = VantorTest::EndedProcessId();
        ASSERT_GT(endedProcess, 0);
        const std::string ended = Vantor::Utilities::TemporaryMarks() + "." + std::to_string(endedProcess);
        const fs::path importLeft = Scenes() / ("Big." + ended + ".0.saving");
        const fs::path layerLeft = Scenes() / "A" / ("LA.json." + ended + ".3.saving");
        const fs::path prefabLeft = m_Dir / "P" / "Prefabs" / ("Hero.json." + ended + ".1.saving");
        const fs::path own = Scenes() / "A" /
                             ("LA.json." + Vantor::Utilities::TemporaryMarks() + "." + std::to_string(::getpid()) +
                              ".7.saving");
        const fs::path otherHost = Scenes() / ("Big.another-host.4026531836." + std::to_string(endedProcess) +
                                               ".0.saving");
        WriteFile(importLeft / "L0.json", LayerText(0, {"cut"}));
        WriteFile(layerLeft, "{\"Metadata\": {\"Type\": \"Lay");
        WriteFile(prefabLeft, "{");
        WriteFile(own, "{");
        WriteFile(otherHost / "L0.json", LayerText(0, {"live"}));
        VantorTest::Log().Clear();

        ASSERT_TRUE(Manager().LoadProject(projectFile));

        EXPECT_FALSE(fs::exists(importLeft));
        EXPECT_FALSE(fs::exists(layerLeft));
        EXPECT_FALSE(fs::exists(prefabLeft));
        EXPECT_EQ(ReadFile(own), "{");
        EXPECT_EQ(ReadFile(otherHost / "L0.json"), LayerText(0, {"live"}));
        EXPECT_EQ(Current().SceneNames, std::vector<std::string>{"A"});
        EXPECT_EQ(LayerNames(), std::vector<std::string>{"LA"});
        const std::string why = ": left behind by a process that has ended";
        for (const std::string& removed : {"PrefabManager::Load - Removed " + prefabLeft.string() + why,
                                           "Project::Load() - Removed " + importLeft.string() + why,
                                           "Scene::LoadLayer - Removed " + layerLeft.string() + why})
            EXPECT_EQ(Count(VantorTest::Log().Messages(spdlog::level::info), removed), 1u) << removed;
        EXPECT_EQ(Warnings(), std::vector<std::string>{SceneRead});
    }
}
