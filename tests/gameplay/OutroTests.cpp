/*
 * Drives the death-screen system and the three boss-outro systems frame by frame through the
 * shared Rig fixture, then checks what each one leaves behind: the camera, the record component's
 * state, nextState and step fields, new children of the rig's layer, sound cues and global
 * variables. MakeOutro builds the common subject: an entity carrying the record type and an
 * Animator. Tests that begin mid-script write 1 to both state and nextState, so the first step
 * finds no pending change. Almost every test steps with dt, so four steps make one second of
 * script time.
 */
#include "support/GameplayRig.h"

#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Boss1Dead.h"
#include "Vantor/ECS/Components/Boss2Dead.h"
#include "Vantor/ECS/Components/Boss3Dead.h"
#include "Vantor/ECS/Components/PlayerDead.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Project/Project.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Systems/Scripting/Boss1DeadSystem.h"
#include "Vantor/Systems/Scripting/Boss2DeadSystem.h"
#include "Vantor/Systems/Scripting/Boss3DeadSystem.h"
#include "Vantor/Systems/Scripting/PlayerDeadSystem.h"

namespace GameplayTest
{
    using namespace Vantor::ECS;

    class Outros : public Rig
    {
    protected:
        // Builds an outro entity with a default Record and a default Animator and returns its id.
        // The x and z given here come back in the teleport origin and the poof, at (0, 5.01, -100)
        // and (0, 5.1, -100): those keep the boss's x and z and use their own heights.
        template <typename Record>
        EntityID MakeOutro()
        {
            const EntityID outro = MakeEntity("Outro", {0.0f, 9.6f, -100.0f});
            Add(outro, Record{});
            Add(outro, Animator{});
            return outro;
        }

        // "ShowDeathUI" after the begin of play of a world that holds a
        // screen with Record (none without `withScreen`), raised before; the
        // screen's record goes again after.
        template <typename Record, typename Screen>
        static bool FlagAfterBeginPlay(Outros& rig, bool withScreen)
        {
            // Raised first, so a false result can only come from OnBeginPlay lowering the flag.
            SetVariable("ShowDeathUI", true);
            const EntityID screen = withScreen ? rig.MakeOutro<Record>() : NULL_ENTITY;
            System<Screen>().OnBeginPlay(Components());
            // The screen entity stays in the world, so its record is taken off to keep the later
            // calls in the same test from finding a screen of this type.
            if (screen != NULL_ENTITY)
                g_ECSManager->RemoveComponent<Record>(screen);
            // Value is a variant, and std::get throws if it holds anything other than a bool.
            return std::get<bool>(Variable("ShowDeathUI")->Value);
        }

        // A quarter second per step: four steps are one second of script time, which the timings
        // below count in.
        static constexpr float dt = 0.25f;
    };

    // A scene with a screen whose end raises "ShowDeathUI" (the death screen,
    // each outro) begins play with the flag lowered, whatever an earlier
    // screen left raised: the interface blueprints' first tick comes before
    // any system's update. A scene without one leaves the flag as it is.
    TEST_F(Outros, EveryScreenThatRaisesTheDeathUIBeginsPlayWithItLowered)
    {
        // FlagAfterBeginPlay is a static member, so each instantiation converts to a plain
        // function pointer and one loop can run all four screens.
        struct ScreenBeginCase
        {
            const char* Name;
            bool (*FlagAfterBeginPlay)(Outros&, bool);
        };
        const ScreenBeginCase cases[] = {
            {.Name = "DeathScreen", .FlagAfterBeginPlay = &Outros::FlagAfterBeginPlay<PlayerDead, PlayerDeadSystem>},
            {.Name = "FirstOutro", .FlagAfterBeginPlay = &Outros::FlagAfterBeginPlay<Boss1Dead, Boss1DeadSystem>},
            {.Name = "SecondOutro", .FlagAfterBeginPlay = &Outros::FlagAfterBeginPlay<Boss2Dead, Boss2DeadSystem>},
            {.Name = "ThirdOutro", .FlagAfterBeginPlay = &Outros::FlagAfterBeginPlay<Boss3Dead, Boss3DeadSystem>},
        };
        for (const ScreenBeginCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            // The false run comes first in each case, so it checks that a scene without the screen
            // leaves the raised flag alone.
            EXPECT_TRUE(c.FlagAfterBeginPlay(*this, false)) << "lowered by a scene without the screen";
            EXPECT_FALSE(c.FlagAfterBeginPlay(*this, true));
        }
    }

