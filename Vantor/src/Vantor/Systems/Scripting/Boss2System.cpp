/*
 * Drives the second boss. Each update advances the system-wide timers and, for each boss, runs the
 * phase function chosen by boss.phase. The state handlers here and in the phase files share one
 * protocol: stateStage 0 is a one-time entry, stateStage and step then pace the state, and a state
 * ends by writing boss.nextState. The timers (stateTimer, blurTimer, teleportTimer), the counters
 * (burstCount, actionCount, blurCount) and targetPosition are members of the system, not of a
 * boss. Attacks are built from prefab spawns: meteors with a ground telegraph, rings that age
 * through a Skill callback, energy balls and clones.
 */
#include "Vantor/Systems/Scripting/Boss2System.h"

#include <algorithm>
#include <cmath>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Boss2.h"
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
#include "Vantor/Graphics/LineBatch.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/Log.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/Systems/Scripting/Boss2Debug.h"
#include "Vantor/Systems/Scripting/Boss2Shared.h"
#include "Vantor/Systems/Scripting/BossFrame.h"
#include "Vantor/Systems/Scripting/SequenceFrame.h"

namespace Vantor::ECS
{
    namespace
    {
        // Meteor angles, ring spreads, clone sets and teleport draws made in this file all come
        // from this engine.
        std::mt19937& Engine()
        {
            return GameplayRandom(RandomSource::Boss2System);
        }

        // Rotating x by −π/2 lays rings and telegraphs flat on the ground.
        constexpr float kHalfPi = 1.5707964f;

        // One frame of a ring: it grows from 3 to 20 along a quarter cosine,
        // k radians per second of its age, and explodes once its age reaches
        // `explodeAt`.
        void RingFrame(EntityID entity, float dt, float k, float explodeAt)
        {
            // Without an ECS manager or a ring transform, the frame does nothing and the ring does
            // not age.
            if (!g_ECSManager)
                return;
            ComponentManager& components = g_ECSManager->GetComponentManager();
            Transform* ring = components.GetComponent<Transform>(entity);
            if (!ring)
                return;
            const float age = ring->Scale.z;
            // The offset makes the curve start at 0, so a new ring has size 3. It reaches 20 when
            // age·k = π/2. For RingCallbackFn (k = π/8) that is 4 s, and for FastRingCallbackFn (k
            // = π/5) it is 2.5 s. Both rings are therefore at full size exactly when they explode.
            const float size = std::clamp(std::cos(age * k + 4.712389f) * 17.0f + 3.0f, 3.0f, 20.0f);
            ring->Scale.x = size;
            ring->Scale.y = size;
            ring->dirty = true;
            if (age >= explodeAt)
            {
                const vek::Vector3<float> at = ring->Translation;
                // The explosion takes half the ring's scale, and its circle collider gets 0.4 of
                // that. At size 20, the scale is 10 and the radius 4.
                const vek::Vector3<float> half = ring->Scale * 0.5f;
                Entity explosion = Detail::InstancePrefab("RingExplosion");
                if (Transform* transform = explosion.GetComponent<Transform>())
                {
                    transform->Translation = at;
                    transform->Scale = half;
                    if (Collision* collision = explosion.GetComponent<Collision>())
                        if (auto* circle = std::get_if<CircleShape>(&collision->Collider))
                            circle->Radius = half.x * 0.4f;
                }
                Entity effect = Detail::InstancePrefab("RingExplosionVFX");
                if (Transform* transform = effect.GetComponent<Transform>())
                    transform->Translation = at;
                PlayCue("Explosion", 0.5f);
                // Only spawns that got a real id are copied to the first layer.
                if (effect.ID != NULL_ENTITY)
                    Detail::AddCopyToFirstLayer(effect);
                if (explosion.ID != NULL_ENTITY)
                    Detail::AddCopyToFirstLayer(explosion);
                // The ring is queued for deletion, not removed, so this frame still finishes with
                // its age update below.
                QueueForDeletion(entity);
                // The spawns moved records about.
                ring = components.GetComponent<Transform>(entity);
            }
            // Age grows by the frame's dt after the explosion check, so the explosion fires on the
            // first frame the stored age reaches explodeAt.
            ring->Scale.z += dt;
        }

