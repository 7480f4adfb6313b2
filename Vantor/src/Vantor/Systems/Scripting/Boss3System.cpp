/*
 * Shared machinery for the third boss. OnUpdate advances the pulse and summon timers, then
 * RunBossFrame hands each boss to the phase routine that boss.phase selects, and a phase calls
 * RunState to run boss.state through its own table or through the common heal, death and wait
 * states. Most state routines rebuild the boss's components with GatherBoss3Parts on each call and
 * share the system's timers, counters and saved positions, so a reset in one routine carries into
 * the next. The Boss3Steps helpers cover leaps, landings and collider set-ups, while the spawn
 * functions and two projectile callbacks create fireballs, homing shots, minions, orbs, energy
 * balls and shards.
 */
#include "Vantor/Systems/Scripting/Boss3System.h"

#include <algorithm>
#include <cmath>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/AudioSource.h"
#include "Vantor/ECS/Components/Boss3.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Projectile.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Systems/Scripting/Boss3Routines.h"
#include "Vantor/Systems/Scripting/BossFrame.h"
#include "Vantor/Systems/Scripting/SequenceFrame.h"

namespace Vantor::ECS
{
    using namespace Boss3Steps;

    namespace
    {
        // Uses the engine for this file's own random source, which differs from the source
        // Boss3Phase3.cpp passes; OrbBurstCallback draws from it.
        std::mt19937& Random()
        {
            return GameplayRandom(RandomSource::Boss3System);
        }

        // The colour of the shards' lights.
        const vek::Vector3<float> kShardLight{171.0f / 255.0f, 70.0f / 255.0f, 68.0f / 255.0f};

        // The ids the pool still holds and has not queued for deletion; the
        // others leave the list (every occurrence).
        void DropGone(std::vector<EntityID>& ids)
        {
            // Removes every occurrence of an id that is no longer live or is queued for deletion,
            // keeping order; for example {5, 8, 5} with 5 queued becomes {8}.
            const Vantor::System::EntityPool* pool = Vantor::System::g_EntityPool.get();
            std::erase_if(ids, [pool](EntityID id) { return !IsLive(id) || pool->IsMarkedForDeletion(id); });
        }
    }

    // ------------------------------------------------------------- the parts

    vek::Vector3<float> Boss3Parts::World() const
    {
        // Needs transform to be set, which GatherBoss3Parts guarantees whenever it returns true.
        return transform->GetGlobalPosition();
    }

    vek::Vector3<float> Boss3Parts::TargetWorld(const vek::Vector3<float>& otherwise) const
    {
        // Callers pass the last stored targetPosition as the fallback, so a vanished target leaves
        // the boss aiming at its last known spot.
        return targetTransform ? targetTransform->GetGlobalPosition() : otherwise;
    }

    bool Boss3Parts::Dead() const
    {
        // Without a Health component this reports false, so such a boss never goes to the death
        // state through this check.
        return health && health->CurrentHealth <= 0.0f;
    }

    bool GatherBoss3Parts(ComponentManager& components, EntityID entity, Boss3Parts& parts)
    {
        // Resetting first keeps pointers from an earlier call from surviving when a component is
        // missing now.
        parts = Boss3Parts{};
        parts.entity = entity;
        parts.transform = components.GetComponent<Transform>(entity);
        parts.animator = components.GetComponent<Animator>(entity);
        parts.agent = components.GetComponent<NavAgent>(entity);
        parts.body = components.GetComponent<RigidBody>(entity);
        parts.health = components.GetComponent<Health>(entity);
        parts.collision = components.GetComponent<Collision>(entity);
        // The child collider is read only when Meta lists children and the first one is live;
        // later children are ignored.
        if (const Meta* meta = components.GetComponent<Meta>(entity); meta && !meta->children.empty())
            if (IsLive(meta->children.front()))
                parts.childCollision = components.GetComponent<Collision>(meta->children.front());
        // target and targetTransform stay empty unless the agent's target is live, and
        // targetTransform can still be null if that entity has no Transform.
        if (parts.agent && IsLive(parts.agent->target))
        {
            parts.target = parts.agent->target;
            parts.targetTransform = components.GetComponent<Transform>(parts.target);
        }
        // Health, the colliders and the target are optional; only these four pointers decide
        // whether the boss can act.
        return parts.transform && parts.animator && parts.agent && parts.body;
    }