    TEST_F(Outros, TheFadeInReachesWhitePointTenAtOneSecond)
    {
        const EntityID outro = MakeOutro<Boss1Dead>();
        Boss1DeadSystem& system = System<Boss1DeadSystem>();
        // The first step enters state 0: the camera is placed and the white point starts at 0, and
        // the fade timer counts from the following steps.
        Step(system, 1, dt);
        EXPECT_EQ(Camera().Position, glm::vec3(0.0f, 116.0f, 10.0f));
        EXPECT_FLOAT_EQ(Camera().HDR_whitePoint, 0.0f);
        // One second after entry the white point is 10. Four steps at 0.25 s give a rise of 10 per
        // second.
        Step(system, 4, dt);
        EXPECT_FLOAT_EQ(Camera().HDR_whitePoint, 10.0f);
        EXPECT_EQ(Get<Boss1Dead>(outro)->nextState, 0);
        // At 1.25 s the timer is past one second, so nextState asks for state 1. The state field
        // still reads 0 until the next step runs the exit.
        Step(system, 1, dt);
        EXPECT_EQ(Get<Boss1Dead>(outro)->nextState, 1);
        EXPECT_FLOAT_EQ(system.stateTimer, 1.25f);
        Step(system, 1, dt); // the exit resets the timer
        EXPECT_EQ(system.stateTimer, 0.0f);
        EXPECT_EQ(Get<Boss1Dead>(outro)->state, 1);
    }

    TEST_F(Outros, TheFirstBossFallsHoldingFrame29WhileTheBannerFadesIn)
    {
        // The prefab carries an Animator, so the spawned effect can be read the same way as the
        // outro.
        MakePrefab("BossDeathVFX", [](Entity& vfx) { vfx.AddComponent(Animator{}); });
        const EntityID banner = MakeEntity("Banner");
        Sprite sprite;
        sprite.Frames.resize(2);
        // Frame 1 is the current one, and only its colour is expected to fade. Frame 0 is the
        // control.
        sprite.CurrentFrame = 1;
        Add(banner, sprite);
        // The banner's id goes in as int32_t, the type the script reads back from BossBannerID.
        SetVariable("BossBannerID", static_cast<int32_t>(banner));
        SetVariable("ShowDeathUI", false);
        const EntityID outro = MakeOutro<Boss1Dead>();
        // Both fields are set to 1, so the first step enters the falling state with no change left
        // pending.
        Get<Boss1Dead>(outro)->state = Get<Boss1Dead>(outro)->nextState = 1;
        Boss1DeadSystem& system = System<Boss1DeadSystem>();

        Step(system, 1, dt);
        const Animator& animator = *Get<Animator>(outro);
        EXPECT_EQ(animator.currentAnimation, 4u);
        EXPECT_EQ(animator.speed, 0.75f);
        // The effect is the newest child of the layer, and the system keeps its id in vfxEntity.
        const EntityID vfx = Children(layer).back();
        EXPECT_EQ(System<Boss1DeadSystem>().vfxEntity, static_cast<int32_t>(vfx));
        EXPECT_EQ(Get<Transform>(vfx)->Translation, (Vec3{0.8f, 1.2f, -105.7f}));
        EXPECT_EQ(Get<Transform>(vfx)->Scale, (Vec3{24.0f, 43.0f, 0.0f}));

        // A frame past 29 is pulled back to 29 while the boss falls.
        Get<Animator>(outro)->currentFrame = 35;
        Step(system, 3, dt);
        EXPECT_EQ(Get<Animator>(outro)->currentFrame, 29u);
        // Three steps in, the timer is 0.75 s. 0.75 × 0.6666667 (that is, 0.75 / 1.5) gives an
        // alpha of 0.5, so the banner's current frame fades in over 1.5 s.
        EXPECT_FLOAT_EQ(Get<Sprite>(banner)->Frames[1].Colour.w, 0.75f * 0.6666667f);
        EXPECT_EQ(Get<Sprite>(banner)->Frames[0].Colour.w, 1.0f);
        Step(system, 3, dt);
        // Six steps put the timer at exactly 1.5 s. The move on needs a timer strictly past that.
        EXPECT_EQ(Get<Boss1Dead>(outro)->nextState, 1) << "not at exactly 1.5 s";
        Step(system, 1, dt);
        EXPECT_FLOAT_EQ(Get<Sprite>(banner)->Frames[1].Colour.w, 1.0f);
        EXPECT_EQ(Get<Animator>(outro)->currentAnimation, 7u);
        EXPECT_EQ(Get<Boss1Dead>(outro)->nextState, 2);
        // Two steps after the state change the death UI is raised.
        Step(system, 2, dt);
        EXPECT_TRUE(std::get<bool>(Variable("ShowDeathUI")->Value));
    }

