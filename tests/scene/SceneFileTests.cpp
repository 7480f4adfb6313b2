// Saving a scene to its layer files and reading it back.

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

#include <fmt/format.h>

#include "SceneTestSupport.h"
#include "Vantor/Serializer/Public/EntitySerializer.h"
#include "Vantor/Serializer/Public/JsonWriter.h"

using namespace SceneTest;
using Vantor::ECS::Health;
using Vantor::ECS::Meta;
using Vantor::ECS::RigidBody;
using Vantor::ECS::Transform;

namespace
{
    class SceneFiles : public SceneFixture
    {
    protected:
        // Background: Sky (inactive, with a rigid body).
        // Units: A (health, moved) with children B (child C) and D.
        void BuildScene()
        {
            const EntityID background = AddLayer("Background");
            const EntityID sky = AddEntity(background, "Sky");
            Get<Meta>(sky)->Active = false;
            Pool().GetEntity(sky).AddComponent(RigidBody{});
            Get<RigidBody>(sky)->Mass = 2.5f;

            const EntityID units = AddLayer("Units");
            const EntityID a = AddEntity(units, "A");
            Get<Transform>(a)->Translation = {1.5f, -2.0f, 3.25f};
            Get<Transform>(a)->Scale = {2.0f, 2.0f, 0.5f};
            Health health;
            health.CurrentHealth = 4.0f;
            health.MaxHealth = 10.0f;
            Pool().GetEntity(a).AddComponent(health);
            const EntityID b = AddEntity(a, "B");
            AddEntity(b, "C");
            AddEntity(a, "D");
        }

        fs::path Folder() const { return m_Project / "Scenes" / "Level"; }

        // The layers of the pool, each with the names of its entities.
        static std::vector<std::string> LayersAndEntities()
        {
            std::vector<std::string> layers;
            for (const EntityID layer : Pool().Layers)
            {
                std::string text = Pool().GetEntity(layer).Name + ":";
                for (const std::string& name : Names(Children(layer)))
                    text += " " + name;
                layers.push_back(text);
            }
            return layers;
        }
    };

    // The names of the entity objects of an array, and of their children.
    std::vector<std::string> ObjectNames(const rapidjson::Value& array)
    {
        std::vector<std::string> names;
        for (const auto& object : array.GetArray())
            names.push_back(object["Name"].GetString());
        return names;
    }
}

TEST_F(SceneFiles, SaveWritesOneFilePerLayerAndRemovesEveryOtherEntry)
{
    // The first save makes the folder, which is the scene's own from then on.
    auto scene = MakeScene("Level");
    scene->Save();
    ASSERT_TRUE(fs::is_directory(Folder()));
    fs::create_directories(Folder() / "junk");
    WriteFile(Folder() / "junk" / "inner.json", "{}");
    WriteFile(Folder() / "Old.json", R"({"Metadata": {"Type": "Layer", "Index": 0}, "Entities": []})");
    WriteFile(Folder() / "notes.txt", "hello");
    fs::create_directories(m_Project / "Scenes" / "Other");
    WriteFile(m_Project / "Scenes" / "Other" / "Keep.json", "{}");
    BuildScene();

    scene->Save();

    EXPECT_EQ(Entries(Folder()), (std::vector<std::string>{"Background.json", "Units.json"}));
    EXPECT_EQ(ReadFile(m_Project / "Scenes" / "Other" / "Keep.json"), "{}");

    const std::string units = ReadFile(Folder() / "Units.json");
    EXPECT_EQ(units.rfind("{\n    \"Metadata\": {\n        \"Type\": \"Layer\",\n        \"Index\": 1\n    },\n"
                          "    \"Entities\": [\n",
                          0),
              0u)
        << units;
    EXPECT_NE(ReadFile(Folder() / "Background.json").find("\"Index\": 0\n"), std::string::npos);

    const rapidjson::Document document = Parse(Folder() / "Units.json");
    ASSERT_TRUE(document.IsObject());
    const rapidjson::Value& entities = document["Entities"];
    ASSERT_EQ(ObjectNames(entities), std::vector<std::string>{"A"});
    const rapidjson::Value& a = entities[0];
    EXPECT_EQ(std::string((a.MemberEnd() - 1)->name.GetString()), "Children"); // after the components
    EXPECT_TRUE(a.HasMember("Health"));
    EXPECT_EQ(ObjectNames(a["Children"]), (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(ObjectNames(a["Children"][0]["Children"]), std::vector<std::string>{"C"});
    // Every entity object carries its children, an empty array at the leaves.
    EXPECT_TRUE(a["Children"][0]["Children"][0]["Children"].IsArray());
    EXPECT_TRUE(a["Children"][0]["Children"][0]["Children"].Empty());
    EXPECT_TRUE(a["Children"][1]["Children"].Empty());
    EXPECT_FALSE(document.HasMember("Children"));
}

// A save writes only into the folder the scene read or made: a folder at its
// path that it never read, or that took the place of its own, is left as it
// is, with one warning per save; a folder of its own that was moved is its
// own at its new path, and one that was removed is made anew.
TEST_F(SceneFiles, SaveWritesOnlyIntoTheFolderTheSceneReadOrMade)
{
    struct ForeignFolderCase
    {
        const char* Name;
        bool ReadFirst; // the scene reads its folder before the other program acts
        std::function<void(const fs::path&)> Other;
        bool Saved;     // the layers are written
    };
    const auto layer = [](const std::string& name) {
        return R"({"Metadata": {"Type": "Layer", "Index": 0}, "Entities": [{"Name": ")" + name +
               R"(", "Children": []}]})";
    };
    const ForeignFolderCase cases[] = {
        {.Name = "NeverRead",
         .ReadFirst = false,
         .Other = [&](const fs::path& folder) { WriteFile(folder / "todo.txt", "milk"); },
         .Saved = false},
        {.Name = "ReplacedAfterTheRead",
         .ReadFirst = true,
         .Other =
             [&](const fs::path& folder) {
                 fs::rename(folder, folder.parent_path() / "Moved");
                 WriteFile(folder / "todo.txt", "milk");
             },
         .Saved = false},
        {.Name = "RemovedAfterTheRead",
         .ReadFirst = true,
         .Other = [&](const fs::path& folder) { fs::remove_all(folder); },
         .Saved = true},
        {.Name = "Unchanged", .ReadFirst = true, .Other = [](const fs::path&) {}, .Saved = true},
    };
    for (const ForeignFolderCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Pool().Layers.clear();
        Pool().Entities.clear();
        fs::remove_all(m_Project / "Scenes");
        WriteFile(Folder() / "Units.json", layer("Old"));
        auto scene = MakeScene("Level");
        if (c.ReadFirst)
        {
            Read(*scene);
            Pool().RenameEntity(Children(Pool().Layers[0])[0], "New");
        }
        else
            AddEntity(AddLayer("Units"), "New");
        c.Other(Folder());
        const auto before = Tree(m_Project);
        VantorTest::Log().Clear();

        scene->Save();
        scene->Save();

        if (c.Saved)
        {
            EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
            EXPECT_EQ(Entries(Folder()), std::vector<std::string>{"Units.json"});
            EXPECT_NE(ReadFile(Folder() / "Units.json").find("\"New\""), std::string::npos);
            continue;
        }
        const std::string refusal = "Scene::SaveLayers - Refused to save scene Level: " + Folder().string() +
                                    " is not the folder it read or made";
        EXPECT_EQ(Warnings(), (std::vector<std::string>{refusal, refusal}));
        EXPECT_EQ(Tree(m_Project), before);
        EXPECT_EQ(ReadFile(Folder() / "todo.txt"), "milk");
    }
}