    // ------------------------------------------------------------ the steps

    vek::Vector3<float> Boss3Steps::Unit(const vek::Vector3<float>& v)
    {
        // A zero-length vector returns zero rather than dividing by zero.
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return length > 0.0f ? v / length : vek::Vector3<float>{};
    }

    float Boss3Steps::Distance(const vek::Vector3<float>& a, const vek::Vector3<float>& b)
    {
        const vek::Vector3<float> d = a - b;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }

    // Shifts the local translation by the world-space difference and leaves y alone; a global (4,
    // 2, 6) moved to point (10, 0, 1) gets +6 in x and -5 in z.
    void Boss3Steps::PlaceXZ(Transform& transform, const vek::Vector3<float>& point)
    {
        const vek::Vector3<float> at = transform.GetGlobalPosition();
        transform.Translation.x += point.x - at.x;
        transform.Translation.z += point.z - at.z;
        transform.dirty = true;
    }

    const vek::Vector3<float>* Boss3Steps::FirstWaypoint(const Boss3Parts& parts, std::size_t count)
    {
        const auto& waypoints = parts.agent->Waypoints;
        // A count of 0 is treated as 1, so an empty list always gives null; with count 3 and only
        // two waypoints the result is null as well.
        return waypoints.size() >= std::max<std::size_t>(count, 1) ? &waypoints.front() : nullptr;
    }

    void Boss3Steps::StartLeap(Boss3& boss, const Boss3Parts& parts, const vek::Vector3<float>& point, float divisor,
                               float up)
    {
        // The y of the difference is ignored. Horizontal speed is distance / divisor, so the
        // flight reaches the point when it lasts divisor seconds: 2*up/g for LeapMovement's
        // gravity when it lands at its starting height.
        const vek::Vector3<float> delta = point - parts.World();
        boss.jumpVelocity = {delta.x / divisor, up, delta.z / divisor};
    }

    void Boss3Steps::HoldInAir(Boss3Parts& parts)
    {
        // Frames below kAirFrame play on, and the clip is pinned at 49 once it reaches or passes
        // that frame.
        if (parts.animator->currentFrame >= kAirFrame)
            parts.animator->currentFrame = kAirFrame;
    }

    void Boss3Steps::SetDown(Boss3& boss, Boss3Parts& parts)
    {
        boss.jumpVelocity = {0.0f, 0.0f, 0.0f};
        // LeapMovement stops on the first frame at or below landingHeight, which can overshoot, so
        // y is snapped back here.
        parts.transform->Translation.y = boss.landingHeight;
        parts.transform->dirty = true;
    }

    void Boss3Steps::Shield(Boss3Parts& parts, bool childTrigger, std::optional<bool> childInvulnerable)
    {
        // A missing collider is skipped, and the child's invulnerable flag changes only when a
        // value is passed.
        if (parts.collision)
        {
            parts.collision->EntityType = EntityType::FRIENDLY;
            parts.collision->IsTrigger = true;
            parts.collision->isInvulnerable = true;
        }
        if (parts.childCollision)
        {
            parts.childCollision->EntityType = EntityType::FRIENDLYPROJECTILE;
            parts.childCollision->IsTrigger = childTrigger;
            if (childInvulnerable)
                parts.childCollision->isInvulnerable = *childInvulnerable;
        }
    }

    // Mirrors Shield: the body becomes solid and damageable, while the child stays a trigger on
    // the enemy side.
    void Boss3Steps::Expose(Boss3Parts& parts, std::optional<bool> childInvulnerable)
    {
        if (parts.collision)
        {
            parts.collision->EntityType = EntityType::ENEMIES;
            parts.collision->IsTrigger = false;
            parts.collision->isInvulnerable = false;
        }
        if (parts.childCollision)
        {
            parts.childCollision->EntityType = EntityType::ENEMIES;
            parts.childCollision->IsTrigger = true;
            if (childInvulnerable)
                parts.childCollision->isInvulnerable = *childInvulnerable;
        }
    }

