/*
 * Calls the first boss system's attack routines directly and checks what each one spawns, plays
 * and changes: the two fireball shots, the slam, the shockwave callback, the charge and the ring
 * projectile. Every test builds on the boss rig, with a player, a boss and a physics tree. Prefabs
 * are registered with MakePrefab before a routine runs, and any entity it spawns appears as a new
 * child of the layer. Cues() lists the sounds played so far. Table rows run in loops under
 * SCOPED_TRACE, and routines are called through member-function pointers so a row can choose ROAR
 * or ROAR2. ResetSystem gives each row a fresh system, so re-arm state from one row does not carry
 * into the next.
 */
#include "Boss1Fixture.h"

#include <algorithm>
#include <cmath>

#include "Vantor/ECS/Components/AudioSource.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Projectile.h"
#include "Vantor/ECS/Components/Skill.h"
#include "Vantor/EntityPool/EntityPool.h"

namespace Boss1Test
{
    // Adds to the boss rig a shot prefab maker and a way to pick out the entities an attack
    // spawned.
    class Attacks : public BossRig
    {
    protected:
        // Spawned shots need a RigidBody and a Projectile, because the tests read their velocity
        // and projectile fields.
        static void MakeShotPrefab(const std::string& name)
        {
            MakePrefab(name, [](Entity& shot) {
                shot.AddComponent(RigidBody{});
                shot.AddComponent(Projectile{});
            });
        }

        // The children of the layer after the first `skip` (by default the
        // player and the boss).
        std::vector<EntityID> Spawned(size_t skip = 2) const
        {
            const std::vector<EntityID> children = Children(layer);
            // Clamping `skip` to the child count keeps the begin iterator in range, so a layer
            // with fewer children than `skip` gives an empty list instead of undefined behaviour.
            return {children.begin() + static_cast<std::ptrdiff_t>(std::min(skip, children.size())), children.end()};
        }
    };

    // The gaps between shots show that the re-arm is measured in time, not in calls. ROAR fires
    // every third call at 0.05 s but every eighth at 1/64 s, while ROAR2 re-arms within three
    // calls at 1/64 s.
    TEST_F(Attacks, TheShotsFireThenWaitForTheirRearmTime)
    {
        MakeShotPrefab("Boss1Projectile");
        PlacePlayer({10.0f, 0.0f, 0.0f});
        struct Row
        {
            const char* name;
            void (Boss1System::*shot)(Boss1&, EntityID, ComponentManager&);
            float step;
            std::vector<int> fired;
        };
        const Row rows[] = {
            {.name = "ROAR at 0.05 s", .shot = &Boss1System::ROAR, .step = 0.05f, .fired = {1, 4, 7}},
            {.name = "ROAR at 1/64 s", .shot = &Boss1System::ROAR, .step = 1.0f / 64.0f, .fired = {1, 9, 17}},
            {.name = "ROAR2 at 1/64 s", .shot = &Boss1System::ROAR2, .step = 1.0f / 64.0f, .fired = {1, 4, 7}},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            // A fresh system per row, so the first call of every row fires at once.
            ResetSystem<Boss1System>();
            Bosses().deltaTime = row.step;
            const size_t before = Cues().size();
            const size_t present = Children(layer).size();
            std::vector<int> fired;
            // Stops after three shots or 18 calls. A routine that never re-arms leaves fewer
            // entries, and the EXPECT_EQ below reports the call numbers it did reach.
            for (int call = 1; call <= 18 && fired.size() < 3; ++call)
            {
                const size_t cues = Cues().size();
                (Bosses().*row.shot)(Record(), boss, Components());
                // A call counts as a shot when it added a cue; the spawned entities are checked as
                // a total afterwards.
                if (Cues().size() > cues)
                    fired.push_back(call);
            }
            EXPECT_EQ(fired, row.fired);
            const std::vector<Cue> cues = Cues();
            // Asserted, so the loop below never reads past the cues this row added.
            ASSERT_EQ(cues.size(), before + 3);
            for (size_t i = before; i < cues.size(); ++i)
                EXPECT_EQ(cues[i], (Cue{"BossFire", 0.5f}));
            // Each shot spawns exactly one entity, counted from the children present before the
            // row started.
            EXPECT_EQ(Spawned(present).size(), 3u);
            // Each shot stores the player's position as the boss's target position.
            EXPECT_EQ(Bosses().targetPosition, (Vec3{10.0f, 0.0f, 0.0f}));
        }
    }