    TEST_F(Outros, TheSecondBossWithoutItsPrefabsStillTeleportsAway)
    {
        // Both flags are raised, so the first step can be seen lowering them.
        SetVariable("GLOBAL_PAUSE", true);
        SetVariable("ShowDeathUI", true);
        const EntityID outro = MakeOutro<Boss2Dead>();
        Boss2DeadSystem& system = System<Boss2DeadSystem>();
        Step(system, 1, dt);
        EXPECT_FALSE(std::get<bool>(Variable("GLOBAL_PAUSE")->Value));
        EXPECT_FALSE(std::get<bool>(Variable("ShowDeathUI")->Value));
        Step(system, 7, dt); // fade-in, exit, death animation entered
        ASSERT_EQ(Get<Boss2Dead>(outro)->state, 1);
        Step(system, 8, dt); // past 1.5 s: clip 2, then the teleport step
        EXPECT_EQ(Get<Boss2Dead>(outro)->step, 2);
        EXPECT_EQ(Get<Animator>(outro)->speed, 0.5f);
        // With no sound registered, the teleport step records no cue.
        EXPECT_TRUE(Cues().empty());
        Step(system, 5, dt);
        EXPECT_EQ(Get<Boss2Dead>(outro)->nextState, 1) << "waits for clip 2";
        // The state does not move on until clip 2 reports finished.
        Get<Animator>(outro)->finished = true;
        Step(system, 1, dt);
        // Even without the origin and poof prefabs, the boss is moved to (999, 999, 999).
        EXPECT_EQ(Get<Transform>(outro)->GetGlobalPosition(), (Vec3{999.0f, 999.0f, 999.0f}));
        EXPECT_EQ(Get<Boss2Dead>(outro)->nextState, 2);
        // The outro is the only child of the layer, so nothing was spawned.
        EXPECT_EQ(Children(layer).size(), 1u);
    }

    TEST_F(Outros, TheSecondBossTeleportsOutThroughItsOriginAndLeavesAPoof)
    {
        RegisterSound("TeleportOut");
        MakePrefab("ArchonTeleportOrigin", [](Entity&) {});
        MakePrefab("TeleportPoof", [](Entity&) {});
        SetVariable("ShowDeathUI", false);
        const EntityID outro = MakeOutro<Boss2Dead>();
        Boss2DeadSystem& system = System<Boss2DeadSystem>();
        // These are the same eight steps as 1 + 7 in the test above.
        Step(system, 8, dt); // fade-in, exit, death animation entered
        ASSERT_EQ(Get<Boss2Dead>(outro)->state, 1);
        Step(system, 8, dt); // past 1.5 s: clip 2, then the teleport step
        ASSERT_EQ(Get<Boss2Dead>(outro)->step, 2);
        EXPECT_EQ(Cues(), (std::vector<Cue>{{"TeleportOut", 0.5f}}));
        // The outro plus the teleport origin. The origin's height is 5.01 and its x and z are the
        // boss's.
        ASSERT_EQ(Children(layer).size(), 2u);
        const EntityID origin = Children(layer).back();
        EXPECT_EQ(Get<Transform>(origin)->Translation, (Vec3{0.0f, 5.01f, -100.0f}));

        Get<Animator>(outro)->finished = true;
        Step(system, 1, dt);
        EXPECT_EQ(Get<Boss2Dead>(outro)->nextState, 2);
        // The poof joins as a third child, 0.09 higher than the origin.
        ASSERT_EQ(Children(layer).size(), 3u);
        const EntityID poof = Children(layer).back();
        EXPECT_EQ(Get<Transform>(poof)->Translation, (Vec3{0.0f, 5.1f, -100.0f}));
        EXPECT_EQ(Cues().size(), 1u) << "the poof is silent";
        Step(system, 2, dt);
        EXPECT_TRUE(std::get<bool>(Variable("ShowDeathUI")->Value));
    }