        // The ring prefab at the position, flat on the ground, with its callback.
        void SpawnRing(const std::string& prefab, const vek::Vector3<float>& position,
                       void (*callback)(EntityID, float))
        {
            // The scale of 5 set here lasts only until the first callback, which sets the size
            // from the ring's age (3 at age 0).
            SpawnPrefab(prefab, [&](Entity& ring) {
                if (Transform* transform = ring.GetComponent<Transform>())
                {
                    transform->Translation = position;
                    transform->Rotation.x = -kHalfPi;
                    transform->Scale.x = 5.0f;
                    transform->Scale.y = 5.0f;
                    // The depth scale holds the ring's age.
                    transform->Scale.z = 0.0f;
                }
                // A prefab's existing Skill gets the callback; otherwise one is added.
                if (Skill* skill = ring.GetComponent<Skill>())
                    skill->callback = callback;
                else
                    ring.AddComponent(Skill{callback});
            });
        }
    }

    // ------------------------------------------------------------ shared helpers

    Boss2System::Records Boss2System::RecordsOf(ComponentManager& components, EntityID entity)
    {
        // Each record is null when the entity lacks that component. Every helper below checks for
        // null before use.
        Records records{components.GetComponent<Transform>(entity),
                        components.GetComponent<Animator>(entity),
                        components.GetComponent<NavAgent>(entity),
                        components.GetComponent<Health>(entity),
                        components.GetComponent<Collision>(entity),
                        components.GetComponent<RigidBody>(entity),
                        nullptr};
        // The target is filled in only when the boss has a nav agent whose target is still live.
        // So a non-null target also implies a non-null agent.
        if (records.agent && IsLive(records.agent->target))
            records.target = components.ReadComponent<Transform>(records.agent->target);
        return records;
    }

    namespace Boss2Shared
    {
        vek::Vector3<float> Position(const Transform* transform)
        {
            return transform ? transform->GetGlobalPosition() : vek::Vector3<float>{};
        }

        vek::Vector3<float> Unit(const vek::Vector3<float>& v)
        {
            const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            // The zero vector comes back unchanged instead of dividing by zero.
            return length > 0.0f ? v * (1.0f / length) : vek::Vector3<float>{};
        }

        void FaceTarget(Boss2System::Records& records)
        {
            // Any missing record leaves flip as it was.
            if (records.animator && records.target && records.transform)
                records.animator->flip =
                    records.target->GetGlobalPosition().x - records.transform->GetGlobalPosition().x > 0.0f;
        }

        bool DeathGate(Boss2& boss, const Boss2System::Records& records)
        {
            // A boss without health never dies through this gate.
            if (!records.health || records.health->CurrentHealth > 0.0f)
                return false;
            boss.nextState = kBoss2Death;
            return true;
        }

        bool HalfGate(Boss2& boss, const Boss2System::Records& records)
        {
            // For example, with MaxHealth 200 the gate triggers at 100 or below. nextPhase 1
            // selects PHASE2 in OnUpdate.
            if (!records.health || records.health->CurrentHealth > records.health->MaxHealth * 0.5f)
                return false;
            boss.nextPhase = 1;
            return true;
        }

        bool ClipFinished(const Boss2System::Records& records)
        {
            return records.animator && records.animator->finished;
        }

        bool FrameIn(const Boss2System::Records& records, uint64_t first, uint64_t last)
        {
            // Both ends are inclusive, so FrameIn(records, 24, 24) matches a single frame.
            return records.animator && records.animator->currentFrame >= first && records.animator->currentFrame <= last;
        }

        void Start(Boss2System::Records& records, uint64_t clip, bool finished)
        {
            if (records.animator)
                StartClip(*records.animator, clip, finished);
        }

        void SetMode(Boss2System::Records& records, int32_t mode)
        {
            if (records.agent)
                records.agent->mode = mode;
        }

        void EnterCast(Boss2System::Records& records, uint64_t clip)
        {
            Start(records, clip, false);
            FaceTarget(records);
            // The boss goes into kModeFree and its velocity is cleared, so it stands still while
            // the state drives it.
            SetMode(records, kModeFree);
            if (records.body)
                records.body->Velocity = {0.0f, 0.0f, 0.0f};
        }

        void PlaceBoss(Boss2System::Records& records, const vek::Vector3<float>& at)
        {
            if (records.transform)
                PlaceAt(*records.transform, at);
        }

        bool PrefabExists(const std::string& name)
        {
            return g_PrefabManager && g_PrefabManager->HasPrefab(name);
        }

        const vek::Vector2<float>* Telepoint(const Boss2& boss, uint64_t index)
        {
            // An index past the end, such as the arrival point of a short list, gives null instead
            // of reading out of range.
            return index < boss.telepoints.size() ? &boss.telepoints[index] : nullptr;
        }