    // The player stands at x 10 and moves at (2, 0.5, -1), so the aim leads that motion by the
    // row's lead time. The boss stands at x 1 so the muzzle offset shows up in the origin.
    TEST_F(Attacks, AFireballLandsOnItsMarkAheadOfTheTarget)
    {
        MakeShotPrefab("Boss1Projectile");
        MakeShotPrefab("Telegraph");
        Get<Transform>(boss)->Translation = {1.0f, 0.0f, -3.0f};
        PlacePlayer({10.0f, 0.0f, -3.0f});
        Get<RigidBody>(player)->Velocity = {2.0f, 0.5f, -1.0f};
        struct Row
        {
            const char* name;
            void (Boss1System::*shot)(Boss1&, EntityID, ComponentManager&);
            bool flip;
            float lead, lift, flight, scatter;
        };
        // ROAR leads by 1 s with a scatter of 1 and flies for 1 s. ROAR2 leads by 1.5 s, adds a
        // lift of 0.01, scatters up to 10 and flies for 1.5 s.
        const Row rows[] = {
            {.name = "ROAR facing -x", .shot = &Boss1System::ROAR, .flip = false, .lead = 1.0f, .lift = 0.0f,
             .flight = 1.0f, .scatter = 1.0f},
            {.name = "ROAR2 facing +x", .shot = &Boss1System::ROAR2, .flip = true, .lead = 1.5f, .lift = 0.01f,
             .flight = 1.5f, .scatter = 10.0f},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            ResetSystem<Boss1System>();
            Clip().flip = row.flip;
            const size_t present = Children(layer).size();
            (Bosses().*row.shot)(Record(), boss, Components());
            const std::vector<EntityID> spawned = Spawned(present);
            // The fireball spawns first and its mark second, so their order is fixed.
            ASSERT_EQ(spawned.size(), 2u) << "the fireball, then its mark";
            const Transform& ball = *Get<Transform>(spawned[0]);
            const Transform& mark = *Get<Transform>(spawned[1]);
            // The muzzle is 2 units toward the facing side of the boss at x 1. Facing -x gives x
            // -1, and flipped gives x 3.
            const Vec3 origin{row.flip ? 3.0f : -1.0f, 0.0f, -3.0f};
            EXPECT_EQ(ball.Translation, origin);
            // -1.5707964 is -π/2 about x, the tilt every flat shot and mark is given.
            EXPECT_FLOAT_EQ(ball.Rotation.x, -1.5707964f);
            EXPECT_EQ(ball.Scale, (Vec3{2.0f, 2.0f, 1.0f}));

            // The mark lies on the aim point: one lead of the target's motion
            // ahead, within the scatter.
            const Vec3 aim{mark.Translation.x, row.lead * 0.5f + row.lift, mark.Translation.z};
            // The mark sits just above the ground at y 0.01, while the aim height comes from the
            // lead. For ROAR2 that height is 1.5 × 0.5 + 0.01 = 0.76.
            EXPECT_EQ(mark.Translation.y, 0.01f);
            EXPECT_FLOAT_EQ(mark.Rotation.x, -1.5707964f);
            // The scatter is measured from the target led by its velocity. For ROAR2 that point is
            // x 10 + 1.5 × 2 = 13 and z -3 - 1.5 × 1 = -4.5. The 1.0001 factor lets a point on the
            // rim pass despite float rounding.
            const float sx = aim.x - (10.0f + row.lead * 2.0f);
            const float sz = aim.z - (-3.0f - row.lead * 1.0f);
            EXPECT_LE(sx * sx + sz * sz, row.scatter * row.scatter * 1.0001f);
            // The mark's LifeSpan equals the row's flight time.
            EXPECT_EQ(Get<Projectile>(spawned[1])->LifeSpan, row.flight);

            const Vec3 d = aim - origin;
            const RigidBody& body = *Get<RigidBody>(spawned[0]);
            // Horizontal speed covers the aim offset in exactly the flight time.
            EXPECT_NEAR(body.Velocity.x, d.x / row.flight, 1e-4f);
            // Vertical speed adds 4.9 × flight on top of the straight-line speed, half of 9.8 ×
            // flight, and then a further 2. For ROAR with flight 1 that gives d.y + 6.9.
            EXPECT_NEAR(body.Velocity.y, d.y / row.flight + 4.9f * row.flight + 2.0f, 1e-4f);
            EXPECT_NEAR(body.Velocity.z, d.z / row.flight, 1e-4f);
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // The yaw is the negated angle between the full 3D direction and +x, so any height in
            // the aim changes it as well.
            EXPECT_NEAR(ball.Rotation.y, -std::acos(d.x / length), 1e-4f);

            const Projectile& fireball = *Get<Projectile>(spawned[0]);
            // The fireball carries the rest of its impact set-up: scale growth, gravity, the
            // player as target, 10 damage and the explosion's sound, volume and prefab.
            EXPECT_EQ(fireball.ScaleModifier, 1.5f);
            EXPECT_TRUE(fireball.EnableGravity);
            EXPECT_EQ(fireball.target, player);
            EXPECT_EQ(fireball.damage, 10.0f);
            EXPECT_EQ(fireball.impactVolume, 0.5f);
            EXPECT_EQ(fireball.impactSound, "Explosion");
            EXPECT_EQ(fireball.impactPrefab, "FireballExplodeVFX");
        }
    }

