/*
 * Drives the first boss on every update. OnUpdate passes each Boss1 entity through RunBossFrame
 * into PHASE1 or PHASE2, and those pick a state handler from a table via RunState. The shared
 * helpers gather a Records bundle of component pointers per call, check the death and half-health
 * gates, and run the scripted leap, charge, slam and fireball volley. They also spawn projectiles,
 * ground telegraphs and growing shockwaves from prefabs. Progress between updates is kept in
 * system members such as stateTimer, actionCount, burstCount, canFire, fireCooldown, chargeHit,
 * chargeOrigin and targetPosition, which all states share, so each state clears the ones it relies
 * on. Spawned shockwaves hurt and grow through ShockwaveCallbackFn, attached as their Skill.
 */
#include "Vantor/Systems/Scripting/Boss1System.h"

#include <cmath>
#include <unordered_set>
#include <variant>

#include "Vantor/AI/GridMesh.h"
#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/AudioSource.h"
#include "Vantor/ECS/Components/Boss1.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/Projectile.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Skill.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Log.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/Systems/Scripting/BossFrame.h"
#include "Vantor/Systems/Scripting/SequenceFrame.h"

namespace Vantor::ECS
{
    namespace
    {
        using Vec3 = vek::Vector3<float>;

        // π/2. Every ground-placed spawn here uses a Rotation.x of minus this value, that is -90°.
        constexpr float kQuarterTurn = 1.5707964f;

        // The boss's first child, when it has one that still exists.
        EntityID FirstChild(EntityID entity, ComponentManager& components)
        {
            // Yields NULL_ENTITY when there is no Meta, no child, or a first child that is no
            // longer live. Charge and DEATH both rely on that check before reading the child's
            // Collision.
            const Meta* meta = components.GetComponent<Meta>(entity);
            if (!meta || meta->children.empty() || !IsLive(meta->children.front()))
                return NULL_ENTITY;
            return meta->children.front();
        }

        // Applies damage to the target when the overlap query found it;
        // whether it was found (its Health decides whether the damage applies).
        bool HurtIfFound(const std::unordered_set<EntityID>& found, EntityID target, float damage,
                         ComponentManager& components)
        {
            if (!found.count(target))
                return false;
            if (Health* health = components.GetComponent<Health>(target))
                health->TakeDamage(damage);
            return true;
        }

        // The shockwave of the slams: a growing ring on the ground at `at`
        // that hurts `target`. Returns the Transform it was given, for the
        // visuals placed after it.
        Transform SpawnShockwave(const std::string& prefab, const Vec3& at, EntityID target)
        {
            // If the spawned entity has no Transform, placed keeps its default value, and any
            // visuals positioned from it start from that default.
            Transform placed;
            SpawnPrefab(prefab, [&](Entity& wave) {
                Transform* transform = wave.GetComponent<Transform>();
                if (transform)
                {
                    transform->Translation = at;
                    transform->Rotation.x = -kQuarterTurn;
                    // Starts at scale 5. ShockwaveCallbackFn then grows it every update and
                    // deletes it once it reaches 12.5.
                    transform->Scale.x = 5.0f;
                    transform->Scale.y = 5.0f;
                    placed = *transform;
                }
                if (NavAgent* agent = wave.GetComponent<NavAgent>())
                    agent->target = target;
                // Reuses the prefab's Skill or adds one, so in both cases the shockwave runs
                // ShockwaveCallbackFn.
                if (Skill* skill = wave.GetComponent<Skill>())
                    skill->callback = ShockwaveCallbackFn;
                else
                    wave.AddComponent(Skill{ShockwaveCallbackFn});
            });
            return placed;
        }

        // A spawn that takes the given Transform whole, then `adjust`s it.
        template <typename Adjust>
        Transform SpawnPlaced(const std::string& prefab, const Transform& from, Adjust&& adjust)
        {
            // The copy is adjusted and then returned, so callers can chain placements.
            // SpawnSlamVisuals places its overlay relative to the crater this way.
            Transform placed = from;
            adjust(placed);
            SpawnPrefab(prefab, [&](Entity& visual) {
                if (Transform* transform = visual.GetComponent<Transform>())
                    *transform = placed;
            });
            return placed;
        }