        EntityID SpawnMark(const std::string& prefab, const vek::Vector3<float>& at)
        {
            // The init lambda places the mark. The id lets callers check whether the prefab
            // spawned.
            return SpawnPrefab(prefab, [&](Entity& mark) {
                if (Transform* transform = mark.GetComponent<Transform>())
                    transform->Translation = at;
            });
        }

        void FogOfTheArena()
        {
            // Does nothing without a scene camera.
            if (Graphics::Camera* camera = SceneCamera())
            {
                camera->fogColor = {0.023529414f, 0.11764707f, 0.20000002f};
                camera->fog_distance = 0.7f;
                camera->fog_density = 0.0f;
            }
        }

        void SetPhaseFlags(bool on)
        {
            SetGlobal("PAUSE", on);
            SetGlobal("PhaseTransition", on);
        }

        vek::Vector3<float> CameraPosition()
        {
            const Graphics::Camera* camera = SceneCamera();
            return camera ? vek::Vector3<float>{camera->Position.x, camera->Position.y, camera->Position.z}
                          : vek::Vector3<float>{};
        }
    }

    using namespace Boss2Shared;

    // ------------------------------------------------------------ system

    void Boss2System::OnBeginPlay(ComponentManager& components)
    {
        BeginEnemyPlay(Entities, components, &Boss2::meteorPrefab, "Boss2Projectile", false);
    }

    void Boss2System::OnEndPlay(ComponentManager& components) {}

    void Boss2System::OnUpdate(float dt, ComponentManager& components)
    {
        // These two keep running while the game is paused, like stateTimer.
        blurTimer += dt;
        teleportTimer += dt;
        // A boss whose phase is neither 0 nor 1 runs no state code.
        RunBossFrame<Boss2>(*this, dt, components, [this](Boss2& boss, EntityID entity, ComponentManager& world) {
            if (boss.phase == 0)
                PHASE1(boss, entity, world);
            else if (boss.phase == 1)
                PHASE2(boss, entity, world);
        });
    }

    void Boss2System::OnRender(float dt, ComponentManager& components)
    {
        // Debug drawing needs both the flag and a line batch.
        if (!Boss2DebugDraw || !gv::g_RenderController || !gv::g_RenderController->lineBatch)
            return;
        gv::LineBatch& lines = *gv::g_RenderController->lineBatch;
        const glm::vec4 magenta{1.0f, 0.0f, 1.0f, 1.0f};
        for (EntityID entity : Entities)
        {
            const Boss2* boss = components.GetComponent<Boss2>(entity);
            if (!boss)
                continue;
            // Each teleport point is drawn as a 0.4-wide box on the ground; the point's y is the
            // world z.
            for (const vek::Vector2<float>& point : boss->telepoints)
                lines.AddBox({{point.x - 0.2f, 0.0f, point.y - 0.2f}, {point.x + 0.2f, 0.0f, point.y + 0.2f}},
                             magenta);
        }
    }

    void Boss2System::OnEvent(Event& event) {}

    // ------------------------------------------------------------ attacks

    void Boss2System::SpawnMeteor(const std::string& prefab, const vek::Vector3<float>& position, EntityID target)
    {
        // The radius also sizes the telegraph: 12 × 2.5 = 30 across.
        constexpr float kHitRadius = 12.0f;
        const EntityID meteor = SpawnPrefab(prefab, [&](Entity& spawned) {
            if (Transform* transform = spawned.GetComponent<Transform>())
            {
                // The meteor starts 30 units above the target's x and z and falls under its
                // negative gravity.
                transform->Translation = {position.x, 30.0f, position.z};
                transform->Scale.x = 10.0f;
                transform->Scale.y = 10.0f;
                transform->Rotation.x = -45.0f;
                transform->Rotation.y = 0.0f;
            }
            if (Projectile* projectile = spawned.GetComponent<Projectile>())
            {
                projectile->target = target;
                projectile->ScaleModifier = 3.0f;
                projectile->EnableGravity = true;
                projectile->homing = false;
                projectile->alignToVelocity = false;
                projectile->gravity = -1.2f;
                projectile->minHeight = 4.0f;
                projectile->HitRadius = kHitRadius;
                projectile->damage = 50.0f;
                projectile->impactSound = "MeteorHit";
                projectile->impactPrefab = "ExplodeVFX";
                projectile->secondImpactPrefab = "MeteorExplodeVFX";
                projectile->impactVolume = 1.0f;
            }
        });
        // The telegraph is spawned only when the meteor was.
        if (meteor == NULL_ENTITY)
            return;
        SpawnPrefab("MeteorTelegraph", [&](Entity& mark) {
            if (Projectile* projectile = mark.GetComponent<Projectile>())
                projectile->LifeSpan = 5.0f;
            if (Transform* transform = mark.GetComponent<Transform>())
            {
                transform->Translation = {position.x, 0.01f, position.z};
                transform->Scale = {kHitRadius * 2.5f, kHitRadius * 2.5f, 0.0f};
                transform->Rotation.x = -kHalfPi;
            }
        });
    }