// Another program that puts its own folder, or a link to one, at the scene's
// path while the save runs (as the first or the last layer file is put in
// place) gets nothing written into it and nothing removed from it: the whole
// save, its layers and its clean-up, goes into the folder the scene read,
// wherever that was moved, no temporary is left behind, and the save says
// where its layers went.
TEST_F(SceneFiles, ASaveActsOnlyInItsFolderWhateverTakesItsPathMeanwhile)
{
    struct SwapCase
    {
        const char* Name;
        const char* SwapAt; // the layer file whose replacement the other program waits for
        bool Link;          // the other program's entry is a link to a folder outside
    };
    const SwapCase cases[] = {
        {.Name = "FolderAtTheFirstLayer", .SwapAt = "Background.json", .Link = false},
        {.Name = "FolderAtTheLastLayer", .SwapAt = "Units.json", .Link = false},
        {.Name = "LinkAtTheFirstLayer", .SwapAt = "Background.json", .Link = true},
    };
    for (const SwapCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Pool().Layers.clear();
        Pool().Entities.clear();
        fs::remove_all(m_Project);
        fs::create_directories(m_Project / "Scenes");
        const fs::path aside = m_Project / "Aside";
        const fs::path other = c.Link ? m_Project / "Outside" : Folder();
        WriteFile(Folder() / "Units.json", R"({"Metadata": {"Type": "Layer", "Index": 0}, "Entities": []})");
        WriteFile(Folder() / "stale.json", R"({"Metadata": {"Type": "Layer", "Index": 5}, "Entities": []})");
        auto scene = MakeScene("Level");
        Read(*scene);
        Pool().Layers.clear();
        Pool().Entities.clear();
        BuildScene();
        VantorTest::Log().Clear();

        Vantor::Utilities::SaveFaults faults;
        faults.BeforeReplace = [&, swapped = false](const fs::path& file) mutable {
            if (swapped || file.filename() != c.SwapAt)
                return;
            swapped = true;
            fs::rename(Folder(), aside);
            WriteFile(other / "todo.txt", "milk");
            WriteFile(other / "Units.json", "theirs");
            if (c.Link)
                fs::create_directory_symlink(other, Folder());
        };
        SceneSave saved = SceneSave::Done;
        {
            const VantorTest::SaveFaultScope scope(faults);
            saved = scene->Save();
        }

        EXPECT_EQ(saved, SceneSave::Unsaved);
        EXPECT_EQ(Warnings(), std::vector<std::string>{"Scene::SaveLayers - Scene Level is saved in the folder it "
                                                       "read or made, which is no longer at " +
                                                       Folder().string()});
        EXPECT_EQ(Entries(other), (std::vector<std::string>{"Units.json", "todo.txt"}));
        EXPECT_EQ(ReadFile(other / "todo.txt"), "milk");
        EXPECT_EQ(ReadFile(other / "Units.json"), "theirs");
        // The scene's own folder, read afresh, holds the whole save.
        EXPECT_EQ(Entries(aside), (std::vector<std::string>{"Background.json", "Units.json"}));
        Pool().Layers.clear();
        Pool().Entities.clear();
        auto moved = std::make_unique<Scene>("Aside", Vantor::System::g_EntityPool.get());
        moved->Path = aside;
        Read(*moved);
        EXPECT_EQ(LayersAndEntities(), (std::vector<std::string>{"Background: Sky", "Units: A"}));
    }
}