    // Each half checks one missing input: the projectile prefab, then the target.
    TEST_F(Attacks, AShotWithoutItsPrefabOrTargetLaunchesNothing)
    {
        // No projectile prefab: the cue plays, nothing flies, and the shot
        // still waits for its re-arm.
        MakeShotPrefab("Telegraph");
        // Only the telegraph prefab exists, so the shot has no projectile to spawn.
        Bosses().ROAR(Record(), boss, Components());
        EXPECT_EQ(Cues(), (std::vector<Cue>{{"BossFire", 0.5f}}));
        EXPECT_TRUE(Spawned().empty());
        EXPECT_FALSE(Bosses().canFire);

        // A target that is gone is not shot at.
        ResetSystem<Boss1System>();
        // 4000 names no entity in these tests.
        Get<NavAgent>(boss)->target = 4000;
        Bosses().ROAR(Record(), boss, Components());
        // The one cue is still the first half's, so a missing target plays no sound.
        EXPECT_EQ(Cues().size(), 1u);
        // The shot did not fire, so it does not wait for a re-arm either.
        EXPECT_TRUE(Bosses().canFire);
    }

    // The slam strikes on impact frame 41, deals 20 damage, plays one cue, moves the clip to frame
    // 42 and sets attackHit to 2. A second call with attackHit at 2 does nothing.
    TEST_F(Attacks, TheSlamStrikesACircleOnTheFacingSide)
    {
        struct Row
        {
            const char* name;
            bool flip;
            Vec3 player;
            bool hit;
        };
        // A circle of radius 3 five units to the facing side; the player's
        // collider has radius 0.5.
        const Row rows[] = {
            {.name = "flipped, player at +5", .flip = true, .player = {5.0f, 0.0f, 0.0f}, .hit = true},
            {.name = "flipped, player at -5", .flip = true, .player = {-5.0f, 0.0f, 0.0f}, .hit = false},
            {.name = "facing -x, player at -5", .flip = false, .player = {-5.0f, 0.0f, 0.0f}, .hit = true},
            {.name = "facing -x, player at +5", .flip = false, .player = {5.0f, 0.0f, 0.0f}, .hit = false},
            {.name = "just inside the rim", .flip = true, .player = {5.0f, 0.0f, 3.4f}, .hit = true},
            {.name = "just outside the rim", .flip = true, .player = {5.0f, 0.0f, 3.6f}, .hit = false},
            {.name = "height does not count", .flip = true, .player = {8.4f, 7.0f, 0.0f}, .hit = true},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            PlacePlayer(row.player);
            // Cleared each row, because a slam that struck leaves 2 here and would block the next
            // row.
            Record().attackHit = 0;
            Clip().flip = row.flip;
            // Frame 41 is the impact frame; a strike moves the clip on to 42.
            Clip().currentFrame = 41;
            const size_t cues = Cues().size();

            EXPECT_TRUE(Bosses().Slam(Record(), boss, Components()));
            EXPECT_FLOAT_EQ(PlayerHealth(player), row.hit ? 80.0f : 100.0f);
            EXPECT_EQ(Record().attackHit, 2);
            EXPECT_EQ(Clip().currentFrame, 42u);
            ASSERT_EQ(Cues().size(), cues + 1);
            EXPECT_EQ(Cues().back(), (Cue{"SlamOnly", 1.0f}));

            // Struck once: the next impact frame does nothing.
            Heal(player);
            // Returns false with attackHit still at 2, and leaves the frame and the cues as they
            // were.
            EXPECT_FALSE(Bosses().Slam(Record(), boss, Components()));
            EXPECT_FLOAT_EQ(PlayerHealth(player), 100.0f);
            EXPECT_EQ(Clip().currentFrame, 42u);
            EXPECT_EQ(Cues().size(), cues + 1);
        }
    }