        bool HasPrefab(const std::string& name)
        {
            return g_PrefabManager && g_PrefabManager->HasPrefab(name);
        }
    }

    void Boss1System::OnBeginPlay(ComponentManager& components)
    {
        // Iterates over a copy, so changes to Entities made during setup cannot disturb the loop.
        const EntitySet walk = Entities;
        for (EntityID entity : walk)
        {
            // The first boss's arena replaces the project's grid.
            if (AI::g_GridMesh)
            {
                // The arena grid is rebuilt once for each Boss1 entity, with 30 × 30 cells of
                // half-size 1.
                AI::g_GridMesh->position = {-20.0f, 0.0f, -48.5f};
                AI::g_GridMesh->cellHalfSize = {1.0f, 1.0f};
                AI::g_GridMesh->rows = 30;
                AI::g_GridMesh->columns = 30;
                AI::g_GridMesh->CreateGrid();
            }
            CompleteEnemyComponents(components, entity, false);
            if (Boss1* boss = components.GetComponent<Boss1>(entity))
                CompleteProjectilePrefab(boss->projectilePrefab, "Boss1Projectile");
        }
    }

    void Boss1System::OnEndPlay(ComponentManager& components) {}

    void Boss1System::OnUpdate(float dt, ComponentManager& components)
    {
        // Phases other than 0 and 1 do nothing on update.
        RunBossFrame<Boss1>(*this, dt, components, [this](Boss1& boss, EntityID entity, ComponentManager& world) {
            if (boss.phase == 0)
                PHASE1(boss, entity, world);
            else if (boss.phase == 1)
                PHASE2(boss, entity, world);
        });
    }

    // ------------------------------------------------------ shared by the phases

    Boss1System::Records Boss1System::RecordsOf(EntityID entity, ComponentManager& components)
    {
        // Every pointer may be null. The target fields are filled only when the agent's target is
        // live.
        Records records{components.GetComponent<Transform>(entity),
                        components.GetComponent<Animator>(entity),
                        components.GetComponent<NavAgent>(entity),
                        components.GetComponent<RigidBody>(entity),
                        components.GetComponent<Health>(entity),
                        NULL_ENTITY,
                        nullptr};
        if (records.agent && IsLive(records.agent->target))
        {
            records.targetId = records.agent->target;
            records.target = components.ReadComponent<Transform>(records.targetId);
        }
        return records;
    }

    // Death is checked first, so zero health always wins over the phase change. With a MaxHealth
    // of 1000, a value of 500 and phaseGate set gives nextPhase 1, while 0 gives kDeath. Without a
    // Health component, neither gate ever fires.
    bool Boss1System::HealthGates(Boss1& boss, const Records& records, bool phaseGate)
    {
        if (!records.health)
            return false;
        if (records.health->CurrentHealth <= 0.0f)
        {
            boss.nextState = kDeath;
            return true;
        }
        if (phaseGate && records.health->CurrentHealth <= records.health->MaxHealth * 0.5f)
        {
            boss.nextPhase = 1;
            return true;
        }
        return false;
    }

    void Boss1System::SetAudioActive(EntityID entity, ComponentManager& components, bool active)
    {
        if (AudioSource* source = components.GetComponent<AudioSource>(entity))
            source->IsActive = active;
    }

    void Boss1System::FaceHeading(const Records& records)
    {
        if (records.animator && records.agent)
            records.animator->flip = records.agent->facing.x > 0.0f;
    }

    // Returns -1 when there is no target or transform. fromWorld chooses the boss's global
    // position or its local Translation, and the target side always uses its Translation. For
    // example, an offset of (3, 0, 4) gives 5.
    float Boss1System::TargetDistance(const Records& records, bool fromWorld)
    {
        if (!records.target || !records.transform)
            return -1.0f;
        const Vec3 from = fromWorld ? records.transform->GetGlobalPosition() : records.transform->Translation;
        const Vec3 d = records.target->Translation - from;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }

