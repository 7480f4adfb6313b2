// Scene nodes: requests to the project's play state machine and scene names.

#include "NodeKindTestSupport.h"

#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Scene/Scene.h"

using namespace Vantor;

namespace
{
    // Each test gets a project named Game with scenes Main and Level2. It is installed as the
    // current project, with both its current and its next scene set to Main.
    class SceneNodes : public NodeKindTest::Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            auto project = CreateScope<System::Project>("Game");
            project->SetFolder(VantorTest::MakeTempDir("scene_nodes"));
            main = project->CreateScene("Main");
            level2 = project->CreateScene("Level2");
            project->CurrentScene = main;
            project->NextScene = main;
            System::g_ProjectManager->CurrentProject = std::move(project);
            // The log is cleared so that Warnings() sees only messages from the test body.
            VantorTest::Log().Clear();
        }

        static System::Project& Project() { return *System::g_ProjectManager->CurrentProject; }

        // Builds a LoadScene script with the scene name fed into input 0 and its flow wired to the
        // next counter, so every run can be counted.
        NodeScript::INodeScript* Load(const std::string& scene)
        {
            NodeScript::INodeScript* script = Script("Scene", "LoadScene:");
            Feed(script, 0, scene);
            script->SetNext(&next, 0);
            return script;
        }

        System::Scene* main = nullptr;
        System::Scene* level2 = nullptr;
        NodeKindTest::Counter next;
    };
}

TEST_F(SceneNodes, LoadSceneRequestsAKnownSceneAndIgnoresAnUnknownOne)
{
    // The unknown Level3, the differently cased level2 and a repeat of Main all leave NextScene at
    // Main, and none of them sets the restart flag.
    Load("Level3")->Run();
    EXPECT_EQ(Project().NextScene, main);
    Load("level2")->Run();
    EXPECT_EQ(Project().NextScene, main) << "names match exactly";
    Load("Main")->Run();
    EXPECT_EQ(Project().NextScene, main);
    EXPECT_FALSE(Project().RestartRequested);

    Load("Level2")->Run();
    EXPECT_EQ(Project().NextScene, level2);
    EXPECT_EQ(Project().CurrentScene, main) << "the project switches after its play step";
    // All four runs continue the flow, including the three that changed nothing.
    EXPECT_EQ(next.Runs, 4);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(SceneNodes, RestartSceneSetsTheRestartFlag)
{
    NodeScript::INodeScript* restart = Script("Scene", "RestartScene:");
    restart->SetNext(&next, 0);
    restart->Run();
    EXPECT_TRUE(Project().RestartRequested);
    EXPECT_EQ(Project().NextScene, main);
    EXPECT_EQ(next.Runs, 1);
}

TEST_F(SceneNodes, SceneNamesComeFromTheProjectAndTheNode)
{
    NodeScript::INodeScript* current = Script("Scene", "GetCurrentScene:");
    EXPECT_EQ(Pull<std::string>(current), "Main");
    Project().CurrentScene = level2;
    EXPECT_EQ(Pull<std::string>(current), "Level2") << "read at every pull";
    Project().CurrentScene = nullptr;
    // With no current scene, or no project at all, the reader gives an empty string. The two
    // request scripts then run without a project and log no warning.
    EXPECT_EQ(Pull<std::string>(current), "");
    System::g_ProjectManager->CurrentProject.reset();
    EXPECT_EQ(Pull<std::string>(current), "");
    Load("Main")->Run(); // without a project: nothing to request
    Script("Scene", "RestartScene:")->Run();

    // GetScene takes its scene name from the type string after the colon, so it needs no input.
    NodeScript::INodeScript* fixed = Script("Scene", "GetScene:Level2");
    EXPECT_EQ(Pull<std::string>(fixed), "Level2");
    EXPECT_TRUE(Warnings().empty());
}
