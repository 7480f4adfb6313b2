// A save that cannot write every layer keeps what the scene folder had: no
// file is removed before every layer's file is written and the folder
// flushed, so the file of a renamed or removed layer keeps its last saved
// content until a save writes every layer, and that save cleans up.

#include <map>

#include "SceneTestSupport.h"

using namespace SceneTest;

namespace
{
    class LayerSaveFaults : public SceneFixture
    {
    protected:
        fs::path Folder() const { return m_Project / "Scenes" / "Level"; }

        // Every entry of the folder (temporaries too), each with the names of
        // the entities its layer file holds.
        std::map<std::string, std::vector<std::string>> Saved() const
        {
            std::map<std::string, std::vector<std::string>> saved;
            for (const std::string& name : Entries(Folder()))
            {
                std::vector<std::string>& entities = saved[name];
                const rapidjson::Document layer = Parse(Folder() / name);
                if (!layer.IsObject() || !layer.HasMember("Entities") || !layer["Entities"].IsArray())
                    continue;
                for (const auto& entity : layer["Entities"].GetArray())
                    entities.push_back(entity["Name"].GetString());
            }
            return saved;
        }
    };

    struct LayerSaveFaultCase
    {
        const char* Name;
        Vantor::Utilities::SaveFaults Faults;
        // The layer file whose save fails, and why; none when only a flush
        // of the folder fails, each file being written.
        const char* Unwritten = nullptr;
        const char* Reason = "Input/output error";
        // Unsaved while a layer's file is not written; NotCleaned when every
        // file is, and the stale ones stay for want of the flush.
        SceneSave Saved = SceneSave::Unsaved;
    };
}

// Saved as LA [a], LB [b], LD [d]; then LA is renamed LA2 and given a2, LB is
// removed, LD is given d2 and LC [c] is added. The next save writes LA2.json,
// LD.json and LC.json, in that order, and each of them fails in turn, for
// want of space, at the flush of its file or at its rename; or the folder's
// flush fails, from a file's on or at the clean-up alone. Whatever fails,
// LA.json and LB.json keep the last saved content of the layers they held,
// every file written holds its layer's new content, and the warning names
// what is kept, each as a file the next load reads as a layer. The save is
// Unsaved while a layer is not written, NotCleaned when only the flush
// failed; the next save removes the two.
TEST_F(LayerSaveFaults, EveryLayersLastSavedContentStaysOnDiskWhateverStepOfTheSaveFails)
{
    using Faults = Vantor::Utilities::SaveFaults;
    const char* const noSpace = "No space left on device";
    const LayerSaveFaultCase cases[] = {
        {.Name = "NoSpaceForLA2", .Faults = Faults{.WriteLimit = 0, .FaultedSave = 1}, .Unwritten = "LA2.json",
         .Reason = noSpace},
        {.Name = "NoSpaceForLD", .Faults = Faults{.WriteLimit = 0, .FaultedSave = 2}, .Unwritten = "LD.json",
         .Reason = noSpace},
        {.Name = "NoSpaceForLC", .Faults = Faults{.WriteLimit = 0, .FaultedSave = 3}, .Unwritten = "LC.json",
         .Reason = noSpace},
        {.Name = "FlushOfLA2", .Faults = Faults{.FailSync = true, .FaultedSave = 1}, .Unwritten = "LA2.json"},
        {.Name = "FlushOfLD", .Faults = Faults{.FailSync = true, .FaultedSave = 2}, .Unwritten = "LD.json"},
        {.Name = "FlushOfLC", .Faults = Faults{.FailSync = true, .FaultedSave = 3}, .Unwritten = "LC.json"},
        {.Name = "RenameOfLA2", .Faults = Faults{.FailRename = true, .FaultedSave = 1}, .Unwritten = "LA2.json"},
        {.Name = "RenameOfLD", .Faults = Faults{.FailRename = true, .FaultedSave = 2}, .Unwritten = "LD.json"},
        {.Name = "RenameOfLC", .Faults = Faults{.FailRename = true, .FaultedSave = 3}, .Unwritten = "LC.json"},
        {.Name = "FolderFlushFromLA2On", .Faults = Faults{.FolderSyncLimit = 0}, .Saved = SceneSave::NotCleaned},
        {.Name = "FolderFlushFromLDOn", .Faults = Faults{.FolderSyncLimit = 1}, .Saved = SceneSave::NotCleaned},
        {.Name = "FolderFlushFromLCOn", .Faults = Faults{.FolderSyncLimit = 2}, .Saved = SceneSave::NotCleaned},
        {.Name = "FolderFlushOfTheCleanUp", .Faults = Faults{.FolderSyncLimit = 3}, .Saved = SceneSave::NotCleaned},
    };
    const std::vector<std::string> a = {"a"};
    const std::vector<std::string> b = {"b"};
    const std::vector<std::string> d = {"d"};
    const std::vector<std::string> renamed = {"a", "a2"};
    const std::vector<std::string> added = {"c"};
    const std::vector<std::string> edited = {"d", "d2"};
    for (const LayerSaveFaultCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Pool().Layers.clear();
        Pool().Entities.clear();
        fs::remove_all(Folder());
        auto scene = MakeScene("Level");
        const EntityID la = AddLayer("LA");
        AddEntity(la, "a");
        const EntityID lb = AddLayer("LB");
        AddEntity(lb, "b");
        const EntityID ld = AddLayer("LD");
        AddEntity(ld, "d");
        ASSERT_EQ(scene->Save(), SceneSave::Done);
        ASSERT_EQ(Saved(), (std::map<std::string, std::vector<std::string>>{{"LA.json", a}, {"LB.json", b},
                                                                             {"LD.json", d}}));

        Pool().RenameEntity(la, "LA2");
        AddEntity(la, "a2");
        Pool().DeleteEntity(lb);
        AddEntity(ld, "d2");
        AddEntity(AddLayer("LC"), "c");
        VantorTest::Log().Clear();
        SceneSave saved = SceneSave::Done;
        {
            const VantorTest::SaveFaultScope faults(c.Faults);
            saved = scene->Save();
        }

        EXPECT_EQ(saved, c.Saved);
        const std::string unwritten = c.Unwritten ? c.Unwritten : "";
        std::map<std::string, std::vector<std::string>> expected = {{"LA.json", a}, {"LB.json", b}};
        expected["LD.json"] = unwritten == "LD.json" ? d : edited;
        if (unwritten != "LA2.json")
            expected["LA2.json"] = renamed;
        if (unwritten != "LC.json")
            expected["LC.json"] = added;
        EXPECT_EQ(Saved(), expected);
        const std::string why = c.Unwritten ? "a layer was not written (" + unwritten + ")"
                                            : std::string("its flush failed (Input/output error)");
        EXPECT_TRUE(Logged("Scene::SaveLayers - Scene folder " + Folder().string() + " not cleaned: " + why +
                           "; kept: LA.json (the next load reads it as a layer), LB.json (the next load reads it "
                           "as a layer)"))
            << ::testing::PrintToString(Warnings());
        if (c.Unwritten)
        {
            EXPECT_TRUE(Logged("Scene::SaveLayer - Unable to write " + (Folder() / unwritten).string() + ": " +
                               c.Reason))
                << ::testing::PrintToString(Warnings());
        }

        VantorTest::Log().Clear();
        EXPECT_EQ(scene->Save(), SceneSave::Done);
        EXPECT_EQ(Saved(), (std::map<std::string, std::vector<std::string>>{
                               {"LA2.json", renamed}, {"LC.json", added}, {"LD.json", edited}}));
        EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
    }
}