TEST_F(SceneFiles, ReadingBackGivesTheSameLayersTreesAndValues)
{
    BuildScene();
    auto scene = MakeScene("Level");
    scene->Save();
    scene->Reset();
    ASSERT_TRUE(Pool().Entities.empty());

    Read(*scene);

    ASSERT_EQ(Names(Pool().Layers), (std::vector<std::string>{"Background", "Units"}));
    const EntityID background = Pool().Layers[0];
    const EntityID units = Pool().Layers[1];
    // The roots come back with default components and no parent.
    EXPECT_EQ(Parent(units), NULL_ENTITY);
    EXPECT_EQ(Get<Transform>(units)->Translation, (vek::Vector3<float>{0.0f, 0.0f, 0.0f}));

    ASSERT_EQ(Names(Children(background)), std::vector<std::string>{"Sky"});
    const EntityID sky = Children(background)[0];
    EXPECT_FALSE(Get<Meta>(sky)->Active);
    ASSERT_NE(Get<RigidBody>(sky), nullptr);
    EXPECT_EQ(Get<RigidBody>(sky)->Mass, 2.5f);
    EXPECT_EQ(Get<Health>(sky), nullptr);

    ASSERT_EQ(Names(Children(units)), std::vector<std::string>{"A"});
    const EntityID a = Children(units)[0];
    EXPECT_EQ(Parent(a), units);
    EXPECT_EQ(Get<Transform>(a)->Translation, (vek::Vector3<float>{1.5f, -2.0f, 3.25f}));
    EXPECT_EQ(Get<Transform>(a)->Scale, (vek::Vector3<float>{2.0f, 2.0f, 0.5f}));
    ASSERT_NE(Get<Health>(a), nullptr);
    EXPECT_EQ(Get<Health>(a)->CurrentHealth, 4.0f);
    EXPECT_EQ(Get<Health>(a)->MaxHealth, 10.0f);
    EXPECT_TRUE(Get<Meta>(a)->Active);

    ASSERT_EQ(Names(Children(a)), (std::vector<std::string>{"B", "D"}));
    const EntityID b = Children(a)[0];
    const EntityID d = Children(a)[1];
    EXPECT_EQ(Parent(b), a);
    EXPECT_EQ(Parent(d), a);
    ASSERT_EQ(Names(Children(b)), std::vector<std::string>{"C"});
    EXPECT_EQ(Parent(Children(b)[0]), b);
    EXPECT_TRUE(Children(d).empty());
    EXPECT_EQ(Pool().Entities.size(), 7u);
}

TEST_F(SceneFiles, SavingAgainAfterARenameLeavesOnlyTheNewFile)
{
    BuildScene();
    auto scene = MakeScene("Level");
    scene->Save();
    Pool().RenameEntity(Pool().Layers[1], "Army");
    scene->Save();
    EXPECT_EQ(Entries(Folder()), (std::vector<std::string>{"Army.json", "Background.json"}));
}

TEST_F(SceneFiles, ReadingOrdersLayersByIndexAndSkipsEverythingElse)
{
    fs::create_directories(Folder() / "sub");
    const std::string empty = R"(, "Entities": []})";
    WriteFile(Folder() / "Five.json", R"({"Metadata": {"Type": "Layer", "Index": 5})" + empty);
    WriteFile(Folder() / "NoIndex.json", R"({"Metadata": {"Type": "Layer"})" + empty);
    WriteFile(Folder() / "Two.json", R"({"Metadata": {"Type": "Layer", "Index": 2})" + empty);
    WriteFile(Folder() / "Bolt.json", R"({"Metadata": {"Type": "Prefab"}, "Name": "Bolt"})");
    WriteFile(Folder() / "plain.json", R"({"Name": "x"})");
    WriteFile(Folder() / "readme.txt", "not json");
    WriteFile(Folder() / "sub" / "Inner.json", R"({"Metadata": {"Type": "Layer", "Index": 0})" + empty);
    auto scene = MakeScene("Level");

    Read(*scene);

    EXPECT_EQ(Names(Pool().Layers), (std::vector<std::string>{"Two", "Five", "NoIndex"}));
    // A file that does not parse is reported with where and why.
    const std::pair<const char*, std::string> skipped[] = {
        {"Bolt.json", "(Prefab) is not Layer in {}"},
        {"plain.json", "(Empty) is not Layer in {}"},
        {"readme.txt", "(Empty) is not Layer in {}: line 1, column 2: Invalid value."},
        {"sub", "(Empty) is not Layer in {}"},
    };
    for (const auto& [name, message] : skipped)
        EXPECT_TRUE(Logged("Scene::LoadLayer - Type " + fmt::format(fmt::runtime(message), (Folder() / name).string())))
            << name;
    EXPECT_TRUE(Logged("JsonReader::Member - Unable to find member SceneName when loading std::string"));
}

// A save still running (this process's own temporaries) has its temporary
// beside the layer file: the read takes no layer from it and reports nothing.
TEST_F(SceneFiles, ATemporaryLeftByASaveIsNotReadAsALayer)
{
    const std::string empty = R"(, "Entities": []})";
    WriteFile(Folder() / "Ground.json", R"({"Metadata": {"Type": "Layer", "Index": 0})" + empty);
    const std::string running = "." + std::to_string(::getpid());
    WriteFile(Folder() / ("Ground.json" + running + ".0.saving"), R"({"Metadata": {"Type": "Layer", "Index": 1})" + empty);
    WriteFile(Folder() / ("Sky.json" + running + ".1.saving"), R"({"Metadata": {"Type": "La)");
    auto scene = MakeScene("Level");

    Read(*scene);

    EXPECT_EQ(Names(Pool().Layers), std::vector<std::string>{"Ground"});
    EXPECT_EQ(Warnings(), std::vector<std::string>{"JsonReader::Member - Unable to find member SceneName when loading "
                                                   "std::string"});
}