    void Boss1System::SpawnTelegraph(const Vec3& at, float lifeSpan, float scale)
    {
        SpawnPrefab("Telegraph", [&](Entity& mark) {
            if (Transform* transform = mark.GetComponent<Transform>())
            {
                // Raised to y 0.01. A scale of 0 or less keeps the prefab's own scale, which is
                // what LaunchFireball relies on.
                transform->Translation = {at.x, 0.01f, at.z};
                transform->Rotation.x = -kQuarterTurn;
                if (scale > 0.0f)
                {
                    transform->Scale.x = scale;
                    transform->Scale.y = scale;
                }
            }
            if (Projectile* projectile = mark.GetComponent<Projectile>())
                projectile->LifeSpan = lifeSpan;
        });
    }

    // Returns true only on the call that moves stateStage from 0 to 1, so the caller's setup runs
    // once per intro. The PAUSE and PhaseTransition globals stay set until PHASE2 clears them.
    bool Boss1System::EnterIntro(Boss1& boss)
    {
        if (boss.stateStage != 0)
            return false;
        SetGlobal("PAUSE", true);
        SetGlobal("PhaseTransition", true);
        boss.shakeCamera = false;
        boss.stateStage = 1;
        stateTimer = 0.0f;
        return true;
    }

    // On the first call it starts the looping clip, sets the agent mode, logs the message at the
    // given source location and returns false. Later calls return false in stage 2 or when a
    // health gate fires. Otherwise the boss faces its heading, and the call returns true only with
    // both a target and a transform.
    bool Boss1System::Stance(Boss1& boss, const Records& records, uint64_t clip, int32_t mode, bool phaseGate,
                             const char* message, const char* file, int line, const char* function)
    {
        if (boss.stateStage == 0)
        {
            if (records.animator)
                StartClip(*records.animator, clip, true);
            if (records.agent)
                records.agent->mode = mode;
            if (Log::CoreLogger)
                Log::CoreLogger->log(spdlog::source_loc{file, line, function}, spdlog::level::info, message);
            boss.stateStage = 1;
            return false;
        }
        if (boss.stateStage == 2 || HealthGates(boss, records, phaseGate))
            return false;
        FaceHeading(records);
        return records.target && records.transform;
    }

    // Checks run in order, and later ones can overwrite earlier ones. With nav_range 40,
    // second_attack_range 30 and the wait over, a distance of 50 first sets idle and is then
    // replaced by farChoice. A distance of 5 always gives idle.
    void Boss1System::Chase(Boss1& boss, const Records& records, int32_t (*farChoice)())
    {
        const float d = TargetDistance(records, false);
        const bool ready = stateTimer > 2.0f;
        if (d > boss.nav_range)
            boss.nextState = kIdle;
        if (d <= 6.0f || (d < boss.first_attack_range && ready))
            boss.nextState = kIdle;
        else if (d > boss.second_attack_range && ready)
            boss.nextState = farChoice();
    }

    // Leaves Acceleration untouched, which is why charge and intro code zero it separately.
    void Boss1System::Halt(const Records& records)
    {
        if (records.agent)
            records.agent->mode = 4;
        if (records.body)
            records.body->Velocity = {0.0f, 0.0f, 0.0f};
    }

    void Boss1System::SetUpCharge(const Records& records)
    {
        if (records.agent)
            records.agent->mode = 4;
        if (records.animator)
            StartClip(*records.animator, 5, false);
        // Without a transform, the origin falls back to the zero vector.
        chargeOrigin = records.transform ? records.transform->GetGlobalPosition() : Vec3{};
        // Without a target the charge has no direction and only runs its time.
        targetPosition = records.target ? records.target->GetGlobalPosition() : chargeOrigin;
        if (records.animator)
            records.animator->flip = targetPosition.x - chargeOrigin.x > 0.0f;
    }