    bool Boss2System::BeginStrike(EntityID entity, ComponentManager& components, EntityID& target)
    {
        // The cue plays even when there is no target and nothing falls.
        PlayCue("MeteorLanding", 0.7f);
        const Records records = RecordsOf(components, entity);
        if (!records.target)
            return false;
        // targetPosition is a system field; the strikes read it right after this call.
        targetPosition = records.target->GetGlobalPosition();
        // records.target is set only when an agent exists, so the agent is non-null here.
        target = records.agent->target;
        return true;
    }

    void Boss2System::MeteorStrike(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        EntityID target = NULL_ENTITY;
        if (BeginStrike(entity, components, target))
            SpawnMeteor(boss.meteorPrefab, targetPosition, target);
    }

    void Boss2System::TripleMeteorStrike(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        EntityID target = NULL_ENTITY;
        if (!BeginStrike(entity, components, target))
            return;
        // The three meteors lie on a circle of radius 10 around the target, 120° apart, starting
        // at a random angle. For example, angle 0 gives offsets (10, 0), (−5, 8.66) and (−5,
        // −8.66).
        const float angle = RandomUnit(Engine()) * 6.2831855f;
        vek::Vector2<float> offset{10.0f * std::cos(angle), 10.0f * std::sin(angle)};
        for (int meteor = 0; meteor < 3; ++meteor)
        {
            SpawnMeteor(boss.meteorPrefab, {targetPosition.x + offset.x, targetPosition.y, targetPosition.z + offset.y},
                        target);
            // A third of a turn further.
            offset = {-0.50000006f * offset.x - 0.8660254f * offset.y, 0.8660254f * offset.x - 0.50000006f * offset.y};
        }
    }

    void Boss2System::SpawnRings(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        const Records records = RecordsOf(components, entity);
        if (!records.target)
            return;
        const vek::Vector3<float> target = records.target->GetGlobalPosition();
        // The cosine keeps the spread within [−6, 6]. The two rings mirror each other along x
        // around the target, and coincide when the spread is 0.
        const float spread = 6.0f * std::cos(RandomUnit(Engine()) * 3.1415927f);
        SpawnRing(boss.ringPrefab, {target.x + spread, 0.1f, target.z}, &FastRingCallbackFn);
        SpawnRing(boss.ringPrefab, {target.x - spread, 0.1f, target.z}, &FastRingCallbackFn);
    }

    void Boss2System::LaunchEnergyBall(const vek::Vector3<float>& spawn, const vek::Vector3<float>& direction)
    {
        // Without the prefab, neither the cue nor the ball happens.
        if (!PrefabExists("EnergyBall"))
            return;
        PlayCue("EnergyBall", 0.5f);
        const float dx = direction.x - spawn.x;
        const float dz = direction.z - spawn.z;
        // The 1 under the root keeps the speed finite for a point right at
        // the spawn and slows balls aimed close by.
        const float h = 1.0f / std::sqrt(dx * dx + 1.0f + dz * dz);
        // Velocity is 10·h times the offset and acceleration is 20·h times it. For an offset of
        // (3, 0), h = 1/√10 ≈ 0.316, so the ball starts at about 9.49 units per second. Far points
        // approach 10 and 20.
        SpawnPrefab("EnergyBall", [&](Entity& ball) {
            if (Transform* transform = ball.GetComponent<Transform>())
            {
                // Balls always fly at height 1.2, whatever the height of the spawn point.
                transform->Translation = {spawn.x, 1.2f, spawn.z};
                transform->Rotation = {-0.7853982f, 0.0f, 0.0f};
            }
            if (RigidBody* body = ball.GetComponent<RigidBody>())
            {
                body->Velocity = {10.0f * h * dx, 0.0f, 10.0f * h * dz};
                body->Acceleration = {20.0f * h * dx, 0.0f, 20.0f * h * dz};
            }
            if (Projectile* projectile = ball.GetComponent<Projectile>())
            {
                projectile->ScaleModifier = 0.0f;
                projectile->EnableGravity = false;
                projectile->homing = false;
                projectile->alignToVelocity = false;
                projectile->damage = 25.0f;
                projectile->impactSound = "EnergyBallHit(Tentative)";
            }
        });
    }