    void Boss3Steps::Telegraph(const char* prefab, const vek::Vector3<float>& point, float lifeSpan, float scale)
    {
        // The mark lies flat just above the ground at y 0.01, turned -pi/2 about x; only x and y
        // of the scale change because, after that turn, they span the ground plane.
        SpawnPrefab(prefab, [&](Entity& mark) {
            if (Projectile* projectile = mark.GetComponent<Projectile>())
                projectile->LifeSpan = lifeSpan;
            if (Transform* transform = mark.GetComponent<Transform>())
            {
                transform->Translation = {point.x, 0.01f, point.z};
                transform->Rotation.x = -kHalfPi;
                transform->Scale.x = scale;
                transform->Scale.y = scale;
                transform->dirty = true;
            }
        });
    }

    // Both ends are inclusive, so InWindow(animator, 36, 39) covers four frames.
    bool Boss3Steps::InWindow(const Animator& animator, uint64_t first, uint64_t last)
    {
        return animator.currentFrame >= first && animator.currentFrame <= last;
    }

    int32_t Boss3Steps::Draw(std::mt19937& engine, int32_t count)
    {
        // The distribution's bounds are inclusive, so count must be at least 1; a count of 3
        // yields 0, 1 or 2.
        return std::uniform_int_distribution<int32_t>(0, count - 1)(engine);
    }

    // ----------------------------------------------------------- the system

    void Boss3System::OnBeginPlay(ComponentManager& components)
    {
        // Walks a copy of the entity set, so the loop is unaffected if Entities changes during it.
        const EntitySet walk = Entities;
        for (EntityID entity : walk)
        {
            CompleteEnemyComponents(components, entity, false);
            SetGlobal("GAMEOVER", false);
            if (Boss3* boss = components.GetComponent<Boss3>(entity))
                CompleteProjectilePrefab(boss->projectilePrefab, "Boss3Projectile");
        }
    }

    void Boss3System::OnEndPlay(ComponentManager& components) {}

    void Boss3System::OnUpdate(float dt, ComponentManager& components)
    {
        // These timers advance once per frame before any boss runs, however many bosses there are.
        pulseTimer += dt;
        summonTimer += dt;
        // The third boss's nav agent keeps the speed the scene gives it.
        RunBossFrame<Boss3>(
            *this, dt, components,
            [this](Boss3& boss, EntityID entity, ComponentManager& world) {
                // Only phases 0 to 2 run anything; any other phase value leaves the boss untouched
                // for the frame.
                if (boss.phase == 0)
                    PHASE1(boss, entity, world);
                else if (boss.phase == 1)
                    PHASE2(boss, entity, world);
                else if (boss.phase == 2)
                    PHASE3(boss, entity, world);
            },
            "GAMEOVER", false);
    }

    // Returns the boss to idle after an intro; phaseStage 1 makes the phase routine use RunState
    // from the next frame on.
    void Boss3System::EndIntro(Boss3& boss, float cooldown)
    {
        stateTimer = 0.0f;
        actionCount = 0;
        boss.nextState = kIdle;
        boss.step = 0;
        boss.phaseStage = 1;
        boss.shakeCamera = false;
        summonCooldown = cooldown;
    }

    void Boss3System::HoldForNextPhase(EntityID entity, ComponentManager& components)
    {
        // Called each frame while phaseStage is 2, so the agent is held in mode 1 and stateTimer
        // stays at 0.
        if (NavAgent* agent = components.GetComponent<NavAgent>(entity))
            agent->mode = 1;
        stateTimer = 0.0f;
    }

    void Boss3System::LookAtTarget(Boss3Parts& parts)
    {
        // Stores the boss's position as it starts facing the target, for routines that need it
        // later.
        savedBossPosition = parts.World();
        FollowTarget(parts);
    }