    // The slam spawns its four effects only when every one of their prefabs is registered.
    TEST_F(Attacks, TheSlamLeavesItsShockwaveAndCraterWhenAllFourPrefabsExist)
    {
        MakePrefab("Boss1Shockwave", [](Entity& wave) { wave.AddComponent(NavAgent{}); });
        MakePrefab("Boss1Slam", [](Entity&) {});
        MakePrefab("Boss1Slam2", [](Entity&) {});
        Get<Transform>(boss)->Translation = {2.0f, 4.0f, -10.0f};
        Clip().flip = true;
        // attackHit is 0 from the set-up, so this first call is a strike that spawns nothing.
        Bosses().Slam(Record(), boss, Components());
        EXPECT_TRUE(Spawned().empty()) << "without the overlay nothing is shown";

        // With the overlay registered, all four spawn in a fixed order: shockwave, slam, second
        // slam, overlay.
        MakePrefab("Boss1SlamOverlay", [](Entity&) {});
        // Cleared, because the slam above set it and would otherwise block this one.
        Record().attackHit = 0;
        Bosses().Slam(Record(), boss, Components());
        const std::vector<EntityID> spawned = Spawned();
        ASSERT_EQ(spawned.size(), 4u);
        struct Row
        {
            const char* name;
            Vec3 translation;
            Vec3 scale;
        };
        // With the boss at (2, 4, -10) and flipped, every effect sits at x 2 + 4.8 = 6.8. The
        // heights are fixed values that ignore the boss's y of 4. The z offsets from -10 are 0,
        // -7.5, -5.5 and +2.5.
        const Row rows[] = {
            {.name = "shockwave", .translation = {6.8f, 0.1f, -10.0f}, .scale = {5.0f, 5.0f, 1.0f}},
            {.name = "slam", .translation = {6.8f, 0.1f, -17.5f}, .scale = {20.0f, 20.0f, 1.0f}},
            {.name = "second slam", .translation = {6.8f, 0.2f, -15.5f}, .scale = {15.0f, 15.0f, 1.0f}},
            {.name = "overlay", .translation = {6.8f, 5.5f, -7.5f}, .scale = {14.0f, 8.0f, 1.0f}},
        };
        for (size_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(rows[i].name);
            const Transform& transform = *Get<Transform>(spawned[i]);
            EXPECT_FLOAT_EQ(transform.Translation.x, rows[i].translation.x);
            EXPECT_FLOAT_EQ(transform.Translation.y, rows[i].translation.y);
            EXPECT_FLOAT_EQ(transform.Translation.z, rows[i].translation.z);
            EXPECT_EQ(transform.Scale, rows[i].scale);
            EXPECT_FLOAT_EQ(transform.Rotation.x, -1.5707964f);
        }
        // Only the shockwave gets a Skill running the shockwave callback, and its NavAgent is
        // pointed at the player.
        ASSERT_NE(Get<Skill>(spawned[0]), nullptr);
        EXPECT_EQ(Get<Skill>(spawned[0])->callback, &ShockwaveCallbackFn);
        EXPECT_EQ(Get<NavAgent>(spawned[0])->target, player);
        // The slam effect gets no Skill.
        EXPECT_EQ(Get<Skill>(spawned[1]), nullptr);
    }