    void Boss2System::SpawnClones(Boss2& boss, EntityID entity, ComponentManager& components, int32_t set)
    {
        // Without a clone prefab, no clones exist, so Idle never switches to the clones state.
        if (!PrefabExists(boss.clonePrefab))
            return;
        // Any negative set is replaced by a random 0 or 1.
        if (set < 0)
            set = std::uniform_int_distribution<int32_t>(0, 1)(Engine());
        // Clones stand at the boss's current height, or 0 if it has no transform.
        const float height = Position(components.ReadComponent<Transform>(entity)).y;
        // Set 0 uses teleport points 0 to 3, and any other set uses points 4 to 7. Points the boss
        // lacks are skipped.
        const uint64_t first = set == 0 ? 0 : 4;
        for (uint64_t index = first; index < first + 4; ++index)
        {
            const vek::Vector2<float>* point = Telepoint(boss, index);
            if (!point)
                continue;
            const vek::Vector3<float> at{point->x, height, point->y};
            const EntityID clone = SpawnPrefab(boss.clonePrefab, [&](Entity& spawned) {
                if (Transform* transform = spawned.GetComponent<Transform>())
                    transform->Translation = at;
                // The poof and destination marks are spawned from inside the clone's init lambda.
                SpawnMark("TeleportPoof", {at.x, 0.1f, at.z});
                SpawnMark("ArchonTeleportDestination", {at.x, 7.5f, at.z});
            });
            // A clone that could not be added must not keep the boss hidden.
            if (clone != NULL_ENTITY)
                boss.clones.push_back(clone);
        }
    }

    void Boss2System::RingCallbackFn(EntityID entity, float dt)
    {
        // Slow ring: k = π/8, so it reaches full size and explodes at 4 s.
        RingFrame(entity, dt, 0.3926991f, 4.0f);
    }

    void Boss2System::FastRingCallbackFn(EntityID entity, float dt)
    {
        // Fast ring: k = π/5, so it reaches full size and explodes at 2.5 s.
        RingFrame(entity, dt, 0.62831855f, 2.5f);
    }

    // ------------------------------------------------------------ casts of both phases

    void Boss2System::MeteorCast(Boss2& boss, EntityID entity, ComponentManager& components, bool halfGate,
                                 void (Boss2System::*strike)(Boss2&, EntityID, ComponentManager&))
    {
        // Stage 0 enters cast clip 3. In step 0, the strike fires once during frames 24–27;
        // actionCount stops it from repeating while the clip stays in that range. When the clip
        // ends, the cast asks for idle and leaves step at 1. A later meteor cast that still finds
        // step 1 only shakes the camera on frame 24, then sets step back to 0.
        Records records = RecordsOf(components, entity);
        if (boss.stateStage == 0)
        {
            EnterCast(records, 3);
            if (records.animator)
                records.animator->speed = 1.0f;
            boss.stateStage = 1;
            return;
        }
        if (boss.stateStage != 1)
            return;
        // A dying boss gets its animation speed back to 1 before leaving.
        if (DeathGate(boss, records))
        {
            if (records.animator)
                records.animator->speed = 1.0f;
            return;
        }
        if (halfGate && HalfGate(boss, records))
            return;
        if (boss.step == 0)
        {
            if (FrameIn(records, 24, 27) && actionCount == 0)
            {
                (this->*strike)(boss, entity, components);
                actionCount += 1;
            }
            if (ClipFinished(records))
            {
                // ClipFinished is true only with an animator, so this dereference is covered.
                records.animator->speed = 1.0f;
                boss.nextState = kBoss2Idle;
                boss.step = 1;
                stateTimer = 0.0f;
                actionCount = 0;
            }
        }
        else if (boss.step == 1)
        {
            // Every other cast only shakes the ground.
            if (FrameIn(records, 24, 24))
                boss.shakeCamera = true;
            if (ClipFinished(records))
            {
                // The shake lasts from frame 24 until the clip ends.
                boss.shakeCamera = false;
                boss.nextState = kBoss2Idle;
                boss.step = 0;
            }
        }
    }