    void Boss3System::FollowTarget(Boss3Parts& parts)
    {
        targetPosition = parts.TargetWorld(targetPosition);
        // flip is true only when the target lies strictly toward +x; an equal x gives false.
        parts.animator->flip = targetPosition.x - parts.World().x > 0.0f;
    }

    bool Boss3System::BelowPhaseFraction(const Boss3Parts& parts, int32_t gatePhase) const
    {
        // Gate 1 uses phase2Fraction and any higher gate uses phase3Fraction; -1 or 0 never
        // triggers. With MaxHealth 1000 and a fraction of 0.5, CurrentHealth 500 already counts as
        // below, since the comparison is inclusive.
        if (!parts.health || gatePhase < 1)
            return false;
        const float fraction = gatePhase == 1 ? phase2Fraction : phase3Fraction;
        return parts.health->CurrentHealth <= fraction * parts.health->MaxHealth;
    }

    void Boss3System::AttackGates(Boss3& boss, const Boss3Parts& parts, int32_t gatePhase) const
    {
        // Both checks run independently, so one call can request death and a phase change
        // together.
        if (parts.Dead())
            boss.nextState = kDeath;
        if (BelowPhaseFraction(parts, gatePhase))
            boss.nextPhase = gatePhase;
    }

    bool Boss3System::LeapMovement(Boss3& boss, Boss3Parts& parts, float g) const
    {
        // Moves by the current velocity before gravity lowers it. With up 450 and g 300 at 60
        // frames per second, vy drops by 5 per frame and reaches 0 after 1.5 s.
        parts.transform->Translation = parts.World() + boss.jumpVelocity * deltaTime;
        parts.transform->dirty = true;
        boss.jumpVelocity.y -= g * deltaTime;
        return parts.World().y <= boss.landingHeight;
    }

    void Boss3System::Ring(const Boss3Parts& parts, int n, float r) const
    {
        // n explosions evenly spaced on the ground around the boss; n 4 with r 5 places them at +5
        // x, +5 z, -5 x and -5 z from the centre. With n 0 the loop never runs, so nothing is
        // divided by zero.
        const vek::Vector3<float> centre = parts.World();
        for (int j = 0; j < n; ++j)
        {
            const float angle = static_cast<float>(j) * (2.0f * kPi / static_cast<float>(n));
            SpawnPrefabAt("RipTideExplode", {centre.x + r * std::cos(angle), 0.0f, centre.z + r * std::sin(angle)});
        }
    }

    // ------------------------------------------------- heal, death and wait

