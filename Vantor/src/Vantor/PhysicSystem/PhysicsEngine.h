#pragma once

#include <array>
#include <cstdint>
#include <queue>
#include <set>
#include <utility>
#include <vector>

#include "Vantor/Core.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"

namespace Vantor::ECS
{
    struct RigidBody;

    // A rectangle of the physics plane; (x, y) is its corner with the smallest
    // coordinates.
    struct Rect
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    // Converters between the world and the physics plane. Replaced together by
    // PhysicsEngine::SetProjectionPlane; the ground plane (x, z) until then.
    using ToPlaneFn = vek::Vector2<float> (*)(const vek::Vector3<float>& world);
    using ToWorldFn = vek::Vector3<float> (*)(const vek::Vector2<float>& plane);
    extern ToPlaneFn ToPlane;
    extern ToWorldFn ToWorld;

    // A node of the broad-phase quadtree. Each node owns its four children
    // (all or none), so destroying a node destroys its subtree.
    class QuadTree
    {
    public:
        QuadTree(int32_t level, Rect bounds);

        // The plane rectangle of the entity's collider at its current global
        // position (without the collider's offset); empty without a Transform.
        static Rect GetBounds(EntityID entity);

        // Classifies a rectangle against the node's two mid-lines: 0 to 3 the
        // child it fits, 4/5 the low/high y half, 6/7 the low/high x half, -1
        // crossing both.
        int32_t GetIndex(const Rect& rect) const;
        void Split();
        void Insert(EntityID entity);
        // Descends by the entity's current bounds and erases its first
        // occurrence from the node reached; an id not found there is left alone.
        void Remove(EntityID entity);
        // Empties this node and destroys its subtree.
        void Clear();

        int32_t capacity = 5;
        int32_t maxLevel = 7;
        int32_t level = 0;
        std::vector<EntityID> entities;
        Rect bounds;
        std::array<Scope<QuadTree>, 4> children;

    private:
        QuadTree* Descend(const Rect& rect);
    };

    // One recorded overlap of a physics sub-step.
    struct CollisionManifold
    {
        EntityID entityA = 0;
        EntityID entityB = 0;
        RigidBody* bodyA = nullptr;
        RigidBody* bodyB = nullptr;
        vek::Vector2<float> normal{0.0f, 0.0f}; // from B toward A, in the plane
        vek::Vector2<float> point{0.0f, 0.0f};
        float penetration = 0.0f;
        float restitution = 0.0f;
        vek::Vector3<float> impulse{0.0f, 0.0f, 0.0f};
        vek::Vector3<float> velocityA{0.0f, 0.0f, 0.0f};
        vek::Vector3<float> velocityB{0.0f, 0.0f, 0.0f};
    };
    using Contact = CollisionManifold;

    // The process-wide physics: broad-phase tree, the contacts of the current
    // sub-step, the ordered pairs whose first overlap has been reported and the
    // hits waiting for their event.
    class PhysicsEngine : public aNonCopyable, public aNonMovable
    {
    public:
        static constexpr uint32_t MaxContacts = 4096;

        PhysicsEngine() = default;

        // Installs ToPlane and ToWorld for projectionMode: 0 the x-y plane,
        // 1 the x-z ground plane; any other mode changes nothing.
        void SetProjectionPlane();

        QuadTree root{0, Rect{-100.0f, -350.0f, 1200.0f, 1200.0f}};
        std::array<CollisionManifold, MaxContacts> contacts{};
        uint32_t contactCount = 0;
        std::set<std::pair<EntityID, EntityID>> contactPairs;
        std::queue<std::pair<EntityID, EntityID>> hitQueue;
        int32_t projectionMode = 1;
    };

    extern Scope<PhysicsEngine> g_PhysicsEngine;
}
