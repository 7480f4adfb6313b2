/*
 * Checks edge cases of the project system: the start-up's default files, opening and playing the
 * default project, missing objects, refused project lists, deleting the current scene, and
 * rewriting scene descriptors. Each test works under the fixture's m_Dir. It writes or copies
 * project files, often moves the working directory with VantorTest::WorkingDirectory, and drives
 * the project manager or a project. It then compares the warnings gathered in VantorTest::Log
 * against an exact list, and compares written files byte for byte. Table-driven tests clear the
 * log before each case and run it under SCOPED_TRACE, so no warning carries from one case to the
 * next.
 */
#include "support/ProjectTestSupport.h"

#include <cstdlib>
#include <functional>

#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Project/ProjectSettings.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Serializer/Public/JsonReader.h"

namespace ProjectTest
{
    namespace
    {
        using EdgeCases = ProjectFixture;
    }

    // The default material file written at start-up names the engine's images
    // by file name (no project is open yet).
    TEST_F(EdgeCases, TheDefaultMaterialFileOfAStartUp)
    {
        const fs::path root = m_Dir / "Run";
        // For this object's lifetime the working directory is root/Editor. The relative path in
        // the expected warning and the DEFAULT.json written under Editor/data are both resolved
        // from it.
        VantorTest::WorkingDirectory editor(root / "Editor");
        EngineStartUp(root);
        // There is no data/ProjectList.json under the working directory, so this one warning is
        // the only output the start-up may give.
        EXPECT_EQ(Warnings(), std::vector<std::string>{"Unable to load file data/ProjectList.json"});
        EXPECT_EQ(Manager().DefaultMaterials, std::vector<std::string>{"DEFAULT"});
        // Compared as exact text, so key order, indentation, number format and the bare image file
        // names are all fixed.
        EXPECT_EQ(ReadFile(root / "Editor" / "data" / "Materials" / "DEFAULT.json"), "{\n"
                                                                                   "    \"Material\": {\n"
                                                                                   "        \"Name\": \"DEFAULT\",\n"
                                                                                   "        \"Default File\": true,\n"
                                                                                   "        \"Albedo Map\": \"white.png\",\n"
                                                                                   "        \"Emissive Map\": \"black.png\",\n"
                                                                                   "        \"Normal Map\": \"blue.png\",\n"
                                                                                   "        \"Transparency\": 1.0,\n"
                                                                                   "        \"Emissive\": 0.0,\n"
                                                                                   "        \"Roughness\": 0.5,\n"
                                                                                   "        \"Metalness\": 0.5,\n"
                                                                                   "        \"Cast Shadow\": true\n"
                                                                                   "    }\n"
                                                                                   "}");
    }

    // The default project as the editor opens it: after the engine's start-up,
    // through the Windows path, and on into the first frame of play. Only the
    // scene reader's "SceneName" notice may appear, once per scene read.
    TEST_F(EdgeCases, TheDefaultProjectOpensAndStartsPlayWithoutWarnings)
    {
        const fs::path file = CopyOrlinde("EditorRun");
        // The copied project file sits in an Orlinde folder, so its grandparent is the run root.
        // Editor is then a sibling of Orlinde, which the relative path below relies on.
        const fs::path root = file.parent_path().parent_path();
        VantorTest::WorkingDirectory editor(root / "Editor");
        EngineStartUp(root);
        // Drops the start-up's warnings so that only those of loading the project are counted.
        VantorTest::Log().Clear();

        // The path uses Windows separators, yet the stored folder below is expected with forward
        // slashes and a trailing slash.
        ASSERT_TRUE(Manager().LoadProject("..\\Orlinde\\Orlinde.json"));
        EXPECT_EQ(Warnings(), std::vector<std::string>{SceneRead});
        Vantor::System::Project& project = Current();
        EXPECT_EQ(project.Folder.string(), "../Orlinde/");
        ASSERT_NE(project.CurrentScene, nullptr);
        EXPECT_EQ(project.CurrentScene->Name, "Level1");
        EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Ground", "Units", "Effects"}));

        // Cleared again so the load's notice is not counted twice: after play starts, exactly one
        // more scene read is allowed.
        VantorTest::Log().Clear();
        project.StartPlay();
        // One frame of 0.016 seconds is enough for play to move from Level1 to MainMenu.
        project.OnUpdate(0.016f);
        EXPECT_EQ(Warnings(), std::vector<std::string>{SceneRead});
        EXPECT_EQ(project.CurrentScene->Name, "MainMenu");
        EXPECT_EQ(project.PlayState, 3);
        // Any "Temp Layer" is filtered out, so only the layers of MainMenu are compared, in their
        // order.
        std::vector<std::string> layers;
        for (const std::string& name : LayerNames())
            if (name != "Temp Layer")
                layers.push_back(name);
        EXPECT_EQ(layers, (std::vector<std::string>{"Background", "Interface"}));
    }

