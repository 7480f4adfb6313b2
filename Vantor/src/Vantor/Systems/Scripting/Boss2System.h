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
    struct Animator;
    struct Boss2;
    struct Collision;
    struct Health;
    struct NavAgent;
    struct RigidBody;
    struct Transform;

    // The state numbers of the second boss; both phases share them.
    enum Boss2State : int32_t
    {
        kBoss2Idle = 0,
        kBoss2Attack1 = 1, // meteors
        kBoss2Attack2 = 2, // expanding rings
        kBoss2Volley = 3,  // energy balls; the stream in phase 2
        kBoss2Teleport = 4,
        kBoss2Ninja = 5,  // phase 2: blur, then hide behind clones
        kBoss2Clones = 6, // phase 2: hidden while the clones shoot
        kBoss2Returning = 8,
        kBoss2Death = 9,
        kBoss2Dead = 10,
    };

    // Drives the second boss, a teleporting caster that never walks: meteors,
    // expanding rings, energy balls and teleports between the arena's points
    // in phase 1; in phase 2 also a blur after which it hides behind four
    // clones until the player has destroyed them all.
    class Boss2System : public System
    {
    public:
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        // The phase functions, called by the update for phase 0, 1.
        void PHASE1(Boss2& boss, EntityID entity, ComponentManager& components);
        void PHASE2(Boss2& boss, EntityID entity, ComponentManager& components);

        // Phase 1: the intro reports true once it is done.
        bool PHASE1_INTRO(Boss2& boss, EntityID entity, ComponentManager& components);
        void PHASE1_IDLE(Boss2& boss, EntityID entity, ComponentManager& components);
        void PHASE1_ATTACK1(Boss2& boss, EntityID entity, ComponentManager& components);
        void PHASE1_ATTACK2(Boss2& boss, EntityID entity, ComponentManager& components);
        void PHASE1_VOLLEY(Boss2& boss, EntityID entity, ComponentManager& components);
        void PHASE1_TELEPORT(Boss2& boss, EntityID entity, ComponentManager& components);

        // Phase 2.
        bool PHASE2_INTRO(Boss2& boss, EntityID entity, ComponentManager& components);
        void PHASE2_IDLE(Boss2& boss, EntityID entity, ComponentManager& components);
        void PHASE2_ATTACK1(Boss2& boss, EntityID entity, ComponentManager& components);
        void PHASE2_ATTACK2(Boss2& boss, EntityID entity, ComponentManager& components);
        void PHASE2_STREAM(Boss2& boss, EntityID entity, ComponentManager& components);
        void PHASE2_TELEPORT(Boss2& boss, EntityID entity, ComponentManager& components);
        void PHASE2_NINJA(Boss2& boss, EntityID entity, ComponentManager& components);
        void PHASE2_CLONES(Boss2& boss, EntityID entity, ComponentManager& components);

        // The states both phases share.
        void RETURNING(Boss2& boss, EntityID entity, ComponentManager& components);
        void DEATH(Boss2& boss, EntityID entity, ComponentManager& components);
        void DEAD(Boss2& boss, EntityID entity, ComponentManager& components);

        // Attack routines. Each spawn is skipped when its prefab is missing.
        // A meteor falling onto the position, with its landing mark.
        void SpawnMeteor(const std::string& prefab, const vek::Vector3<float>& position, EntityID target);
        // One meteor onto the target; three around it.
        void MeteorStrike(Boss2& boss, EntityID entity, ComponentManager& components);
        void TripleMeteorStrike(Boss2& boss, EntityID entity, ComponentManager& components);
        // Two fast rings on a line through the target parallel to x.
        void SpawnRings(Boss2& boss, EntityID entity, ComponentManager& components);
        // An energy ball from the spawn position along the ground toward the direction point.
        void LaunchEnergyBall(const vek::Vector3<float>& spawn, const vek::Vector3<float>& direction);
        // Four clones at the teleport points 0 to 3 (set 0) or 4 to 7 (set 1;
        // a negative set draws one of the two). Only ids of clones that were
        // really added join `clones`.
        void SpawnClones(Boss2& boss, EntityID entity, ComponentManager& components, int32_t set);

        // Skill callbacks of the rings: the ring grows from 3 to 20 and
        // explodes at its largest, 4 s (fast: 2.5 s) after it appeared. Its
        // age is kept in its Transform's scale z.
        static void RingCallbackFn(EntityID entity, float dt);
        static void FastRingCallbackFn(EntityID entity, float dt);

        // Whether the next refill of the attack bag in phase 2 holds the blur
        // attack. Process-wide: true when the program starts, toggled by every
        // refill, kept across scene reloads.
        static inline bool blurInNextRefill = true;

        float deltaTime{0.0f};
        float stateTimer{0.0f};
        bool canFire{true};
        float blurTimer{0.0f};
        float teleportTimer{0.0f};
        int32_t actionCount{0};
        int32_t burstCount{0};
        float savedWhitePoint{0.0f};
        vek::Vector3<float> savedCameraPosition{};
        vek::Vector3<float> targetPosition{};
        vek::Vector3<float> introCameraPosition{};
        int32_t blurCount{0}; // steps of the running blur

        // The boss's records, any of which may be missing; `target` is the
        // Transform of its nav agent's target while the pool holds it.
        struct Records
        {
            Transform* transform;
            Animator* animator;
            NavAgent* agent;
            Health* health;
            Collision* collision;
            RigidBody* body;
            const Transform* target;
        };
        static Records RecordsOf(ComponentManager& components, EntityID entity);

    private:
        // The teleport of both phases: the point is drawn with `engine`, never
        // the last one, then bursts of `ballsPerBurst` balls `ballTurn` apart,
        // each burst turned `burstTurn` further, one whenever `burstEvery`
        // seconds have passed; then the wait of 3 / teleport_speed. With fewer
        // than two points the teleport ends at once.
        struct TeleportPattern
        {
            float volume;
            bool halfGate; // the phase ends at half health
            float burstEvery;
            int32_t ballsPerBurst;
            float ballTurn;
            float burstTurn;
            int32_t bursts;
        };
        void Teleport(Boss2& boss, EntityID entity, ComponentManager& components, std::mt19937& engine,
                      const TeleportPattern& pattern);
        // The meteor cast of both phases with its strike; `halfGate` adds
        // phase 1's move to phase 2 at half health.
        void MeteorCast(Boss2& boss, EntityID entity, ComponentManager& components, bool halfGate,
                        void (Boss2System::*strike)(Boss2&, EntityID, ComponentManager&));
        // The ring cast: one slow ring on the target in phase 1 (`halfGate`),
        // two fast rings in phase 2.
        void RingCast(Boss2& boss, EntityID entity, ComponentManager& components, bool halfGate);
        // One frame of the blur around `returnPoint`; true once its two
        // seconds are over, with the counter and the timers back at 0.
        bool Blur(Boss2& boss, Records& records);
        // The moment the blur begins: the boss's point is kept, the timers
        // and the counter start, the movement sound and the origin mark.
        void BeginBlur(Boss2& boss, Records& records);
        // The end of the clone trick's set-up: on to IDLE, the shake off, the
        // timer and the burst count at 0.
        void LeaveForIdle(Boss2& boss);
        // IDLE of both phases, the bag filled: the entry, then the gates, the
        // clones (phase 2), the teleport and after two seconds the cast of
        // the bag's last code, `attacks[code]`.
        void Idle(Boss2& boss, EntityID entity, ComponentManager& components, std::span<const int32_t> attacks,
                  bool phaseTwo);
        // The entry and the exit of the volley and the stream; true when the
        // call was one of them.
        bool ShotStages(Boss2& boss, Records& records);
        // Step 0 of a shooting cast: waits for frames 24 to 26 of its clip,
        // then takes step 1 and the target's position. True while on step 0.
        bool AwaitCastFrame(Boss2& boss, Records& records);
        // A meteor strike's cue and the target's position; false without a target.
        bool BeginStrike(EntityID entity, ComponentManager& components, EntityID& target);
    };
}