    TEST_F(Outros, TheThirdBossSinksIntoThePortalAndRequestsTheEnding)
    {
        RegisterSound("BigBossBlackhole(4sec)");
        MakePrefab("BlackPortal", [](Entity&) {});
        Vantor::System::Project& project = MakeProject({"Level_3_Outro", "Game_Ending"});
        const EntityID outro = MakeOutro<Boss3Dead>();
        // The boss's x is moved to 2, so the portal can be seen taking its x rather than a fixed
        // one.
        Get<Transform>(outro)->Translation = {2.0f, 9.6f, -100.0f};
        Get<Boss3Dead>(outro)->state = Get<Boss3Dead>(outro)->nextState = 1;
        Boss3DeadSystem& system = System<Boss3DeadSystem>();

        Step(system, 8, dt); // enter, then past 1.5 s
        EXPECT_EQ(Get<Boss3Dead>(outro)->step, 1);
        EXPECT_EQ(Get<Animator>(outro)->currentAnimation, 7u);
        Step(system, 1, dt); // the portal opens at the boss's x and z
        EXPECT_EQ(Cues(), (std::vector<Cue>{{"BigBossBlackhole(4sec)", 0.5f}}));
        const EntityID portal = static_cast<EntityID>(system.portalEntity);
        ASSERT_TRUE(Pool().HasEntity(portal));
        EXPECT_EQ(Get<Transform>(portal)->Translation, (Vec3{2.0f, 5.01f, -100.0f}));
        // Each of these steps moves the scale part of the way toward 20, with the fraction rising
        // 0.25, 0.375, 0.5, 0.625.
        Step(system, 4, dt); // one second of growing
        // From 3 toward 20, each frame mixing in the scale it has: t = 0.25 ... 0.625.
        EXPECT_NEAR(Get<Transform>(portal)->Scale.x, 18.505859f, 1e-4f);
        EXPECT_NEAR(Get<Transform>(portal)->Scale.z, 0.087890625f, 1e-6f);
        Step(system, 4, dt); // growing ends
        Step(system, 4, dt);
        // The boss has sunk from 9.6 to 8.1.
        EXPECT_FLOAT_EQ(Get<Transform>(outro)->GetGlobalPosition().y, 8.1f);
        Step(system, 5, dt); // sunk; the portal closes
        Step(system, 5, dt);
        // Closing marks the portal for deletion and resets portalEntity to -1, so no later step
        // touches that id.
        EXPECT_TRUE(Pool().IsMarkedForDeletion(portal));
        EXPECT_EQ(system.portalEntity, -1);

        // Starting from 9 lets any decrease show that the end state fades out.
        Camera().HDR_whitePoint = 9.0f;
        Step(system, 3, dt); // step 5, the exit, the end enters
        ASSERT_EQ(Get<Boss3Dead>(outro)->state, 2);
        Step(system, 1, dt);
        EXPECT_LT(Camera().HDR_whitePoint, 9.0f);
        // The next scene is not requested yet while the fade runs.
        EXPECT_EQ(project.NextScene, project.CurrentScene);
        Step(system, 6, dt);
        // Six steps later the project's next scene is the one named Game_Ending.
        EXPECT_EQ(project.NextScene, project.Scenes["Game_Ending"].get());
    }

    TEST_F(Outros, WithoutThePortalPrefabTheThirdBossTouchesNoOtherEntity)
    {
        const EntityID bystander = MakeEntity("Bystander");
        const EntityID outro = MakeOutro<Boss3Dead>();
        Get<Boss3Dead>(outro)->state = Get<Boss3Dead>(outro)->nextState = 1;
        Boss3DeadSystem& system = System<Boss3DeadSystem>();
        // A stale id from an earlier outro names the bystander.
        system.portalEntity = static_cast<int32_t>(bystander);
        system.vfxEntity = static_cast<int32_t>(bystander);
        // Sixty steps is fifteen seconds of script time, enough to reach the end state.
        Step(system, 60, dt);
        EXPECT_EQ(Get<Boss3Dead>(outro)->state, 2);
        // The bystander is neither scaled nor deleted, so the stale ids are not acted on when the
        // portal prefab is missing.
        EXPECT_EQ(Get<Transform>(bystander)->Scale, (Vec3{1.0f, 1.0f, 1.0f}));
        EXPECT_FALSE(Pool().IsMarkedForDeletion(bystander));
    }
}