    void Boss3System::HEAL(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        // Runs before the stage checks, so dead minions leave the list even on calls that return
        // early.
        DropGone(boss.minions);
        Boss3Parts parts;
        if (boss.stateStage == 2 || !GatherBoss3Parts(components, entity, parts))
            return;
        Animator& animator = *parts.animator;
        if (boss.stateStage == 0)
        {
            // Clears each minion's finished flag on entry, then starts clip 13 and zeroes both
            // timers.
            for (EntityID minion : boss.minions)
                if (Animator* clip = components.GetComponent<Animator>(minion))
                    clip->finished = false;
            StartClip(animator, 13, false);
            boss.stateStage = 1;
            stateTimer = 0.0f;
            pulseTimer = 0.0f;
        }

        // The heal ends only when every minion is gone and the clip has finished; it exposes the
        // boss and clears all shared counters for idle.
        if (boss.minions.empty() && animator.finished)
        {
            Expose(parts);
            boss.nextState = kIdle;
            stateTimer = pulseTimer = summonTimer = 0.0f;
            actionCount = burstCount = 0;
            return;
        }
        // While minions live the clip loops its frames 17 to 37.
        if (!boss.minions.empty() && animator.currentFrame > 37)
            animator.currentFrame = 17;

        // Healers are the odd ids; shooters the even ones.
        for (EntityID minion : boss.minions)
            if (minion % 2 == 1 && parts.health)
                parts.health->CurrentHealth += 1.5f * deltaTime;

        const vek::Vector3<float> bossWorld = parts.World();
        // Catches up on lagging frames: a pulseTimer of 2.3 sends two rounds of lines, one per
        // healer each, and leaves 0.3.
        while (pulseTimer > 1.0f)
        {
            for (EntityID minion : boss.minions)
            {
                // Only odd ids send lines, and one without a Transform is skipped.
                const Transform* from = minion % 2 == 1 ? components.ReadComponent<Transform>(minion) : nullptr;
                if (!from)
                    continue;
                const vek::Vector3<float> start = from->GetGlobalPosition();
                SpawnPrefabByMove("HealingLine", [&](Entity& line) {
                    if (Transform* transform = line.GetComponent<Transform>())
                    {
                        PlaceXZ(*transform, start);
                        transform->Translation.y = 0.1f;
                        transform->Rotation.x = -kHalfPi;
                    }
                    if (RigidBody* body = line.GetComponent<RigidBody>())
                    {
                        // The direction includes the height difference before y is replaced by -4,
                        // so the ground speed falls below 15 when the heights differ.
                        body->Velocity = Unit(bossWorld - start) * 15.0f;
                        body->Velocity.y = -4.0f;
                    }
                    if (Projectile* projectile = line.GetComponent<Projectile>())
                    {
                        projectile->impactPrefab = "HealingSplash";
                        projectile->homing = false;
                    }
                });
            }
            pulseTimer -= 1.0f;
        }

        // Every 2 s the shooters fire a homing shot each at where the target is then.
        if (boss.step == 0)
        {
            // stateTimer is not reset between steps 0 and 1, so the volley comes 2 s after the
            // cycle starts, not 2 s after the snapshot.
            if (stateTimer > 1.0f)
            {
                targetPosition = parts.TargetWorld(targetPosition);
                boss.step = 1;
            }
            return;
        }
        if (boss.step != 1)
            return;
        if (stateTimer > 2.0f)
        {
            targetPosition = parts.TargetWorld(targetPosition);
            for (EntityID minion : boss.minions)
            {
                PlayCue("BossFire", 0.5f);
                const Transform* from = minion % 2 == 0 ? components.ReadComponent<Transform>(minion) : nullptr;
                if (!from)
                    continue;
                const vek::Vector3<float> start = from->GetGlobalPosition();
                // Dividing the offset by 3 gives a shot that, without homing, reaches the target's
                // position in 3 s, launched at height 7.7.
                Boss3LaunchHoming(boss.homingPrefab, parts.agent->target, start,
                                  {(targetPosition.x - start.x) / 3.0f, 0.0f, (targetPosition.z - start.z) / 3.0f},
                                  7.7f);
            }
            burstCount += 1;
            stateTimer = 0.0f;
        }
        // burstCount becomes 1 right after a volley, so this restarts the 2 s cycle at once;
        // clearing finished means only a clip end after the latest volley can end the heal.
        if (burstCount == 1)
        {
            animator.finished = false;
            boss.step = 0;
            stateTimer = pulseTimer = 0.0f;
            actionCount = burstCount = 0;
        }
    }

    void Boss3System::DEATH(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Boss3Parts parts;
        if (boss.stateStage == 2 || !GatherBoss3Parts(components, entity, parts))
            return;
        Graphics::Camera* camera = SceneCamera();
        // The first call makes both colliders friendly, stops the agent, saves the camera's
        // position and white point, and halves the clip speed.
        if (boss.stateStage == 0)
        {
            if (parts.childCollision)
                parts.childCollision->EntityType = EntityType::FRIENDLY;
            if (parts.collision)
                parts.collision->EntityType = EntityType::FRIENDLY;
            parts.agent->mode = 1;
            boss.shakeCamera = false;
            stateTimer = 0.0f;
            if (camera)
            {
                savedCameraPosition = {camera->Position.x, camera->Position.y, camera->Position.z};
                savedWhitePoint = camera->HDR_whitePoint;
            }
            parts.animator->speed = 0.5f;
            boss.stateStage = 1;
        }
        // The camera pans onto the boss over 1.5 s while the picture darkens.
        const float c = stateTimer * 0.6666667f;
        if (c <= 1.0f)
        {
            // Without a camera nothing happens until c passes 1, so the switch to waiting still
            // comes after 1.5 s.
            if (!camera)
                return;
            const vek::Vector3<float> from = parts.TargetWorld(parts.World());
            const vek::Vector3<float> to = parts.World();
            camera->HDR_whitePoint = (1.0f - c) * savedWhitePoint;
            // World x maps to camera x and world -z to camera y, with camera z kept. When there is
            // no target, from equals the boss, so the picture only darkens.
            camera->Position = {savedCameraPosition.x + c * (to.x - from.x),
                                savedCameraPosition.y - c * (to.z - from.z), savedCameraPosition.z};
            return;
        }
        // After 1.5 s the boss waits and the outro scene is requested.
        boss.nextState = kWait;
        RequestScene("Level_3_Outro");
    }