// More layer files than the machine has threads, listed in the reverse of
// their index order and mixed with files that are no layers: every layer and
// its entity loads, in index order, and the other files are reported in the
// listing's order.
TEST_F(SceneFiles, ManyLayerFilesLoadInIndexOrderAndTheRestIsReportedInListingOrder)
{
    const int layers = 3 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) + 2;
    std::vector<std::string> expected;
    std::vector<std::string> skipped;
    for (int i = 0; i < layers; ++i)
    {
        const std::string name = fmt::format("L{:03}", i);
        WriteFile(Folder() / (name + ".json"),
                  fmt::format(R"({{"Metadata": {{"Type": "Layer", "Index": {}}}, "Entities": [{{"Name": "E{}"}}]}})",
                              layers - i, name));
        expected.insert(expected.begin(), name);
        if (i % 5 == 0)
        {
            const std::string other = name + "x.json";
            WriteFile(Folder() / other, R"({"Metadata": {"Type": "Prefab"}})");
            skipped.push_back("Scene::LoadLayer - Type (Prefab) is not Layer in " + (Folder() / other).string());
        }
    }
    auto scene = MakeScene("Level");

    Read(*scene);

    ASSERT_EQ(Names(Pool().Layers), expected);
    for (const EntityID layer : Pool().Layers)
        EXPECT_EQ(Names(Children(layer)), std::vector<std::string>{"E" + Pool().GetEntity(layer).Name});
    std::vector<std::string> reported;
    for (const std::string& message : VantorTest::Log().Messages())
        if (message.find("is not Layer") != std::string::npos)
            reported.push_back(message);
    EXPECT_EQ(reported, skipped);
}

TEST_F(SceneFiles, AMissingSceneFolderLoadsNothing)
{
    auto scene = MakeScene("Nowhere");
    Read(*scene);
    EXPECT_TRUE(Pool().Layers.empty());
    EXPECT_TRUE(Logged("Scene filepath doesn't exist: " + (m_Project / "Scenes" / "Nowhere").string()));
}

TEST_F(SceneFiles, AMalformedEntityObjectStopsTheReadingWithoutACrash)
{
    fs::create_directories(Folder());
    // "Children" is not an array: the rest of the document is not read, and
    // the entity object already counted comes out nameless.
    WriteFile(Folder() / "Broken.json", R"({"Metadata": {"Type": "Layer", "Index": 0}, "Entities": [
        {"Name": "A", "Children": 5},
        {"Name": "B", "Children": []}]})");
    auto scene = MakeScene("Level");

    Read(*scene);

    ASSERT_EQ(Names(Pool().Layers), std::vector<std::string>{"Broken"});
    EXPECT_EQ(Names(Children(Pool().Layers[0])), (std::vector<std::string>{"A", "nameless"}));
}

TEST_F(SceneFiles, TwoLayersOfOneNameKeepAFileEach)
{
    const char* names[] = {"Ground", "Ground", "Ground_1"};
    const char* children[] = {"First", "Second", "Third"};
    for (int i = 0; i < 3; ++i)
        AddEntity(AddLayer(names[i]), children[i]);
    auto scene = MakeScene("Level");

    scene->Save();
    scene->Save(); // the renamed file is written, so kept, each time

    EXPECT_EQ(Entries(Folder()), (std::vector<std::string>{"Ground.json", "Ground_1.json", "Ground_2.json"}));
    EXPECT_TRUE(Logged("Scene::SaveLayers - Layer Ground saved as Ground_2.json: another layer has its file name"));
    struct Expected
    {
        const char* file;
        uint64_t index;
        const char* child;
    };
    for (const Expected& expected : {Expected{"Ground.json", 0, "First"}, Expected{"Ground_2.json", 1, "Second"},
                                     Expected{"Ground_1.json", 2, "Third"}})
    {
        const rapidjson::Document document = Parse(Folder() / expected.file);
        ASSERT_TRUE(document.IsObject()) << expected.file;
        EXPECT_EQ(document["Metadata"]["Index"].GetUint64(), expected.index) << expected.file;
        EXPECT_EQ(ObjectNames(document["Entities"]), std::vector<std::string>{expected.child}) << expected.file;
    }

    scene->Reset();
    Read(*scene);
    ASSERT_EQ(Names(Pool().Layers), (std::vector<std::string>{"Ground", "Ground_2", "Ground_1"}));
    EXPECT_EQ(Names(Children(Pool().Layers[1])), std::vector<std::string>{"Second"});
}

// A layer file that cannot be opened for writing is named with the reason;
// the other layers are written, and nothing is removed while a layer is not
// on disk.
TEST_F(SceneFiles, ALayerFileThatCannotBeOpenedIsKeptAndTheOthersAreWritten)
{
    // The scene's first save makes its folder.
    auto scene = MakeScene("Level");
    scene->Save();
    // A folder in the way of Blocked.json: it cannot be opened for writing.
    fs::create_directories(Folder() / "Blocked.json");
    WriteFile(Folder() / "Blocked.json" / "inside.txt", "kept");
    WriteFile(Folder() / "stale.txt", "gone");
    AddEntity(AddLayer("Blocked"), "X");
    AddEntity(AddLayer("Free"), "Y");

    EXPECT_EQ(scene->Save(), SceneSave::Unsaved);

    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "NEVER SAVE: " + (Folder() / "Blocked.json").string() + ": Is a directory",
                              "Scene::SaveLayers - Scene folder " + Folder().string() +
                                  " not cleaned: a layer was not written (Blocked.json); kept: stale.txt"}));
    EXPECT_EQ(Entries(Folder()), (std::vector<std::string>{"Blocked.json", "Free.json", "stale.txt"}));
    EXPECT_EQ(ReadFile(Folder() / "Blocked.json" / "inside.txt"), "kept");
    EXPECT_EQ(Parse(Folder() / "Free.json")["Metadata"]["Index"].GetUint64(), 1u);
}

TEST_F(SceneFiles, SavingWithoutAScenesFolderFailsWithAWarning)
{
    fs::remove_all(m_Project / "Scenes");
    AddLayer("Ground");
    auto scene = MakeScene("Level");
    scene->Save();
    EXPECT_FALSE(fs::exists(m_Project / "Scenes"));
    const auto warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Scene::Save - Unable to create scene folder", 0), 0u) << warnings[0];
}

