// Layer files that the program reads only in part: floats written without a
// point read as their values, and a file whose read stopped early is kept
// beside itself before the first save replaces it.

#include <functional>

#include "SceneTestSupport.h"

using namespace SceneTest;
using Vantor::ECS::PointLightSource;
using Vantor::ECS::RigidBody;
using Vantor::ECS::Transform;

namespace
{
    class LayerFileKeeping : public SceneFixture
    {
    protected:
        fs::path Folder() const { return m_Project / "Scenes" / "Level"; }
        fs::path File() const { return Folder() / "Units.json"; }

        // A layer file with the given entity objects.
        static std::string Layer(const std::string& entities)
        {
            return R"({"Metadata": {"Type": "Layer", "Index": 0}, "Entities": [)" + entities + "]}";
        }

        // The file's text without blanks and line breaks.
        static std::string Squeezed(const fs::path& file)
        {
            std::string text = ReadFile(file);
            std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
            return text;
        }

        // The scene read from File() holding the text, its layer then
        // renamed Army: File() is stale.
        std::unique_ptr<Scene> ReadAndRenameToArmy(const std::string& text)
        {
            WriteFile(File(), text);
            auto scene = MakeScene("Level");
            Read(*scene);
            Pool().RenameEntity(Pool().Layers[0], "Army");
            return scene;
        }

        std::vector<std::string> Backups() const
        {
            std::vector<std::string> found;
            for (const std::string& name : Entries(Folder()))
                if (name.ends_with(".bak"))
                    found.push_back(name);
            return found;
        }
    };
}

// Every float member kind takes an integer as its value; the entity's other
// members and the entities after it still read, and the save writes the
// values back with their point.
TEST_F(LayerFileKeeping, FloatsWrittenAsIntegersReadAsTheirValuesAndSaveWithAPoint)
{
    struct IntegerFloatCase
    {
        const char* Name;
        std::string Component;                  // members of the entity object
        std::function<void(EntityID)> Check;    // the values read
        std::string Written;                    // in the saved file, blanks (also those of keys) removed
    };
    const IntegerFloatCase cases[] = {
        {.Name = "number",
         .Component = R"("RigidBody": {"Position": [1.5, 2.0, 3.0], "Prev Posiiton": [0.0, 0.0, 0.0],
             "Velocity": [0.0, 0.0, 0.0], "Acceleration": [0.0, 0.0, 0.0], "Accumulated Force": [0.0, 0.0, 0.0],
             "Mass": 5, "InvMass": 0.2, "Restitution": -1, "Friction": 0.5, "Damping": 0.5, "Gravity": true,
             "IsStatic": true})",
         .Check =
             [](EntityID id) {
                 ASSERT_NE(Get<RigidBody>(id), nullptr);
                 EXPECT_EQ(Get<RigidBody>(id)->Mass, 5.0f);
                 EXPECT_EQ(Get<RigidBody>(id)->Restitution, -1.0f);
                 EXPECT_EQ(Get<RigidBody>(id)->Friction, 0.5f);
                 EXPECT_TRUE(Get<RigidBody>(id)->IsStatic);
             },
         .Written = R"("Mass":5.0,)"},
        {.Name = "vector",
         .Component = R"("Transform": {"Translation": [-3, 0, 16777217], "Rotation": [0.0, 0.0, 0.0],
             "Scale": [1, 1, 2], "InScreenSpace": true})",
         .Check =
             [](EntityID id) {
                 EXPECT_EQ(Get<Transform>(id)->Translation, (vek::Vector3<float>{-3.0f, 0.0f, 16777216.0f}));
                 EXPECT_EQ(Get<Transform>(id)->Scale, (vek::Vector3<float>{1.0f, 1.0f, 2.0f}));
                 EXPECT_TRUE(Get<Transform>(id)->InScreenSpace);
             },
         .Written = R"("Scale":[1.0,1.0,2.0],)"},
        {.Name = "colour",
         .Component = R"("Point Light Source": {"Offset": [0.0, 1.0, 0.0], "Diffuse Color": [1, 0, 0],
             "Radius": 12, "Intensity": 2.5, "Cast Shadows": true})",
         .Check =
             [](EntityID id) {
                 ASSERT_NE(Get<PointLightSource>(id), nullptr);
                 EXPECT_EQ(Get<PointLightSource>(id)->DiffuseColor, (vek::Vector3<float>{1.0f, 0.0f, 0.0f}));
                 EXPECT_EQ(Get<PointLightSource>(id)->Radius, 12.0f);
                 EXPECT_EQ(Get<PointLightSource>(id)->Intensity, 2.5f);
             },
         .Written = R"("DiffuseColor":[1.0,0.0,0.0],"Radius":12.0,)"},
    };
    for (const IntegerFloatCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Pool().Layers.clear();
        Pool().Entities.clear();
        fs::remove_all(Folder());
        WriteFile(File(), Layer(R"({"Name": "E", )" + c.Component + R"(, "Children": [{"Name": "Child",
            "Children": []}]}, {"Name": "After", "Children": []})"));
        auto scene = MakeScene("Level");

        Read(*scene);

        ASSERT_EQ(Names(Pool().Layers), std::vector<std::string>{"Units"});
        const std::vector<EntityID> top = Children(Pool().Layers[0]);
        ASSERT_EQ(Names(top), (std::vector<std::string>{"E", "After"}));
        EXPECT_EQ(Names(Children(top[0])), std::vector<std::string>{"Child"});
        c.Check(top[0]);

        scene->Save();
        const std::string written = Squeezed(File());
        EXPECT_NE(written.find(c.Written), std::string::npos) << written;
        EXPECT_TRUE(Backups().empty());
    }
}