    void Boss3System::RunState(Boss3& boss, EntityID entity, ComponentManager& components,
                               std::span<const Routine> routines)
    {
        // States inside the phase's table use it; 8, 10 and 11 go to the common routines, and any
        // other value runs nothing.
        if (boss.state >= 0 && static_cast<std::size_t>(boss.state) < routines.size())
            (this->*routines[static_cast<std::size_t>(boss.state)])(boss, entity, components);
        else if (boss.state == kHeal)
            HEAL(boss, entity, components);
        else if (boss.state == kDeath)
            DEATH(boss, entity, components);
        else if (boss.state == kWait)
            WAIT(boss, entity, components);
    }

    void Boss3System::WAIT(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        // Only the first call acts; after that stateStage 1 makes it a no-op.
        if (boss.stateStage != 0)
            return;
        if (NavAgent* agent = components.GetComponent<NavAgent>(entity))
            agent->mode = 1;
        boss.stateStage = 1;
    }

    // ------------------------------------------------------------- spawns

    namespace
    {
        // The fireballs of the ring and the fans: from the boss's transform,
        // moved by the offset and half a unit along the direction, at speed.
        void SpawnBossFireball(EntityID boss, ComponentManager& components, const vek::Vector3<float>& direction,
                               float angle, const vek::Vector3<float>& offset, float speed)
        {
            // Without a boss transform nothing spawns; without an agent the fireball has no
            // target.
            const Transform* from = components.ReadComponent<Transform>(boss);
            const NavAgent* agent = components.GetComponent<NavAgent>(boss);
            if (!from)
                return;
            // The unit vector keeps any y of the direction, so the horizontal speed is below speed
            // when the direction is tilted.
            const vek::Vector3<float> unit = Unit(direction);
            SpawnPrefabByMove("FireballExplodeVFX", [&](Entity& ball) {
                if (Transform* transform = ball.GetComponent<Transform>())
                {
                    *transform = *from;
                    transform->Translation += offset;
                    transform->Translation.x += 0.5f * unit.x;
                    transform->Translation.z += 0.5f * unit.z;
                    transform->Translation.y = 0.1f;
                    transform->Scale.x = 2.0f;
                    transform->Scale.y = 2.0f;
                    transform->Rotation = {-kHalfPi, angle, 0.0f};
                    transform->dirty = true;
                }
                if (RigidBody* body = ball.GetComponent<RigidBody>())
                    body->Velocity = unit * speed;
                if (Projectile* projectile = ball.GetComponent<Projectile>())
                {
                    projectile->ScaleModifier = 0.0f;
                    projectile->EnableGravity = false;
                    projectile->target = agent ? agent->target : NULL_ENTITY;
                    projectile->LifeSpan = 2.5f;
                }
            });
        }

        // The shards of the callbacks: "Boss3Homing" from the ending
        // projectile's transform, low over the ground, lit in the boss's red.
        template <typename Setup>
        void SpawnShard(const Transform& from, float lifeSpan, Setup&& setup)
        {
            // The common set-up runs first and setup runs last, so the callback's rotation and
            // velocity override the copied transform.
            SpawnPrefab("Boss3Homing", [&](Entity& shard) {
                if (Projectile* projectile = shard.GetComponent<Projectile>())
                {
                    projectile->LifeSpan = lifeSpan;
                    projectile->ScaleModifier = 0.0f;
                    projectile->EnableGravity = false;
                }
                if (PointLightSource* light = shard.GetComponent<PointLightSource>())
                    light->DiffuseColor = kShardLight;
                if (Transform* transform = shard.GetComponent<Transform>())
                {
                    *transform = from;
                    transform->Translation.y = 0.1f;
                    transform->Scale.x = 2.0f;
                    transform->Scale.y = 2.0f;
                    transform->dirty = true;
                    setup(shard, *transform);
                }
            });
        }
    }

