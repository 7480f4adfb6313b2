#include "Vantor/PhysicSystem/PhysicSystem.h"

#include <cmath>
#include <variant>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Events/Event.h"
#include "Vantor/GameState.h"
#include "Vantor/Graphics/LineBatch.h"
#include "Vantor/PhysicSystem/DebugDraw.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/PhysicSystem/PlaneMath.h"
#include "Vantor/Profiler/Profiler.h"

namespace Vantor::ECS
{
    bool RigidBody::Integrate(float dt)
    {
        if (!(Mass > 0.0f))
        {
            IsStatic = true;
            InvMass = 0.0f;
            return false;
        }
        if (IsStatic)
        {
            InvMass = 0.0f;
            return false;
        }
        InvMass = 1.0f / Mass;

        PrevPosition = Position;
        Position += Velocity * dt;
        const bool moved = !(Position == PrevPosition);

        constexpr float kGravity = -9.8f;
        Acceleration.y = Gravity ? kGravity : 0.0f;
        Velocity += (AccumulatedForce * InvMass + Acceleration) * dt;
        // No damping (1, the default) keeps the velocity as it is, as the
        // power would, without computing it.
        if (Damping != 1.0f)
            Velocity = Velocity * std::pow(Damping, dt);

        constexpr float kMaxSpeed = 100.0f;
        const float speedSq = Velocity.x * Velocity.x + Velocity.y * Velocity.y + Velocity.z * Velocity.z;
        if (speedSq > kMaxSpeed * kMaxSpeed)
        {
            // The whole velocity is scaled to the cap, so that a body keeps
            // its direction on either plane.
            const float speed = std::sqrt(speedSq);
            Velocity = {kMaxSpeed * Velocity.x / speed, kMaxSpeed * Velocity.y / speed, kMaxSpeed * Velocity.z / speed};
        }
        AccumulatedForce = {0.0f, 0.0f, 0.0f};
        return moved;
    }

    void PhysicSystem::OnBeginPlay(ComponentManager& components)
    {
        if (!g_PhysicsEngine)
            return;
        g_PhysicsEngine->SetProjectionPlane();
        g_PhysicsEngine->colliders = &Entities;
        g_PhysicsEngine->RefreshTree(Entities);
    }

    PhysicSystem::~PhysicSystem()
    {
        if (g_PhysicsEngine && g_PhysicsEngine->colliders == &Entities)
            g_PhysicsEngine->colliders = nullptr;
    }

    void PhysicSystem::OnEndPlay(ComponentManager& components) {}

    void PhysicSystem::OnUpdate(float dt, ComponentManager& components)
    {
        if (!Vantor::System::g_FrameTimer || !g_PhysicsEngine)
            return;
        const float step = static_cast<float>(static_cast<double>(Vantor::System::g_FrameTimer->FixedStep) * 1e-9);
        for (int32_t i = 0; i < Vantor::System::g_FrameTimer->StepCount; ++i)
        {
            VANTOR_PROFILE_SCOPE("PHYSICS", "Vantor::ECS::PhysicSystem::OnUpdate");
            Step(step, components);
        }
    }