// A layer file read only in part is copied to "<file>.bak" by the first save
// over it, with one warning naming both; later saves leave the copy alone, the
// copy is never read as a layer nor removed, and the next files read in part
// are kept under free names beside it ("<file>.1.bak", ...), never over it.
TEST_F(LayerFileKeeping, ALayerReadInPartIsKeptAsABackupByTheFirstSave)
{
    std::string deep;
    for (uint32_t i = 0; i <= Scene::kMaxEntityDepth; ++i)
        deep += R"({"Name": "D", "Children": [)";
    for (uint32_t i = 0; i <= Scene::kMaxEntityDepth; ++i)
        deep += "]}";
    struct StoppedEarlyCase
    {
        const char* Name;
        std::string Text;
    };
    const StoppedEarlyCase cases[] = {
        {"children not an array", Layer(R"({"Name": "A", "Children": 5}, {"Name": "B", "Children": []})")},
        {"text for a float", Layer(R"({"Name": "A", "Transform": {"Translation": [0.0, 0.0, 0.0],
            "Rotation": [0.0, "x", 0.0], "Scale": [1.0, 1.0, 1.0], "InScreenSpace": false}, "Children": []},
            {"Name": "B", "Children": []})")},
        {"vector too long", Layer(R"({"Name": "A", "Transform": {"Translation": [0.0, 0.0, 0.0, 0.0],
            "Rotation": [0.0, 0.0, 0.0], "Scale": [1.0, 1.0, 1.0], "InScreenSpace": false}, "Children": []})")},
        {"entities not an array", R"({"Metadata": {"Type": "Layer", "Index": 0}, "Entities": {"Name": "A"}})"},
        {"nested too deep", Layer(deep)},
    };
    const std::string backup = File().string() + ".bak";
    const std::string kept =
        "Scene::SaveLayers - " + File().string() + " was not read whole: the original is kept as " + backup;
    for (const StoppedEarlyCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Pool().Layers.clear();
        Pool().Entities.clear();
        fs::remove_all(Folder());
        WriteFile(File(), c.Text);
        WriteFile(Folder() / "Ground.json", Layer(R"({"Name": "G", "Children": []})"));
        auto scene = MakeScene("Level");
        Read(*scene);
        VantorTest::Log().Clear();

        scene->Save();
        EXPECT_EQ(Backups(), std::vector<std::string>{"Units.json.bak"});
        EXPECT_EQ(ReadFile(backup), c.Text);
        EXPECT_NE(ReadFile(File()), c.Text);
        EXPECT_EQ(Warnings(), std::vector<std::string>{kept});

        VantorTest::Log().Clear();
        scene->Save();
        EXPECT_EQ(ReadFile(backup), c.Text);
        EXPECT_TRUE(Warnings().empty());

        // Read again: the backup is no layer, and the layer now reads whole.
        scene->Reset();
        Read(*scene);
        EXPECT_EQ(Names(Pool().Layers), (std::vector<std::string>{"Ground", "Units"}));
        VantorTest::Log().Clear();
        scene->Save();
        EXPECT_TRUE(Warnings().empty());
        EXPECT_EQ(ReadFile(backup), c.Text);
        EXPECT_EQ(Entries(Folder()), (std::vector<std::string>{"Ground.json", "Units.json", "Units.json.bak"}));

        // The next files read in part keep the first copy and take free
        // names beside it, each named by its warning.
        for (const char* next : {".1.bak", ".2.bak"})
        {
            const std::string again = Layer(R"({"Name": ")" + std::string(next) + R"(", "Children": "none"})");
            WriteFile(File(), again);
            scene->Reset();
            Read(*scene);
            VantorTest::Log().Clear();
            scene->Save();
            EXPECT_EQ(ReadFile(backup), c.Text);
            EXPECT_EQ(ReadFile(File().string() + next), again);
            EXPECT_EQ(Warnings(), std::vector<std::string>{"Scene::SaveLayers - " + File().string() +
                                                           " was not read whole: the original is kept as " +
                                                           File().string() + next});
        }
        EXPECT_EQ(Backups(), (std::vector<std::string>{"Units.json.1.bak", "Units.json.2.bak", "Units.json.bak"}));
        scene->Reset();
        Read(*scene);
        EXPECT_EQ(Names(Pool().Layers), (std::vector<std::string>{"Ground", "Units"}));
    }
}