// One layer on its own: its file holds the given index and the children the
// pool has; the folder's other entries stay. Its text read back as another
// layer gives the same tree.
TEST_F(SceneFiles, ASingleLayerIsWrittenUnderItsIndexAndReadBackFromItsText)
{
    BuildScene();
    auto scene = MakeScene("Level");
    ASSERT_FALSE(scene->MakeFolder());
    WriteFile(Folder() / "notes.txt", "kept");
    Entity& units = Pool().GetEntity(Pool().Layers[1]);
    const EntityID gone = 4000;
    ASSERT_FALSE(Pool().HasEntity(gone));
    Get<Meta>(units.ID)->children.push_back(gone);

    scene->SaveLayer(units, 7);
    Get<Meta>(units.ID)->children.pop_back();

    EXPECT_EQ(Entries(Folder()), (std::vector<std::string>{"Units.json", "notes.txt"}));
    const std::string text = ReadFile(Folder() / "Units.json");
    EXPECT_EQ(text.rfind("{\n    \"Metadata\": {\n        \"Type\": \"Layer\",\n        \"Index\": 7\n    },\n"
                         "    \"Entities\": [\n",
                         0),
              0u)
        << text;
    const rapidjson::Document document = Parse(Folder() / "Units.json");
    ASSERT_TRUE(document.IsObject());
    EXPECT_EQ(ObjectNames(document["Entities"]), std::vector<std::string>{"A"});

    scene->LoadLayer(text, "Copy");

    ASSERT_EQ(Names(Pool().Layers), (std::vector<std::string>{"Background", "Units", "Copy"}));
    const EntityID copy = Pool().Layers[2];
    EXPECT_EQ(Parent(copy), NULL_ENTITY);
    ASSERT_EQ(Names(Children(copy)), std::vector<std::string>{"A"});
    const EntityID a = Children(copy)[0];
    EXPECT_NE(a, Children(units.ID)[0]);
    EXPECT_EQ(Parent(a), copy);
    EXPECT_EQ(Get<Transform>(a)->Translation, (vek::Vector3<float>{1.5f, -2.0f, 3.25f}));
    ASSERT_NE(Get<Health>(a), nullptr);
    EXPECT_EQ(Get<Health>(a)->MaxHealth, 10.0f);
    ASSERT_EQ(Names(Children(a)), (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(Names(Children(Children(a)[0])), std::vector<std::string>{"C"});
}

// A layer or scene name that is no usable file name writes nothing.
TEST_F(SceneFiles, ASingleLayerWithAnUnusableNameIsRefused)
{
    struct Case
    {
        const char* Scene;
        const char* Layer;
        std::string Warning;
    };
    const Case cases[] = {
        {.Scene = "Level",
         .Layer = "a/b",
         .Warning = "Scene::SaveLayer - Refused to save layer \"a/b\" of scene Level: not a usable file name"},
        {.Scene = "..",
         .Layer = "Ground",
         .Warning = "Scene::SaveLayer - Refused to save scene \"..\": not a usable folder name"},
    };
    fs::create_directories(Folder());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Layer);
        VantorTest::Log().Clear();
        Entity layer(c.Layer);
        const auto before = Tree(m_Project);

        MakeScene(c.Scene)->SaveLayer(layer, 0);

        EXPECT_EQ(Tree(m_Project), before);
        EXPECT_EQ(Warnings(), std::vector<std::string>{c.Warning});
    }
}

// The scene writer's own text holds only the scene's name, a complete object
// even when the scene is refused; the layers go to their files.
TEST_F(SceneFiles, TheSceneWriterTextHoldsOnlyTheSceneName)
{
    AddEntity(AddLayer("Ground"), "X");
    auto level = MakeScene("Level");
    ASSERT_FALSE(level->MakeFolder());
    auto dots = MakeScene("..");
    for (Scene* scene : {level.get(), dots.get()})
    {
        SCOPED_TRACE(scene->Name);
        Vantor::JsonWriter writer;
        Vantor::JsonWriter& returned = scene->SaveLayers(writer);
        EXPECT_EQ(&returned, &writer);
        EXPECT_EQ(std::string(writer.GetString()), fmt::format("{{\n    \"SceneName\": \"{}\"\n}}", scene->Name));
    }
    EXPECT_EQ(Entries(Folder()), std::vector<std::string>{"Ground.json"});
}

// Names reach folder and file names that are written and cleaned: a name that
// does not name exactly one entry of its folder is refused, and no file of the
// project moves.
class HostileSceneNames : public SceneFixture, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(HostileSceneNames, AreRefusedAndLeaveEveryFileInPlace)
{
    const fs::path level = m_Project / "Scenes" / "Level";
    fs::create_directories(level);
    WriteFile(level / "Ground.json", R"({"Metadata": {"Type": "Layer", "Index": 0}, "Entities": []})");
    WriteFile(m_Project / "Scenes" / "notes.txt", "keep");
    WriteFile(m_Project / "Game.json", "{}");
    AddEntity(AddLayer("Ground"), "X");
    const auto before = Tree(m_Project);

    auto scene = MakeScene(GetParam());
    scene->Save();

    EXPECT_EQ(Tree(m_Project), before);
    const auto warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Refused to save scene"), std::string::npos) << warnings[0];
}

INSTANTIATE_TEST_SUITE_P(Names, HostileSceneNames,
                         ::testing::Values(std::string(), std::string("."), std::string(".."), std::string("a/b"),
                                           std::string("../Level"), std::string("..\\..\\x"),
                                           std::string("Lev\0el", 6)));

TEST_F(SceneFiles, AFolderOutsideTheScenesFolderIsNeverCleaned)
{
    WriteFile(m_Project / "Game.json", "{}");
    fs::create_directories(m_Project / "Other" / "Level");
    WriteFile(m_Project / "Other" / "Level" / "keep.txt", "keep");
    AddEntity(AddLayer("Ground"), "X");
    const auto before = Tree(m_Project);

    for (const fs::path& path : {fs::path(m_Project), m_Project / "Other" / "Level", m_Project / "Scenes"})
    {
        auto scene = MakeScene("Level");
        scene->Path = path;
        scene->Save();
        EXPECT_EQ(Tree(m_Project), before) << path;
    }
}

