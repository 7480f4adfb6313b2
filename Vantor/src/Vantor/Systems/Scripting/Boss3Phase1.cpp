// The third boss's first phase: its intro, IDLE's choice of attack, and the
// attack routines that every phase runs with its own constants.

#include <cmath>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Boss3.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/Projectile.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Log.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Systems/Scripting/Boss3Routines.h"
#include "Vantor/Systems/Scripting/Boss3System.h"
#include "Vantor/Systems/Scripting/BossFrame.h"
#include "Vantor/Systems/Scripting/SequenceFrame.h"

namespace Vantor::ECS
{
    using namespace Boss3Steps;

    namespace
    {
        // IDLE in phase 1 draws its attack codes from this engine.
        std::mt19937& Random()
        {
            return GameplayRandom(RandomSource::Boss3Phase1);
        }

        // Phase 1's black hole slam: its two cues, a gate phase of -1 for AttackGates, a fan of
        // energy balls while the hole pulls, and its timing and radius numbers.
        constexpr Boss3SlamTable kSlam1{"DemonKingVoice2", -1,    "BigBossBlackhole(4sec)", 4.0f, 12.0f, 0.625f,
                                        Boss3SlamTable::Balls::Fan, 12.0f};
        // Orbs reads its angular speed, spawn interval, orb count and launch clip speed from this
        // table.
        constexpr Boss3OrbTable kOrbs1{4.188371f, 0.25f, 6, 2.0f};
        // With Voice::AtLeap, the summon's voice plays when the leap starts rather than on entry.
        constexpr Boss3SummonTable kSummon1{Boss3SummonTable::Voice::AtLeap, 1, true, 1.0f};
        constexpr Boss3LeapTable kLeap1{2, true, false, "Telegraph", true, true, true, 1};

        // The frame's pull, kept apart for a target that sets its own velocity
        // every frame before the physics (the hero's blueprint does, and then
        // adds this and clears it): what the pull adds to the velocity after
        // the physics would be gone before the physics could carry it.
        const std::string kPullVariable = "BlackHolePull";

        // The pull of the black hole on the target: a push toward the boss
        // that grows with the square of the time, every frame.
        void Pull(ComponentManager& components, const Boss3Parts& parts, float radius, float factor, float t)
        {
            // Only a target that has both a Transform and a RigidBody is pulled.
            RigidBody* body = parts.targetTransform ? components.GetComponent<RigidBody>(parts.target) : nullptr;
            if (!body)
                return;
            const vek::Vector3<float> toBoss = parts.World() - parts.targetTransform->GetGlobalPosition();
            // Squared lengths are compared, so a target exactly at the radius is not pulled.
            if (toBoss.x * toBoss.x + toBoss.y * toBoss.y + toBoss.z * toBoss.z >= radius * radius)
                return;
            const vek::Vector3<float> u = Unit(toBoss);
            // The push grows with the hole's age. With a factor of 1 and t = 3, the target gains
            // 11 units of speed toward the boss, split over x and z, in that frame.
            const float strength = 2.0f + factor * t * t;
            body->Velocity.x += strength * u.x;
            body->Velocity.z += strength * u.z;
            // The target's vertical speed is cleared every pulled frame, so the pull stays on the
            // ground plane.
            body->Velocity.y = 0.0f;
            // The same push also goes into the shared pull variable when it exists. Without that
            // variable only the velocity is changed.
            if (vek::Vector3<float>* pull = GlobalValue<vek::Vector3<float>>(kPullVariable))
            {
                pull->x += strength * u.x;
                pull->z += strength * u.z;
            }
        }

        // The explosion at the end of the black hole: 25 damage to the target
        // within the radius.
        void Explode(ComponentManager& components, const Boss3Parts& parts, float radius)
        {
            // If the blast prefab fails to spawn, there is neither sound nor damage.
            const EntityID blast = SpawnPrefabAt("ExplodeVFX", parts.World());
            if (blast == NULL_ENTITY)
                return;
            PlayCue("BigBossExplosion", 1.0f);
            const Transform* at = components.ReadComponent<Transform>(blast);
            // Damage needs the physics engine, the boss's collision, the blast's Transform and a
            // target. The effect and sound play even when one of these is missing.
            if (!g_PhysicsEngine || !parts.collision || !at || parts.target == NULL_ENTITY)
                return;
            const auto hit = g_PhysicsEngine->OverlapCircle(parts.entity, CircleShape{ShapeID::SID_CIRCLE, radius},
                                                            at->GetGlobalPosition());
            // Only the nav agent's target is hurt. Other entities inside the circle are ignored.
            if (hit.count(parts.target))
                if (Health* health = components.GetComponent<Health>(parts.target))
                    health->TakeDamage(25.0f);
        }
    }