// A backup whose copy fails part-way is not left behind cut, and the file it
// was to keep is not replaced.
TEST_F(LayerFileKeeping, ABackupCutShortLeavesNoBackupAndTheFileAsItWas)
{
    const std::string text = Layer(R"({"Name": "A", "Children": 5})");
    WriteFile(File(), text);
    auto scene = MakeScene("Level");
    Read(*scene);
    VantorTest::Log().Clear();
    {
        Vantor::Utilities::SaveFaults faults;
        faults.WriteLimit = 8;
        VantorTest::SaveFaultScope fault(faults);
        scene->Save();
    }
    EXPECT_EQ(ReadFile(File()), text);
    EXPECT_EQ(Entries(Folder()), std::vector<std::string>{"Units.json"});
    const std::vector<std::string> warnings = Warnings();
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back().rfind("Scene::SaveLayers - " + File().string() + " was not read whole and cannot be "
                                    "kept as " + File().string() + ".bak (",
                                    0),
              0u);
    EXPECT_TRUE(warnings.back().ends_with("): it is not replaced"));

    // Without the fault the next save keeps it whole.
    VantorTest::Log().Clear();
    scene->Save();
    EXPECT_EQ(ReadFile(File().string() + ".bak"), text);
}

// A file the read could not take as a layer is kept by every save; a layer
// saved under its name later keeps the original as its backup first.
TEST_F(LayerFileKeeping, AnUnreadFileIsKeptAndALayerOfItsNameKeepsItsBackup)
{
    const std::string broken = Layer(R"({"Name": "A", "Children": []},)");
    WriteFile(File(), broken);
    auto scene = MakeScene("Level");
    Read(*scene);
    EXPECT_TRUE(Pool().Layers.empty());
    VantorTest::Log().Clear();

    scene->Save();
    scene->Save();
    EXPECT_EQ(ReadFile(File()), broken);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Scene::SaveLayers - " + File().string() +
                                                   " is left as it is: it could not be read as a layer"});

    VantorTest::Log().Clear();
    AddEntity(AddLayer("Units"), "New");
    scene->Save();
    EXPECT_EQ(ReadFile(File().string() + ".bak"), broken);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Scene::SaveLayers - " + File().string() +
                                                   " was not read whole: the original is kept as " +
                                                   File().string() + ".bak"});
    EXPECT_EQ(Squeezed(File()).find(R"({"Metadata":{"Type":"Layer","Index":0},"Entities":[{"Name":"New",)"), 0u);
}