    void Boss1System::StopCharging(EntityID entity, ComponentManager& components)
    {
        if (RigidBody* body = components.GetComponent<RigidBody>(entity))
        {
            body->Acceleration = {0.0f, 0.0f, 0.0f};
            body->Velocity = {0.0f, 0.0f, 0.0f};
        }
        SetAudioActive(entity, components, false);
    }

    // Each call takes one explicit Euler step: the position moves by velocity × deltaTime, then y
    // velocity drops by 300 × deltaTime. At 1/60 s, 75 becomes 70. Touchdown is when global y is
    // 4.9 or less. The boss is then set back to solid ENEMIES, snapped to y 4.971 and put on frame
    // 31.
    bool Boss1System::Leap(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        Records records = RecordsOf(entity, components);
        if (!records.transform)
            return false;
        PlaceAt(*records.transform, records.transform->GetGlobalPosition() + boss.jumpVelocity * deltaTime);
        boss.jumpVelocity.y -= 300.0f * deltaTime;
        Collision* collision = components.GetComponent<Collision>(entity);
        if (records.transform->GetGlobalPosition().y <= 4.9f)
        {
            if (collision)
            {
                collision->EntityType = EntityType::ENEMIES;
                collision->IsTrigger = false;
            }
            boss.jumpVelocity = {0.0f, 0.0f, 0.0f};
            records.transform->Translation.y = 4.971f;
            if (records.animator)
                records.animator->currentFrame = 31;
            return true;
        }
        // In the air the boss passes through everything.
        if (collision)
        {
            collision->EntityType = EntityType::FRIENDLY;
            collision->IsTrigger = true;
        }
        // While airborne, the clip is held at frame 31 once it passes 30, so the landing part
        // waits for touchdown.
        if (records.animator && records.animator->currentFrame > 30)
            records.animator->currentFrame = 31;
        return false;
    }

    // Stage 0 starts clip 6, faces and halts. From frame 34 on, shot is called on every update
    // while step is 0, so the shot's own rearm timer sets the firing rate. The state returns to
    // idle when the clip finishes or the Animator is missing.
    void Boss1System::FireballBurst(Boss1& boss, EntityID entity, ComponentManager& components, bool phaseGate,
                                    void (Boss1System::*shot)(Boss1&, EntityID, ComponentManager&))
    {
        Records records = RecordsOf(entity, components);
        if (boss.stateStage == 0)
        {
            if (records.animator)
                StartClip(*records.animator, 6, false);
            FaceHeading(records);
            Halt(records);
            boss.stateStage = 1;
            return;
        }
        if (boss.stateStage == 2 || HealthGates(boss, records, phaseGate))
            return;
        const uint64_t frame = records.animator ? records.animator->currentFrame : 0;
        if (boss.step == 0)
        {
            if (frame >= 34 && frame <= 36)
                boss.shakeCamera = true;
            // The shot is called on every update from frame 34 on, but the camera shakes only
            // during frames 34 to 36.
            if (frame >= 34)
                (this->*shot)(boss, entity, components);
        }
        const Animator* animator = components.GetComponent<Animator>(entity);
        if (!animator || animator->finished)
        {
            boss.shakeCamera = false;
            boss.nextState = kIdle;
            boss.step = 0;
            stateTimer = 0.0f;
        }
    }

    void Boss1System::RunState(const StateTable& states, Boss1& boss, EntityID entity, ComponentManager& components)
    {
        // Ignores out-of-range states and null slots, so unused table entries are harmless.
        if (boss.state < 0 || boss.state >= static_cast<int32_t>(states.size()) || !states[boss.state])
            return;
        (this->*states[boss.state])(boss, entity, components);
    }

    // Only marks the state as entered, then holds the boss idle in it.
    void Boss1System::WAIT(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        if (boss.stateStage == 0)
            boss.stateStage = 1;
    }

    // ------------------------------------------------------------- fireballs