    void Boss2System::RingCast(Boss2& boss, EntityID entity, ComponentManager& components, bool halfGate)
    {
        // Stage 0 enters cast clip 7. Step 0 waits for the clip to end. It then spawns one slow
        // ring under the target (the half-gated version) or two fast rings, and starts clip 0.
        // Step 1 waits 2.5 s, then stage 2 sends the boss to idle on the next call.
        Records records = RecordsOf(components, entity);
        if (boss.stateStage == 0)
        {
            EnterCast(records, 7);
            boss.stateStage = 1;
            return;
        }
        if (boss.stateStage == 2)
        {
            boss.nextState = kBoss2Idle;
            boss.step = 0;
            return;
        }
        if (DeathGate(boss, records) || (halfGate && HalfGate(boss, records)))
            return;
        if (boss.step == 0)
        {
            if (!ClipFinished(records))
                return;
            if (halfGate)
            {
                if (records.target)
                {
                    vek::Vector3<float> at = records.target->GetGlobalPosition();
                    at.y = 0.1f;
                    SpawnRing(boss.ringPrefab, at, &RingCallbackFn);
                }
            }
            else
                SpawnRings(boss, entity, components);
            Start(records, 0, false);
            stateTimer = 0.0f;
            boss.step = 1;
        }
        else if (boss.step == 1 && stateTimer >= 2.5f)
            boss.stateStage = 2;
    }

    void Boss2System::Teleport(Boss2& boss, EntityID entity, ComponentManager& components, std::mt19937& engine,
                               const TeleportPattern& pattern)
    {
        // On entry, the boss picks a teleport point other than the last one and marks both ends.
        // Step 0 waits 2 s and starts clip 2. Step 1, at the clip's end, moves the boss there at
        // its current height and faces it to the target. Step 2 fires pattern.bursts rings of
        // balls. Step 3 waits 3/teleport_speed seconds and returns to idle.
        Records records = RecordsOf(components, entity);
        if (boss.stateStage == 0)
        {
            boss.stateStage = 1;
            stateTimer = 0.0f;
            // Fewer than two points leave nowhere else to go: no teleport.
            const uint64_t count = boss.telepoints.size();
            // With fewer than two points, the redraw loop below could never end, so the teleport
            // is skipped and its timer restarts.
            if (count < 2)
            {
                boss.nextState = kBoss2Idle;
                teleportTimer = 0.0f;
                return;
            }
            Start(records, 0, false);
            const vek::Vector3<float> from = Position(records.transform);
            if (SpawnMark("ArchonTeleportOrigin", {from.x, 0.01f, from.z}) != NULL_ENTITY)
                PlayCue("TeleportOut", pattern.volume);
            std::uniform_int_distribution<uint64_t> draw(0, count - 1);
            uint64_t index = draw(engine);
            // Redraws until the index differs from the last point. An index that is out of range
            // never matches, so the first draw is kept.
            while (index == boss.lastTelepoint)
                index = draw(engine);
            boss.lastTelepoint = index;
            const vek::Vector2<float>& point = boss.telepoints[index];
            SpawnMark("ArchonTeleportDestination", {point.x, 7.5f, point.y});
            return;
        }
        if (boss.stateStage == 2)
        {
            actionCount = 0;
            boss.nextState = kBoss2Idle;
            boss.step = 0;
            return;
        }
        if (DeathGate(boss, records) || (pattern.halfGate && HalfGate(boss, records)))
            return;
        switch (boss.step)
        {
        case 0:
            if (stateTimer > 2.0f)
            {
                Start(records, 2, false);
                stateTimer = 0.0f;
                boss.step = 1;
            }
            break;
        case 1:
            if (ClipFinished(records))
            {
                stateTimer = 0.0f;
                if (const vek::Vector2<float>* point = Telepoint(boss, boss.lastTelepoint))
                    PlaceBoss(records, {point->x, Position(records.transform).y, point->y});
                const vek::Vector3<float> at = Position(records.transform);
                SpawnMark("TeleportPoof", {at.x, 0.1f, at.z});
                FaceTarget(records);
                boss.step = 2;
            }
            break;
        case 2:
            if (stateTimer > pattern.burstEvery)
            {
                const vek::Vector3<float> at = Position(records.transform);
                for (int32_t ball = 0; ball < pattern.ballsPerBurst; ++ball)
                {
                    // For example, with ballTurn π/4 and burstTurn π/12, ball 1 of burst 2 leaves
                    // at π/4 + π/6, which is 75°.
                    const float a = static_cast<float>(ball) * pattern.ballTurn +
                                    static_cast<float>(burstCount) * pattern.burstTurn;
                    const vek::Vector3<float> out{std::cos(a), 0.0f, std::sin(a)};
                    LaunchEnergyBall(at + out * 2.0f, at + out * 3.0f);
                }
                burstCount += 1;
                stateTimer = 0.0f;
                if (burstCount >= pattern.bursts)
                {
                    burstCount = 0;
                    boss.step = 3;
                }
            }
            break;
        case 3:
            // For example, teleport_speed 1.5 gives a 2 s pause before idle.
            if (stateTimer > 3.0f / boss.teleport_speed)
            {
                boss.step = 0;
                boss.nextState = kBoss2Idle;
                boss.stateStage = 0;
                teleportTimer = 0.0f;
                stateTimer = 0.0f;
            }
            break;
        default:
            break;
        }
    }

