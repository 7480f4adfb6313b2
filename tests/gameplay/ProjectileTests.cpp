/*
 * Drives ProjectileSystem through the Rig fixture. The cases cover ballistic shots that land,
 * shots falling and turning in the air, homing steering and arrival, a target that does not exist,
 * and the end of a shot's life span. SetUp registers a "Boom" sound and an empty "Crater" prefab.
 * MakeTarget builds colliders with full health entered into the physics quadtree, and MakeShot
 * builds a shot from a RigidBody, a Projectile and an optional Collision. Results are read from
 * health, the shot's components, deletion marks, sound cues and the number of children in the
 * rig's layer, where impact prefabs land.
 */
#include "support/GameplayRig.h"

#include <cmath>

#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Projectile.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Systems/Scripting/ProjectileSystem.h"

namespace GameplayTest
{
    using namespace Vantor::ECS;

    class Projectiles : public Rig
    {
    protected:
        void SetUp() override
        {
            // The base setup runs first, so the world exists before the sound and the prefab are
            // registered.
            Rig::SetUp();
            RegisterSound("Boom");
            // An empty prefab is enough: tests only count the children it adds and read its
            // Transform.
            MakePrefab("Crater", [](Entity&) {});
        }

        // An entity with a collider of radius 0.5 and full health, entered
        // into the physics quadtree.
        EntityID MakeTarget(const std::string& name, Vec3 position)
        {
            const EntityID target = MakeEntity(name, position);
            Add(target, Collision{});
            Health health;
            health.CurrentHealth = 100.0f;
            health.MaxHealth = 100.0f;
            Add(target, health);
            // Entered into the physics quadtree, which a collider added only as a component would
            // not be.
            g_PhysicsEngine->root.Insert(target);
            return target;
        }

        EntityID MakeShot(Vec3 position, Projectile projectile, Vec3 velocity = {1.0f, 0.0f, 0.0f}, bool collider = true)
        {
            const EntityID shot = MakeEntity("Shot", position);
            RigidBody body;
            body.Velocity = velocity;
            Add(shot, body);
            Add(shot, projectile);
            if (collider)
                Add(shot, Collision{});
            return shot;
        }

        // Named after the component but shadowing it inside the fixture, which is why the tests
        // spell out Vantor::ECS::Projectile for the component type.
        static ProjectileSystem& Projectile() { return System<ProjectileSystem>(); }
    };

    TEST_F(Projectiles, ABallisticShotAtTheGroundLandsInItsFirstFrame)
    {
        const EntityID target = MakeTarget("Target", {1.0f, 0.5f, 0.0f});
        const EntityID bystander = MakeTarget("Bystander", {-1.0f, 0.5f, 0.0f});
        Vantor::ECS::Projectile p;
        p.EnableGravity = true;
        p.target = target;
        p.damage = 30.0f;
        p.HitRadius = 2.0f;
        p.impactSound = "Boom";
        p.impactVolume = 0.75f;
        p.impactPrefab = "Crater";
        p.secondImpactPrefab = "NoSuchPrefab";
        const EntityID shot = MakeShot({0.0f, 0.5f, 2.0f}, p);
        // The shot stands within 2 of both, at its height of 0.5.
        Get<Transform>(shot)->Translation.z = 0.0f;

        Step(Projectile());

        // Two Boom cues at the shot's impact volume are recorded for the one landing.
        EXPECT_EQ(Cues(), (std::vector<Cue>{{"Boom", 0.75f}, {"Boom", 0.75f}}));
        EXPECT_FLOAT_EQ(Get<Health>(target)->CurrentHealth, 70.0f);
        // The bystander stands 1 away, inside the hit radius of 2, and is not damaged: only the
        // named target is.
        EXPECT_FLOAT_EQ(Get<Health>(bystander)->CurrentHealth, 100.0f);
        EXPECT_TRUE(Pool().IsMarkedForDeletion(shot));
        // After landing the shot's collider is typed as ENEMIES and is solid, not a trigger.
        EXPECT_EQ(Get<Collision>(shot)->EntityType, EntityType::ENEMIES);
        EXPECT_FALSE(Get<Collision>(shot)->IsTrigger);

        // One crater at the shot's x and z, at height 0.1; the missing second prefab adds nothing.
        const std::vector<EntityID> children = Children(layer);
        // Two targets, the shot and one crater.
        ASSERT_EQ(children.size(), 4u);
        EXPECT_EQ(Get<Transform>(children.back())->Translation, (Vec3{0.0f, 0.1f, 0.0f}));
    }

    TEST_F(Projectiles, ATargetOutsideTheHitRadiusIsNotDamagedButTheShotEnds)
    {
        // The target is 5 away from where the shot lands.
        const EntityID target = MakeTarget("Target", {5.0f, 0.5f, 0.0f});
        Vantor::ECS::Projectile p;
        p.EnableGravity = true;
        p.target = target;
        p.impactPrefab = "Crater";
        const EntityID shot = MakeShot({0.0f, 0.2f, 0.0f}, p);
        Step(Projectile());
        EXPECT_FLOAT_EQ(Get<Health>(target)->CurrentHealth, 100.0f);
        EXPECT_TRUE(Pool().IsMarkedForDeletion(shot));
        // The target, the shot and a crater: the landing still spawns its impact prefab.
        EXPECT_EQ(Children(layer).size(), 3u);
    }