    void Boss1System::Shoot(Boss1& boss, EntityID entity, ComponentManager& components, float scatter, float lead,
                            float lift, float flightTime, float rearm)
    {
        // The update that re-arms does not fire. The next update does. So the interval is the
        // rearm time plus one update.
        if (!canFire)
        {
            fireCooldown += deltaTime;
            if (fireCooldown >= rearm)
            {
                fireCooldown = 0.0f;
                canFire = true;
            }
            return;
        }
        const Records records = RecordsOf(entity, components);
        if (!records.target || !records.transform)
            return;
        PlayCue("BossFire", 0.5f);
        const Vec3 target = records.target->GetGlobalPosition();
        targetPosition = target;
        const vek::Vector2<float> spread = RandomPointInDisc(scatter);
        Vec3 velocity{};
        if (const RigidBody* body = components.GetComponent<RigidBody>(records.targetId))
            velocity = body->Velocity;
        // Aimed where the target will be after `lead` seconds, scattered.
        const Vec3 aim{target.x + spread.x + lead * velocity.x, lead * velocity.y + lift,
                       target.z + spread.y + lead * velocity.z};
        // The aim uses the target's x and z plus scatter and lead × velocity. Its y is only lead ×
        // vertical velocity + lift, not the target's height.
        Vec3 origin = records.transform->GetGlobalPosition();
        // Fires from 2 units to the side the boss faces.
        origin.x += records.animator && records.animator->flip ? 2.0f : -2.0f;
        LaunchFireball(boss.projectilePrefab, records.targetId, origin, aim, flightTime);
        canFire = false;
    }

    void Boss1System::ROAR(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        const bool armed = canFire;
        Shoot(boss, entity, components, 1.0f, 1.0f, 0.0f, 1.0f, 0.1f);
        // A shot happened exactly when the call started armed and ended disarmed. A call that only
        // re-arms is not counted.
        if (armed && !canFire)
            VANTOR_CORE_INFO("FIRED");
    }

    void Boss1System::ROAR2(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        const bool armed = canFire;
        Shoot(boss, entity, components, 10.0f, 1.5f, 0.01f, 1.5f, 0.03f);
        if (armed && !canFire)
            VANTOR_CORE_INFO("FIRED");
    }

    void Boss1System::LaunchFireball(const std::string& prefab, EntityID target, const Vec3& origin, const Vec3& aim,
                                     float flightTime)
    {
        // With flight time T, the horizontal velocity is d / T. Vertically, 4.9T is added to
        // cancel the fall over T, plus the extra 2. For example, T = 1 and d = (10, 0, -4) give
        // (10, 6.9, -4).
        const Vec3 d = aim - origin;
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // A zero-length d skips the normalisation and uses heading 0.
        const float heading = length > 0.0f ? -Vec3::Angle(d / length, {1.0f, 0.0f, 0.0f}) : 0.0f;
        const EntityID shot = SpawnPrefab(prefab, [&](Entity& fireball) {
            if (Transform* transform = fireball.GetComponent<Transform>())
            {
                transform->Translation = origin;
                transform->Rotation = {-kQuarterTurn, heading, 0.0f};
                transform->Scale.x = 2.0f;
                transform->Scale.y = 2.0f;
            }
            // Lands on the aim point after the flight time, thrown 2 units a
            // second higher than gravity alone needs.
            if (RigidBody* body = fireball.GetComponent<RigidBody>())
                body->Velocity = {d.x / flightTime, d.y / flightTime + 4.9f * flightTime + 2.0f, d.z / flightTime};
            if (Projectile* projectile = fireball.GetComponent<Projectile>())
            {
                projectile->ScaleModifier = 1.5f;
                projectile->EnableGravity = true;
                projectile->target = target;
                projectile->damage = 10.0f;
                projectile->impactVolume = 0.5f;
                projectile->impactSound = "Explosion";
                projectile->impactPrefab = "FireballExplodeVFX";
            }
        });
        // The telegraph is spawned only when the fireball spawned. It lasts the flight time, and
        // its scale of 0 keeps the prefab's scale.
        if (shot != NULL_ENTITY)
            SpawnTelegraph(aim, flightTime, 0.0f);
    }

