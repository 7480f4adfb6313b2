#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Vantor/ECS/System.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"

namespace Vantor::ECS
{
    struct Animator;
    struct Boss1;
    struct Health;
    struct NavAgent;
    struct RigidBody;
    struct Transform;

    // The shockwave's growth, called every frame by the skills system: hurts
    // the shockwave's target while it stands inside the ring, widens the ring
    // by 10 units a second and queues the shockwave for deletion once its
    // scale reaches 12.5.
    void ShockwaveCallbackFn(EntityID entity, float dt);

    // Drives the first boss: two phases, each with an intro and a table of
    // states (phase 1 in Boss1Phase1.cpp, phase 2 in Boss1Phase2.cpp), and
    // the attacks those states call.
    class Boss1System : public System
    {
    public:
        // The state numbers of both phases (4 is phase 2's only).
        enum StateNumber : int32_t
        {
            kIdle = 0,
            kSlam = 1,
            kFireballs = 2,
            kCharge = 3,
            kLeap = 4,
            kChasing = 6,
            kDeath = 8,
            kWait = 9,
        };

        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        // The phase functions, called by the update for phase 0, 1.
        void PHASE1(Boss1& boss, EntityID entity, ComponentManager& components);
        void PHASE2(Boss1& boss, EntityID entity, ComponentManager& components);

        // The phase intros: true once the intro is over.
        bool PHASE1_INTRO(Boss1& boss, EntityID entity, ComponentManager& components);
        bool PHASE2_INTRO(Boss1& boss, EntityID entity, ComponentManager& components);

        // Phase 1's states: 0 idle, 6 chasing, 1 slam, 2 fireball burst, 3 charge.
        void PHASE1_IDLE(Boss1& boss, EntityID entity, ComponentManager& components);
        void PHASE1_CHASING(Boss1& boss, EntityID entity, ComponentManager& components);
        void PHASE1_ATTACK1(Boss1& boss, EntityID entity, ComponentManager& components);
        void PHASE1_ATTACK2(Boss1& boss, EntityID entity, ComponentManager& components);
        void PHASE1_CHARGE(Boss1& boss, EntityID entity, ComponentManager& components);

        // Phase 2's states: 0 idle, 6 chasing, 1 double slam with projectile
        // rings, 2 fireball burst, 3 up to three charges, 4 leap slam.
        void PHASE2_IDLE(Boss1& boss, EntityID entity, ComponentManager& components);
        void PHASE2_CHASING(Boss1& boss, EntityID entity, ComponentManager& components);
        void PHASE2_ATTACK1(Boss1& boss, EntityID entity, ComponentManager& components);
        void PHASE2_ATTACK2(Boss1& boss, EntityID entity, ComponentManager& components);
        void PHASE2_CHARGE(Boss1& boss, EntityID entity, ComponentManager& components);
        void PHASE2_LEAP(Boss1& boss, EntityID entity, ComponentManager& components);

        // State 8 of both phases: the slow death with the camera turning to
        // the boss, then state 9 and the outro scene.
        void DEATH(Boss1& boss, EntityID entity, ComponentManager& components);
        // State 9 of both phases: marks itself running and does nothing more.
        void WAIT(Boss1& boss, EntityID entity, ComponentManager& components);

        // One fireball shot at the target, rate-limited by canFire (phase 1:
        // re-armed after 0.1 s, phase 2 `ROAR2`: after 0.03 s).
        void ROAR(Boss1& boss, EntityID entity, ComponentManager& components);
        void ROAR2(Boss1& boss, EntityID entity, ComponentManager& components);
        // A ballistic fireball from `origin` that lands on `aim` after
        // `flightTime` seconds, and its landing mark.
        void LaunchFireball(const std::string& prefab, EntityID target, const vek::Vector3<float>& origin,
                            const vek::Vector3<float>& aim, float flightTime);
        // One frame of a charge; true when the charge has ended.
        bool Charge(Boss1& boss, EntityID entity, ComponentManager& components);
        // The slam's hit; true when it struck in this call.
        bool Slam(Boss1& boss, EntityID entity, ComponentManager& components);
        void SpawnSlamVisuals(Boss1& boss, EntityID entity, ComponentManager& components);
        void SpawnShockwavePair(Boss1& boss, EntityID entity, ComponentManager& components);
        // A straight projectile from the boss's place moved by `offset`,
        // flying along `direction` at 10 units a second, turned by `angle`.
        void SpawnRingProjectile(Boss1& boss, EntityID entity, ComponentManager& components,
                                 const vek::Vector3<float>& offset, const vek::Vector3<float>& direction, float angle);