    // --------------------------------------------------------------- phase 1

    void Boss3System::PHASE1(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        // phaseStage 0 is the intro. The fog is set again on every frame it runs.
        if (boss.phaseStage == 0)
        {
            VANTOR_CORE_INFO("INIT Phase1");
            if (Graphics::Camera* camera = SceneCamera())
            {
                camera->fogColor = glm::vec3(52.0f, 11.0f, 5.0f) / 255.0f;
                camera->fog_distance = 0.75f;
                camera->fog_density = 0.0f;
            }
            if (PHASE1_INTRO(boss, entity, components))
                EndIntro(boss, 60.0f);
            return;
        }
        // phaseStage 2 only holds the boss until the next phase takes over.
        if (boss.phaseStage == 2)
        {
            HoldForNextPhase(entity, components);
            return;
        }
        // These are the routines RunState chooses among for the boss's current state in phase 1.
        static constexpr Boss3System::Routine kStates[] = {
            &Boss3System::PHASE1_IDLE,
            &Boss3System::PHASE1_ATTACK1,
            &Boss3System::PHASE1_ATTACK2,
            &Boss3System::PHASE1_SUMMON,
            &Boss3System::PHASE1_LEAP,
            &Boss3System::PHASE1_FIREBALLS,
        };
        RunState(boss, entity, components, kStates);
    }

    bool Boss3System::PHASE1_INTRO(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Boss3Parts parts;
        // Without all of its parts the intro does not move on and reports false, so the phase
        // stays in its intro.
        if (!GatherBoss3Parts(components, entity, parts))
            return false;
        Animator& animator = *parts.animator;
        // This is the one-time entry. It pauses the game, marks a phase transition and puts both
        // the boss and the target at fixed starting points.
        if (boss.stateStage == 0)
        {
            SetGlobal("PAUSE", true);
            SetGlobal("PhaseTransition", true);
            boss.shakeCamera = false;
            boss.stateStage = 1;
            stateTimer = 0.0f;
            PlaceAt(*parts.transform, {8.5f, 4.6f, -197.0f});
            parts.agent->mode = 1;
            if (parts.targetTransform)
                PlaceAt(*parts.targetTransform, {8.5f, 0.7f, -100.0f});
        }
        // The rings after the landing run beside the landing clip, which
        // gives way to the idle clip once it has finished.
        if (boss.step >= 7 && boss.step <= 11 && animator.finished)
            StartClip(animator, 0, false, 1.0f);

        // One ring of the landing: cue, ring, timer.
        auto ring = [&](int n, float r) {
            PlayCue("BossFire", 1.0f);
            Ring(parts, n, r);
            stateTimer = 0.0f;
            ++boss.step;
        };
        // The landing is shared by the leap's touchdown and by the fallback when there is no
        // waypoint. Both continue with the rings at step 7.
        auto land = [&] {
            boss.shakeCamera = true;
            Expose(parts);
            SetDown(boss, parts);
            PlayCue("SlamOnly", 1.0f);
            animator.currentFrame = kAirFrame;
            boss.step = 7;
        };

        switch (boss.step)
        {
        case 0:
            // IntroCameraMove reports true once its move is done.
            if (IntroCameraMove(stateTimer, {8.564f, -10.0f, 15.783f}, {8.6f, 115.0f, 9.5f}))
            {
                stateTimer = 0.0f;
                boss.step = 1;
            }
            break;
        case 1:
            if (stateTimer > 1.5f)
            {
                stateTimer = 0.0f;
                boss.step = 2;
            }
            break;
        case 2:
            if (IntroCameraMove(stateTimer, {8.6f, 115.0f, 9.5f}, {8.5f, 201.0f, 8.5f}))
            {
                stateTimer = 0.0f;
                actionCount = 0;
                if (parts.targetTransform)
                    PlaceAt(*parts.targetTransform, {8.5f, 0.7f, -143.9f});
                StartClip(animator, 11, false);
                boss.step = 3;
            }
            break;
        case 3:
            // The roar cue and the shake fire on updates that see frame 24, at most twice. The
            // step waits for both of them and for the end of the clip.
            if (animator.currentFrame == 24 && actionCount < 2)
            {
                PlayCue("BossRoar", 1.5f);
                boss.shakeCamera = true;
                ++actionCount;
            }
            if (animator.finished && actionCount >= 2)
            {
                boss.shakeCamera = false;
                actionCount = 0;
                boss.step = 4;
            }
            break;
        case 4:
            // This step lasts a single update: it starts clip 2 and the voice.
            parts.agent->mode = 4;
            StartClip(animator, 2, false);
            stateTimer = 0.0f;
            PlayCue("DemonKingVoice4", 2.0f);
            boss.step = 5;
            break;
        case 5:
            // The leap waits until clip 2 reaches frame 17 or later.
            if (!InWindow(animator, 17, 4095))
                break;
            if (const vek::Vector3<float>* w0 = FirstWaypoint(parts))
            {
                StartLeap(boss, parts, *w0, 3.0f, 450.0f);
                boss.step = 6;
            }
            else
            {
                // Without a first waypoint there is nowhere to leap: the boss
                // lands where it stands.
                VANTOR_CORE_WARN("Boss3 - no waypoint to leap to; the boss lands where it stands");
                land();
            }
            break;
        case 6:
        {
            // During the flight the boss stays shielded and held in the air. Once the camera move
            // is done, the boss text state 1 is set again on each update.
            const bool landed = LeapMovement(boss, parts, 300.0f);
            FollowTarget(parts);
            if (IntroCameraMove(stateTimer, {8.5f, 205.0f, 8.5f}, {8.5f, 176.1f, 16.65f}))
                SetGlobal("BOSS_TEXT_STATE", int32_t{1});
            if (!landed)
            {
                Shield(parts, true);
                HoldInAir(parts);
            }
            else
                land();
            break;
        }
        case 7:
            // Five rings with counts 12, 15, 18, 21 and 21 and radii 5 to 12.5. The last one comes
            // about a second after the landing and also stops the shake.
            ring(12, 5.0f);
            break;
        case 8:
            if (stateTimer > 0.25f)
                ring(15, 7.5f);
            break;
        case 9:
            if (stateTimer > 0.25f)
                ring(18, 10.0f);
            break;
        case 10:
            if (stateTimer > 0.25f)
                ring(21, 12.5f);
            break;
        case 11:
            if (stateTimer > 0.25f)
            {
                ring(21, 12.5f);
                boss.shakeCamera = false;
            }
            break;
        case 12:
            // The step waits 1.5 seconds after the last ring, then shows boss text state 2.
            if (stateTimer >= 1.5f)
            {
                actionCount = 0;
                stateTimer = 0.0f;
                SetGlobal("BOSS_TEXT_STATE", int32_t{2});
                boss.step = 13;
            }
            break;
        case 13:
            if (IntroCameraMove(stateTimer, {8.5f, 176.1f, 16.65f}, {8.7f, 153.9f, 10.7f}))
            {
                stateTimer = 0.0f;
                SetGlobal("BOSS_TEXT_STATE", int32_t{0});
                boss.step = 14;
            }
            break;
        case 14:
            // Releasing the pause and returning true lets PHASE1 call EndIntro.
            SetGlobal("PAUSE", false);
            SetGlobal("PhaseTransition", false);
            return true;
        default:
            break;
        }
        return false;
    }