    // ---------------------------------------------------------------- charge

    bool Boss1System::Charge(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        // Pushes along the flat, normalised line from chargeOrigin to targetPosition at
        // charge_speed. When the two points coincide, acceleration is zero.
        const Records records = RecordsOf(entity, components);
        if (records.body)
        {
            const float dx = targetPosition.x - chargeOrigin.x;
            const float dz = targetPosition.z - chargeOrigin.z;
            const float length = std::sqrt(dx * dx + dz * dz);
            records.body->Acceleration = length > 0.0f ? Vec3{dx / length, 0.0f, dz / length} * boss.charge_speed
                                                       : Vec3{0.0f, 0.0f, 0.0f};
        }
        boss.shakeCamera = true;

        // The hit box is the first child's box collider; without one the
        // charge hits nothing.
        const EntityID child = FirstChild(entity, components);
        const Collision* box = child != NULL_ENTITY ? components.ReadComponent<Collision>(child) : nullptr;
        const AABBShape* shape = box ? std::get_if<AABBShape>(&box->Collider) : nullptr;
        // Each charge tests the overlap only until it hits, so the target takes attack × 10 damage
        // at most once per charge.
        if (!chargeHit && shape && records.transform && records.target && g_PhysicsEngine)
            chargeHit = HurtIfFound(
                g_PhysicsEngine->OverlapBox(entity, *shape, records.transform->GetGlobalPosition() + box->Offset),
                records.targetId, boss.attack * 10.0f, components);

        // The arena's walls.
        bool wallHit = false;
        if (records.transform)
        {
            Vec3 at = records.transform->GetGlobalPosition();
            // Walls are at x 27 and -8.48 and at z -45 and 0.3, and each pushes the boss 0.5 back
            // inside. For example, x 27.2 is placed at 26.5 and ends the charge.
            if (at.x >= 27.0f)
            {
                at.x = 26.5f;
                wallHit = true;
            }
            if (at.z <= -45.0f)
            {
                at.z = -44.5f;
                wallHit = true;
            }
            else if (at.z >= 0.3f)
            {
                at.z = -0.2f;
                wallHit = true;
            }
            if (at.x <= -8.48f)
            {
                at.x = -7.98f;
                wallHit = true;
            }
            PlaceAt(*records.transform, at);
        }

        // The charge continues while time remains, no wall was touched and the BossHitWall global
        // is unset.
        if (stateTimer <= boss.charge_duration && !GlobalFlag("BossHitWall") && !wallHit)
            return false;
        boss.shakeCamera = false;
        // Phase 2's triple charge keeps the hit until it starts the next charge.
        if (boss.phase != 1)
            chargeHit = false;
        // The timer and the global are reset so that the next charge starts fresh.
        stateTimer = 0.0f;
        SetGlobal("BossHitWall", false);
        return true;
    }

    // ------------------------------------------------------------------ slam

    bool Boss1System::Slam(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        // A nonzero attackHit blocks the slam. Callers clear it to allow another strike.
        if (boss.attackHit != 0)
            return false;
        PlayCue("SlamOnly", 1.0f);
        const Records records = RecordsOf(entity, components);
        if (records.transform && records.target && g_PhysicsEngine)
        {
            // The hit circle has radius 3, is centred 5 units to the facing side at y 0.1, and
            // deals 20 damage.
            Vec3 centre = records.transform->GetGlobalPosition();
            centre.x += records.animator && records.animator->flip ? 5.0f : -5.0f;
            centre.y = 0.1f;
            HurtIfFound(g_PhysicsEngine->OverlapCircle(entity, CircleShape{ShapeID::SID_CIRCLE, 3.0f}, centre),
                        records.targetId, 20.0f, components);
        }
        if (records.animator)
            records.animator->currentFrame += 1;
        SpawnSlamVisuals(boss, entity, components);
        boss.attackHit = 2;
        return true;
    }

