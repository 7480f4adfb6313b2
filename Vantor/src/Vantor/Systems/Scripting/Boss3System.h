#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>

#include "Vantor/ECS/System.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"

namespace Vantor::ECS
{
    struct Boss3;
    struct Boss3Parts;
    struct Boss3SlamTable;
    struct Boss3OrbTable;
    struct Boss3SummonTable;
    struct Boss3LeapTable;

    // Drives the third boss: three phases, each an intro and then its states.
    // The states every phase shares are the heal while minions live (8), the
    // death (10) and the final wait (11).
    class Boss3System : public System
    {
    public:
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        // The phase functions, called by the update for phase 0, 1, 2.
        void PHASE1(Boss3& boss, EntityID entity, ComponentManager& components);
        void PHASE2(Boss3& boss, EntityID entity, ComponentManager& components);
        void PHASE3(Boss3& boss, EntityID entity, ComponentManager& components);

        // The intros: true once the intro has run to its end.
        bool PHASE1_INTRO(Boss3& boss, EntityID entity, ComponentManager& components);
        bool PHASE2_INTRO(Boss3& boss, EntityID entity, ComponentManager& components);
        bool PHASE3_INTRO(Boss3& boss, EntityID entity, ComponentManager& components);

        // State 0: chooses the next attack.
        void PHASE1_IDLE(Boss3& boss, EntityID entity, ComponentManager& components);
        void PHASE2_IDLE(Boss3& boss, EntityID entity, ComponentManager& components);
        void PHASE3_IDLE(Boss3& boss, EntityID entity, ComponentManager& components);
        // State 1: the black-hole slam.
        void PHASE1_ATTACK1(Boss3& boss, EntityID entity, ComponentManager& components);
        void PHASE2_ATTACK1(Boss3& boss, EntityID entity, ComponentManager& components);
        void PHASE3_ATTACK1(Boss3& boss, EntityID entity, ComponentManager& components);
        // State 2: the orbiting orbs (phases 1 and 2), the triple homing shot (phase 3).
        void PHASE1_ATTACK2(Boss3& boss, EntityID entity, ComponentManager& components);
        void PHASE2_ATTACK2(Boss3& boss, EntityID entity, ComponentManager& components);
        void PHASE3_ATTACK2(Boss3& boss, EntityID entity, ComponentManager& components);
        // State 3: the summon of minions at the waypoints after the first.
        void PHASE1_SUMMON(Boss3& boss, EntityID entity, ComponentManager& components);
        void PHASE2_SUMMON(Boss3& boss, EntityID entity, ComponentManager& components);
        void PHASE3_SUMMON(Boss3& boss, EntityID entity, ComponentManager& components);
        // State 4: the hop onto the target with a ring of fireballs.
        void PHASE1_LEAP(Boss3& boss, EntityID entity, ComponentManager& components);
        void PHASE2_LEAP(Boss3& boss, EntityID entity, ComponentManager& components);
        void PHASE3_LEAP(Boss3& boss, EntityID entity, ComponentManager& components);
        // State 5: the fireball fans (phases 1 and 3), the rip-tide leap (phase 2).
        void PHASE1_FIREBALLS(Boss3& boss, EntityID entity, ComponentManager& components);
        void PHASE3_FIREBALLS(Boss3& boss, EntityID entity, ComponentManager& components);
        void PHASE2_RIPTIDE(Boss3& boss, EntityID entity, ComponentManager& components);
        // State 6 of phase 2: the bombing run.
        void PHASE2_BOMBING(Boss3& boss, EntityID entity, ComponentManager& components);

        // States 8, 10 and 11 of every phase.
        void HEAL(Boss3& boss, EntityID entity, ComponentManager& components);
        void DEATH(Boss3& boss, EntityID entity, ComponentManager& components);
        void WAIT(Boss3& boss, EntityID entity, ComponentManager& components);

        // One row of IDLE's draw table of the phase (0, 1 or 2) for the draw
        // r in 0..8 with the target at distance d: true when the row accepts
        // the draw, which then sets nextState. The row may record lastAttack
        // also when it rejects the draw.
        bool TryAttack(Boss3& boss, int32_t phase, int32_t r, float d);

        float deltaTime{0.0f};
        float stateTimer{0.0f};
        bool canFire{true};
        float pulseTimer{0.0f};
        float summonCooldown{60.0f};
        float summonTimer{0.0f};
        float phase2Fraction{0.5f};
        float phase3Fraction{-1.0f};
        vek::Vector3<float> introCameraPosition{};
        int32_t actionCount{0};
        int32_t burstCount{0};
        int32_t flybySide{0};
        int32_t lastAttack{-1};
        float savedWhitePoint{0.0f};
        vek::Vector3<float> savedCameraPosition{};
        vek::Vector3<float> targetPosition{};
        vek::Vector3<float> savedBossPosition{};