    void Boss3System::PHASE1_IDLE(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        // Phase 1 passes 0 as the phase number, so IDLE's gate checks the threshold of phase 1.
        Idle(boss, entity, components, 0, Random());
    }

    void Boss3System::PHASE1_ATTACK1(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        BlackHoleSlam(boss, entity, components, kSlam1);
    }

    void Boss3System::PHASE1_ATTACK2(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Orbs(boss, entity, components, kOrbs1);
    }

    void Boss3System::PHASE1_SUMMON(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Summon(boss, entity, components, kSummon1);
    }

    void Boss3System::PHASE1_LEAP(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Leap(boss, entity, components, kLeap1);
    }

    void Boss3System::PHASE1_FIREBALLS(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        // The gate phase given to AttackGates.
        Fireballs(boss, entity, components, 1);
    }

    // ---------------------------------------------- the routines of all phases

    void Boss3System::Idle(Boss3& boss, EntityID entity, ComponentManager& components, int32_t phase,
                           std::mt19937& engine)
    {
        Boss3Parts parts;
        // stateStage 2 leaves IDLE doing nothing.
        if (boss.stateStage == 2 || !GatherBoss3Parts(components, entity, parts))
            return;
        if (boss.stateStage == 0)
        {
            StartClip(*parts.animator, 0, true);
            parts.agent->mode = 1;
            boss.stateStage = 1;
            actionCount = 0;
            burstCount = 0;
            VANTOR_CORE_INFO("INIT IDLE");
        }
        LookAtTarget(parts);

        // The order matters: death comes first, then the move to the next phase, then waiting for
        // minions, and only then an attack.
        if (parts.Dead())
        {
            boss.nextState = kDeath;
            return;
        }
        // Phase numbers 0 and 1 can hand over to phase + 1 when BelowPhaseFraction reports it.
        // Phase 2 never does.
        if (phase < 2 && BelowPhaseFraction(parts, phase + 1))
        {
            boss.nextPhase = phase + 1;
            return;
        }
        // Minions the pool no longer holds are not waited for.
        std::erase_if(boss.minions, [](EntityID minion) { return !IsLive(minion); });
        // While any minion lives, the boss goes to kHeal instead of attacking.
        if (!boss.minions.empty())
        {
            boss.nextState = kHeal;
            return;
        }
        // stateTimer is not reset here. After two seconds every update tries to choose an attack
        // until one is taken.
        if (stateTimer <= 2.0f)
            return;
        // The distance to the target's own translation, as the draw tables use it.
        const vek::Vector3<float> target = parts.targetTransform ? parts.targetTransform->Translation : targetPosition;
        const float d = Distance(parts.World(), target);
        // There are up to 15 draws per update. If all of them are refused, the state stays IDLE
        // and drawing repeats on the next update.
        for (int draw = 0; draw < 15; ++draw)
            if (TryAttack(boss, phase, Draw(engine, 9), d))
                return;
    }

