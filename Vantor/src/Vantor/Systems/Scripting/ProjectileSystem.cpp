/*
 * Moves projectiles each unpaused frame and retires them. Each entity with a Transform, a
 * RigidBody and a Projectile ages and grows. It then either homes on its target or, with gravity,
 * falls until it reaches minHeight, where a circle overlap test damages the target. Once its age
 * reaches LifeSpan, or a gravity flight lands, it plays its impact cue and leaves its impact
 * prefabs. It then calls its callback and is queued for deletion. Home and Fly write only the
 * vertical parts of velocity and translation, apart from Home's full acceleration vector.
 */
#include "Vantor/Systems/Scripting/ProjectileSystem.h"

#include <cmath>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Projectile.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/Event.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Profiler/Profiler.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

namespace Vantor::ECS
{
    namespace
    {
        // Leaves the impact prefab at the projectile's x and z, at height 0.1.
        void LeaveImpact(const std::string& prefab, const vek::Vector3<float>& position)
        {
            SpawnPrefab(prefab, [&](Entity& impact) {
                if (Transform* transform = impact.GetComponent<Transform>())
                {
                    transform->Translation = position;
                    transform->Translation.y = 0.1f;
                }
            });
        }

        // Homing flight: steers toward the target until within the arrival
        // distance. A target that is gone (or has no Transform) ends the homing.
        void Home(Projectile& projectile, Transform& transform, RigidBody& body, ComponentManager& components,
                  float dt)
        {
            const Transform* target =
                IsLive(projectile.target) ? components.ReadComponent<Transform>(projectile.target) : nullptr;
            const vek::Vector3<float> p = transform.GetGlobalPosition();
            if (!target)
            {
                // Homing stays off for good; with EnableGravity set, the projectile switches to
                // gravity flight from the next frame.
                projectile.homing = false;
                return;
            }
            const vek::Vector3<float> d = target->GetGlobalPosition() - p;
            const float s = d.x * d.x + d.y * d.y + d.z * d.z;
            // Arrival: with homingRange 2 and the target 1.5 away, s = 2.25 < 4, so homing ends.
            // The s <= 0 case also keeps the division below from running at zero distance.
            if (projectile.homingRange * projectile.homingRange > s || s <= 0.0f)
            {
                projectile.homing = false;
                body.Velocity.y = 0.0f;
                return;
            }
            // Since d / sqrt(s) is a unit vector, the magnitude is homingStrength x (1 + 1/s):
            // twice the strength at distance 1, and 1.01 times it at distance 10.
            body.Acceleration = d * ((1.0f + 1.0f / s) * projectile.homingStrength / std::sqrt(s));
            body.Velocity.y += dt * body.Acceleration.y;
            transform.Translation.y = p.y + dt * body.Velocity.y;
            // Clamps at minHeight, so homing never takes the projectile below the ground line.
            if (transform.GetGlobalPosition().y < projectile.minHeight)
            {
                body.Velocity.y = 0.0f;
                transform.Translation.y = projectile.minHeight;
            }
        }

        // Ballistic flight; true when the projectile has reached the ground.
        bool Fly(EntityID entity, Projectile& projectile, Transform& transform, RigidBody& body,
                 ComponentManager& components, float dt)
        {
            const vek::Vector3<float> position = transform.GetGlobalPosition();
            // Decided from the position before this frame's move, so the landing is handled on the
            // frame after the projectile crosses minHeight.
            const bool landed = position.y <= projectile.minHeight;
            Collision* collision = components.GetComponent<Collision>(entity);
            if (!landed)
            {
                if (collision)
                {
                    // While airborne, the collider is a trigger and cannot be damaged.
                    collision->IsTrigger = true;
                    collision->isInvulnerable = true;
                }
                // Explicit Euler: the position moves with the old velocity, then gravity updates
                // the velocity.
                transform.Translation.y = position.y + dt * body.Velocity.y;
                body.Velocity.y += dt * projectile.gravity;
            }
            else
            {
                // Damage needs the physics engine, a live target and the target inside a HitRadius
                // circle around the landing point.
                if (g_PhysicsEngine && IsLive(projectile.target))
                {
                    const auto hit = g_PhysicsEngine->OverlapCircle(
                        entity, CircleShape{ShapeID::SID_CIRCLE, projectile.HitRadius}, position);
                    if (hit.count(projectile.target))
                        if (Health* health = components.GetComponent<Health>(projectile.target))
                            health->TakeDamage(projectile.damage);
                }
                PlayCue(projectile.impactSound, projectile.impactVolume);
                if (collision)
                {
                    // Once landed, the collider is solid and has enemy type.
                    collision->EntityType = EntityType::ENEMIES;
                    collision->IsTrigger = false;
                }
            }
            if (projectile.alignToVelocity)
            {
                const vek::Vector3<float>& v = body.Velocity;
                const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
                // Without a direction the projectile keeps its heading.
                if (length > 0.0f)
                    transform.Rotation.y = -vek::Vector3<float>::Angle(v / length, {1.0f, 0.0f, 0.0f});
            }
            return landed;
        }
    }

    void ProjectileSystem::OnBeginPlay(ComponentManager& components) {}

    void ProjectileSystem::OnEndPlay(ComponentManager& components) {}

    void ProjectileSystem::OnUpdate(float dt, ComponentManager& components)
    {
        VANTOR_PROFILE_SCOPE("GAME", "Vantor::ECS::ProjectileSystem::OnUpdate");
        // A pause freezes ages and motion, so no projectile expires while paused.
        if (GlobalFlag("GLOBAL_PAUSE"))
            return;

        const EntitySet walk = Entities;
        for (EntityID entity : walk)
        {
            Transform* transform = components.GetComponent<Transform>(entity);
            RigidBody* body = components.GetComponent<RigidBody>(entity);
            Projectile* projectile = components.GetComponent<Projectile>(entity);
            if (!transform || !body || !projectile)
                continue;

            projectile->age += dt;
            // Linear growth: ScaleModifier 0.5 over 2 seconds adds 1 to x and y; z is untouched.
            transform->Scale.x += dt * projectile->ScaleModifier;
            transform->Scale.y += dt * projectile->ScaleModifier;

            // Stays false for homing projectiles, so they end only through LifeSpan.
            bool hit = false;
            if (projectile->homing)
                Home(*projectile, *transform, *body, components, dt);
            else if (projectile->EnableGravity)
                hit = Fly(entity, *projectile, *transform, *body, components, dt);

            if (projectile->age < projectile->LifeSpan && !hit)
                continue;

            // The end: sound, impact prefabs, callback, deletion. The spawns
            // may add components, so the record is copied first.
            const std::string impactPrefab = projectile->impactPrefab;
            const std::string secondImpactPrefab = projectile->secondImpactPrefab;
            const auto callback = projectile->callback;
            const vek::Vector3<float> position = transform->GetGlobalPosition();
            PlayCue(projectile->impactSound, projectile->impactVolume);
            LeaveImpact(impactPrefab, position);
            LeaveImpact(secondImpactPrefab, position);
            // Runs before the deletion is queued, with the entity id still valid.
            if (callback)
                callback(entity, dt);
            QueueForDeletion(entity);
        }
    }

    void ProjectileSystem::OnRender(float dt, ComponentManager& components) {}

    void ProjectileSystem::OnEvent(Event& event) {}
}