        float deltaTime{0.0f};
        float stateTimer{0.0f};
        float fireCooldown{0.0f};
        bool canFire{true};
        bool chargeHit{false};
        int32_t actionCount{0};
        int32_t burstCount{0};
        float savedWhitePoint{0.0f};
        vek::Vector3<float> savedCameraPosition{};
        vek::Vector3<float> targetPosition{};
        vek::Vector3<float> chargeOrigin{};

    private:
        // A phase's states by number; numbers without an entry do nothing.
        using StateFunction = void (Boss1System::*)(Boss1&, EntityID, ComponentManager&);
        using StateTable = std::array<StateFunction, kWait + 1>;
        void RunState(const StateTable& states, Boss1& boss, EntityID entity, ComponentManager& components);

        // The boss's own records and its target's, looked up afresh (spawns
        // add records). The boss's may be null where the scene lacks them;
        // `target` is null unless the agent's target is a live entity with a
        // Transform.
        struct Records
        {
            Transform* transform;
            Animator* animator;
            NavAgent* agent;
            RigidBody* body;
            Health* health;
            EntityID targetId;
            const Transform* target;
        };
        static Records RecordsOf(EntityID entity, ComponentManager& components);

        // The running stage's health tests: at or below 0 health the death
        // state is requested; otherwise, with `phaseGate`, at or below half of
        // the maximum the second phase. True when a request was made.
        static bool HealthGates(Boss1& boss, const Records& records, bool phaseGate);

        // Starts or stops the boss's looping charge sound, when it has one.
        static void SetAudioActive(EntityID entity, ComponentManager& components, bool active);
        // Turns the sprite toward the agent's heading (flipped when it heads to +x).
        static void FaceHeading(const Records& records);
        // The target's distance from the boss's world position (`fromWorld`)
        // or from its local translation, to the target's local translation;
        // negative without a target.
        static float TargetDistance(const Records& records, bool fromWorld);

        // The landing mark of a fireball or a leap: a "Telegraph" on the
        // ground below `at`, living `lifeSpan` seconds; `scale` sets its x and
        // y scale when positive.
        static void SpawnTelegraph(const vek::Vector3<float>& at, float lifeSpan, float scale);

        // The common enter of the intros; false when the intro had entered already.
        bool EnterIntro(Boss1& boss);
        // The opening of the idle and chasing states: the enter (the clip,
        // the agent's mode and the state's message, logged for the calling
        // state), the exit, the health gates and the turn to the heading.
        // True when the state goes on to choose, with a target to choose by.
        bool Stance(Boss1& boss, const Records& records, uint64_t clip, int32_t mode, bool phaseGate,
                    const char* message, const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                    const char* function = __builtin_FUNCTION());
        // The chasing choice of either phase; `farChoice` picks the attack
        // against a far target.
        void Chase(Boss1& boss, const Records& records, int32_t (*farChoice)());
        // Stops the boss where it stands and hands its steering to the state.
        static void Halt(const Records& records);
        // The charge set-up: aim at the target's place and start the clip.
        void SetUpCharge(const Records& records);
        // The end of one charge run: the body stops and the charge sound ends.
        static void StopCharging(EntityID entity, ComponentManager& components);
        // One frame of a leap along jumpVelocity; true on the landing frame.
        bool Leap(Boss1& boss, EntityID entity, ComponentManager& components);
        // The fireball burst of either phase, with its shot.
        void FireballBurst(Boss1& boss, EntityID entity, ComponentManager& components, bool phaseGate,
                           void (Boss1System::*shot)(Boss1&, EntityID, ComponentManager&));
        // The shot of ROAR and ROAR2: scatter radius, lead factor, extra aim
        // height, flight time and re-arm time.
        void Shoot(Boss1& boss, EntityID entity, ComponentManager& components, float scatter, float lead,
                   float lift, float flightTime, float rearm);
    };
}