    // The return value reports whether an attack was chosen. With record set, the choice becomes
    // lastAttack, which blocks the same attack from being drawn next.
    bool Boss3System::TryAttack(Boss3& boss, int32_t phase, int32_t r, float d)
    {
        const float first = boss.first_attack_range;
        const float second = boss.second_attack_range;
        auto choose = [&](int32_t state, bool record) {
            boss.nextState = state;
            if (record)
                lastAttack = state;
            return true;
        };
        // Code 4 summons only after summonCooldown has passed and when the last attack was not a
        // summon.
        if (r == 4)
            return summonTimer > summonCooldown && lastAttack != kSummon && choose(kSummon, true);
        // Codes 5 and 6 leap only within the band from first to second. With ranges 10 and 20, a
        // distance of 15 leaps, while 25 or 5 does not.
        if (r == 5 || r == 6)
            return first <= d && d < second && lastAttack != kLeap && choose(kLeap, true);
        // The table for phase number 1. Orbs here are not recorded, so they can follow themselves,
        // and the slam repeats only when the target is closer than the first range.
        if (phase == 1)
        {
            switch (r)
            {
            case 0:
                return choose(kBombing, true);
            case 1:
                return (d < first || lastAttack != kSlam) && choose(kSlam, true);
            case 2:
            case 3:
                return choose(kOrbs, false);
            case 7:
            case 8:
                return d >= first && lastAttack != kFireballs && choose(kFireballs, true);
            default:
                return false;
            }
        }
        // The table for the other phase numbers. Each attack refuses to follow itself.
        switch (r)
        {
        case 0:
        case 1:
            return lastAttack != kSlam && choose(kSlam, true);
        case 2:
        case 3:
            return lastAttack != kOrbs && choose(kOrbs, true);
        case 7:
        case 8:
            // lastAttack becomes kFireballs before the distance check, so a refused draw still
            // blocks the fans on the next draw.
            if (lastAttack == kFireballs)
                return false;
            // The fans are recorded also when the distance turns them down.
            lastAttack = kFireballs;
            return (d < first || d < second) && choose(kFireballs, false);
        default:
            return false;
        }
    }

