/*
 * Sets up the third boss's arena and the helpers its tests share. SetUp must call the base
 * Rig::SetUp first; it then registers every sound and prefab the boss may ask for and creates the
 * player, the boss with its nav agent and components, and a hitbox child. Projectile-bearing
 * prefabs store their own name in secondImpactPrefab, and Spawned relies on that tag to pick a
 * prefab's instances out of the children of layer. Enter rewrites the boss record so a state can
 * be tested from its first step, and Near is the per-axis vector check used throughout.
 */
#include "Boss3Rig.h"

#include <cmath>

#include "Vantor/ECS/Components/AudioSource.h"
#include "Vantor/ECS/Components/Minion.h"
#include "Vantor/ECS/Components/PointLightSource.h"

namespace Boss3Test
{
    void Arena::SetUp()
    {
        // The base rig must build the world before sounds, prefabs or entities are added to it.
        Rig::SetUp();
        for (const char* sound : {"BossFire", "BigBossFireball", "BigBossExplosion", "SlamOnly", "DemonKingVoice1",
                                  "DemonKingVoice2", "DemonKingVoice3", "DemonKingVoice4", "BossRoar",
                                  "BigBossBlackhole(4sec)", "BigBossBlackhole(5sec)", "EnergyBall", "Explosion"})
            RegisterSound(sound);
        // Each of these gets only a RigidBody and a name-tagged Projectile.
        for (const char* prefab : {"FireballExplodeVFX", "EnergyBall", "HealingLine", "Boss1Projectile",
                                   "Boss3JumpTelegraph", "Telegraph", "RipTideExplode", "Blackhole", "ExplodeVFX"})
            MakeProjectilePrefab(prefab);
        // The homing shot also carries Collision and a PointLightSource, and is tagged like the
        // others so Spawned can count it.
        MakePrefab("Boss3Homing", [](Entity& shot) {
            shot.AddComponent(RigidBody{});
            Projectile projectile;
            projectile.secondImpactPrefab = "Boss3Homing";
            shot.AddComponent(projectile);
            shot.AddComponent(Collision{});
            shot.AddComponent(PointLightSource{});
        });
        // The minion prefab has no Projectile, so Spawned never returns minions.
        MakePrefab("Boss3Minion", [](Entity& minion) {
            minion.AddComponent(NavAgent{});
            minion.AddComponent(Animator{});
            minion.AddComponent(AudioSource{});
            minion.AddComponent(Collision{});
            minion.AddComponent(Health{});
            minion.AddComponent(Minion{});
        });

        player = MakeEntity("Player", {0.0f, 0.7f, 0.0f});
        Add(player, RigidBody{});
        Health life;
        // Current and maximum health both start at 100; the same Health copy is given to the boss
        // below.
        life.CurrentHealth = life.MaxHealth = 100.0f;
        Add(player, life);
        Add(player, Collision{});

        // The boss stands at (0, 4.65, -10) with the player as its nav target and the fixture's
        // four waypoints.
        boss = MakeEntity("Boss", {0.0f, 4.65f, -10.0f});
        Add(boss, Vantor::ECS::Boss3{});
        NavAgent agent;
        agent.AgentType = AgentType::ENEMIES;
        agent.target = player;
        agent.Waypoints = waypoints;
        Add(boss, agent);
        Add(boss, Animator{});
        Add(boss, RigidBody{});
        Add(boss, life);
        Add(boss, Collision{});
        // A child of the boss with its own Collision, whose type and trigger flags the tests read
        // apart from the boss's.
        hitbox = MakeEntity("Hitbox", {}, boss);
        Add(hitbox, Collision{});
    }

    // Note the argument order (state, phase), the reverse of the second boss's rig; the phase
    // defaults to 0.
    void Arena::Enter(int32_t state, int32_t phase)
    {
        Vantor::ECS::Boss3& record = Record();
        // Current and next values are set alike for both phase and state.
        record.phase = record.nextPhase = phase;
        // Stage 1 is the phase's running stage, so no intro plays.
        record.phaseStage = 1;
        record.state = record.nextState = state;
        // Zeroing stateStage and step starts the state from its entry on the next frame.
        record.stateStage = 0;
        record.step = 0;
    }

    // Walks the children of layer in the order Children returns them and keeps those whose
    // Projectile carries the given name; children without a Projectile are skipped.
    std::vector<EntityID> Arena::Spawned(const std::string& prefab)
    {
        std::vector<EntityID> found;
        for (EntityID child : Children(layer))
            if (const Projectile* projectile = Get<Projectile>(child); projectile && projectile->secondImpactPrefab == prefab)
                found.push_back(child);
        return found;
    }

    void Arena::MakeProjectilePrefab(const std::string& name)
    {
        // Every entity made from the template gets its own Projectile whose secondImpactPrefab is
        // the prefab's name.
        MakePrefab(name, [&](Entity& shot) {
            shot.AddComponent(RigidBody{});
            Projectile projectile;
            projectile.secondImpactPrefab = name;
            shot.AddComponent(projectile);
        });
    }

    // Each axis is checked against the tolerance separately, so this bounds every coordinate
    // rather than the distance; on failure both vectors are printed.
    testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float tolerance)
    {
        if (std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.y - expected.y) <= tolerance &&
            std::abs(actual.z - expected.z) <= tolerance)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                           << ") is not near (" << expected.x << ", " << expected.y << ", "
                                           << expected.z << ")";
    }
}
