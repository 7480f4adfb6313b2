#pragma once

// What the third boss's phase files share: the boss's components gathered
// once per call, the per-phase constants of the routines that every phase
// runs, and the small steps of leaps, landings and collider set-ups.

#include <cstdint>
#include <optional>
#include <random>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"

namespace Vantor::ECS
{
    struct Animator;
    struct Boss3;
    struct Collision;
    struct Health;
    struct NavAgent;
    struct RigidBody;
    struct Transform;

    // The boss's components for one call. The first five must be present for
    // the boss to act; the colliders, the health and the target may be missing.
    struct Boss3Parts
    {
        EntityID entity = NULL_ENTITY;
        Transform* transform = nullptr;
        Animator* animator = nullptr;
        NavAgent* agent = nullptr;
        RigidBody* body = nullptr;
        Health* health = nullptr;
        Collision* collision = nullptr;
        Collision* childCollision = nullptr; // the first child's
        EntityID target = NULL_ENTITY;       // the agent's target while the pool holds it
        Transform* targetTransform = nullptr;

        vek::Vector3<float> World() const;
        // The target's world position; `otherwise` without a target.
        vek::Vector3<float> TargetWorld(const vek::Vector3<float>& otherwise) const;
        bool Dead() const; // health at or below 0
    };

    // Gathers the boss's parts; false when one the boss cannot act without is missing.
    bool GatherBoss3Parts(ComponentManager& components, EntityID entity, Boss3Parts& parts);

    // The black-hole slam of a phase.
    struct Boss3SlamTable
    {
        enum class Balls
        {
            None,
            Fan,   // up to 15, one every 0.2 s, sweeping +-20 degrees about the target
            Cross, // four every 0.25 s, turning 30 degrees each time
        };
        const char* entryCue; // at volume 2; null for none
        int32_t gatePhase;    // the phase requested below its fraction; -1 none
        const char* holeCue;
        float duration;
        float pullRadius;
        float pullFactor;
        Balls balls;
        float explosionRadius;
    };

    // The orbiting orbs of a phase.
    struct Boss3OrbTable
    {
        float omega;    // radians per second of an orb's own timer
        float interval; // seconds between two orbs
        int32_t count;
        float launchSpeed; // clip speed factor while the orbs are hurled
    };

    // The summon of a phase.
    struct Boss3SummonTable
    {
        enum class Voice
        {
            None,
            AtLeap,
            OnEntry,
        };
        Voice voice;
        int32_t gatePhase;
        bool shake; // landing shakes the camera and the end stops the shake
        float slamVolume;
    };

    // The leap with the fireball ring of a phase.
    struct Boss3LeapTable
    {
        uint64_t clip;
        bool entryCue;    // "DemonKingVoice4" at 2
        bool waitForClip; // the leap starts at frame 17 rather than in the first running call
        const char* telegraph;
        bool landingShake;    // else "SlamOnly" at 1.5 on landing
        bool ringCue;         // "SlamOnly" at 1 with the ring
        bool resetBurstCount; // on entry
        int32_t gatePhase;
    };

    namespace Boss3Steps
    {
        // The state numbers of the phases.
        enum State : int32_t
        {
            kIdle = 0,
            kSlam = 1,
            kOrbs = 2,
            kTripleShot = 2, // phase 3
            kSummon = 3,
            kLeap = 4,
            kFireballs = 5,
            kRiptide = 5, // phase 2
            kBombing = 6, // phase 2
            kHeal = 8,
            kDeath = 10,
            kWait = 11,
        };

        inline constexpr float kPi = 3.14159265358979f;
        inline constexpr float kHalfPi = 1.5707964f;
        inline constexpr uint64_t kAirFrame = 49;

        vek::Vector3<float> Unit(const vek::Vector3<float>& v);
        float Distance(const vek::Vector3<float>& a, const vek::Vector3<float>& b);

        // Moves the translation so that the world x and z become the point's.
        void PlaceXZ(Transform& transform, const vek::Vector3<float>& point);
        // A first waypoint, and with `count` at least that many, or null.
        const vek::Vector3<float>* FirstWaypoint(const Boss3Parts& parts, std::size_t count = 1);

        // The leap's start toward the point: horizontal velocity the distance
        // divided by `divisor`, vertical `up`.
        void StartLeap(Boss3& boss, const Boss3Parts& parts, const vek::Vector3<float>& point, float divisor,
                       float up);
        // In the air the clip is held at its landing frame.
        void HoldInAir(Boss3Parts& parts);
        // Set down after landing: no velocity, standing at the landing height.
        void SetDown(Boss3& boss, Boss3Parts& parts);

        // The shielded set-up: the boss FRIENDLY, trigger and invulnerable;
        // its first child FRIENDLYPROJECTILE with the trigger flag given and,
        // when given, the invulnerable flag.
        void Shield(Boss3Parts& parts, bool childTrigger, std::optional<bool> childInvulnerable = {});
        // The vulnerable set-up: the boss ENEMIES, solid and not invulnerable;
        // its first child an ENEMIES trigger, and when given its invulnerable flag.
        void Expose(Boss3Parts& parts, std::optional<bool> childInvulnerable = {});

        // A landing mark at the point for `lifeSpan` seconds of the given scale.
        void Telegraph(const char* prefab, const vek::Vector3<float>& point, float lifeSpan, float scale);

        // Whether the clip's frame lies in [first, last].
        bool InWindow(const Animator& animator, uint64_t first, uint64_t last);

        // A uniform integer in [0, count) from the engine.
        int32_t Draw(std::mt19937& engine, int32_t count);
    }
}