    void Boss3System::BlackHoleSlam(Boss3& boss, EntityID entity, ComponentManager& components,
                                    const Boss3SlamTable& table)
    {
        Boss3Parts parts;
        if (!GatherBoss3Parts(components, entity, parts))
            return;
        Animator& animator = *parts.animator;
        // Stage 2 only clears the counters and the clip speed on each update.
        if (boss.stateStage == 2)
        {
            actionCount = burstCount = 0;
            stateTimer = 0.0f;
            animator.speed = 1.0f;
            return;
        }
        // The entry returns at once, so the attack's steps begin on the next update.
        if (boss.stateStage == 0)
        {
            StartClip(animator, 2, false, 1.0f);
            parts.agent->mode = 4;
            parts.body->Velocity = {0.0f, 0.0f, 0.0f};
            boss.stateStage = 1;
            LookAtTarget(parts);
            actionCount = burstCount = 0;
            if (table.entryCue)
                PlayCue(table.entryCue, 2.0f);
            return;
        }
        AttackGates(boss, parts, table.gatePhase);

        switch (boss.step)
        {
        case 0:
            // From frame 17 on, the boss leaps toward the target's current world position and
            // marks the landing spot with a telegraph.
            if (InWindow(animator, 17, 4095))
            {
                targetPosition = parts.TargetWorld(targetPosition);
                StartLeap(boss, parts, targetPosition, 3.0f, 120.0f);
                Telegraph("Boss3JumpTelegraph", targetPosition, 3.0f, 10.0f);
                boss.step = 1;
            }
            break;
        case 1:
        {
            const bool landed = LeapMovement(boss, parts, 80.0f);
            FollowTarget(parts);
            if (!landed)
            {
                Shield(parts, false);
                HoldInAir(parts);
                break;
            }
            // On landing the boss is exposed, clip 12 starts and both timers restart. The hole is
            // placed at the boss's x and z at height 0.1.
            boss.shakeCamera = true;
            Expose(parts);
            SetDown(boss, parts);
            PlayCue("SlamOnly", 1.0f);
            StartClip(animator, 12, false, 1.0f);
            stateTimer = pulseTimer = 0.0f;
            burstCount = 0;
            const vek::Vector3<float> at = parts.World();
            const EntityID hole = SpawnPrefabByMove("Blackhole", [&](Entity& spawned) {
                if (Transform* transform = spawned.GetComponent<Transform>())
                {
                    PlaceXZ(*transform, at);
                    transform->Translation.y = 0.1f;
                }
            });
            // The step moves on whether or not the hole spawned, so the pull and the explosion
            // still follow.
            if (hole != NULL_ENTITY)
                PlayCue(table.holeCue, 1.0f);
            boss.step = 4;
            break;
        }
        case 4:
        {
            // stateTimer counts from the landing, so the pull grows over the whole duration.
            Pull(components, parts, table.pullRadius, table.pullFactor, stateTimer);
            // The clip loops its frames 16 to 35 while the hole pulls.
            if (animator.currentFrame > 35)
                animator.currentFrame = 16;
            // Past the duration, the clip is released from frame 35 to play on toward the
            // explosion frame 45.
            if (stateTimer > table.duration)
            {
                animator.currentFrame = 35;
                if (table.balls == Boss3SlamTable::Balls::Cross)
                {
                    burstCount = 0;
                    pulseTimer = 0.0f;
                }
                boss.step = 5;
                break;
            }
            const vek::Vector3<float> at = parts.World();
            // A fan ball leaves every 0.2 seconds, at most 15 balls.
            if (table.balls == Boss3SlamTable::Balls::Fan && pulseTimer > 0.2f && burstCount < 15)
            {
                targetPosition = parts.TargetWorld(targetPosition);
                const vek::Vector3<float> u = Unit(targetPosition - at);
                // A sweep of +-20 degrees about the target over ten balls.
                const float alpha = 0.34906584f * std::cos(0.62831855f * static_cast<float>(burstCount));
                const float c = std::cos(alpha);
                const float s = std::sin(alpha);
                const vek::Vector3<float> w = Unit({c * u.x - s * u.z, 0.0f, c * u.z + s * u.x});
                Boss3SpawnEnergyBall("EnergyBall", at + w * 2.0f, at + w * 5.0f, 1.5f);
                ++burstCount;
                pulseTimer = 0.0f;
            }
            else if (table.balls == Boss3SlamTable::Balls::Cross && pulseTimer > 0.25f)
            {
                // Every 0.25 seconds, four balls leave 90 degrees apart, and each burst is turned
                // 30 degrees further. Burst 0 goes out at 0, 90, 180 and 270 degrees, and burst 1
                // at 30, 120, 210 and 300.
                for (int k = 0; k < 4; ++k)
                {
                    const float theta = static_cast<float>(k * 90 + burstCount * 30) * (kPi / 180.0f);
                    const vek::Vector3<float> w{std::cos(theta), 0.0f, std::sin(theta)};
                    Boss3SpawnEnergyBall("EnergyBall", at + w * 2.0f, at + w * 3.0f, 1.0f);
                }
                ++burstCount;
                pulseTimer = 0.0f;
            }
            break;
        }
        case 5:
            // The explosion comes once, at frame 45, because the step moves to 6 at the same time.
            if (animator.currentFrame >= 45)
            {
                Explode(components, parts, table.explosionRadius);
                boss.step = 6;
            }
            break;
        case 6:
            if (animator.finished)
            {
                actionCount = 0;
                stateTimer = 0.0f;
                boss.shakeCamera = false;
                animator.speed = 1.0f;
                boss.step = 0;
                boss.nextState = kIdle;
            }
            break;
        default:
            break;
        }
    }