    TEST_F(Projectiles, InTheAirTheShotFallsAndTurnsToItsVelocity)
    {
        Vantor::ECS::Projectile p;
        p.EnableGravity = true;
        const EntityID shot = MakeShot({0.0f, 10.0f, 0.0f}, p, {0.0f, 0.0f, 3.0f});
        const float dt = 0.5f;
        Step(Projectile(), 1, dt);
        EXPECT_FLOAT_EQ(Get<Transform>(shot)->Translation.y, 10.0f);
        // −4.9 over a 0.5 s step is a fall of 9.8 per second squared. The height is not yet moved
        // on this step.
        EXPECT_FLOAT_EQ(Get<RigidBody>(shot)->Velocity.y, -4.9f);
        // While in the air the shot's collider is a trigger and cannot be hurt.
        EXPECT_TRUE(Get<Collision>(shot)->IsTrigger);
        EXPECT_TRUE(Get<Collision>(shot)->isInvulnerable);
        // Velocity (0, -4.9, 3) against +x: a right angle.
        EXPECT_FLOAT_EQ(Get<Transform>(shot)->Rotation.y, -std::acos(0.0f));
        // The x scale is changed while in the air.
        EXPECT_FLOAT_EQ(Get<Transform>(shot)->Scale.x, 1.5f);
        EXPECT_FALSE(Pool().IsMarkedForDeletion(shot));
    }

    TEST_F(Projectiles, WithoutVelocityOrColliderTheShotKeepsItsHeadingAndSkipsTheColliderWrites)
    {
        Vantor::ECS::Projectile p;
        p.EnableGravity = true;
        p.gravity = 0.0f;
        // Zero velocity and no gravity give no direction to turn to.
        const EntityID shot = MakeShot({0.0f, 10.0f, 0.0f}, p, {0.0f, 0.0f, 0.0f}, false);
        Get<Transform>(shot)->Rotation.y = 0.3f;
        Step(Projectile());
        EXPECT_FLOAT_EQ(Get<Transform>(shot)->Rotation.y, 0.3f);
        // No Collision is added when the shot had none.
        EXPECT_EQ(Get<Collision>(shot), nullptr);
    }

    TEST_F(Projectiles, AHomingShotSteersAndStopsWithinTheArrivalDistance)
    {
        const EntityID target = MakeTarget("Target", {10.0f, 0.0f, 0.0f});
        Vantor::ECS::Projectile p;
        p.homing = true;
        p.target = target;
        p.homingStrength = 2.0f;
        const EntityID shot = MakeShot({0.0f, 3.0f, 0.0f}, p);
        Step(Projectile(), 1, 0.5f);
        // d = (10, -3, 0), s = 109: acceleration (1 + 1/s) x 2 x d / |d|.
        const float s = 109.0f;
        const float k = (1.0f + 1.0f / s) * 2.0f / std::sqrt(s);
        EXPECT_FLOAT_EQ(Get<RigidBody>(shot)->Acceleration.x, 10.0f * k);
        // After 0.5 s from rest the velocity is acceleration × 0.5. The height then moves by
        // velocity × 0.5, one integration step.
        EXPECT_FLOAT_EQ(Get<RigidBody>(shot)->Velocity.y, 0.5f * -3.0f * k);
        EXPECT_FLOAT_EQ(Get<Transform>(shot)->Translation.y, 3.0f + 0.5f * 0.5f * -3.0f * k);
        EXPECT_TRUE(Get<Vantor::ECS::Projectile>(shot)->homing);

        // One unit from the target, which ends homing.
        Get<Transform>(shot)->Translation = {9.0f, 0.0f, 0.0f};
        Step(Projectile());
        EXPECT_FALSE(Get<Vantor::ECS::Projectile>(shot)->homing);
        // The end of homing also zeroes the vertical velocity.
        EXPECT_EQ(Get<RigidBody>(shot)->Velocity.y, 0.0f);
    }

    TEST_F(Projectiles, AHomingShotWhoseTargetIsGoneStopsHomingAndDealsNoDamage)
    {
        const EntityID target = MakeTarget("Target", {1.0f, 0.5f, 0.0f});
        Vantor::ECS::Projectile p;
        p.homing = true;
        p.EnableGravity = true;
        p.target = 9999; // names no entity
        p.damage = 50.0f;
        const EntityID shot = MakeShot({0.0f, 0.5f, 0.0f}, p);
        Step(Projectile());
        // A target that does not exist turns homing off on the first step.
        EXPECT_FALSE(Get<Vantor::ECS::Projectile>(shot)->homing);
        Step(Projectile());
        EXPECT_TRUE(Pool().IsMarkedForDeletion(shot));
        // The target 1 away keeps full health: with the named target missing, no damage is dealt.
        EXPECT_FLOAT_EQ(Get<Health>(target)->CurrentHealth, 100.0f);
    }

    TEST_F(Projectiles, AShotEndsAtItsLifeSpanAndCallsItsCallback)
    {
        // Static, because the lambda below has no captures and can only reach it that way.
        static std::vector<EntityID> ended;
        ended.clear();
        Vantor::ECS::Projectile p;
        p.LifeSpan = 0.1f;
        p.impactPrefab = "Crater";
        p.callback = [](EntityID entity, float) { ended.push_back(entity); };
        const EntityID shot = MakeShot({0.0f, 4.0f, 0.0f}, p);
        // Six steps of 1/64 s are 0.09375 s, still short of the 0.1 s life span. The seventh
        // brings it to 0.109375 s.
        Step(Projectile(), 6, 1.0f / 64.0f);
        EXPECT_TRUE(ended.empty());
        EXPECT_FALSE(Pool().IsMarkedForDeletion(shot));
        Step(Projectile(), 1, 1.0f / 64.0f);
        EXPECT_EQ(ended, std::vector<EntityID>{shot});
        EXPECT_TRUE(Pool().IsMarkedForDeletion(shot));
        // The crater is still placed at height 0.1, but with no impact sound set no cue is
        // recorded.
        EXPECT_EQ(Get<Transform>(Children(layer).back())->Translation.y, 0.1f);
        EXPECT_TRUE(Cues().empty());
    }
}