    // ------------------------------------------------------------ states of both phases

    void Boss2System::RETURNING(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        // The boss is invulnerable while it waits 2 s. It then appears at returnPoint and loses 30
        // health. If health ends at 0 or below, Idle's death gate takes it from there.
        Records records = RecordsOf(components, entity);
        if (boss.stateStage == 0)
        {
            Start(records, 0, false);
            stateTimer = 0.0f;
            if (records.collision)
                records.collision->isInvulnerable = true;
            VANTOR_CORE_INFO("INIT RETURNING");
            boss.stateStage = 1;
            return;
        }
        if (boss.stateStage != 1 || stateTimer <= 2.0f)
            return;
        if (records.collision)
            records.collision->isInvulnerable = false;
        PlaceBoss(records, boss.returnPoint);
        boss.shakeCamera = false;
        if (records.health)
            records.health->CurrentHealth -= 30.0f;
        boss.nextState = kBoss2Idle;
        boss.step = 0;
    }

    // Stage 0 makes the boss and its first child friendly, holds it still, saves the camera's
    // position and HDR white point, and halves the animation speed. Stage 1 runs 1.5 s: c = t/1.5,
    // so at t = 0.75 the white point is at half. It then asks for Dead and the outro scene.
    void Boss2System::DEATH(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        Records records = RecordsOf(components, entity);
        Graphics::Camera* camera = SceneCamera();
        if (boss.stateStage == 0)
        {
            auto befriend = [&](EntityID id) {
                if (Collision* collision = components.GetComponent<Collision>(id))
                    collision->EntityType = EntityType::FRIENDLY;
            };
            if (const Meta* meta = components.GetComponent<Meta>(entity); meta && !meta->children.empty())
                befriend(meta->children.front());
            befriend(entity);
            SetMode(records, kModeHold);
            boss.shakeCamera = false;
            stateTimer = 0.0f;
            savedCameraPosition = CameraPosition();
            if (camera)
                savedWhitePoint = camera->HDR_whitePoint;
            if (records.animator)
                records.animator->speed = 0.5f;
            boss.stateStage = 1;
            return;
        }
        if (boss.stateStage != 1)
            return;
        const float c = stateTimer * 0.6666667f;
        if (c <= 1.0f)
        {
            // Without a camera, the fade and pan are skipped, but the 1.5 s still run out before
            // the outro.
            if (!camera)
                return;
            camera->HDR_whitePoint = (1.0f - c) * savedWhitePoint;
            // The camera pans from the player to the boss.
            const vek::Vector3<float> from = records.target ? records.target->GetGlobalPosition() : Position(records.transform);
            const vek::Vector3<float> to = Position(records.transform);
            // The camera's x follows the x difference and its y moves against the z difference,
            // both scaled by c. Its z stays where it was.
            camera->Position = {savedCameraPosition.x + c * (to.x - from.x), savedCameraPosition.y - c * (to.z - from.z),
                                savedCameraPosition.z};
            return;
        }
        boss.nextState = kBoss2Dead;
        RequestScene("Level_2_Outro");
    }

    void Boss2System::DEAD(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        // Runs only once: the last clip (13) starts already finished and the boss is held still.
        if (boss.stateStage != 0)
            return;
        Records records = RecordsOf(components, entity);
        Start(records, 13, true);
        SetMode(records, kModeHold);
        boss.stateStage = 1;
    }