    // The default project's camera file is in the exact form the camera
    // writer produces: reading it and writing it back changes no byte.
    TEST_F(EdgeCases, TheDefaultCameraFileIsInTheWrittenForm)
    {
        const fs::path file = CopyOrlinde("CameraForm");
        const fs::path camera = file.parent_path() / "Camera" / "Camera.json";
        // Kept before the round trip, because the file is removed below.
        const std::string original = ReadFile(camera);
        Vantor::System::Project project("Orlinde");
        project.SetFolder(file.parent_path());
        project.LoadCamera();
        EXPECT_EQ(Vantor::Graphics::g_Camera->FOV, 45.0f);
        // Removing the file makes SaveCamera write it afresh, so a save that wrote nothing could
        // not pass by leaving the old bytes in place.
        fs::remove(camera);
        project.SaveCamera();
        EXPECT_EQ(ReadFile(camera), original);
        EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
    }

    // Missing objects are reported under the name of the class being read.
    TEST_F(EdgeCases, MissingObjectsNameTheirClass)
    {
        // Each case acts in its own folder under m_Dir and must produce exactly its warning list,
        // in order.
        struct Case
        {
            const char* Name;
            std::function<void(const fs::path& folder)> Run;
            std::vector<std::string> Warnings;
        };
        const Case cases[] = {
            {"Project",
             [this](const fs::path& folder) {
                 WriteFile(folder / "P.json", R"({"Metadata": {"Type": "Project"}})");
                 // The load is expected to succeed even though the Project object is absent; only
                 // a warning is given.
                 EXPECT_TRUE(Manager().LoadProject(folder / "P.json"));
             },
             {Missing("Project", "class Vantor::System::Project")}},
            {"ProjectList",
             [this](const fs::path& folder) {
                 WriteFile(folder / "List.json", R"({"Metadata": {"Type": "Project Manager"}})");
                 EXPECT_TRUE(Vantor::JsonSerializer::Deserialize(folder / "List.json", Manager()));
             },
             {Missing("Project Manager", "class Vantor::System::ProjectManager")}},
            {"Camera",
             [](const fs::path& folder) {
                 WriteFile(folder / "Camera" / "Camera.json", R"({"Metadata": {"Type": "Camera"}})");
                 Vantor::System::Project project("P");
                 project.SetFolder(folder);
                 project.LoadCamera();
             },
             {Missing("Camera", "class Vantor::Graphics::Camera")}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            VantorTest::Log().Clear();
            // The case name doubles as its folder name, so cases never read each other's files.
            c.Run(m_Dir / c.Name);
            EXPECT_EQ(Warnings(), c.Warnings);
        }
    }

    // A project list that does not parse or is not of the type "Project
    // Manager" is refused as a whole: nothing of it is listed. One without
    // "Project List" is read, naming the missing array.
    TEST_F(EdgeCases, ProjectListsTheStartUpRefuses)
    {
        struct Case
        {
            const char* Name;
            std::string Text;
            std::vector<std::string> Warnings;
            // Defaults to zero, so every case that sets no count expects an empty list.
            size_t Listed = 0;
        };
        // The same list body is used in each case, so only the metadata and the brace closing the
        // outer object differ between them.
        const std::string list = R"("Project Manager": {"Project List": [{"Name": "A", "Path": "a.json"}]})";
        const std::string refused = "Unable to load file data/ProjectList.json";
        // "NoMetadata" first warns about the missing Type string and is then refused. "Unparsable"
        // leaves off the closing brace of the outer object. "NoProjectList" is not refused but
        // reports the missing array.
        const Case cases[] = {
            {.Name = "Read",
             .Text = R"({"Metadata": {"Type": "Project Manager"}, )" + list + "}",
             .Warnings = {},
             .Listed = 1},
            {.Name = "WrongType",
             .Text = R"({"Metadata": {"Type": "Project"}, )" + list + "}",
             .Warnings = {refused}},
            {.Name = "NoMetadata", .Text = "{" + list + "}", .Warnings = {Missing("Type", "std::string"), refused}},
            {.Name = "Unparsable",
             .Text = R"({"Metadata": {"Type": "Project Manager"}, )" + list,
             .Warnings = {refused}},
            {.Name = "NoProjectList",
             .Text = R"({"Metadata": {"Type": "Project Manager"}, "Project Manager": {}})",
             .Warnings = {"JsonReader::Vector - Unable to find identifier Project List"}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            // A fresh manager for each case, so entries listed by an earlier case cannot count
            // toward this case's size.
            Vantor::System::g_ProjectManager = Vantor::CreateScope<Vantor::System::ProjectManager>();
            const fs::path work = m_Dir / c.Name;
            WriteFile(work / "data" / "ProjectList.json", c.Text);
            // Load reads data/ProjectList.json relative to the working directory, so it must be
            // inside this case's folder.
            VantorTest::WorkingDirectory inside(work);
            ASSERT_TRUE(inside.Ok);
            VantorTest::Log().Clear();

            Manager().Load();

            EXPECT_EQ(Warnings(), c.Warnings);
            EXPECT_EQ(Manager().ProjectList.size(), c.Listed);
        }
    }

    // Deleting the current scene keeps it loaded, so it stays the start scene:
    // once saved it is listed again and play still begins with it.
    TEST_F(EdgeCases, TheDeletedCurrentSceneStaysTheStartScene)
    {
        ASSERT_TRUE(Manager().LoadProject(WriteProject(m_Dir / "P", "P", {"A", "B"}, "A", "A")));
        Vantor::System::Project& project = Current();
        // The pointer is kept to show that the very same scene object survives the deletion.
        Vantor::System::Scene* a = project.CurrentScene;
        ASSERT_EQ(project.BeginScene, a);

        // The scene folder is removed while A is still current and the begin scene.
        project.DeleteScene(m_Dir / "P" / "Scenes" / "A");
        EXPECT_EQ(project.BeginScene, a);
        project.Save();
        // After saving, the deleted scene's object is still valid and keeps its name.
        EXPECT_EQ(a->Name, "A");
        project.ChangeScene("B");

        // Starting play goes back to the begin scene even though B is current, so both current and
        // next scene return to A.
        project.StartPlay();
        EXPECT_EQ(project.CurrentScene, a);
        EXPECT_EQ(project.NextScene, a);
    }

    // A descriptor that follows a scene's new name, in a rename and in an
    // import under a taken name, changes its name and folder and keeps every
    // other value exactly.
    TEST_F(EdgeCases, TheDescriptorRewriteKeepsOtherNumbersExactly)
    {
        // Very small doubles written with 17 significant digits. A rewrite that rounds or prints
        // fewer digits would not read back to the same value.
        const char* numbers[] = {"1.3927926388013963e-143", "1.8088101387491814e-140", "9.5998012756364456e-283"};
        // The stored path uses a backslash, while the rewrite is expected to write "Scenes/" with
        // a forward slash.
        std::string text = R"({"Scene": {"SceneName": "X", "ScenePath": "Scenes\\X", "Values": [)";
        for (size_t i = 0; i < std::size(numbers); ++i)
            text += std::string(i ? ", " : "") + numbers[i];
        text += "]}}";
        struct FollowingCase
        {
            const char* Name;
            std::string NewName;
            std::function<void(const fs::path& projectFile)> Act; // scene X, with X.json, becomes NewName
        };
        const FollowingCase cases[] = {
            {.Name = "rename",
             .NewName = "Y",
             .Act = [this](const fs::path& projectFile) {
                 ASSERT_TRUE(Current().RenameScene(projectFile.parent_path() / "Scenes" / "X", "Y"));
             }},
            {.Name = "import",
             .NewName = "X1",
             .Act = [this](const fs::path& projectFile) {
                 // Importing X into a project that already has X stores it under X1, so the
                 // descriptor must follow that new name.
                 Current().ImportScene(projectFile.parent_path() / "Scenes" / "X");
                 ASSERT_TRUE(Current().HasScene("X1"));
             }},
        };
        for (const FollowingCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const fs::path projectFile = WriteProject(m_Dir / c.Name / "P", "P", {"X"}, "X", "X");
            WriteFile(projectFile.parent_path() / "Scenes" / "X" / "X.json", text);
            ASSERT_TRUE(Manager().LoadProject(projectFile));
            c.Act(projectFile);
            const std::string rewritten =
                ReadFile(projectFile.parent_path() / "Scenes" / c.NewName / (c.NewName + ".json"));
            // Members are read in the order they were written. Any read failure shows only in
            // HasError, which is checked after the whole walk.
            Vantor::JsonReader written(rewritten.c_str());
            std::string sceneName;
            std::string scenePath;
            std::vector<double> values;
            written.StartObject();
            written.Member("Scene");
            written.StartObject();
            written.Member("SceneName", sceneName);
            written.Member("ScenePath", scenePath);
            written.Vector("Values", values);
            written.EndObject();
            written.EndObject();
            ASSERT_FALSE(written.HasError()) << rewritten;
            EXPECT_EQ(sceneName, c.NewName);
            EXPECT_EQ(scenePath, "Scenes/" + c.NewName);
            ASSERT_EQ(values.size(), std::size(numbers));
            for (size_t i = 0; i < values.size(); ++i)
            {
                SCOPED_TRACE(numbers[i]);
                // Exact equality with the parse of the same text: any loss of precision in the
                // rewrite fails here.
                EXPECT_EQ(values[i], std::strtod(numbers[i], nullptr));
            }
        }
    }
}