    void Boss3SpawnRingFireball(EntityID boss, ComponentManager& components, const vek::Vector3<float>& direction,
                                float angle, const vek::Vector3<float>& offset)
    {
        // Ring fireballs keep the given rotation angle and fly at 10.
        SpawnBossFireball(boss, components, direction, angle, offset, 10.0f);
    }

    void Boss3SpawnFanFireball(EntityID boss, ComponentManager& components, const vek::Vector3<float>& direction,
                               const vek::Vector3<float>& offset)
    {
        // Fan fireballs have no rotation angle and fly at twice the ring's speed.
        SpawnBossFireball(boss, components, direction, 0.0f, offset, 20.0f);
    }

    void Boss3LaunchHoming(const std::string& prefab, EntityID target, const vek::Vector3<float>& start,
                           const vek::Vector3<float>& velocity, float height)
    {
        // Homing within range 3 at strength 20 for 5 s, dealing 10 damage and kept above height
        // 0.1.
        SpawnPrefabByMove(prefab, [&](Entity& shot) {
            if (Transform* transform = shot.GetComponent<Transform>())
            {
                PlaceXZ(*transform, start);
                transform->Translation.y = height;
                transform->Rotation.x = -kHalfPi;
            }
            if (RigidBody* body = shot.GetComponent<RigidBody>())
                body->Velocity = velocity;
            if (Projectile* projectile = shot.GetComponent<Projectile>())
            {
                projectile->ScaleModifier = 1.0f;
                projectile->target = target;
                projectile->damage = 10.0f;
                projectile->homingStrength = 20.0f;
                projectile->homingRange = 3.0f;
                projectile->LifeSpan = 5.0f;
                projectile->homing = true;
                projectile->minHeight = 0.1f;
            }
        });
    }

    EntityID Boss3SpawnMinion(const std::string& prefab, const vek::Vector3<float>& point, EntityID target)
    {
        // Returns whatever SpawnPrefabByMove returns for the new minion. HEAL uses the same id
        // parity, so the odd ids become the healers there.
        return SpawnPrefabByMove(prefab, [&](Entity& minion) {
            if (Transform* transform = minion.GetComponent<Transform>())
                PlaceXZ(*transform, point);
            if (NavAgent* agent = minion.GetComponent<NavAgent>())
                agent->target = target;
            // The id decides the role: odd ids heal (and sound), even ids shoot.
            const bool healer = minion.ID % 2 == 1;
            if (Animator* animator = minion.GetComponent<Animator>())
                StartClip(*animator, healer ? 1 : 0, true);
            if (AudioSource* audio = minion.GetComponent<AudioSource>(); audio && healer)
                audio->IsActive = true;
        });
    }

    EntityID Boss3SpawnOrb(const std::string& prefab, const vek::Vector3<float>& point)
    {
        // The 200 s life span together with OrbBurstCallback sets when and how the orb bursts into
        // shards.
        return SpawnPrefabByMove(prefab, [&](Entity& orb) {
            if (Transform* transform = orb.GetComponent<Transform>())
                PlaceXZ(*transform, point);
            if (Projectile* projectile = orb.GetComponent<Projectile>())
            {
                projectile->LifeSpan = 200.0f;
                projectile->callback = OrbBurstCallback;
                projectile->impactSound = "BigBossExplosion";
            }
            if (Collision* collision = orb.GetComponent<Collision>())
                collision->isInvulnerable = true;
        });
    }

    EntityID SpawnPrefabAt(const std::string& prefab, const vek::Vector3<float>& point)
    {
        // Only x and z move, so the prefab keeps its own height.
        return SpawnPrefabByMove(prefab, [&](Entity& spawned) {
            if (Transform* transform = spawned.GetComponent<Transform>())
                PlaceXZ(*transform, point);
        });
    }

