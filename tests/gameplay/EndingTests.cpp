/*
 * The Ending fixture gives an entity named Archon a GameEnding and an Animator, then steps the
 * GameEndingSystem from chosen finale steps. The tests check the step reached, the system's
 * stateTimer, the camera, the fire's colours, the prefabs spawned and the sound cues queued. The
 * At helper places the finale mid-sequence without playing the earlier steps, so each case
 * isolates one step's frame. The Restart tests build a project, sometimes backed by scene,
 * variable, camera and grid files in a temporary folder. They then check that RestartGame clears
 * variables and entities and reloads the start scene and the settings from those files.
 */
#include "support/GameplayRig.h"

#include <filesystem>
#include <fstream>

#include "Vantor/AI/GridMesh.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/GameEnding.h"
#include "Vantor/ECS/Components/ParticleEmitter.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ParticleAttractor.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Project/Project.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Systems/Scripting/GameEndingSystem.h"

namespace GameplayTest
{
    using namespace Vantor::ECS;
    using Vec4 = vek::Vector4<float>;

    class Ending : public Rig
    {
    protected:
        void SetUp() override
        {
            Rig::SetUp();
            // Every Ending test works on this one record, and the helpers reach it only through
            // `ending`.
            ending = MakeEntity("Archon");
            Add(ending, GameEnding{});
            Add(ending, Animator{});
        }

        // Puts the finale at a step with the timer at `timer`, as if it ran there.
        void At(int32_t step, float timer)
        {
            GameEnding& record = *Get<GameEnding>(ending);
            // With state and nextState both 1, no state change is pending, so the next frame runs
            // the finale's own step logic.
            record.state = record.nextState = 1;
            record.stage = 1;
            record.step = step;
            // The timer belongs to the system rather than the record, so it has to be set there to
            // take effect.
            System<GameEndingSystem>().stateTimer = timer;
        }

        static GameEndingSystem& Finale() { return System<GameEndingSystem>(); }

        EntityID ending = NULL_ENTITY;
    };

