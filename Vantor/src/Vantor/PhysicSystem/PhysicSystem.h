#pragma once

#include <vector>

#include "Vantor/ECS/System.h"
#include "Vantor/Math/Vek.h"

namespace gv
{
    class LineBatch;
}

namespace Vantor::ECS
{
    struct PolygonShape;

    // Runs the physics while a scene plays, signature {Transform, Collision}.
    // Each frame takes as many fixed 16 ms sub-steps as the frame timer
    // counted (possibly none); each integrates the enabled rigid bodies, runs
    // the collision pass, resolves the contacts, puts a body that crossed into
    // a static box back at its face, and moves each integrated body's
    // transform by its displacement in the step, and the tree files them
    // there (an axis of the move that is not a finite number moves
    // nothing). A body's move begins where it began the step or, when a
    // collision listener put it elsewhere meanwhile, at that place, and the
    // walls are looked at on that way; the world displacement goes into its
    // translation in its parent's frame. The physics
    // engine's tree follows the entities' colliders wherever they move,
    // refreshed by each of its readers.
    class PhysicSystem : public System
    {
    public:
        // Forgets its entities in the physics engine it played in.
        ~PhysicSystem() override;
        // Installs the projection plane, hands the engine its entities for
        // the overlap queries and files every collider in the tree.
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        // The frame time is not used: only whole fixed sub-steps run.
        void OnUpdate(float dt, ComponentManager& components) override;
        // Debug outlines into the physics engine's line batch on request: the
        // quadtree's nodes (DebugDrawQuadTree), then every collider
        // (DebugDrawColliders) at its global position plus its offset.
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        // One sub-step of dt seconds.
        void Step(float dt, ComponentManager& components);
        // Debug outline of a placed polygon at a world position: a marker at
        // its centroid, its edges and its edge normals; in the x-y (mode 0)
        // or ground plane (mode 1) only.
        static void DrawPolygon(gv::LineBatch& lines, const PolygonShape& polygon, const vek::Vector3<float>& position);

    private:
        // The bodies a step integrated from a start whose place on the plane
        // is a finite number (the axis the plane leaves out may be any), in id
        // order, with their ids' serials and the global positions their moves
        // begin at (where the step began, or where a collision listener put
        // them); reused from step to step.
        struct Integrated
        {
            EntityID Entity;
            uint32_t Serial;
            vek::Vector3<float> Start;
        };
        std::vector<Integrated> m_Integrated;
    };
}
