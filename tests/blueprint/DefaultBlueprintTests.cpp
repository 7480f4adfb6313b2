// The default project's blueprint acts when its level plays.

#include <gtest/gtest.h>

#include <filesystem>
#include <variant>

#include "Platform/Win32Messages.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/Events/Events.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Scene/Scene.h"
#include "support/EngineTest.h"

using namespace Vantor;
namespace fs = std::filesystem;

namespace BlueprintTest
{
    // Fixture for the default project: it loads a copy, advances it one fixed 1/60 s step per
    // Frame call and feeds it input through the event manager.
    class DefaultBlueprint : public VantorTest::EngineTest
    {
    protected:
        DefaultBlueprint() : EngineTest(VantorTest::EngineLevel::Project) {}

        // Copies the default project, loads it and plays until its level runs.
        System::Project& PlayLevel()
        {
            VantorTest::Log().Clear();
            // Each run works on a copy under a fresh temp directory, so nothing that loading or
            // playing writes touches the source project.
            const fs::path target = fs::path(VantorTest::MakeTempDir("DefaultBlueprint")) / "Orlinde";
            fs::copy(fs::path(VantorTest::SourceDir()) / "Orlinde", target, fs::copy_options::recursive);
            System::ProjectManager& manager = *System::g_ProjectManager;
            EXPECT_TRUE(manager.LoadProject(target / "Orlinde.json"));
            System::Project& project = *manager.CurrentProject;
            project.StartPlay();
            Frame(project); // the main menu plays
            // Setting NextScene does not switch at once; the frames below carry out the change.
            project.NextScene = project.Scenes.at("Level1").get();
            for (int i = 0; i < 3; ++i) // noticed, reset, then the level is read and begins play
                Frame(project);
            EXPECT_EQ(project.CurrentScene->Name, "Level1");
            return project;
        }

        static void Frame(System::Project& project) { project.OnUpdate(1.0f / 60.0f); }

        // The level's entity of that name (none: NULL_ENTITY).
        static ECS::EntityID Named(const std::string& name)
        {
            // Scans every id up to MAX_ENTITIES and returns the first live entity of that name.
            for (ECS::EntityID id = 0; id < ECS::MAX_ENTITIES; ++id)
                if (Pool().HasEntity(id) && Pool().GetEntity(id).Name == name)
                    return id;
            return ECS::NULL_ENTITY;
        }

        static float HeroX(ECS::EntityID hero)
        {
            const ECS::Transform* transform = Pool().GetEntity(hero).GetComponent<ECS::Transform>();
            // Without a Transform a far-off value comes back, so the position checks fail instead
            // of dereferencing null.
            return transform ? transform->Translation.x : -1e9f;
        }

        // The variable is dereferenced unchecked, and std::get throws if it holds another type, so
        // the test asserts Score exists before calling this.
        static int32_t Score() { return std::get<int32_t>(g_VariableManager->GetGlobalVariable("Score")->Value); }

        // What the engine sends while playing when a key goes down and up.
        static void Press(uint8_t key)
        {
            // Press and release are both dispatched at once, before the next frame runs; the test
            // then calls Frame to let the blueprint act.
            g_EventManager->Dispatch(KeyPressedEvent::StaticType, KeyPressedEvent(key, 0));
            g_EventManager->Dispatch(KeyReleasedEvent::StaticType, KeyReleasedEvent(key));
        }
    };

    TEST_F(DefaultBlueprint, TheSpacebarStepsTheHeroAndScoresWhileTheLevelPlays)
    {
        System::Project& project = PlayLevel();
        ASSERT_NE(g_VariableManager->GetGlobalVariable("Score"), nullptr);
        EXPECT_EQ(Score(), 0);
        const ECS::EntityID hero = Named("Hero");
        ASSERT_NE(hero, ECS::NULL_ENTITY);
        // Positions are checked relative to this, wherever the level places the hero.
        const float start = HeroX(hero);

        Press(Platform::VK_SPACE);
        Frame(project);
        EXPECT_EQ(Score(), 1);
        EXPECT_FLOAT_EQ(HeroX(hero), start + 1.0f);
        Press(Platform::VK_SPACE);
        // Sent in the same frame as the second space; only the space moves the hero and scores, so
        // each goes up by one.
        Press('A');
        Frame(project);
        EXPECT_EQ(Score(), 2);
        EXPECT_FLOAT_EQ(HeroX(hero), start + 2.0f);
        // No warning from the whole load and play may mention IGraph.
        for (const std::string& warning : VantorTest::Log().Messages(spdlog::level::warn))
            EXPECT_EQ(warning.find("IGraph"), std::string::npos) << warning;
        project.CurrentScene->Reset();
    }
}

namespace BlueprintTest
{
    TEST_F(DefaultBlueprint, TheMenusStartButtonOpensTheLevel)
    {
        VantorTest::Log().Clear();
        const fs::path target = fs::path(VantorTest::MakeTempDir("DefaultBlueprintStart")) / "Orlinde";
        fs::copy(fs::path(VantorTest::SourceDir()) / "Orlinde", target, fs::copy_options::recursive);
        ASSERT_TRUE(System::g_ProjectManager->LoadProject(target / "Orlinde.json"));
        System::Project& project = *System::g_ProjectManager->CurrentProject;
        project.StartPlay();
        Frame(project);
        ASSERT_EQ(project.CurrentScene->Name, "MainMenu");
        const ECS::EntityID start = Named("StartButton");
        ASSERT_NE(start, ECS::NULL_ENTITY);

        // The press names the StartButton entity; the three frames after it let the scene change
        // take effect.
        g_EventManager->Dispatch(UIButtonPressedEvent::StaticType, UIButtonPressedEvent(start));
        for (int i = 0; i < 3; ++i)
            Frame(project);
        EXPECT_EQ(project.CurrentScene->Name, "Level_1");
        for (const std::string& warning : VantorTest::Log().Messages(spdlog::level::warn))
            EXPECT_EQ(warning.find("IGraph"), std::string::npos) << warning;
        project.CurrentScene->Reset();
    }
}
