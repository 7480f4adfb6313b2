/*
 * Drives PlayerSystem and PlayerDeadSystem through the Rig fixture. The cases cover the hit
 * vignette, begin-play, dying (clearing the level, fading the camera, asking for the death scene),
 * the skill's light dim and camera dip, and the death screen's script. SetUp builds a player with
 * 50 of 50 health and a point light, in a layer of its own. Global variables are the main channel:
 * tests set them before stepping a system and read them afterwards. The camera's fields, the
 * Player record's state, stage and step, and the project's NextScene show where each script has
 * got to.
 */
#include "support/GameplayRig.h"

#include <optional>

#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Player.h"
#include "Vantor/ECS/Components/PlayerDead.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Project/Project.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Systems/Scripting/PlayerDeadSystem.h"
#include "Vantor/Systems/Scripting/PlayerSystem.h"

namespace GameplayTest
{
    using namespace Vantor::ECS;

    class Players : public Rig
    {
    protected:
        // Runs the base setup first, so the rig's world and its first layer exist before the
        // player's layer is added.
        void SetUp() override
        {
            Rig::SetUp();
            // The player lives in a layer of its own, not below the first one.
            const EntityID actors = AddLayer("Actors");
            // The dying test expects entities in the first layer to be marked for deletion while
            // the player survives. Its own layer is what keeps the two apart.
            player = MakeEntity("Player", {}, actors);
            Add(player, Player{});
            Health health;
            health.CurrentHealth = 50.0f;
            health.MaxHealth = 50.0f;
            Add(player, health);
            // The dying fade later dims this light, so the player needs one from the start.
            Add(player, PointLightSource{});
        }

        // Named with a trailing underscore: a member named exactly like the class would declare a
        // constructor.
        static PlayerSystem& Players_() { return System<PlayerSystem>(); }

        // A global light of intensity 2, the camera offset (1, 2, 10) and the
        // skill requested; the light's id.
        EntityID RequestSkill()
        {
            const EntityID light = MakeEntity("Sun");
            DirectionalLightSource sun;
            sun.Intensity = 2.0f;
            Add(light, sun);
            // The id is stored as int32_t, the type the script reads GlobalLight as.
            SetVariable("GlobalLight", static_cast<int32_t>(light));
            SetVariable("camera_offset", Vec3{1.0f, 2.0f, 10.0f});
            // The skill state begins on the step after the request and repeats while the flag
            // stays true.
            SetVariable("isUsingSkill", true);
            return light;
        }

        EntityID player = NULL_ENTITY;
    };