    void Boss3System::Orbs(Boss3& boss, EntityID entity, ComponentManager& components, const Boss3OrbTable& table)
    {
        Boss3Parts parts;
        // Stage 2 and missing parts leave the attack doing nothing.
        if (boss.stateStage == 2 || !GatherBoss3Parts(components, entity, parts))
            return;
        Animator& animator = *parts.animator;
        if (boss.stateStage == 0)
        {
            StartClip(animator, 5, false);
            parts.agent->mode = 4;
            parts.body->Velocity = {0.0f, 0.0f, 0.0f};
            boss.stateStage = 1;
            boss.step = 0;
            LookAtTarget(parts);
            // Counts the orbs summoned, also those whose prefab is missing.
            actionCount = 0;
            VANTOR_CORE_INFO("INIT ATTACK2");
            return;
        }
        // The gate phase is fixed at 2 for the orbs of every phase.
        AttackGates(boss, parts, 2);

        // Orbs that are gone are no longer circled nor hurled.
        std::erase_if(boss.orbs, [](EntityID orb) { return !IsLive(orb); });
        const float radius = boss.second_attack_radius;
        const vek::Vector3<float> centre = parts.World();
        // Every orb still held circles the boss's current position on second_attack_radius, at the
        // angle omega times its own age. An orb spawned one interval later trails by omega times
        // that interval.
        for (EntityID orb : boss.orbs)
        {
            Transform* transform = components.GetComponent<Transform>(orb);
            const Projectile* projectile = components.GetComponent<Projectile>(orb);
            if (!transform || !projectile)
                continue;
            transform->Translation.x = centre.x + radius * std::cos(table.omega * projectile->age);
            transform->Translation.z = centre.z + radius * std::sin(table.omega * projectile->age);
            transform->dirty = true;
        }

        switch (boss.step)
        {
        case 0:
            targetPosition = parts.TargetWorld(targetPosition);
            // An orb spawns at angle 0 of the circle around savedBossPosition. It counts toward
            // the total even when the spawn fails, so the step always ends.
            if (stateTimer > table.interval)
            {
                const EntityID orb =
                    Boss3SpawnOrb("Boss3Homing", {savedBossPosition.x + radius, 0.0f, savedBossPosition.z});
                if (orb != NULL_ENTITY)
                    boss.orbs.push_back(orb);
                ++actionCount;
                PlayCue("BigBossFireball", 0.5f);
                stateTimer = 0.0f;
            }
            if (actionCount >= table.count)
            {
                boss.step = 1;
                stateTimer = 0.0f;
                burstCount = 0;
            }
            break;
        case 1:
            // After a one-second pause the launch clip starts at the table's speed.
            if (stateTimer > 1.0f)
            {
                boss.step = 2;
                StartClip(animator, 4, false, table.launchSpeed);
                stateTimer = 0.0f;
            }
            break;
        case 2:
            FollowTarget(parts);
            // One orb leaves per loop of the clip.
            if (InWindow(animator, 36, 38) && !boss.orbs.empty())
            {
                animator.currentFrame = 39;
                const EntityID orb = boss.orbs.front();
                boss.orbs.erase(boss.orbs.begin());
                if (Projectile* projectile = components.GetComponent<Projectile>(orb))
                {
                    projectile->ScaleModifier = 1.0f;
                    projectile->target = parts.agent->target;
                    projectile->damage = 10.0f;
                    projectile->impactSound = "Explosion";
                    projectile->homingStrength = 30.0f;
                    projectile->homingRange = 0.0f;
                    projectile->age = 0.0f;
                    projectile->LifeSpan = 1.0f;
                    projectile->homing = true;
                }
                const Transform* transform = components.ReadComponent<Transform>(orb);
                if (RigidBody* body = components.GetComponent<RigidBody>(orb); body && transform)
                {
                    // The orb is aimed at targetPosition, which was last read in step 0.
                    body->Velocity = Unit(targetPosition - transform->GetGlobalPosition()) * 2.0f;
                    body->Velocity.y = 0.0f;
                }
                if (Collision* collision = components.GetComponent<Collision>(orb))
                    collision->isInvulnerable = false;
                stateTimer = 0.0f;
            }
            // The attack ends when the list is empty. This also happens at once when no orb was
            // spawned or all of them are gone.
            if (boss.orbs.empty())
            {
                boss.nextState = kIdle;
                boss.step = 0;
                stateTimer = 0.0f;
                burstCount = 0;
                animator.speed = 1.0f;
            }
            break;
        default:
            break;
        }
    }