    void PhysicSystem::Step(float dt, ComponentManager& components)
    {
        PhysicsEngine& engine = *g_PhysicsEngine;
        ComponentArray<RigidBody>& bodies = *components.GetComponentArray<RigidBody>();
        ComponentArray<Transform>& transforms = *components.GetComponentArray<Transform>();
        const EntityManager& ids = g_ECSManager->GetEntityManager();

        m_Integrated.clear();
        for (EntityID entity : Entities)
        {
            RigidBody* body = bodies.GetData(entity);
            if (!body || body->disabled)
                continue;
            const vek::Vector3<float> start = transforms.Read(entity)->GetGlobalPosition();
            body->Position = start;
            // A start on the plane that is not a finite number is no place a
            // move can begin at: the step gives such a body's transform no
            // move. The axis the plane leaves out is not looked at.
            if (Plane::IsFiniteOnPlane(start))
                m_Integrated.push_back({entity, ids.Serial(entity), start});
            body->Integrate(dt);
        }

        // The pass sees the transforms before this step's integration; the
        // resolution corrects the integrated bodies.
        engine.contactCount = 0;
        bool listened = false;
        {
            VANTOR_PROFILE_SCOPE("PHYSIC", "PhysicUpdate");
            listened = engine.DetectCollisions(Entities);
        }
        // No listener runs from here to the end of the step. A listener of
        // the pass may have put a body elsewhere (a teleporter, a knock-back,
        // a script's placement): its move of the step begins at that place,
        // so that the stop at still boxes looks at the walls on the way it
        // takes from there, and not on the way from where it began the step.
        // A record that is not the one this step integrated (its entity
        // destroyed, whether or not its id was given out again, its body
        // disabled or replaced by another record) is left to the next step:
        // the integration keeps the start it gave the record in PrevPosition,
        // or in Position for a body that does not move. Where no listener
        // heard an event of the pass, nothing but the pass ran since the
        // integration, and every record is as it left it.
        if (listened)
            for (Integrated& integrated : m_Integrated)
            {
                const EntityID entity = integrated.Entity;
                RigidBody* body = bodies.GetData(entity);
                const Transform* transform = transforms.Read(entity);
                if (!body || body->disabled || !transform || !Entities.contains(entity) ||
                    ids.Serial(entity) != integrated.Serial ||
                    (!(body->PrevPosition == integrated.Start) && !(body->Position == integrated.Start)))
                {
                    integrated.Entity = NULL_ENTITY;
                    continue;
                }
                const vek::Vector3<float> placed = transform->GetGlobalPosition();
                if (placed == integrated.Start)
                    continue;
                body->Position = placed + (body->Position - integrated.Start);
                body->PrevPosition = placed;
                integrated.Start = placed;
            }
        {
            VANTOR_PROFILE_SCOPE("PHYSIC", "ResolveCollision");
            engine.ResolveInterpenetration();
            for (uint32_t i = 0; i < engine.contactCount; ++i)
            {
                Contact& contact = engine.contacts[i];
                engine.ResolveVelocity(contact, dt);
                contact.velocityA = {0.0f, 0.0f, 0.0f};
                contact.velocityB = {0.0f, 0.0f, 0.0f};
                // What removes a body after the step moves records: the
                // contacts keep their entities only.
                contact.bodyA = contact.bodyB = nullptr;
            }
            engine.StopAtStaticBoxes(Entities);
        }
        {
            VANTOR_PROFILE_SCOPE("PHYSIC", "UpdateRB");
            for (const Integrated& integrated : m_Integrated)
            {
                const RigidBody* body =
                    integrated.Entity == NULL_ENTITY ? nullptr : bodies.Read(integrated.Entity);
                Transform* transform = body ? transforms.Edit(integrated.Entity) : nullptr;
                if (!transform)
                    continue;
                // Where the body ends, decided from where its move began,
                // goes into its own transform, in its parent's frame. An
                // axis whose move is no finite number (a height that is none,
                // a speed that is none) moves nothing, so that a parent's turn
                // carries no NaN into the axes of the plane.
                vek::Vector3<float> moved = body->Position - integrated.Start;
                if (!Plane::IsFinite(moved)) [[unlikely]]
                    moved = Plane::FiniteAxes(moved);
                transform->dirty = true;
                transform->MoveInWorld(moved);
            }
            // The tree files the bodies where the step put them, so that the
            // queries until the next step find it current. It looks at every
            // collider here, once a step, so that a write through a record
            // kept past its hold, which no log can see, reaches the tree; the
            // next pass then looks only at what was written since.
            engine.RefreshTree(Entities, true);
        }
    }