    TEST_F(Ending, TheStepsMoveTheCameraAndEndOnTheirTimes)
    {
        struct Row
        {
            const char* what;
            int32_t step;
            float timer; // before the frame of 0.25 s
            int32_t stepAfter;
            float timerAfter;
            glm::vec3 camera{-1.0f};
            float whitePoint = -1.0f;
        };
        // Each row gives one 0.25 s frame. For "rising", 1.25 + 0.25 = 1.5 stays on step 0. For
        // "risen", the timer passes its limit, the step advances and the timer restarts at 0. For
        // "the burst overruns by 0.25", 1.0 + 0.25 keeps the 0.25 past one second instead of
        // zeroing it.
        const Row rows[] = {
            {.what = "rising", .step = 0, .timer = 1.25f, .stepAfter = 0, .timerAfter = 1.5f, .camera = {8.2f, 165.0f, 13.5f}},
            {.what = "risen", .step = 0, .timer = 3.0f, .stepAfter = 1, .timerAfter = 0.0f},
            {.what = "closing in", .step = 1, .timer = 0.75f, .stepAfter = 1, .timerAfter = 1.0f, .camera = {8.2f, 206.0f, 11.1135f}},
            {.what = "teleport wait", .step = 2, .timer = 1.5f, .stepAfter = 2, .timerAfter = 1.75f},
            {.what = "teleport", .step = 2, .timer = 1.75f, .stepAfter = 3, .timerAfter = 0.0f},
            {.what = "pause held at 1.5", .step = 3, .timer = 1.25f, .stepAfter = 3, .timerAfter = 1.5f},
            {.what = "descending", .step = 4, .timer = 0.75f, .stepAfter = 4, .timerAfter = 1.0f, .camera = {8.2f, 190.0f, 11.5385f}},
            {.what = "the cloud still rises", .step = 11, .timer = 1.5f, .stepAfter = 11, .timerAfter = 1.75f},
            {.what = "the cloud wobbles until 5 s", .step = 11, .timer = 4.75f, .stepAfter = 11, .timerAfter = 5.0f},
            {.what = "the cloud is done", .step = 11, .timer = 5.0f, .stepAfter = 12, .timerAfter = 0.0f},
            {.what = "the burst overruns by 0.25", .step = 12, .timer = 1.0f, .stepAfter = 13, .timerAfter = 0.25f},
            {.what = "white fades", .step = 14, .timer = 0.5f, .stepAfter = 14, .timerAfter = 0.75f, .whitePoint = 5.0f},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.what);
            At(row.step, row.timer);
            // These sentinels let a row that leaves camera and whitePoint at -1 prove that its
            // step touched neither.
            Camera().Position = glm::vec3(-1.0f);
            Camera().HDR_whitePoint = -1.0f;
            Step(Finale(), 1, 0.25f);
            EXPECT_EQ(Get<GameEnding>(ending)->step, row.stepAfter);
            EXPECT_FLOAT_EQ(Finale().stateTimer, row.timerAfter);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(Camera().Position[i], row.camera[i], 1e-3f);
            EXPECT_FLOAT_EQ(Camera().HDR_whitePoint, row.whitePoint);
        }
    }

    // 0.95 + 0.1 = 1.05, and taking one away leaves 0.05, so the step subtracts its length rather
    // than resetting the timer.
    TEST_F(Ending, StepTwelveReducesItsTimerByOne)
    {
        At(12, 0.95f);
        Step(Finale(), 1, 0.1f);
        EXPECT_EQ(Get<GameEnding>(ending)->step, 13);
        EXPECT_NEAR(Finale().stateTimer, 0.05f, 1e-6f);
        EXPECT_EQ(Cues().size(), 0u) << "ArchonLaugh is not registered";
    }

    TEST_F(Ending, TheFireTurnsGreenThenGoesOut)
    {
        // The finale finds the fire through the FireParentID variable, and the emitter and light
        // it recolours sit on the child.
        const EntityID fire = MakeEntity("Fire");
        const EntityID flame = MakeEntity("Flame", {}, fire);
        Add(flame, ParticleEmitter{});
        Add(flame, PointLightSource{});
        SetVariable("FireParentID", static_cast<int32_t>(fire));

        At(13, 1.25f);
        Step(Finale(), 1, 0.25f); // s = 0.5
        const float s = 0.5f;
        const ParticleEmitter& emitter = *Get<ParticleEmitter>(flame);
        // The expected colours use the same halfway blend and are scaled from 0..255 into the 0..1
        // range the emitter stores.
        const Vec4 c1 = LerpColour({241.0f, 4.0f, 4.0f, 255.0f}, {32.0f, 255.0f, 0.0f, 255.0f}, s) * (1.0f / 255.0f);
        const Vec4 c2 = LerpColour({238.0f, 4.0f, 4.0f, 255.0f}, {89.0f, 251.0f, 89.0f, 230.0f}, s) * (1.0f / 255.0f);
        const Vec4 c3 = LerpColour({0.0f, 0.0f, 0.0f, 230.0f}, {5.0f, 68.0f, 0.0f, 230.0f}, s) * (1.0f / 255.0f);
        EXPECT_EQ(emitter.StartColour1, c1);
        EXPECT_EQ(emitter.StartColour2, c2);
        EXPECT_EQ(emitter.EndColour, c3);
        EXPECT_EQ(emitter.StartSize.x, 1.0f);
        EXPECT_EQ(emitter.StartSize.y, 1.0f);
        EXPECT_EQ(emitter.NoiseStrength, 5.0f);
        const Vec3 light = Get<PointLightSource>(flame)->DiffuseColor;
        EXPECT_FLOAT_EQ(light.x, 127.5f / 255.0f);
        EXPECT_FLOAT_EQ(light.y, (0.25f + 113.5f) / 255.0f);
        EXPECT_FLOAT_EQ(light.z, 8.0f / 255.0f);
        EXPECT_EQ(Get<GameEnding>(ending)->step, 13);

        At(13, 3.0f);
        Step(Finale(), 1, 0.25f); // s > 1: out
        EXPECT_EQ(Get<ParticleEmitter>(flame)->StartColour1, (Vec4{0.0f, 0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(Get<PointLightSource>(flame)->DiffuseColor, (Vec3{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(Get<GameEnding>(ending)->step, 14);
        EXPECT_EQ(Finale().stateTimer, 0.0f);
    }

    TEST_F(Ending, WithoutTheFireParentStepThirteenNeverEnds)
    {
        // Without FireParentID set, four frames on a timer already at 10 still leave the finale on
        // step 13.
        At(13, 10.0f);
        Step(Finale(), 4);
        EXPECT_EQ(Get<GameEnding>(ending)->step, 13);
    }

    TEST_F(Ending, TheLastStepAsksForTheCreditsAtFullWhite)
    {
        // Only the scenes named here exist, so the Credits pointer compared below is the one the
        // finale must pick.
        Vantor::System::Project& project = MakeProject({"Game_Ending", "Credits"});
        At(14, 1.5f);
        // From 1.5, this frame brings the white point to full white, 10, and queues Credits as the
        // next scene.
        Step(Finale(), 1, 0.25f);
        EXPECT_EQ(Camera().HDR_whitePoint, 10.0f);
        EXPECT_EQ(project.NextScene, project.Scenes["Credits"].get());
    }

    TEST_F(Ending, TheFadeInHidesTheArchonAndSetsTheScene)
    {
        // Without At, the record starts in its default state, so this frame runs the fade-in that
        // enters the finale.
        SetVariable("GLOBAL_PAUSE", false);
        SetVariable("PhaseTransition", false);
        Step(Finale(), 1, 0.25f);
        EXPECT_EQ(Get<Transform>(ending)->GetGlobalPosition(), (Vec3{500.0f, 0.0f, 500.0f}));
        EXPECT_EQ(Camera().Position, glm::vec3(8.2f, 124.0f, 13.5f));
        EXPECT_FLOAT_EQ(Camera().fogColor.r, 52.0f / 255.0f);
        EXPECT_EQ(Camera().fog_distance, 0.75f);
        EXPECT_TRUE(std::get<bool>(Variable("PhaseTransition")->Value));

        // Paused, the entity is left alone while the timer runs.
        *Variable("GLOBAL_PAUSE") = true;
        // Eight paused frames of 0.25 s give exactly 2.0, so the timer stood at 0 after the
        // fade-in frame, and nextState stays 0.
        Step(Finale(), 8, 0.25f);
        EXPECT_EQ(Get<GameEnding>(ending)->nextState, 0);
        EXPECT_FLOAT_EQ(Finale().stateTimer, 2.0f);
    }

    TEST_F(Ending, MissingPortalAndBossPrefabsMoveNoOtherEntity)
    {
        const EntityID bystander = MakeEntity("Bystander", {1.0f, 2.0f, 3.0f});
        // Every entity handle points at the bystander. With no portal or boss prefab to spawn, the
        // finale must neither move, scale nor delete it.
        Finale().portalEntity = static_cast<int32_t>(bystander);
        Finale().deadBossEntity = static_cast<int32_t>(bystander);
        Finale().particlesEntity = static_cast<int32_t>(bystander);
        GameEnding& record = *Get<GameEnding>(ending);
        record.state = record.nextState = 1; // the finale enters
        // Three hundred frames of 0.1 s cover 30 s, enough to run from entering the finale to step
        // 13, where it waits for a fire parent.
        Step(Finale(), 300, 0.1f);
        EXPECT_EQ(Get<GameEnding>(ending)->step, 13);
        EXPECT_EQ(Get<Transform>(bystander)->Translation, (Vec3{1.0f, 2.0f, 3.0f}));
        EXPECT_EQ(Get<Transform>(bystander)->Scale, (Vec3{1.0f, 1.0f, 1.0f}));
        EXPECT_FALSE(Pool().IsMarkedForDeletion(bystander));
    }

    TEST_F(Ending, ThePortalRaisesTheDeadBossAndItsCloudEndsInABurst)
    {
        // Empty prefabs and registered sounds let each spawn and cue go through, so positions and
        // cues can be checked.
        for (const char* prefab : {"BlackPortal", "DeadBigBoss", "DeadBigBossParticles", "GameEndingParticlesBurst"})
            MakePrefab(prefab, [](Entity&) {});
        RegisterSound("BigBossBlackhole(4sec)");
        RegisterSound("ArchonLaugh");
        // Positions are compared within 1e-3 per axis, because interpolated values such as 6.025
        // need not land exactly.
        const auto expectAt = [](EntityID entity, Vec3 want) {
            SCOPED_TRACE(Name(entity));
            const Vec3 at = Get<Transform>(entity)->Translation;
            EXPECT_NEAR(at.x, want.x, 1e-3f);
            EXPECT_NEAR(at.y, want.y, 1e-3f);
            EXPECT_NEAR(at.z, want.z, 1e-3f);
        };

        // Step 5: the flat portal and the dead boss come under the first layer.
        At(5, 0.0f);
        Step(Finale(), 1, 0.25f);
        const EntityID portal = static_cast<EntityID>(Finale().portalEntity);
        const EntityID boss = static_cast<EntityID>(Finale().deadBossEntity);
        ASSERT_TRUE(Pool().HasEntity(portal));
        ASSERT_TRUE(Pool().HasEntity(boss));
        EXPECT_EQ(Children(layer), (std::vector<EntityID>{ending, portal, boss}));
        expectAt(portal, {7.7f, 0.1f, -159.8f});
        EXPECT_EQ(Get<Transform>(portal)->Scale, (Vec3{0.0f, 0.0f, 1.0f}));
        expectAt(boss, {8.5f, 0.0f, -158.0f});
        // This single frame queues the blackhole sound twice, each with 0.5.
        EXPECT_EQ(Cues(), (std::vector<Cue>{{"BigBossBlackhole(4sec)", 0.5f}, {"BigBossBlackhole(4sec)", 0.5f}}));
        EXPECT_EQ(Get<GameEnding>(ending)->step, 6);

        // Step 7: halfway through its second the boss has risen half of 7.7.
        At(7, 0.25f);
        Step(Finale(), 1, 0.25f);
        expectAt(boss, {8.5f, 3.85f, -158.0f});

        // Step 10: the cloud appears in front of the portal.
        At(10, 0.0f);
        Step(Finale(), 1, 0.25f);
        const EntityID cloud = static_cast<EntityID>(Finale().particlesEntity);
        ASSERT_TRUE(Pool().HasEntity(cloud));
        EXPECT_NE(cloud, boss);
        expectAt(cloud, {8.4f, 1.4f, -156.0f});
        EXPECT_EQ(Get<GameEnding>(ending)->step, 11);

        // Step 12: the cloud flies to the archon, then bursts there.
        At(12, 0.25f);
        Step(Finale(), 1, 0.25f);
        // A quarter-second into its flight, the cloud sits partway between its start and the
        // archon.
        expectAt(cloud, {7.35f, 6.025f, -178.65f});
        At(12, 1.0f);
        // Reaching one second deletes the cloud and spawns a new burst entity in its place, which
        // the finale then tracks as particlesEntity.
        Step(Finale(), 1, 0.25f);
        EXPECT_TRUE(Pool().IsMarkedForDeletion(cloud));
        const EntityID burst = static_cast<EntityID>(Finale().particlesEntity);
        ASSERT_TRUE(Pool().HasEntity(burst));
        EXPECT_NE(burst, cloud);
        expectAt(burst, {6.5f, 5.45f, -198.0f});
        EXPECT_EQ(Cues().back(), (Cue{"ArchonLaugh", 3.0f}));
        EXPECT_EQ(Get<GameEnding>(ending)->step, 13);
    }

    // Restart uses Rig as it is, and each test builds the project it needs.
    class Restart : public Rig
    {
    };

    TEST_F(Restart, ClearsTheVariablesAndReloadsTheStartScene)
    {
        namespace fs = std::filesystem;
        const fs::path folder = VantorTest::MakeTempDir("restart");
        auto write = [](const fs::path& file, const std::string& text) {
            fs::create_directories(file.parent_path());
            std::ofstream(file) << text;
        };
        // The Start scene file holds a single layer with one Hero entity, so any other entity
        // after the restart would mean old entities survived.
        write(folder / "Scenes" / "Start" / "L1.json",
              "{\"Metadata\": {\"Type\": \"Layer\", \"Index\": 0}, \"Entities\": [{\"Name\": \"Hero\", \"Transform\": "
              "{\"Translation\": [0.0, 0.0, 0.0], \"Rotation\": [0.0, 0.0, 0.0], \"Scale\": [1.0, 1.0, 1.0], "
              "\"InScreenSpace\": false}, \"Meta\": {\"Active\": true}, \"Children\": []}]}");
        // The project's only global variable, Lives, is read back below as int32_t 3.
        write(folder / "Blueprints" / "_var_meta.json",
              "{\"Metadata\": {\"Type\": \"GlobalVariables\"}, \"GlobalVariables\": [{\"Name\": \"Lives\", "
              "\"Data\": {\"VarType\": 3, \"VarData\": 3}}]}");

        Vantor::System::Project& project = MakeProject({"Level", "Start"});
        project.SetFolder(folder);
        // Each scene takes its path from the temporary folder, so RestartGame loads the files
        // written above.
        for (auto& [name, scene] : project.Scenes)
            scene->SetPath(project.Folder);
        project.BeginScene = project.Scenes["Start"].get();
        // Score exists only in memory and is not in the variables file, so a restart must drop it.
        SetVariable("Score", 12);
        Vantor::g_VariableManager->CreateLocalVariable(Vantor::VariableData(1.0f), 3, "speed");
        // This entity is not in any scene file, so it must be gone once the start scene reloads.
        MakeEntity("Leftover");

        RestartGame();

        EXPECT_EQ(project.CurrentScene, project.Scenes["Start"].get());
        EXPECT_EQ(project.NextScene, project.CurrentScene);
        EXPECT_TRUE(Vantor::g_VariableManager->LocalVariables.empty());
        EXPECT_EQ(Variable("Score"), nullptr);
        ASSERT_NE(Variable("Lives"), nullptr);
        EXPECT_EQ(std::get<int32_t>(Variable("Lives")->Value), 3);
        ASSERT_EQ(Pool().Layers.size(), 1u);
        EXPECT_EQ(Names(Children(Pool().Layers[0])), std::vector<std::string>{"Hero"});
        fs::remove_all(folder);
    }

    TEST_F(Restart, ReadsTheCameraAndTheGridAgainFromTheProjectFiles)
    {
        namespace fs = std::filesystem;
        const fs::path folder = VantorTest::MakeTempDir("restart-settings");
        Vantor::System::Project& project = MakeProject({"Level"});
        project.SetFolder(folder);
        Camera().Position = {1.0f, 2.0f, 3.0f};
        Camera().FOV = 45.0f;
        // The saved camera is (1,2,3) with FOV 45. The values set below differ, so only reading
        // the file back can restore them.
        project.SaveCamera();
        fs::create_directories(folder / "Grid");
        std::ofstream(folder / "Grid" / "Grid.json")
            << R"({"Metadata": {"Type": "Grid"}, "Grid": {"Grid Position": [1.0, 0.0, -2.0], "Cell Size": [0.5, 0.5], )"
               R"("Rows": 3, "Columns": 5}})";
        Camera().Position = {9.0f, 9.0f, 9.0f};
        Camera().FOV = 90.0f;
        Vantor::AI::GridMesh& grid = *Vantor::AI::g_GridMesh;
        // A 7 x 7 grid in memory shows that the 3 x 5 cells after the restart came from Grid.json.
        grid.rows = grid.columns = 7;
        grid.CreateGrid();

        RestartGame();

        EXPECT_EQ(Camera().Position, glm::vec3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(Camera().FOV, 45.0f);
        EXPECT_EQ(grid.position, (Vec3{1.0f, 0.0f, -2.0f}));
        EXPECT_EQ(grid.rows, 3);
        EXPECT_EQ(grid.columns, 5);
        ASSERT_EQ(grid.cells.size(), 3u);
        EXPECT_EQ(grid.cells[0].size(), 5u) << "rebuilt at once";
        fs::remove_all(folder);
    }

    TEST_F(Restart, WithoutAStartSceneReloadsTheCurrentOne)
    {
        // No BeginScene is set here, so the scene already current is the one reloaded.
        Vantor::System::Project& project = MakeProject({"Level"});
        RestartGame();
        EXPECT_EQ(project.CurrentScene, project.Scenes["Level"].get());
        EXPECT_EQ(project.NextScene, project.CurrentScene);
    }
}