    void Boss1System::SpawnSlamVisuals(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        // The slam visuals need all four prefabs. If any one is missing, none are spawned.
        if (!HasPrefab(boss.shockwavePrefab) || !HasPrefab(boss.slamPrefab) || !HasPrefab("Boss1Slam2") ||
            !HasPrefab("Boss1SlamOverlay"))
            return;
        const Records records = RecordsOf(entity, components);
        if (!records.transform)
            return;
        Vec3 at = records.transform->GetGlobalPosition();
        at.x += records.animator && records.animator->flip ? 4.8f : -4.8f;
        at.y = 0.1f;
        const EntityID target = records.agent ? records.agent->target : NULL_ENTITY;
        const std::string slam = boss.slamPrefab;

        // The crater sits 7.5 behind the shockwave in z, and the second slam sits 5.5 behind it.
        // The overlay starts from the crater and adds 10, so it ends up 2.5 ahead of the
        // shockwave.
        const Transform wave = SpawnShockwave(boss.shockwavePrefab, at, target);
        const Transform crater = SpawnPlaced(slam, wave, [](Transform& t) {
            t.Translation.y = 0.1f;
            t.Translation.z -= 7.5f;
            t.Scale.x = t.Scale.y = 20.0f;
        });
        SpawnPlaced("Boss1Slam2", wave, [](Transform& t) {
            t.Translation.y = 0.2f;
            t.Translation.z -= 5.5f;
            t.Scale.x = t.Scale.y = 15.0f;
        });
        SpawnPlaced("Boss1SlamOverlay", crater, [](Transform& t) {
            t.Translation.y = 5.5f;
            t.Translation.z += 10.0f;
            t.Scale.x = 14.0f;
            t.Scale.y = 8.0f;
        });
    }

    void Boss1System::SpawnShockwavePair(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        if (!HasPrefab(boss.shockwavePrefab) || !HasPrefab(boss.slamPrefab))
            return;
        const Records records = RecordsOf(entity, components);
        if (!records.transform)
            return;
        // The pair is centred under the boss at y 0.01, with no side offset.
        Vec3 at = records.transform->GetGlobalPosition();
        at.y = 0.01f;
        const std::string slam = boss.slamPrefab;
        const Transform wave =
            SpawnShockwave(boss.shockwavePrefab, at, records.agent ? records.agent->target : NULL_ENTITY);
        // The slam prefab copies the shockwave's Transform unchanged.
        SpawnPlaced(slam, wave, [](Transform&) {});
    }

    // On each update, the shockwave hurts the target if the target is inside the current circle.
    // It then grows its flat scale and deletes itself once the scale reaches 12.5.
    void ShockwaveCallbackFn(EntityID entity, float dt)
    {
        if (!g_ECSManager)
            return;
        ComponentManager& components = g_ECSManager->GetComponentManager();
        Transform* transform = components.GetComponent<Transform>(entity);
        if (!transform)
            return;
        // The radius follows the combined scale. At a scale of 5 with parentScale 1, it is about
        // 1.5.
        const float radius = transform->parentScale.x * transform->Scale.x * 0.3003003f;
        const NavAgent* agent = components.GetComponent<NavAgent>(entity);
        if (agent && IsLive(agent->target) && g_PhysicsEngine)
            HurtIfFound(g_PhysicsEngine->OverlapCircle(entity, CircleShape{ShapeID::SID_CIRCLE, radius},
                                                       transform->GetGlobalPosition()),
                        agent->target, 0.5f, components);
        transform->dirty = true;
        // Scale grows by 10 a second, times parentScale. Starting from 5 with parentScale 1, it
        // reaches 12.5 after 0.75 s.
        transform->Scale.x = transform->Scale.x * transform->parentScale.x + 10.0f * dt;
        transform->Scale.y = 10.0f * dt + transform->parentScale.y * transform->Scale.y;
        transform->Scale.z = 0.0f;
        if (transform->Scale.x >= 12.5f)
            QueueForDeletion(entity);
        VANTOR_CORE_INFO("{0}", entity);
    }