    // The callback damages a target inside its ring, grows the ring by its step, and marks the
    // wave for deletion once it reaches full size.
    TEST_F(Attacks, TheShockwaveGrowsHurtsWhileTheTargetIsInsideAndGoesAtItsSize)
    {
        const EntityID wave = MakeEntity("Wave");
        Transform& transform = *Get<Transform>(wave);
        transform.Scale = {5.0f, 5.0f, 1.0f};
        NavAgent agent;
        agent.target = player;
        Add(wave, agent);
        // The ring's radius is 5 x 0.3003003 = 1.5015; the player's collider
        // reaches 0.5 further.
        struct Row
        {
            // Rows sit either side of the reach of 1.5015 + 0.5 = 2.0015.
            const char* name;
            float distance;
            bool hurt;
        };
        const Row rows[] = {
            {.name = "inside", .distance = 1.9f, .hurt = true},
            {.name = "outside", .distance = 2.1f, .hurt = false},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            PlacePlayer({row.distance, 0.0f, 0.0f});
            // Reset so each row tests the same ring radius.
            Get<Transform>(wave)->Scale = {5.0f, 5.0f, 1.0f};
            // A zero step still deals 0.5 damage, so the hit does not scale with the step here.
            ShockwaveCallbackFn(wave, 0.0f);
            EXPECT_FLOAT_EQ(PlayerHealth(player), row.hurt ? 99.5f : 100.0f);
        }

        // 10 units a second; gone once the scale reaches 12.5.
        PlacePlayer({50.0f, 0.0f, 0.0f});
        Get<Transform>(wave)->Scale = {5.0f, 4.0f, 1.0f};
        // 10 per second for 0.25 s adds 2.5 per call to both x and y, and the z scale comes out as
        // 0. The third call brings x to 12.5, and the wave is then marked for deletion.
        const float expected[][2] = {{7.5f, 6.5f}, {10.0f, 9.0f}, {12.5f, 11.5f}};
        for (int call = 0; call < 3; ++call)
        {
            SCOPED_TRACE(call);
            // Cleared before each call, so the check below proves the callback set it.
            Get<Transform>(wave)->dirty = false;
            ShockwaveCallbackFn(wave, 0.25f);
            const Transform& grown = *Get<Transform>(wave);
            EXPECT_EQ(grown.Scale, (Vec3{expected[call][0], expected[call][1], 0.0f}));
            EXPECT_TRUE(grown.dirty);
            EXPECT_EQ(Pool().IsMarkedForDeletion(wave), call == 2);
        }

        // The parent's scale is folded into the ring's own.
        const EntityID nested = MakeEntity("Nested");
        Get<Transform>(nested)->Scale = {5.0f, 5.0f, 1.0f};
        Get<Transform>(nested)->parentScale = {2.0f, 3.0f, 1.0f};
        ShockwaveCallbackFn(nested, 0.1f);
        EXPECT_EQ(Get<Transform>(nested)->Scale, (Vec3{11.0f, 16.0f, 0.0f}));
        // Not marked although y reaches 16, so the full-size check follows x, as it did at 12.5
        // above.
        EXPECT_FALSE(Pool().IsMarkedForDeletion(nested));
    }