// A layer read in part and then renamed: the save removes the old file as
// stale, but keeps its original as the backup first.
TEST_F(LayerFileKeeping, AStaleLayerFileReadInPartIsKeptBeforeItGoes)
{
    const std::string text = Layer(R"({"Name": "A", "Children": 5})");
    auto scene = ReadAndRenameToArmy(text);
    VantorTest::Log().Clear();

    scene->Save();

    EXPECT_EQ(Entries(Folder()), (std::vector<std::string>{"Army.json", "Units.json.bak"}));
    EXPECT_EQ(ReadFile(File().string() + ".bak"), text);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Scene::SaveLayers - " + File().string() +
                                                   " was not read whole: the original is kept as " +
                                                   File().string() + ".bak"});
}

// Layers holding more entities together than a world holds: the layers the
// limit kept from being made whole, in part or at all, are named with the
// limit, and no save touches their files; every file still holds all its
// entities after two saves, and no backup is made.
TEST_F(LayerFileKeeping, LayersTheEntityLimitKeptFromBeingMadeAreLeftAsTheyAre)
{
    struct LayerFile
    {
        const char* Name;
        int Entities;
    };
    // 16,500 entities: C is made in part, D not at all.
    const LayerFile files[] = {{"A", 8000}, {"B", 8000}, {"C", 400}, {"D", 100}};
    std::vector<std::string> texts;
    for (size_t i = 0; i < std::size(files); ++i)
    {
        std::string entities;
        for (int e = 0; e < files[i].Entities; ++e)
            entities += std::string(e ? "," : "") + R"({"Name": "e", "Children": []})";
        texts.push_back(R"({"Metadata": {"Type": "Layer", "Index": )" + std::to_string(i) + R"(}, "Entities": [)" +
                        entities + "]}");
        WriteFile(Folder() / (std::string(files[i].Name) + ".json"), texts.back());
    }
    auto scene = MakeScene("Level");

    Read(*scene);

    EXPECT_EQ(Names(Pool().Layers), (std::vector<std::string>{"A", "B", "C"}));
    for (const char* name : {"C", "D"})
        EXPECT_TRUE(Logged("Scene::LoadLayer - " + (Folder() / (std::string(name) + ".json")).string() +
                           " is not loaded whole: a world holds at most 16384 entities. Saves leave the file as it is"))
            << name;
    VantorTest::Log().Clear();
    scene->Save();
    scene->Save();

    std::vector<std::string> expected;
    for (const char* name : {"C", "D"})
        expected.push_back("Scene::SaveLayers - " + (Folder() / (std::string(name) + ".json")).string() +
                           " is left as it is: its layer was not loaded whole, a world holds at most 16384 entities");
    std::vector<std::string> warnings = Warnings();
    std::sort(warnings.begin(), warnings.end());
    EXPECT_EQ(warnings, expected);
    EXPECT_EQ(Entries(Folder()), (std::vector<std::string>{"A.json", "B.json", "C.json", "D.json"}));
    EXPECT_EQ(ReadFile(Folder() / "C.json"), texts[2]);
    EXPECT_EQ(ReadFile(Folder() / "D.json"), texts[3]);
    // The layers made whole are saved (in the writer's layout).
    for (size_t i = 0; i < 2; ++i)
    {
        const fs::path file = Folder() / (std::string(files[i].Name) + ".json");
        EXPECT_NE(ReadFile(file), texts[i]);
        const rapidjson::Document layer = Parse(file);
        ASSERT_TRUE(layer.IsObject() && layer.HasMember("Entities")) << files[i].Name;
        EXPECT_EQ(layer["Entities"].Size(), static_cast<rapidjson::SizeType>(files[i].Entities)) << files[i].Name;
    }
}