    void Boss3System::Summon(Boss3& boss, EntityID entity, ComponentManager& components,
                             const Boss3SummonTable& table)
    {
        Boss3Parts parts;
        if (!GatherBoss3Parts(components, entity, parts))
            return;
        Animator& animator = *parts.animator;
        // Stage 2 only hands back to IDLE.
        if (boss.stateStage == 2)
        {
            boss.nextState = kIdle;
            boss.step = 0;
            return;
        }
        if (boss.stateStage == 0)
        {
            boss.stateStage = 1;
            // The leap needs the first waypoint and the minions the ones after it.
            if (!FirstWaypoint(parts, 2))
            {
                VANTOR_CORE_WARN("Boss3 - the summon needs two waypoints; the boss summons nothing");
                boss.nextState = kIdle;
                stateTimer = 0.0f;
                return;
            }
            parts.agent->mode = 4;
            StartClip(animator, 2, false);
            LookAtTarget(parts);
            stateTimer = 0.0f;
            if (table.voice == Boss3SummonTable::Voice::OnEntry)
            {
                boss.step = 0;
                PlayCue("DemonKingVoice3", 2.0f);
            }
            return;
        }
        AttackGates(boss, parts, table.gatePhase);

        switch (boss.step)
        {
        case 0:
            // The waypoint is checked again at the leap, because the agent's waypoints can change
            // during the entry.
            if (InWindow(animator, 17, 4095))
            {
                const vek::Vector3<float>* w0 = FirstWaypoint(parts, 2);
                if (!w0)
                {
                    boss.nextState = kIdle;
                    break;
                }
                if (table.voice == Boss3SummonTable::Voice::AtLeap)
                    PlayCue("DemonKingVoice3", 2.0f);
                StartLeap(boss, parts, *w0, 3.0f, 120.0f);
                Telegraph("Boss3JumpTelegraph", *w0, 3.0f, 10.0f);
                boss.step = 1;
            }
            break;
        case 1:
        {
            const bool landed = LeapMovement(boss, parts, 80.0f);
            FollowTarget(parts);
            // Shielded from the leap until the heal that follows ends.
            Shield(parts, false);
            if (!landed)
            {
                HoldInAir(parts);
                break;
            }
            if (table.shake)
                boss.shakeCamera = true;
            SetDown(boss, parts);
            PlayCue("SlamOnly", table.slamVolume);
            animator.currentFrame = kAirFrame;
            boss.step = 2;
            break;
        }
        case 2:
            // After the landing clip, a minion is spawned on every waypoint after the first. With
            // four waypoints there are three minions. Failed spawns are not tracked, and IDLE then
            // goes to kHeal while any of the minions lives.
            if (animator.finished)
            {
                stateTimer = 0.0f;
                parts.body->Velocity = {0.0f, 0.0f, 0.0f};
                parts.body->Acceleration = {0.0f, 0.0f, 0.0f};
                // Copied: the spawns may not change the waypoints, but the
                // agent is the scene's.
                const std::vector<vek::Vector3<float>> spots = parts.agent->Waypoints;
                const EntityID target = parts.agent->target;
                for (std::size_t i = 1; i < spots.size(); ++i)
                {
                    const EntityID minion = Boss3SpawnMinion(boss.minionPrefab, spots[i], target);
                    if (minion != NULL_ENTITY)
                        boss.minions.push_back(minion);
                }
                boss.step = 0;
                if (table.shake)
                    boss.shakeCamera = false;
                boss.nextState = kIdle;
            }
            break;
        default:
            break;
        }
    }