    void Boss1System::SpawnRingProjectile(Boss1& boss, EntityID entity, ComponentManager& components,
                                          const Vec3& offset, const Vec3& direction, float angle)
    {
        const Records records = RecordsOf(entity, components);
        if (!records.transform)
            return;
        // Starts from a copy of the boss's Transform, shifted by offset, laid flat at y 0.1 and
        // turned by angle.
        Transform placed = *records.transform;
        placed.Translation += offset;
        placed.Translation.y = 0.1f;
        placed.Scale.x = 2.0f;
        placed.Scale.y = 2.0f;
        placed.Rotation = {-kQuarterTurn, angle, 0.0f};
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        // The direction is rescaled to speed 10, and a zero vector gives a shot that does not
        // move. Damage is left as the prefab defines it.
        const Vec3 velocity = length > 0.0f ? direction * (10.0f / length) : Vec3{};
        const EntityID target = records.agent ? records.agent->target : NULL_ENTITY;
        SpawnPrefab(boss.projectilePrefab, [&](Entity& shot) {
            if (Transform* transform = shot.GetComponent<Transform>())
                *transform = placed;
            if (RigidBody* body = shot.GetComponent<RigidBody>())
                body->Velocity = velocity;
            if (Projectile* projectile = shot.GetComponent<Projectile>())
            {
                projectile->ScaleModifier = 0.0f;
                projectile->EnableGravity = false;
                projectile->target = target;
                projectile->impactVolume = 0.5f;
                projectile->impactSound = "Explosion";
            }
        });
    }

    // ----------------------------------------------------------------- death

    void Boss1System::DEATH(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        // Stage 2 returns at once, before anything is read.
        if (boss.stateStage == 2)
            return;
        const Records records = RecordsOf(entity, components);
        Graphics::Camera* camera = SceneCamera();
        if (boss.stateStage == 0)
        {
            // The dying boss no longer blocks or hurts anything.
            const EntityID child = FirstChild(entity, components);
            // Both the child hit box and the body become FRIENDLY, so the dying boss stops
            // counting as an enemy.
            if (Collision* hitBox = child != NULL_ENTITY ? components.GetComponent<Collision>(child) : nullptr)
                hitBox->EntityType = EntityType::FRIENDLY;
            if (Collision* collision = components.GetComponent<Collision>(entity))
                collision->EntityType = EntityType::FRIENDLY;
            if (records.agent)
                records.agent->mode = 1;
            SetAudioActive(entity, components, false);
            boss.shakeCamera = false;
            stateTimer = 0.0f;
            // The camera's position and white point are saved here, and the fade below works from
            // these saved values.
            if (camera)
            {
                savedCameraPosition = {camera->Position.x, camera->Position.y, camera->Position.z};
                savedWhitePoint = camera->HDR_whitePoint;
            }
            if (records.animator)
                records.animator->speed = 0.5f;
            boss.stateStage = 1;
            return;
        }

        // c runs from 0 to 1 over 1.5 s. At 0.75 s, c is 0.5 and the white point is halved.
        const float c = stateTimer * 0.6666667f;
        // Once c passes 1, the boss is moved to kWait and the outro scene is requested.
        if (c > 1.0f)
        {
            boss.nextState = kWait;
            RequestScene("Level_1_Outro");
            return;
        }
        if (!camera)
            return;
        // The picture darkens while the camera turns toward the boss.
        camera->HDR_whitePoint = (1.0f - c) * savedWhitePoint;
        Vec3 toBoss{};
        if (records.transform && records.target)
            toBoss = records.transform->GetGlobalPosition() - records.target->GetGlobalPosition();
        // x moves by c times the boss-to-target x offset, y moves by minus c times the z offset,
        // and z stays fixed.
        camera->Position = {savedCameraPosition.x + c * toBoss.x, savedCameraPosition.y - c * toBoss.z,
                            savedCameraPosition.z};
    }

    void Boss1System::OnRender(float dt, ComponentManager& components) {}

    void Boss1System::OnEvent(Event& event) {}
}
