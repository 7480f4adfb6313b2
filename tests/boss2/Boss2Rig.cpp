/*
 * Builds a test scene for the Boss2 system. SetUp creates a player and a boss carrying Boss2,
 * NavAgent, Animator, Health, Collision and RigidBody, then registers tagged prefabs, sounds and
 * variables. Enter forces the boss record into a chosen phase and state, and RunTeleport drives a
 * teleport through its steps. Spawned and KindOf pick out spawned children by the Animator group
 * name that every prefab registered here is tagged with.
 */
#include "Boss2Rig.h"

#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/Projectile.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"

namespace Boss2Test
{
    // Nine teleport points: two rows of four, at y -10 and y -20, spaced 5 apart on x, plus a
    // single point at (7.5, -30).
    const std::vector<Vec2> Boss2Rig::kPoints{{0.0f, -10.0f}, {5.0f, -10.0f}, {10.0f, -10.0f},
                                              {15.0f, -10.0f}, {0.0f, -20.0f}, {5.0f, -20.0f},
                                              {10.0f, -20.0f}, {15.0f, -20.0f}, {7.5f, -30.0f}};

    void Boss2Rig::SetUp()
    {
        Rig::SetUp();
        // This is set through the class rather than an instance, so the flag is static and stays
        // set for later code until something changes it.
        Boss2System::blurInNextRefill = true;

        player = MakeEntity("Player", kPlayer);
        NavAgent playerAgent;
        playerAgent.AgentType = AgentType::PLAYER;
        Add(player, playerAgent);

        boss = MakeEntity("Archon", kStart);
        Boss2 record;
        record.telepoints = kPoints;
        Add(boss, record);
        NavAgent agent;
        agent.AgentType = AgentType::ENEMIES;
        agent.target = player;
        Add(boss, agent);
        Add(boss, Animator{});
        Health health;
        health.CurrentHealth = 100.0f;
        health.MaxHealth = 100.0f;
        Add(boss, health);
        Collision collision;
        collision.EntityType = EntityType::ENEMIES;
        Add(boss, collision);
        Add(boss, RigidBody{});

        // Every prefab receives an Animator whose UnresolvedGroup is its own name, which KindOf
        // reads back later; more then adds the components specific to that prefab.
        auto tagged = [](const std::string& name, auto&& more) {
            MakePrefab(name, [&](Entity& prefab) {
                Animator tag;
                tag.UnresolvedGroup = name;
                prefab.AddComponent(tag);
                more(prefab);
            });
        };
        auto projectile = [](Entity& prefab) {
            prefab.AddComponent(RigidBody{});
            prefab.AddComponent(Projectile{});
        };
        auto nothing = [](Entity&) {};
        for (const char* name : {"EnergyBall", "ArchonMeteor", "MeteorTelegraph", "ArchonTeleportDestination"})
            tagged(name, projectile);
        for (const char* name : {"ExpandingRing", "RingExplosionVFX", "Boss2Clone", "TeleportPoof", "ArchonTeleportOrigin"})
            tagged(name, nothing);
        tagged("RingExplosion", [](Entity& prefab) {
            Collision collision;
            collision.Collider = CircleShape{ShapeID::SID_CIRCLE, 1.0f};
            prefab.AddComponent(collision);
        });

        for (const char* name : {"MeteorLanding", "EnergyBall", "TeleportOut", "Explosion", "NinjaMovement", "BossFire"})
            RegisterSound(name);
        SetVariable("PAUSE", false);
        SetVariable("PhaseTransition", false);
        SetVariable("BOSS_TEXT_STATE", 0);
    }

    void Boss2Rig::Enter(int32_t phase, int32_t state)
    {
        Boss2& b = B();
        // Current and next values are set equal, and the stage and step counters are reset, so the
        // boss starts the chosen state from its beginning.
        b.phase = b.nextPhase = phase;
        b.phaseStage = 1;
        b.state = b.nextState = state;
        b.stateStage = 0;
        b.step = 0;
    }

    float Boss2Rig::RunTeleport()
    {
        Enter(B().phase, kBoss2Teleport);
        Run(); // enter
        RunUntil([&] { return B().step == 1; });
        // The wait on step 1 ends when the teleport reaches step 1, and marking the animation
        // finished then lets it move past step 1.
        Anim().finished = true;
        RunUntil([&] { return B().step == 3; });
        const float before = Sys().stateTimer;
        const int frames = RunUntil([&] { return B().nextState == kBoss2Idle && B().step == 0; });
        // Frames are converted at 64 per second; for example, a stateTimer of 0.5 plus 32 frames
        // returns 1.0.
        return before + static_cast<float>(frames) / 64.0f;
    }

    std::vector<EntityID> Boss2Rig::Spawned(const std::string& prefab)
    {
        std::vector<EntityID> found;
        // Only direct children of layer are searched, and results keep the order in which Children
        // returns them.
        for (EntityID child : Children(layer))
            if (KindOf(child) == prefab)
                found.push_back(child);
        return found;
    }

    Vec3 Boss2Rig::World(EntityID entity)
    {
        return Get<Transform>(entity)->GetGlobalPosition();
    }

    std::string Boss2Rig::KindOf(EntityID entity)
    {
        const Animator* animator = Get<Animator>(entity);
        // An entity without an Animator reports an empty kind.
        return animator ? animator->UnresolvedGroup : std::string();
    }
}