    void Boss3System::Leap(Boss3& boss, EntityID entity, ComponentManager& components, const Boss3LeapTable& table)
    {
        Boss3Parts parts;
        if (boss.stateStage == 2 || !GatherBoss3Parts(components, entity, parts))
            return;
        Animator& animator = *parts.animator;
        // The entry leaves the boss facing wherever it did before. The table only chooses the
        // clip, whether the voice plays and whether the burst count is cleared.
        if (boss.stateStage == 0)
        {
            boss.stateStage = 1;
            boss.step = 0;
            StartClip(animator, table.clip, false);
            if (table.entryCue)
                PlayCue("DemonKingVoice4", 2.0f);
            parts.agent->mode = 1;
            if (table.resetBurstCount)
                burstCount = 0;
            return;
        }
        AttackGates(boss, parts, table.gatePhase);

        switch (boss.step)
        {
        case 0:
            // Without waitForClip the leap starts on the first update of step 0.
            if (!table.waitForClip || InWindow(animator, 17, 4095))
            {
                targetPosition = parts.TargetWorld(targetPosition);
                StartLeap(boss, parts, targetPosition, 0.5f, 75.0f);
                Telegraph(table.telegraph, targetPosition, 0.5f, 3.0f);
                boss.step = 1;
            }
            break;
        case 1:
            // During the flight the boss's collision is a friendly trigger. On landing it becomes
            // a solid enemy again.
            if (!LeapMovement(boss, parts, 300.0f))
            {
                if (parts.collision)
                {
                    parts.collision->EntityType = EntityType::FRIENDLY;
                    parts.collision->IsTrigger = true;
                }
                HoldInAir(parts);
                break;
            }
            if (table.landingShake)
                boss.shakeCamera = true;
            else
                PlayCue("SlamOnly", 1.5f);
            if (parts.collision)
            {
                parts.collision->EntityType = EntityType::ENEMIES;
                parts.collision->IsTrigger = false;
            }
            SetDown(boss, parts);
            animator.currentFrame = kAirFrame;
            boss.step = 2;
            break;
        case 2:
            // burstCount makes the ring fire once: 24 fireballs 15 degrees apart on a circle of
            // radius 3 around the boss.
            if (burstCount == 0)
            {
                for (int i = 0; i < 24; ++i)
                {
                    const float theta = static_cast<float>(i * 15) * (kPi / 180.0f);
                    Boss3SpawnRingFireball(entity, components, {3.0f * std::cos(theta), 0.0f, 3.0f * std::sin(theta)},
                                           -theta, {0.0f, 0.0f, 0.0f});
                }
                ++burstCount;
                if (table.ringCue)
                    PlayCue("SlamOnly", 1.0f);
            }
            // The state ends with the landing clip.
            if (animator.finished)
            {
                boss.shakeCamera = false;
                boss.nextState = kIdle;
                boss.step = 0;
                stateTimer = 0.0f;
                burstCount = 0;
            }
            break;
        default:
            break;
        }
    }

    void Boss3System::Fireballs(Boss3& boss, EntityID entity, ComponentManager& components, int32_t gatePhase)
    {
        Boss3Parts parts;
        if (boss.stateStage == 2 || !GatherBoss3Parts(components, entity, parts))
            return;
        Animator& animator = *parts.animator;
        if (boss.stateStage == 0)
        {
            boss.stateStage = 1;
            boss.step = 0;
            // Clip 3 plays at double speed.
            StartClip(animator, 3, false, 2.0f);
            parts.agent->mode = 1;
            return;
        }
        AttackGates(boss, parts, gatePhase);

        // Five fans, one per loop of the clip, each in the frames 36 to 42.
        if (actionCount < 5)
        {
            if (!InWindow(animator, 36, 42))
            {
                boss.shakeCamera = false;
                burstCount = 0;
            }
            else
            {
                boss.shakeCamera = true;
                if (burstCount == 0)
                {
                    const vek::Vector3<float> at = parts.World();
                    targetPosition = parts.TargetWorld(targetPosition);
                    const vek::Vector3<float> u = Unit(targetPosition - at);
                    PlayCue("BigBossFireball", 0.5f);
                    // Seven directions within +-8.57 degrees of the target's,
                    // leaving from an arc through the boss.
                    for (int i = 0; i < 7; ++i)
                    {
                        // 0.1496 radians is 8.57 degrees, and 1.3464 radians is 77.14 degrees.
                        // Ball 0 turns by +8.57 degrees, ball 1 by about +1.9 degrees and ball 2
                        // by about -7.7 degrees.
                        const float alpha = 0.14959966f * std::cos(1.3463968f * static_cast<float>(i));
                        const float c = std::cos(alpha);
                        const float s = std::sin(alpha);
                        const vek::Vector3<float> r{c * u.x - s * u.z, 0.0f, c * u.z + s * u.x};
                        const vek::Vector3<float> rh = Unit(r);
                        Boss3SpawnFanFireball(entity, components, r,
                                              {10.0f * rh.x - 10.0f * u.x, -10.0f * u.y, 10.0f * rh.z - 10.0f * u.z});
                    }
                    ++actionCount;
                    ++burstCount;
                }
            }
        }
        // The attack ends only once all five fans have fired and the clip has finished.
        if (actionCount >= 5 && animator.finished)
        {
            actionCount = burstCount = 0;
            stateTimer = 0.0f;
            animator.speed = 1.0f;
            boss.nextState = kIdle;
            boss.shakeCamera = false;
            boss.step = 0;
        }
    }
}