    // The rows run in order: each update sees "IsHit" as the row before left it.
    TEST_F(Players, TheHitVignetteFollowsIsHitWhileNothingIsPaused)
    {
        struct Row
        {
            const char* what;
            float isHit;
            // std::nullopt means the variable is not set at all, since every row clears the
            // globals first.
            std::optional<bool> globalPause = false;
            std::optional<bool> pause = false;
            bool shown = true;
            float radius = 0.0f;
            float intensity = 0.0f;
            glm::vec3 colour{0.0f};
        };
        // Within 0.25 s of a hit, the vignette is a straight blend. At 0.125 s the radius is (182
        // + 100) / 2 = 141, the intensity is (0.4 + 0.1) / 2 = 0.25 and the colour is half of (1,
        // 0.2, 0.2). The end values are written once when the fade is passed, then left alone. Any
        // pause, or a missing pause variable, leaves the camera untouched.
        const Row rows[] = {
            {.what = "fresh hit", .isHit = 0.0f, .radius = 182.0f, .intensity = 0.4f, .colour = {1.0f, 0.2f, 0.2f}},
            {.what = "a quarter second", .isHit = 0.25f, .radius = 100.0f, .intensity = 0.1f, .colour = {0.0f, 0.0f, 0.0f}},
            {.what = "later", .isHit = 0.3f, .shown = false},
            {.what = "halfway", .isHit = 0.125f, .radius = 141.0f, .intensity = 0.25f, .colour = {0.5f, 0.1f, 0.1f}},
            {.what = "the fade ended between two updates", .isHit = 0.3f, .radius = 100.0f, .intensity = 0.1f},
            {.what = "long after", .isHit = 2.0f, .shown = false},
            {.what = "a hit, then one update of half a second", .isHit = 0.5f, .radius = 100.0f, .intensity = 0.1f},
            {.what = "still later", .isHit = 0.75f, .shown = false},
            {.what = "paused", .isHit = 0.0f, .pause = true, .shown = false},
            {.what = "globally paused", .isHit = 0.25f, .globalPause = true, .shown = false},
            {.what = "no PAUSE variable", .isHit = 0.0f, .pause = std::nullopt, .shown = false},
            {.what = "no GLOBAL_PAUSE variable", .isHit = 0.0f, .globalPause = std::nullopt, .shown = false},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.what);
            // Clearing makes each row's variables exactly those it lists. Only the system's own
            // memory carries from one row to the next.
            Vantor::g_VariableManager->GlobalVariables.clear();
            SetVariable("IsHit", row.isHit);
            if (row.globalPause)
                SetVariable("GLOBAL_PAUSE", *row.globalPause);
            if (row.pause)
                SetVariable("PAUSE", *row.pause);
            // Markers that no row writes, so an untouched camera can be told apart from a written
            // one.
            Camera().vignette_radius = 7.0f;
            Camera().vignette_intensity = 0.7f;
            Camera().vignetteColor = glm::vec3(0.7f);

            Step(Players_());

            EXPECT_FLOAT_EQ(Camera().vignette_radius, row.shown ? row.radius : 7.0f);
            EXPECT_FLOAT_EQ(Camera().vignette_intensity, row.shown ? row.intensity : 0.7f);
            const glm::vec3 colour = row.shown ? row.colour : glm::vec3(0.7f);
            for (int i = 0; i < 3; ++i)
                EXPECT_FLOAT_EQ(Camera().vignetteColor[i], colour[i]);
        }
    }

    TEST_F(Players, BeginPlayHidesTheVignette)
    {
        SetVariable("IsHit", 0.0f);
        Players_().OnBeginPlay(Components());
        // 2.5 is past the 0.25 s fade, so play starts with no vignette showing.
        EXPECT_EQ(std::get<float>(Variable("IsHit")->Value), 2.5f);
    }

    TEST_F(Players, DyingClearsTheLevelFadesAndAsksForTheDeathScene)
    {
        Vantor::System::Project& project = MakeProject({"Level", "Death"});
        const EntityID wall = MakeEntity("Wall");
        const EntityID enemy = MakeEntity("Enemy");
        SetVariable("GLOBAL_PAUSE", false);
        SetVariable("GAMEOVER", false);
        SetVariable("isUsingSkill", true);
        Get<Health>(player)->CurrentHealth = 0.0f;
        const float dt = 0.25f;

        // Health is zero and the skill is requested at once. The death state wins.
        Step(Players_(), 1, dt); // death wins over the skill; the state changes
        EXPECT_EQ(Get<Player>(player)->state, 1);
        // Nothing is cleared until the new state is entered on the next step.
        EXPECT_FALSE(Pool().IsMarkedForDeletion(wall));

        Step(Players_(), 1, dt); // DYING enters
        EXPECT_TRUE(Pool().IsMarkedForDeletion(wall));
        EXPECT_TRUE(Pool().IsMarkedForDeletion(enemy));
        EXPECT_FALSE(Pool().IsMarkedForDeletion(player));
        EXPECT_TRUE(std::get<bool>(Variable("GLOBAL_PAUSE")->Value));
        EXPECT_TRUE(std::get<bool>(Variable("GAMEOVER")->Value));
        EXPECT_EQ(Camera().vignetteColor, glm::vec3(0.0f));
        EXPECT_FLOAT_EQ(Camera().HDR_whitePoint, 10.0f);

        Step(Players_(), 4, dt); // one second of fading
        // The white point falls 4 per second: 10 − 4 × 1 = 6. It reaches 0 at 2.5 s, after ten
        // steps.
        EXPECT_FLOAT_EQ(Camera().HDR_whitePoint, 6.0f);
        EXPECT_FLOAT_EQ(Get<PointLightSource>(player)->Intensity, 0.9f);
        Step(Players_(), 6, dt); // 2.5 s: black, then the wait
        EXPECT_FLOAT_EQ(Camera().HDR_whitePoint, 0.0f);
        EXPECT_EQ(Get<Player>(player)->step, 1);

        Step(Players_(), 7, dt);
        // The current level is still the one asked for during the wait.
        EXPECT_EQ(project.NextScene, project.Scenes["Level"].get());
        Step(Players_(), 1, dt); // two seconds later
        EXPECT_EQ(project.NextScene, project.Scenes["Death"].get());
    }

    TEST_F(Players, WithoutADeathSceneTheDyingPlayerWaits)
    {
        Vantor::System::Project& project = MakeProject({"Level"});
        Get<Health>(player)->CurrentHealth = 0.0f;
        // Ten seconds with no "Death" scene in the project: the script stays in its waiting step
        // and never changes the next scene.
        Step(Players_(), 40, 0.25f);
        EXPECT_EQ(Get<Player>(player)->step, 1);
        EXPECT_EQ(project.NextScene, project.CurrentScene);
    }

    TEST_F(Players, TheSkillDimsTheLightAndDipsTheCamera)
    {
        const EntityID light = RequestSkill();
        const float dt = 0.25f;
        auto offsetZ = [] { return std::get<Vec3>(Variable("camera_offset")->Value).z; };

        Step(Players_(), 1, dt); // the state changes
        *Variable("isUsingSkill") = false;
        Step(Players_(), 1, dt); // enter and step 0
        EXPECT_TRUE(Players_().shakeCamera);
        EXPECT_EQ(Players_().savedLightIntensity, 2.0f);
        Step(Players_(), 1, dt);
        // A quarter second in, the offset is halfway from 10 to 7.45 and the light is half of its
        // saved 2.
        EXPECT_FLOAT_EQ(offsetZ(), 0.5f * 10.0f + 0.5f * 7.45f);
        EXPECT_FLOAT_EQ(Get<DirectionalLightSource>(light)->Intensity, 1.0f);
        Step(Players_(), 1, dt);
        EXPECT_FLOAT_EQ(offsetZ(), 7.45f);
        EXPECT_FLOAT_EQ(Get<DirectionalLightSource>(light)->Intensity, 0.0f);
        Step(Players_(), 2, dt); // from 0.5 s on the light is left alone
        // Going back up, the light is written 1.0 a quarter second in, and that value holds.
        EXPECT_FLOAT_EQ(Get<DirectionalLightSource>(light)->Intensity, 1.0f);
        Step(Players_(), 2, dt);
        // One second after the way back up began, the offset is back at 10, the shake is over and
        // state 0 is requested.
        EXPECT_FLOAT_EQ(offsetZ(), 10.0f);
        EXPECT_FALSE(Players_().shakeCamera);
        EXPECT_EQ(Get<Player>(player)->nextState, 0);
        Step(Players_(), 1, dt);
        EXPECT_EQ(Get<Player>(player)->state, 0);
    }

    TEST_F(Players, WhileIsUsingSkillStaysTrueTheSkillStartsOverWithoutLeavingItsState)
    {
        RequestSkill();

        // Eight steps reach the end of one run with the flag still raised.
        Step(Players_(), 8, 0.25f); // change, enter, half a second down, one second back up
        EXPECT_FALSE(Players_().shakeCamera);
        EXPECT_EQ(Get<Player>(player)->step, 0);
        EXPECT_EQ(Get<Player>(player)->nextState, 0) << "the end asks for state 0";

        Step(Players_(), 1, 0.25f);
        const Player& record = *Get<Player>(player);
        // The same state starts over at step 1 without leaving it.
        EXPECT_EQ(record.state, 4);
        EXPECT_EQ(record.stage, 1) << "no exit and no enter";
        EXPECT_EQ(record.step, 1);
        EXPECT_TRUE(Players_().shakeCamera);
        // The light was last written a quarter second into the way back up.
        EXPECT_FLOAT_EQ(Players_().savedLightIntensity, 1.0f);
    }

    TEST_F(Players, DyingInTheSkillsFirstStepSkipsTheFadeAndAsksForDeathAfterTwoSeconds)
    {
        Vantor::System::Project& project = MakeProject({"Level", "Death"});
        SetVariable("isUsingSkill", true);
        Step(Players_(), 2, 0.25f); // change, enter: the skill is in its step 1
        ASSERT_EQ(Get<Player>(player)->step, 1);
        *Variable("isUsingSkill") = false;
        Get<Health>(player)->CurrentHealth = 0.0f;
        // A marker value. Any fade would move it.
        Camera().HDR_whitePoint = 7.0f;

        Step(Players_(), 2, 0.25f); // the change, then DYING enters at step 1
        EXPECT_EQ(Get<Player>(player)->state, 1);
        // Seven steps stay short of two seconds, so the death scene is not requested yet.
        Step(Players_(), 7, 0.25f);
        EXPECT_EQ(Camera().HDR_whitePoint, 7.0f) << "no fade";
        EXPECT_EQ(project.NextScene, project.CurrentScene);
        Step(Players_(), 1, 0.25f);
        EXPECT_EQ(project.NextScene, project.Scenes["Death"].get());
    }

    TEST_F(Players, TheDeathScreenFadesInPlaysItsClipAndShowsTheMenu)
    {
        MakePrefab("BossDeathVFX", [](Entity& vfx) { vfx.AddComponent(Animator{}); });
        SetVariable("ShowDeathUI", false);
        const EntityID screen = MakeEntity("DeathScreen");
        Add(screen, PlayerDead{});
        Add(screen, Animator{});
        PlayerDeadSystem& system = System<PlayerDeadSystem>();
        const float dt = 0.25f;

        Step(system, 1, dt);
        // Entering places the camera as the outros do and starts from black.
        EXPECT_EQ(Camera().Position, glm::vec3(0.0f, 116.0f, 10.0f));
        EXPECT_EQ(Camera().HDR_whitePoint, 0.0f);
        Get<Animator>(screen)->currentFrame = 9;
        // A frame set elsewhere is pulled back to frame 0 for the whole first second.
        Step(system, 4, dt); // frame 0 held for a second
        EXPECT_EQ(Get<Animator>(screen)->currentFrame, 0u);
        EXPECT_EQ(Get<PlayerDead>(screen)->state, 0);
        Step(system, 2, dt); // past one second: exit, then the animation
        EXPECT_EQ(Get<PlayerDead>(screen)->state, 1);
        Step(system, 1, dt);
        Step(system, 4, dt); // one second of fading in on frame 1
        // One second of fading brings the white point to 5, so the fade rises 5 per second.
        EXPECT_FLOAT_EQ(Camera().HDR_whitePoint, 5.0f);
        EXPECT_EQ(Get<Animator>(screen)->currentFrame, 1u);
        // Only the screen so far: the effect has not spawned.
        EXPECT_EQ(Children(layer).size(), 1u);
        Step(system, 5, dt); // the effect and clip 2 start after two seconds
        const std::vector<EntityID> children = Children(layer);
        ASSERT_EQ(children.size(), 2u);
        const EntityID vfx = children.back();
        // The effect gets its own offset and scale, different from the first boss's.
        EXPECT_EQ(Get<Transform>(vfx)->Translation, (Vec3{0.2f, 5.2f, -101.0f}));
        EXPECT_EQ(Get<Transform>(vfx)->Scale, (Vec3{12.0f, 21.5f, 0.0f}));
        EXPECT_EQ(Get<Animator>(screen)->currentAnimation, 2u);
        EXPECT_EQ(System<PlayerDeadSystem>().vfxEntity, static_cast<int32_t>(vfx));

        // A finished effect is marked for deletion, but this alone does not raise the death UI.
        Get<Animator>(vfx)->finished = true;
        Step(system, 1, dt);
        EXPECT_TRUE(Pool().IsMarkedForDeletion(vfx));
        EXPECT_FALSE(std::get<bool>(Variable("ShowDeathUI")->Value));
        // The clip's end sets frame 51 and raises the death UI. The end state then holds frame 52.
        Get<Animator>(screen)->finished = true;
        Step(system, 1, dt);
        EXPECT_EQ(Get<Animator>(screen)->currentFrame, 51u);
        EXPECT_TRUE(std::get<bool>(Variable("ShowDeathUI")->Value));
        Step(system, 3, dt);
        EXPECT_EQ(Get<PlayerDead>(screen)->state, 2);
        EXPECT_EQ(Get<Animator>(screen)->currentFrame, 52u);
    }
}
