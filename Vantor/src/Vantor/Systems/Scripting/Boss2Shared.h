#pragma once

// Small steps the second boss's phases share: reading the boss's records,
// facing the target, the health gates, clip tests, placement and spawns at a
// point. Every step skips what the boss or the scene lacks.

#include <cstdint>
#include <string>

#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"
#include "Vantor/Systems/Scripting/Boss2System.h"

namespace Vantor::ECS::Boss2Shared
{
    // Nav agent modes the boss uses: it holds still, or the states move it.
    inline constexpr int32_t kModeHold = 1;
    inline constexpr int32_t kModeFree = 4;

    // The teleport point the intros arrive at.
    inline constexpr uint64_t kArrivalPoint = 8;

    // Where the boss hides while its clones fight.
    inline constexpr vek::Vector3<float> kHidden{500.0f, 500.0f, 500.0f};

    // The world position of the transform; the origin without one.
    vek::Vector3<float> Position(const Transform* transform);
    // The vector scaled to length 1; zero for the zero vector.
    vek::Vector3<float> Unit(const vek::Vector3<float>& v);

    // The sprite looks at the target: flipped while the target stands at a greater x.
    void FaceTarget(Boss2System::Records& records);
    // Health at or below 0 asks for the death state; true when it did.
    bool DeathGate(Boss2& boss, const Boss2System::Records& records);
    // Health at or below half of the maximum asks for phase 2; true when it did.
    bool HalfGate(Boss2& boss, const Boss2System::Records& records);

    bool ClipFinished(const Boss2System::Records& records);
    // Whether the current frame of the clip lies in [first, last].
    bool FrameIn(const Boss2System::Records& records, uint64_t first, uint64_t last);
    void Start(Boss2System::Records& records, uint64_t clip, bool finished);
    void SetMode(Boss2System::Records& records, int32_t mode);
    // A cast's entry: the clip starts (not finished), the boss faces the
    // target and stands still under the states' control.
    void EnterCast(Boss2System::Records& records, uint64_t clip);
    // Moves the boss so that its world position is `at`.
    void PlaceBoss(Boss2System::Records& records, const vek::Vector3<float>& at);

    // Whether the prefab manager has a prefab of the name.
    bool PrefabExists(const std::string& name);
    // The teleport point of the index; null when the boss has no such point.
    const vek::Vector2<float>* Telepoint(const Boss2& boss, uint64_t index);
    // The prefab spawned with its translation at `at`; its id or NULL_ENTITY.
    EntityID SpawnMark(const std::string& prefab, const vek::Vector3<float>& at);

    // The arena's fog on the scene camera.
    void FogOfTheArena();
    // "PAUSE" and "PhaseTransition" together.
    void SetPhaseFlags(bool on);
    // The scene camera's position; the origin without a camera.
    vek::Vector3<float> CameraPosition();
}