    // ------------------------------------------------------------ phase 2's blur

    void Boss2System::BeginBlur(Boss2& boss, Records& records)
    {
        // returnPoint is the centre of the blur and the place RETURNING puts the boss back.
        boss.returnPoint = Position(records.transform);
        stateTimer = 0.0f;
        blurTimer = 0.0f;
        blurCount = 0;
        PlayCue("NinjaMovement", 1.0f);
        SpawnMark("ArchonTeleportOrigin", {boss.returnPoint.x, 0.1f, boss.returnPoint.z});
    }

    bool Boss2System::Blur(Boss2& boss, Records& records)
    {
        // Past frame 5, the clip is held on frame 6 for the length of the blur.
        if (records.animator && records.animator->currentFrame > 5)
            records.animator->currentFrame = 6;
        if (blurTimer > 0.02f)
        {
            // swing = 3·(1 − cos²) = 3·sin²(blurCount·π/100), and the sign of the offset
            // alternates with each step. At blurCount 50 the offset reaches ±3, and at 100 it
            // falls back to 0.
            const float c = std::cos(static_cast<float>(blurCount) * 0.03141593f);
            const float swing = 3.0f * (1.0f - c * c);
            const float x = blurCount % 2 != 0 ? boss.returnPoint.x + swing : boss.returnPoint.x - swing;
            PlaceBoss(records, {x, boss.returnPoint.y, boss.returnPoint.z});
            // Subtracting 0.02, rather than resetting, keeps the time left over. Each call still
            // makes at most one step.
            blurTimer -= 0.02f;
            blurCount += 1;
        }
        // The blur ends after more than 2 s of stateTimer, whatever blurCount has reached.
        if (stateTimer <= 2.0f)
            return false;
        blurCount = 0;
        stateTimer = 0.0f;
        blurTimer = 0.0f;
        return true;
    }

    // ------------------------------------------------------------ steps of both phases

    void Boss2System::Idle(Boss2& boss, EntityID entity, ComponentManager& components,
                           std::span<const int32_t> attacks, bool phaseTwo)
    {
        // Stage 0 starts clip 0 as finished and holds the boss. After that, each call faces the
        // target and checks in this order: death, the half gate in phase 1, pending clones in
        // phase 2, a teleport after 10 s, then a bag entry after 2 s.
        Records records = RecordsOf(components, entity);
        if (boss.stateStage == 0)
        {
            Start(records, 0, true);
            SetMode(records, kModeHold);
            boss.stateStage = 1;
            return;
        }
        if (boss.stateStage != 1)
            return;
        FaceTarget(records);
        if (DeathGate(boss, records) || (!phaseTwo && HalfGate(boss, records)))
            return;
        if (phaseTwo && !boss.clones.empty())
            boss.nextState = kBoss2Clones;
        // Fewer than two points leave nowhere to teleport to.
        else if (teleportTimer > 10.0f && boss.telepoints.size() >= 2)
            boss.nextState = kBoss2Teleport;
        else if (stateTimer > 2.0f && !boss.attackBag.empty())
        {
            const uint64_t code = boss.attackBag.back();
            boss.attackBag.pop_back();
            // A code past the end of attacks is still popped but starts nothing.
            if (code < attacks.size())
                boss.nextState = attacks[code];
        }
    }

    bool Boss2System::ShotStages(Boss2& boss, Records& records)
    {
        // Returns true when it handled the call, so the caller stops there. Stage 0 is the entry
        // and stage 2 the exit to idle.
        if (boss.stateStage == 0)
        {
            SetMode(records, kModeFree);
            Start(records, 3, false);
            FaceTarget(records);
            stateTimer = 0.0f;
            boss.stateStage = 1;
            return true;
        }
        if (boss.stateStage == 2)
        {
            actionCount = 0;
            boss.nextState = kBoss2Idle;
            boss.step = 0;
            return true;
        }
        return false;
    }

    bool Boss2System::AwaitCastFrame(Boss2& boss, Records& records)
    {
        // Once step is past 0, the cast frame has been seen and the caller goes on.
        if (boss.step != 0)
            return false;
        // Entering frames 24–26 sets step 1 and takes a snapshot of the target's position.
        if (FrameIn(records, 24, 26))
        {
            boss.step = 1;
            if (records.target)
                targetPosition = records.target->GetGlobalPosition();
        }
        // True even on the call that reaches the cast frame, so the caller first acts on the next
        // call.
        return true;
    }
}