class HostileLayerNames : public SceneFixture, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(HostileLayerNames, AreRefusedWhileTheOtherLayersAreSavedAndNothingIsRemoved)
{
    const fs::path level = m_Project / "Scenes" / "Level";
    auto scene = MakeScene("Level");
    ASSERT_FALSE(scene->MakeFolder());
    WriteFile(level / "stale.txt", "keep");
    WriteFile(m_Project / "Scenes" / "notes.txt", "keep");
    AddEntity(AddLayer(GetParam()), "Evil");
    AddEntity(AddLayer("Good"), "X");
    auto before = Tree(m_Project);

    scene->Save();

    auto after = Tree(m_Project);
    ASSERT_EQ(after.count("Scenes/Level/Good.json"), 1u);
    EXPECT_EQ(Parse(level / "Good.json")["Metadata"]["Index"].GetUint64(), 1u);
    after.erase("Scenes/Level/Good.json");
    EXPECT_EQ(after, before);
    EXPECT_EQ(Warnings().size(), 2u); // the refused layer, then the clean-up left out
    EXPECT_NE(Warnings()[0].find("Refused to save layer"), std::string::npos) << Warnings()[0];
}

INSTANTIATE_TEST_SUITE_P(Names, HostileLayerNames,
                         ::testing::Values(std::string(), std::string("."), std::string(".."),
                                           std::string("../Evil"), std::string("../../Game"), std::string("a\\b"),
                                           std::string("x\0y", 3)));