    private:
        // A state's routine.
        using Routine = void (Boss3System::*)(Boss3& boss, EntityID entity, ComponentManager& components);
        // Runs the phase's routine of the state from `routines` (indexed by
        // the state number), or the shared state 8, 10 or 11; other numbers
        // do nothing.
        void RunState(Boss3& boss, EntityID entity, ComponentManager& components, std::span<const Routine> routines);

        // The routines shared by the phases, run with the phase's constants.
        void Idle(Boss3& boss, EntityID entity, ComponentManager& components, int32_t phase, std::mt19937& engine);
        void BlackHoleSlam(Boss3& boss, EntityID entity, ComponentManager& components, const Boss3SlamTable& table);
        void Orbs(Boss3& boss, EntityID entity, ComponentManager& components, const Boss3OrbTable& table);
        void Summon(Boss3& boss, EntityID entity, ComponentManager& components, const Boss3SummonTable& table);
        void Leap(Boss3& boss, EntityID entity, ComponentManager& components, const Boss3LeapTable& table);
        void Fireballs(Boss3& boss, EntityID entity, ComponentManager& components, int32_t gatePhase);
        // Phase 2's sweep across the arena; see Boss3Phase2.cpp.
        void FlybyStart(Boss3& boss, Boss3Parts& parts, float laneZ);
        bool FlybySweep(Boss3& boss, Boss3Parts& parts, float laneZ);
        bool FlybyDrop(Boss3& boss, Boss3Parts& parts);

        // The hand-over from a phase's intro to its IDLE, with the summon
        // cooldown of the phase.
        void EndIntro(Boss3& boss, float cooldown);
        // A phase's exit: the boss holds still and the timer restarts.
        void HoldForNextPhase(EntityID entity, ComponentManager& components);
        // savedBossPosition and targetPosition from the boss and the target
        // now, and the boss faces the target.
        void LookAtTarget(Boss3Parts& parts);
        // targetPosition from the target now, and the boss faces it.
        void FollowTarget(Boss3Parts& parts);
        // The health gates of the attacks: death, then the phase's own
        // (gatePhase 1 or 2; -1 none). Both only request.
        void AttackGates(Boss3& boss, const Boss3Parts& parts, int32_t gatePhase) const;
        // True when health is at or below the fraction of the phase change
        // to gatePhase.
        bool BelowPhaseFraction(const Boss3Parts& parts, int32_t gatePhase) const;
        // The leap movement of one frame with gravity g: true once landed.
        bool LeapMovement(Boss3& boss, Boss3Parts& parts, float g) const;
        // The landing ring of n explosions at radius r around the boss.
        void Ring(const Boss3Parts& parts, int n, float r) const;
    };

    // The spawns and callbacks the attacks use. Points are world positions of
    // which x and z count; the spawned entity keeps its prefab's height unless
    // the spawn sets it. Nothing is spawned when the prefab is missing.
    void Boss3SpawnRingFireball(EntityID boss, ComponentManager& components, const vek::Vector3<float>& direction,
                                float angle, const vek::Vector3<float>& offset);
    void Boss3SpawnFanFireball(EntityID boss, ComponentManager& components, const vek::Vector3<float>& direction,
                               const vek::Vector3<float>& offset);
    void Boss3LaunchHoming(const std::string& prefab, EntityID target, const vek::Vector3<float>& start,
                           const vek::Vector3<float>& velocity, float height);
    // The new minion's id, or NULL_ENTITY without the prefab. Odd ids heal
    // the boss, even ids shoot.
    EntityID Boss3SpawnMinion(const std::string& prefab, const vek::Vector3<float>& point, EntityID target);
    // The new orb's id, or NULL_ENTITY without the prefab.
    EntityID Boss3SpawnOrb(const std::string& prefab, const vek::Vector3<float>& point);
    // The new entity's id, or NULL_ENTITY without the prefab.
    EntityID SpawnPrefabAt(const std::string& prefab, const vek::Vector3<float>& point);
    void Boss3SpawnEnergyBall(const std::string& prefab, const vek::Vector3<float>& origin,
                              const vek::Vector3<float>& aim, float lifeSpan);

    // Projectile callbacks: an ending orb bursts into four shards 90 degrees
    // apart at a random angle; an ending bomb splits into two opposite shards.
    void OrbBurstCallback(EntityID orb, float dt);
    void BombSplitCallback(EntityID bomb, float dt);
}