    void Boss3SpawnEnergyBall(const std::string& prefab, const vek::Vector3<float>& origin,
                              const vek::Vector3<float>& aim, float lifeSpan)
    {
        // The fixed 1 in y keeps a ball aimed at its own origin from having
        // no direction; the ball then flies level with the ground.
        vek::Vector3<float> u = Unit({aim.x - origin.x, 1.0f, aim.z - origin.z});
        // Zeroing y shrinks the speed at short range: an aim 3 units away gives (0.949, 0.316, 0)
        // before zeroing, so the speed is 9.49 rather than 10, and an aim at the origin itself
        // leaves the ball still.
        u.y = 0.0f;
        const EntityID ball = SpawnPrefab(prefab, [&](Entity& spawned) {
            if (Transform* transform = spawned.GetComponent<Transform>())
            {
                transform->Translation = origin;
                transform->Translation.y = 1.2f;
                transform->Rotation = {-0.7853982f, 0.0f, 0.0f};
                transform->dirty = true;
            }
            if (RigidBody* body = spawned.GetComponent<RigidBody>())
            {
                body->Acceleration = u * 20.0f;
                body->Velocity = u * 10.0f;
            }
            if (Projectile* projectile = spawned.GetComponent<Projectile>())
            {
                projectile->ScaleModifier = 0.0f;
                projectile->EnableGravity = false;
                projectile->damage = 25.0f;
                projectile->LifeSpan = lifeSpan;
                projectile->impactSound = "EnergyBallHit(Tentative)";
            }
        });
        // The cue plays only when a ball was actually spawned.
        if (ball != NULL_ENTITY)
            PlayCue("EnergyBall", 0.5f);
    }

    // --------------------------------------------------------- callbacks

    void OrbBurstCallback(EntityID orb, float dt)
    {
        // Four shards 90 degrees apart fly at 15 for 3 s, and the whole cross is turned by a
        // random offset of RandomUnit times pi.
        ComponentManager& components = g_ECSManager->GetComponentManager();
        const Transform* from = components.ReadComponent<Transform>(orb);
        if (!from)
            return;
        const Transform origin = *from;
        const float b = RandomUnit(Random()) * kPi;
        for (int k = 0; k < 4; ++k)
        {
            const float theta = static_cast<float>(k) * kHalfPi + b;
            SpawnShard(origin, 3.0f, [&](Entity& shard, Transform& transform) {
                transform.Rotation = {-kHalfPi, theta, 0.0f};
                if (Projectile* projectile = shard.GetComponent<Projectile>())
                    projectile->impactPrefab = "ExplodeVFX2";
                if (RigidBody* body = shard.GetComponent<RigidBody>())
                    body->Velocity = {15.0f * std::cos(theta), 0.0f, 15.0f * std::sin(theta)};
            });
        }
    }

    void BombSplitCallback(EntityID bomb, float dt)
    {
        ComponentManager& components = g_ECSManager->GetComponentManager();
        const Transform* from = components.ReadComponent<Transform>(bomb);
        if (!from)
            return;
        const Transform origin = *from;
        // The two shards fly in opposite directions along the random disc point's direction, at 25
        // for 1 s each.
        const vek::Vector2<float> p = RandomUnitDiscPoint();
        const float length = std::sqrt(p.x * p.x + p.y * p.y);
        for (int k = 0; k < 2; ++k)
        {
            const float s = k == 0 ? 25.0f : -25.0f;
            SpawnShard(origin, 1.0f, [&](Entity& shard, Transform& transform) {
                transform.Rotation.x = -kHalfPi;
                transform.Rotation.z = 0.0f;
                if (RigidBody* body = shard.GetComponent<RigidBody>())
                    body->Velocity = {s * p.x / length, 0.0f, s * p.y / length};
            });
        }
    }

    void Boss3System::OnRender(float dt, ComponentManager& components) {}

    void Boss3System::OnEvent(Event& event) {}
}