TEST_F(SceneFiles, EntitiesNestedBeyondTheDepthLimitAreNotLoaded)
{
    using Vantor::System::Scene;
    const std::string warning = fmt::format(
        "Scene::LoadLayer - Entities nested deeper than {} levels: the rest of the layer is not loaded",
        Scene::kMaxEntityDepth);
    struct Case
    {
        const char* Name;
        uint32_t Depth;  // levels of the file, each entity the only child of the one before
        uint32_t Loaded; // levels read
        bool Warned;
    };
    const Case cases[] = {
        {.Name = "at the limit", .Depth = Scene::kMaxEntityDepth, .Loaded = Scene::kMaxEntityDepth, .Warned = false},
        {.Name = "one beyond", .Depth = Scene::kMaxEntityDepth + 1, .Loaded = Scene::kMaxEntityDepth, .Warned = true},
        {.Name = "as deep as the pool", .Depth = Vantor::ECS::MAX_ENTITIES, .Loaded = Scene::kMaxEntityDepth,
         .Warned = true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::string text = R"({"Metadata": {"Type": "Layer", "Index": 0}, "Entities": [)";
        for (uint32_t i = 0; i < c.Depth; ++i)
            text += R"({"Name": "E", "Children": [)";
        for (uint32_t i = 0; i < c.Depth; ++i)
            text += "]}";
        text += "]}";
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        WriteFile(Folder() / "Deep.json", text);
        auto scene = MakeScene("Level");
        VantorTest::Log().Clear();

        Read(*scene);
        ASSERT_EQ(Names(Pool().Layers), std::vector<std::string>{"Deep"});
        uint32_t levels = 0;
        for (std::vector<EntityID> below = Children(Pool().Layers[0]); !below.empty(); below = Children(below[0]))
        {
            ASSERT_EQ(below.size(), 1u);
            ++levels;
        }
        EXPECT_EQ(levels, c.Loaded);
        EXPECT_EQ(Logged(warning), c.Warned);

        // What was read saves at a size that stays small.
        scene->Save();
        EXPECT_LT(fs::file_size(Folder() / "Deep.json"), 16u << 20);
        Pool().DeleteEntity(Children(Pool().Layers[0]).front());
        EXPECT_TRUE(Children(Pool().Layers[0]).empty());
        Pool().Layers.clear();
        Pool().Entities.clear();
    }
}

// Files read ahead are taken by the next read of their scene only when its
// listing of the folder is the same list; otherwise the read lists and reads
// the files itself. Either way the layers, their entities and the messages
// are those of a read without anything read ahead.
TEST_F(SceneFiles, FilesReadAheadGiveWhatAReadOfTheFolderGives)
{
    using Vantor::System::SceneFilesAhead;
    auto writeLayer = [this](const std::string& name, int index, const std::string& entity) {
        WriteFile(Folder() / (name + ".json"),
                  fmt::format(R"({{"Metadata": {{"Type": "Layer", "Index": {}}}, "Entities": [{{"Name": "{}"}}]}})",
                              index, entity));
    };
    struct Case
    {
        const char* Name;
        fs::path Ahead; // the folder read ahead
        std::function<void()> Change; // between the start of the reading ahead and the scene's read
        std::vector<std::string> Layers;
    };
    const Case cases[] = {
        {"the same listing", Folder(), [] {}, {"B: EB", "A: EA"}},
        {"a layer added", Folder(), [&] { writeLayer("C", 2, "EC"); }, {"B: EB", "A: EA", "C: EC"}},
        {"a layer removed", Folder(), [&] { fs::remove(Folder() / "A.json"); }, {"B: EB"}},
        {"another folder", m_Project / "Scenes" / "Other", [] {}, {"B: EB", "A: EA"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        fs::remove_all(Folder());
        fs::create_directories(Folder() / "Dir.json");
        fs::create_directories(m_Project / "Scenes" / "Other");
        writeLayer("A", 1, "EA");
        writeLayer("B", 0, "EB");
        WriteFile(Folder() / "Bolt.json", R"({"Metadata": {"Type": "Prefab"}})");
        WriteFile(m_Project / "Scenes" / "Other" / "O.json", R"({"Metadata": {"Type": "Layer"}, "Entities": []})");
        auto scene = MakeScene("Level");
        std::vector<std::string> warnings;
        {
            const SceneFilesAhead ahead(c.Ahead);
            c.Change();
            VantorTest::Log().Clear();
            Read(*scene);
            warnings = Warnings();
            EXPECT_EQ(LayersAndEntities(), c.Layers);
            scene->Reset();
        }

        // The same folder read without anything read ahead.
        VantorTest::Log().Clear();
        Read(*scene);
        EXPECT_EQ(LayersAndEntities(), c.Layers);
        EXPECT_EQ(Warnings(), warnings);
        EXPECT_TRUE(Logged("Scene::LoadLayer - Type (Prefab) is not Layer in " + (Folder() / "Bolt.json").string()));
        EXPECT_TRUE(Logged("Scene::LoadLayer - Type (Empty) is not Layer in " + (Folder() / "Dir.json").string()));
        scene->Reset();
    }
}

// Files read ahead are taken once: a second read of the scene, while they
// are still held, reads the files as they are then.
TEST_F(SceneFiles, FilesReadAheadAreTakenOnce)
{
    auto writeLayer = [this](const std::string& entity) {
        WriteFile(Folder() / "A.json",
                  R"({"Metadata": {"Type": "Layer", "Index": 0}, "Entities": [{"Name": ")" + entity + R"("}]})");
    };
    writeLayer("First");
    auto scene = MakeScene("Level");
    const Vantor::System::SceneFilesAhead ahead(Folder());

    Read(*scene);
    EXPECT_EQ(LayersAndEntities(), std::vector<std::string>{"A: First"});
    scene->Reset();
    writeLayer("Second");
    Read(*scene);
    EXPECT_EQ(LayersAndEntities(), std::vector<std::string>{"A: Second"});
}

// Component records read ahead of a layer's reading give the entities, the
// saved file and the messages of the same layer read without them: records
// whose reading warns are read again in their place, and after a reading
// error nothing read ahead is used.
TEST_F(SceneFiles, ComponentRecordsReadAheadGiveWhatAPlainReadGives)
{
    const std::string sprite =
        R"("Sprite": {"Material": "DEFAULT", "Frames": [{"FrameDuration": 50.0, "Colour": [1.0, 0.5, 0.25, 1.0], )"
        R"("TexMin": [0.0, 0.0], "TexMax": [0.5, 1.0], "Flipped": true}], "CurrentFrame": 0, "FrameTimer": 2.5})";
    const std::string body =
        R"("RigidBody": {"Position": [1.0, 2.0, 3.0], "Prev Posiiton": [0.0, 0.0, 0.0], "Velocity": [4.0, 0.0, 0.0], )"
        R"("Acceleration": [0.0, 0.0, 0.0], "Accumulated Force": [0.0, 0.0, 0.0], "Mass": 3.0, "InvMass": 0.5, )"
        R"("Restitution": 0.5, "Friction": 0.25, "Damping": 0.125, "Gravity": true, "IsStatic": false})";
    const std::string collision =
        R"("Collision": {"Shape": "SID_CIRCLE", "EntityType": "MINION", "isInvulnerable": true, )"
        R"("Collider": {"Radius": 2.5}, "Offset": [0.0, 1.0, 0.0], "IsTrigger": true})";
    const std::string health =
        R"("Health": {"CurrentHealth": 3.0, "MaxHealth": 9.0, "Regen": 0.5, "ShowHealthBar": true, )"
        R"("CantTouchThis": false, "ToggleColour": [1.0, 0.0, 0.0, 1.0]})";
    const std::string transform = R"("Transform": {"Translation": [1.5, -2.0, 3.25], "Rotation": [0.0, 0.5, 0.0], )"
                                  R"("Scale": [2.0, 2.0, 1.0], "InScreenSpace": false})";
    auto entity = [](const std::string& name, const std::string& members, const std::string& children = "") {
        return R"({"Name": ")" + name + "\", " + members + R"(, "Children": [)" + children + "]}";
    };
    const std::string box = R"("Collision": {"Shape": "SID_AABB", "EntityType": "MISC", "isInvulnerable": false, )"
                            R"("Collider": {"Extents": [0.5, 1.5]}, "Offset": [0.0, 0.0, 2.0], "IsTrigger": false})";
    const std::string meta = R"("Meta": {"Active": false})";
    const std::string made = transform + ", " + meta; // what every entity is made with
    // Whole: read ahead to the end without a message, every object holding
    // the kinds read ahead alone, the two an entity is made with among them;
    // the entities are then made from that reading alone.
    struct Case
    {
        const char* Name;
        std::vector<std::string> Entities;
        bool Whole;
    };
    const Case cases[] = {
        {"clean entities and children",
         {entity("A", transform + ", " + sprite + ", " + health + ", \"Meta\": {\"Active\": false}",
                 entity("B", collision + ", " + body) + ", " + entity("C", transform)),
          entity("D", sprite + ", " + collision)},
         false},
        {"records that warn",
         {entity("A", transform + ", " + R"("Sprite": {"Material": "Nowhere", "Frames": [], "CurrentFrame": 4})"),
          entity("B", R"("Collision": {"Shape": "SID_NONE", "EntityType": "ALIEN", "Collider": {}, "Offset": [0.0]})"),
          entity("C", R"("Transform": {"Translation": [1.0, 2.0, 3.0]}, )" + body),
          entity("D", sprite + ", " + transform)},
         false},
        {"an error in a record",
         {entity("A", transform), entity("B", R"("RigidBody": {"Mass": "heavy"})"), entity("C", sprite)},
         false},
        {"a name given twice",
         {entity("A", transform + ", " + R"("Transform": {"Scale": [3.0, 3.0, 3.0]})"), entity("B", sprite)},
         false},
        {"a whole layer",
         {entity("A", made + ", " + sprite,
                 entity("B", made + ", " + box + ", " + body, entity("C", made)) + ", " + entity("D", made)),
          entity("E", sprite + ", " + made), entity("F", made)},
         true},
        {"a kind not read ahead", {entity("A", made), entity("B", made + R"(, "Marker": {})"), entity("C", made)},
         false},
        {"an entity without its meta", {entity("A", made), entity("B", transform + ", " + sprite)}, false},
        {"an entity without a name",
         {entity("A", made), R"({"Transform": {}, "Meta": {"Active": true}, "Children": []})"}, false},
        {"children that are no array",
         {entity("A", made), R"({"Name": "B", )" + made + R"(, "Children": {"Name": "C"}})", entity("D", made)},
         false},
        {"an entity that is no object", {entity("A", made), "7", entity("C", made)}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::string text = R"({"Metadata": {"Type": "Layer", "Index": 0}, "Entities": [)";
        for (size_t i = 0; i < c.Entities.size(); ++i)
            text += (i ? ", " : "") + c.Entities[i];
        text += "]}";
        auto scene = MakeScene("Level");
        fs::create_directories(Folder());

        // With records read ahead, through a second reader of the same document.
        Vantor::JsonReader file{std::string(text)};
        VantorTest::Log().Clear();
        Vantor::JsonReader view(file, Vantor::JsonReader::SameDocument{});
        const auto ahead = Scene::ReadComponentsAhead(view);
        ASSERT_NE(ahead, nullptr);
        EXPECT_GT(ahead->Count(), 0u);
        EXPECT_EQ(ahead->Whole(), c.Whole);
        EXPECT_TRUE(VantorTest::Log().Messages().empty());
        const bool readWith = scene->LoadLayer(file, "Layer", ahead.get());
        const std::vector<std::string> messagesWith = VantorTest::Log().Messages();
        scene->SaveLayer(Pool().GetEntity(Pool().Layers.at(0)), 0);
        const std::string savedWith = ReadFile(Folder() / "Layer.json");
        const std::vector<std::string> treeWith = LayersAndEntities();
        scene->Reset();

        Vantor::JsonReader plain{std::string(text)};
        VantorTest::Log().Clear();
        EXPECT_EQ(scene->LoadLayer(plain, "Layer"), readWith);
        EXPECT_EQ(VantorTest::Log().Messages(), messagesWith);
        scene->SaveLayer(Pool().GetEntity(Pool().Layers.at(0)), 0);
        EXPECT_EQ(ReadFile(Folder() / "Layer.json"), savedWith);
        EXPECT_EQ(LayersAndEntities(), treeWith);
        scene->Reset();
    }
}

// When every file of the scene folder starts with plain layer metadata, the
// first layer is made while the other files are still parsed. The read still
// gives the layers in index order and every message in its place: the first
// layer's after those of the files that turn out to be no layers, as a read
// of the same files with the metadata written otherwise gives them.
TEST_F(SceneFiles, TheFirstLayerMadeAheadKeepsTheOrderOfLayersAndMessages)
{
    struct File
    {
        const char* Name;
        int Index;
        const char* Entity; // null: a plain start, then no valid JSON
        bool Plain = true;  // else "Index" comes before "Type"
    };
    auto text = [](const File& file, bool plain) {
        const std::string metadata = plain && file.Plain
                                         ? fmt::format(R"({{"Type": "Layer", "Index": {}}})", file.Index)
                                         : fmt::format(R"({{"Index": {}, "Type": "Layer"}})", file.Index);
        if (!file.Entity)
            return R"({"Metadata": )" + metadata + R"(, "Entities": [{"Name": )";
        return R"({"Metadata": )" + metadata + R"(, "Entities": [{"Name": ")" + file.Entity +
               R"(", "Sprite": {"Material": "Nowhere", "Frames": []}, "Children": []}]})";
    };
    struct Case
    {
        const char* Name;
        std::vector<File> Files;
        std::vector<std::string> Layers;
    };
    const Case cases[] = {
        {"the lowest index first", {{"A", 2, "EA"}, {"B", 0, "EB"}, {"C", 1, "EC"}}, {"B: EB", "C: EC", "A: EA"}},
        {"equal indices in listing order", {{"A", 1, "EA"}, {"B", 1, "EB"}, {"C", 3, "EC"}},
         {"A: EA", "B: EB", "C: EC"}},
        {"a file that does not parse", {{"A", 1, "EA"}, {"B", 5, nullptr}, {"C", 0, "EC"}}, {"C: EC", "A: EA"}},
        {"the first file does not parse", {{"A", 0, nullptr}, {"B", 4, "EB"}}, {"B: EB"}},
        {"metadata that is not plain", {{"A", 1, "EA"}, {"B", 0, "EB", false}}, {"B: EB", "A: EA"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto scene = MakeScene("Level");
        auto write = [&](bool plain) {
            fs::remove_all(Folder());
            fs::create_directories(Folder());
            for (const File& file : c.Files)
                WriteFile(Folder() / (std::string(file.Name) + ".json"), text(file, plain));
        };
        auto read = [&] {
            VantorTest::Log().Clear();
            Read(*scene);
            EXPECT_EQ(LayersAndEntities(), c.Layers);
            const std::vector<std::string> messages = VantorTest::Log().Messages();
            scene->Reset();
            return messages;
        };
        write(false);
        const std::vector<std::string> expected = read();
        EXPECT_GT(expected.size(), 1u);
        write(true);
        EXPECT_EQ(read(), expected);
        {
            const Vantor::System::SceneFilesAhead ahead(Folder());
            EXPECT_EQ(read(), expected);
        }
    }

    // Spaces and line ends around the metadata's tokens keep it plain.
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    WriteFile(Folder() / "A.json", R"({"Metadata": {"Type": "Layer", "Index": 1}, "Entities": [{"Name": "EA"}]})");
    WriteFile(Folder() / "B.json", "{\n \"Metadata\"\t: {\r\n  \"Type\" : \"Layer\" ,\n  \"Index\":   0 }\n, "
                                   "\"Entities\": [{\"Name\": \"EB\"}]}");
    auto scene = MakeScene("Level");
    Read(*scene);
    EXPECT_EQ(LayersAndEntities(), (std::vector<std::string>{"B: EB", "A: EA"}));
}