// The same stale file while a save cannot finish: a layer not written leaves
// it as it is, without a backup, and the edits unsaved; a backup that cannot
// be made, or a failed flush of the folder after it is made, leaves it, the
// edits saved and the folder not cleaned; the next save removes it without a
// second backup.
TEST_F(LayerFileKeeping, AStaleLayerFileReadInPartStaysUntilASaveWritesAndFlushesEveryLayer)
{
    const std::string text = Layer(R"({"Name": "A", "Children": 5})");
    auto scene = ReadAndRenameToArmy(text);
    AddEntity(AddLayer("Extra"), "E");
    const std::string notCleaned = "Scene::SaveLayers - Scene folder " + Folder().string() + " not cleaned: ";
    const std::string readAsLayer = " (the next load reads it as a layer)";
    VantorTest::Log().Clear();

    // Army.json is the first file saved, Extra.json the second.
    {
        const VantorTest::SaveFaultScope fault({.WriteLimit = 0, .FaultedSave = 2});
        EXPECT_EQ(scene->Save(), SceneSave::Unsaved);
    }
    EXPECT_EQ(Entries(Folder()), (std::vector<std::string>{"Army.json", "Units.json"}));
    EXPECT_EQ(ReadFile(File()), text);
    EXPECT_TRUE(Logged(notCleaned + "a layer was not written (Extra.json); kept: Units.json" + readAsLayer));

    // Two files saved, and no space for the backup: the file stays, named
    // as a layer the next load reads, and the edits are saved.
    VantorTest::Log().Clear();
    {
        const VantorTest::SaveFaultScope fault({.WriteLimit = 0, .FaultedSave = 3});
        EXPECT_EQ(scene->Save(), SceneSave::NotCleaned);
    }
    EXPECT_EQ(Entries(Folder()), (std::vector<std::string>{"Army.json", "Extra.json", "Units.json"}));
    EXPECT_EQ(ReadFile(File()), text);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "Scene::SaveLayers - Unable to write " + File().string() +
                                  ".bak: No space left on device",
                              "Scene::SaveLayers - " + File().string() + " was not read whole and cannot be kept as " +
                                  File().string() + ".bak (No space left on device): it is not replaced",
                              notCleaned + "not every entry could be removed; kept: Units.json" + readAsLayer}));

    // Two files saved, the backup copied: the fourth flush of the folder is
    // the clean-up's.
    VantorTest::Log().Clear();
    {
        const VantorTest::SaveFaultScope fault({.FolderSyncLimit = 3});
        EXPECT_EQ(scene->Save(), SceneSave::NotCleaned);
    }
    EXPECT_EQ(Entries(Folder()), (std::vector<std::string>{"Army.json", "Extra.json", "Units.json",
                                                           "Units.json.bak"}));
    EXPECT_EQ(ReadFile(File().string() + ".bak"), text);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "Scene::SaveLayers - " + File().string() + " was not read whole: the original is kept "
                                                                         "as " + File().string() + ".bak",
                              notCleaned + "its flush failed (Input/output error); kept: Units.json" +
                                  readAsLayer}));

    VantorTest::Log().Clear();
    EXPECT_EQ(scene->Save(), SceneSave::Done);
    EXPECT_EQ(Entries(Folder()), (std::vector<std::string>{"Army.json", "Extra.json", "Units.json.bak"}));
    EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
}