    // Each row sets a start place, the BossHitWall flag and the state timer, then checks where the
    // boss ends up and whether the charge ends.
    TEST_F(Attacks, TheChargeStopsAtTheArenaWalls)
    {
        struct Row
        {
            const char* name;
            Vec3 start;
            Vec3 end;
            bool wallVariable = false;
            float timer = 0.0f;
            bool ends;
        };
        // A position at or past a limit (x 27 or -8.48, z 0.3 or -45) is pulled 0.5 back inside on
        // that axis, and a corner clamps both axes. The charge also ends when BossHitWall is set,
        // or when the timer is over 3 s; at exactly 3.0 it goes on.
        const Row rows[] = {
            {.name = "inside", .start = {5.0f, 0.0f, -10.0f}, .end = {5.0f, 0.0f, -10.0f}, .ends = false},
            {.name = "east wall", .start = {27.0f, 0.0f, -10.0f}, .end = {26.5f, 0.0f, -10.0f}, .ends = true},
            {.name = "west wall", .start = {-8.48f, 0.0f, -10.0f}, .end = {-7.98f, 0.0f, -10.0f}, .ends = true},
            {.name = "south wall", .start = {5.0f, 0.0f, -45.0f}, .end = {5.0f, 0.0f, -44.5f}, .ends = true},
            {.name = "north wall", .start = {5.0f, 0.0f, 0.3f}, .end = {5.0f, 0.0f, -0.2f}, .ends = true},
            {.name = "corner", .start = {30.0f, 0.0f, -50.0f}, .end = {26.5f, 0.0f, -44.5f}, .ends = true},
            {.name = "just inside", .start = {26.9f, 0.0f, 0.29f}, .end = {26.9f, 0.0f, 0.29f}, .ends = false},
            {.name = "the wall variable", .start = {5.0f, 0.0f, -10.0f}, .end = {5.0f, 0.0f, -10.0f},
             .wallVariable = true, .ends = true},
            {.name = "out of time", .start = {5.0f, 0.0f, -10.0f}, .end = {5.0f, 0.0f, -10.0f}, .timer = 3.01f,
             .ends = true},
            {.name = "at its time", .start = {5.0f, 0.0f, -10.0f}, .end = {5.0f, 0.0f, -10.0f}, .timer = 3.0f,
             .ends = false},
        };
        // The player is far from every start place, so no row is a hit.
        PlacePlayer({40.0f, 0.0f, -30.0f});
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            Get<Transform>(boss)->Translation = row.start;
            SetVariable("BossHitWall", row.wallVariable);
            Bosses().stateTimer = row.timer;
            Bosses().chargeOrigin = {0.0f, 0.0f, -30.0f};
            Bosses().targetPosition = {3.0f, 5.0f, -26.0f};
            Record().shakeCamera = false;

            EXPECT_EQ(Bosses().Charge(Record(), boss, Components()), row.ends);
            ExpectNear(Get<Transform>(boss)->Translation, row.end);
            EXPECT_TRUE(Get<Transform>(boss)->dirty);
            // The acceleration heads from chargeOrigin toward targetPosition with y dropped. (3,
            // 0, 4) normalised and times 30 gives (18, 0, 24), and this is set even on the call
            // that ends the charge.
            ExpectNear(Get<RigidBody>(boss)->Acceleration, {18.0f, 0.0f, 24.0f});
            EXPECT_EQ(Record().shakeCamera, !row.ends);
            // The flag is cleared only when the charge ends, which is why a set flag reads back
            // false.
            EXPECT_EQ(std::get<bool>(Variable("BossHitWall")->Value), row.wallVariable && !row.ends)
                << "cleared at the end";
            // Ending the charge zeroes the state timer; a running charge leaves it alone.
            EXPECT_EQ(Bosses().stateTimer, row.ends ? 0.0f : row.timer);
        }
    }

    // The charge tests only its first child's Collision, and only an AABB there counts. Damage is
    // 10 × attack, so an attack of 2 takes the player from 100 to 80.
    TEST_F(Attacks, TheChargeHitsOnceThroughTheFirstChildsBox)
    {
        Record().attack = 2.0f;
        Bosses().chargeOrigin = {};
        Bosses().targetPosition = {1.0f, 0.0f, 0.0f};
        PlacePlayer({1.2f, 0.0f, 0.0f});
        const EntityID child = MakeEntity("HitBox", {}, boss);

        struct Row
        {
            const char* name;
            bool collision;
            Collider collider;
            Vec3 offset = {};
            float health;
        };
        // The rows cover no Collision on the child, a circle of radius 2 that never hits, a box
        // that overlaps the player at x 1.2, and the same box moved 3 to the left so it misses.
        const Row rows[] = {
            {.name = "no collider", .collision = false, .collider = AABBShape{}, .health = 100.0f},
            {.name = "a circle", .collision = true, .collider = CircleShape{ShapeID::SID_CIRCLE, 2.0f},
             .health = 100.0f},
            {.name = "a box", .collision = true, .collider = AABBShape{ShapeID::SID_AABB, {1.0f, 1.0f}},
             .health = 80.0f},
            {.name = "a box moved away", .collision = true, .collider = AABBShape{ShapeID::SID_AABB, {1.0f, 1.0f}},
             .offset = {-3.0f, 0.0f, 0.0f}, .health = 100.0f},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            Heal(player);
            Bosses().chargeHit = false;
            if (row.collision)
            {
                Collision box;
                box.Collider = row.collider;
                // The Shape tag is taken from the variant's index, so it always names the collider
                // alternative that was stored.
                box.Shape = static_cast<ShapeID>(row.collider.index());
                box.EntityType = EntityType::ENEMIES;
                box.Offset = row.offset;
                // The child keeps a single Collision, and later rows overwrite it.
                if (Collision* present = Get<Collision>(child))
                    *present = box;
                else
                    Add(child, box);
            }
            Bosses().Charge(Record(), boss, Components());
            EXPECT_FLOAT_EQ(PlayerHealth(player), row.health);
            // chargeHit is set only by a strike.
            EXPECT_EQ(Bosses().chargeHit, row.health < 100.0f);
        }

        // Once struck, the charge does not test again.
        Get<Collision>(child)->Offset = {};
        Heal(player);
        Bosses().chargeHit = false;
        Bosses().Charge(Record(), boss, Components());
        EXPECT_FLOAT_EQ(PlayerHealth(player), 80.0f);
        Heal(player);
        Bosses().Charge(Record(), boss, Components());
        EXPECT_FLOAT_EQ(PlayerHealth(player), 100.0f);
        EXPECT_TRUE(Bosses().chargeHit);

        // A child id that names no entity is not read.
        Bosses().chargeHit = false;
        // With an id that names no entity placed first, the charge reads nothing and strikes
        // nothing. The id is erased afterwards to restore the children.
        std::vector<EntityID>& children = Get<Meta>(boss)->children;
        children.insert(children.begin(), 4000);
        Bosses().Charge(Record(), boss, Components());
        EXPECT_FLOAT_EQ(PlayerHealth(player), 100.0f);
        children.erase(children.begin());
    }

    // At x 30 the boss is past the east wall, so the charge ends on its first call.
    TEST_F(Attacks, AChargeThatEndsClearsItsHitOnlyInThePhaseOne)
    {
        Get<Transform>(boss)->Translation = {30.0f, 0.0f, -10.0f};
        Bosses().chargeHit = true;
        EXPECT_TRUE(Bosses().Charge(Record(), boss, Components()));
        // In phase 0 the ending charge clears chargeHit.
        EXPECT_FALSE(Bosses().chargeHit);

        Record().phase = 1;
        Get<Transform>(boss)->Translation = {30.0f, 0.0f, -10.0f};
        Bosses().chargeHit = true;
        EXPECT_TRUE(Bosses().Charge(Record(), boss, Components()));
        // In phase 1 the ending charge keeps chargeHit.
        EXPECT_TRUE(Bosses().chargeHit);
    }

    // The charge asks for what its hit box touches and then places the boss
    // at the arena's wall through the records it took before the query: the
    // next query finds the boss where it was placed, not where it stood.
    TEST_F(Attacks, TheNextQueryFindsTheBossWhereTheChargePlacedIt)
    {
        // The boss gets a 0.5 box so a point query can find it; the child's box is the charge's
        // hit box.
        const EntityID child = MakeEntity("HitBox", {}, boss);
        Collision hitBox;
        hitBox.Collider = AABBShape{ShapeID::SID_AABB, {1.0f, 1.0f}};
        hitBox.Shape = ShapeID::SID_AABB;
        hitBox.EntityType = EntityType::ENEMIES;
        Add(child, hitBox);
        Get<Collision>(boss)->Collider = AABBShape{ShapeID::SID_AABB, {0.5f, 0.5f}};
        Get<Collision>(boss)->Shape = ShapeID::SID_AABB;
        PlacePlayer({0.0f, 0.0f, -30.0f});
        const Vec3 stood{40.0f, 0.0f, -10.0f};
        const Vec3 placed{26.5f, 0.0f, -10.0f};
        Get<Transform>(boss)->Translation = stood;
        Bosses().chargeHit = false;
        Bosses().chargeOrigin = {0.0f, 0.0f, -10.0f};
        Bosses().targetPosition = {1.0f, 0.0f, -10.0f};

        // Only the player and the boss are offered to the overlap queries while this set is in
        // place.
        EntitySet playing{player, boss};
        g_PhysicsEngine->colliders = &playing;
        // A point-sized circle query at `at` reports whether `entity` lies there.
        const auto found = [](Vec3 at, EntityID entity) {
            return g_PhysicsEngine->OverlapCircle(NULL_ENTITY, CircleShape{ShapeID::SID_CIRCLE, 0.25f}, at)
                .contains(entity);
        };
        EXPECT_TRUE(found(stood, boss));
        // A new frame: nothing is held from the set-up.
        Components().Writes().EndHold();
        EXPECT_TRUE(found(stood, boss));

        // Standing at x 40 puts the boss past the east wall, so the charge ends and places it at
        // 26.5.
        EXPECT_TRUE(Bosses().Charge(Record(), boss, Components()));
        ExpectNear(Get<Transform>(boss)->Translation, placed);
        EXPECT_TRUE(found(placed, boss));
        EXPECT_FALSE(found(stood, boss));
        // `playing` is local, so the engine's pointer to it is cleared before the set goes out of
        // scope.
        g_PhysicsEngine->colliders = nullptr;
    }

    // The ring shot spawns at the boss plus the offset and flies along the given direction.
    TEST_F(Attacks, TheRingProjectilesFlyOutFromTheBoss)
    {
        MakeShotPrefab("Boss1Projectile");
        Get<Transform>(boss)->Translation = {2.0f, 4.0f, -10.0f};
        Get<Transform>(boss)->Scale = {3.0f, 3.0f, 3.0f};
        Bosses().SpawnRingProjectile(Record(), boss, Components(), {-5.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 3.0f}, 0.5f);
        const std::vector<EntityID> spawned = Spawned();
        ASSERT_EQ(spawned.size(), 1u);
        const Transform& transform = *Get<Transform>(spawned[0]);
        // x is 2 - 5 and z is -10 + 1, while y is fixed at 0.1 and ignores the boss's height of 4.
        EXPECT_EQ(transform.Translation, (Vec3{-3.0f, 0.1f, -9.0f}));
        // x and y scale are 2, while z is 3, as on the boss.
        EXPECT_EQ(transform.Scale, (Vec3{2.0f, 2.0f, 3.0f}));
        // The last argument, 0.5, becomes the shot's yaw under the -π/2 tilt.
        EXPECT_EQ(transform.Rotation, (Vec3{-1.5707964f, 0.5f, 0.0f}));
        // The direction (0, 0, 3) comes out at speed 10.
        EXPECT_EQ(Get<RigidBody>(spawned[0])->Velocity, (Vec3{0.0f, 0.0f, 10.0f}));
        const Projectile& projectile = *Get<Projectile>(spawned[0]);
        // Ring shots neither grow nor fall, unlike the fireball.
        EXPECT_EQ(projectile.ScaleModifier, 0.0f);
        EXPECT_FALSE(projectile.EnableGravity);
        EXPECT_EQ(projectile.target, player);
        EXPECT_EQ(projectile.impactVolume, 0.5f);
        EXPECT_EQ(projectile.impactSound, "Explosion");
    }
}