    void PhysicSystem::OnRender(float dt, ComponentManager& components)
    {
        if (!g_PhysicsEngine || !g_PhysicsEngine->debugLines)
            return;
        PhysicsEngine& engine = *g_PhysicsEngine;
        gv::LineBatch& lines = *engine.debugLines;
        if (DebugDrawQuadTree)
            engine.root.Draw(lines);
        if (!DebugDrawColliders)
            return;

        const int32_t mode = engine.projectionMode;
        if (mode != 0 && mode != 1)
            return;
        // A plane offset (u, v) as a world offset in the drawing plane.
        auto inPlane = [mode](float u, float v) {
            return mode == 0 ? vek::Vector3<float>{u, v, 0.0f} : vek::Vector3<float>{u, 0.0f, v};
        };
        for (EntityID entity : Entities)
        {
            Collision* collision = components.GetComponent<Collision>(entity);
            const Transform* transform = components.ReadComponent<Transform>(entity);
            if (!collision || !transform)
                continue;
            const vek::Vector3<float> pos = transform->GetGlobalPosition() + collision->Offset;
            // The ground plane draws at height 0; in the x-y plane boxes lie
            // at depth 0 and circles at the collider's own depth.
            const vek::Vector3<float> ground{pos.x, 0.0f, pos.z};

            if (const auto* box = std::get_if<AABBShape>(&collision->Collider))
            {
                const vek::Vector3<float> base = mode == 0 ? vek::Vector3<float>{pos.x, pos.y, 0.0f} : ground;
                const vek::Vector2<float> e = box->Extents;
                lines.AddBox({ToGlm(base + inPlane(-e.x, -e.y)), ToGlm(base + inPlane(e.x, e.y))}, kDebugColour);
            }
            else if (const auto* circle = std::get_if<CircleShape>(&collision->Collider))
            {
                const vek::Vector3<float> base = mode == 0 ? pos : ground;
                const float r = circle->Radius;
                ForEachSpoke([&](float cos, float sin) {
                    lines.AddLine({ToGlm(base), ToGlm(base + inPlane(r * cos, r * sin))}, kDebugColour);
                });
            }
            else if (auto* polygon = std::get_if<PolygonShape>(&collision->Collider))
            {
                // The outline shows the last placement's normals and then
                // takes the collider's current centroid.
                polygon->worldVertices.resize(polygon->Vertices.size());
                for (size_t i = 0; i < polygon->Vertices.size(); ++i)
                    polygon->worldVertices[i] = polygon->Vertices[i] + polygon->Centroid;
                polygon->normals.clear();
                polygon->ComputeNormals();
                polygon->Centroid = ToPlane(pos);
                DrawPolygon(lines, *polygon, pos);
            }
        }
    }

    void PhysicSystem::OnEvent(Event& event) {}

    void PhysicSystem::DrawPolygon(gv::LineBatch& lines, const PolygonShape& polygon, const vek::Vector3<float>& position)
    {
        const int32_t mode = g_PhysicsEngine ? g_PhysicsEngine->projectionMode : 1;
        if (mode != 0 && mode != 1)
            return;
        constexpr float kMarker = 0.01f;
        const vek::Vector2<float> c = polygon.Centroid;
        const glm::vec3 low = mode == 0 ? glm::vec3{c.x - kMarker, c.y - kMarker, 0.0f}
                                        : glm::vec3{c.x - kMarker, 0.0f, c.y - kMarker};
        const glm::vec3 high = mode == 0 ? glm::vec3{c.x + kMarker, c.y + kMarker, 0.0f}
                                         : glm::vec3{c.x + kMarker, 0.0f, c.y + kMarker};
        lines.AddBox({low, high}, kDebugColour);

        const std::vector<vek::Vector2<float>>& v = polygon.Vertices;
        const size_t n = v.size();
        for (size_t i = 0; i < n; ++i)
            lines.AddLine({ToGlm(position + ToWorld(v[i])), ToGlm(position + ToWorld(v[(i + 1) % n]))}, kDebugColour);
        for (size_t i = 0; i < polygon.normals.size() && n > 0; ++i)
        {
            const vek::Vector2<float> middle = (v[i % n] + v[(i + 1) % n]) * 0.5f;
            const vek::Vector3<float> start = position + ToWorld(middle);
            lines.AddLine({ToGlm(start), ToGlm(start + ToWorld(polygon.normals[i]))}, kDebugColour);
        }
    }
}
