#include "Vantor/PhysicSystem/PhysicSystem.h"

#include <cmath>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/Event.h"
#include "Vantor/GameState.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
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
        Velocity = Velocity * std::pow(Damping, dt);

        constexpr float kMaxSpeed = 100.0f;
        const float speedSq = Velocity.x * Velocity.x + Velocity.y * Velocity.y + Velocity.z * Velocity.z;
        if (speedSq > kMaxSpeed * kMaxSpeed)
        {
            // The cap keeps x and y and drops the third component.
            const float speed = std::sqrt(speedSq);
            Velocity = {kMaxSpeed * Velocity.x / speed, kMaxSpeed * Velocity.y / speed, 0.0f};
        }
        AccumulatedForce = {0.0f, 0.0f, 0.0f};
        return moved;
    }

    void PhysicSystem::OnBeginPlay(ComponentManager& components)
    {
        g_PhysicsEngine->SetProjectionPlane();
        for (EntityID entity : Entities)
            if (components.GetComponent<Collision>(entity))
                g_PhysicsEngine->root.Insert(entity);
    }

    void PhysicSystem::OnEndPlay(ComponentManager& components) {}

    void PhysicSystem::OnUpdate(float dt, ComponentManager& components)
    {
        if (!Vantor::System::g_FrameTimer)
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

        for (EntityID entity : Entities)
        {
            RigidBody* body = bodies.GetData(entity);
            if (!body || body->disabled)
                continue;
            body->Position = transforms.GetData(entity)->GetGlobalPosition();
            body->Integrate(dt);
        }

        // The pass sees the transforms before this step's integration; the
        // resolution corrects the integrated bodies.
        engine.contactCount = 0;
        {
            VANTOR_PROFILE_SCOPE("PHYSIC", "PhysicUpdate");
            engine.DetectCollisions(Entities);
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
            }
        }
        {
            VANTOR_PROFILE_SCOPE("PHYSIC", "UpdateRB");
            for (EntityID entity : Entities)
            {
                const RigidBody* body = bodies.GetData(entity);
                Transform* transform = transforms.GetData(entity);
                if (!body || body->disabled || !transform)
                    continue;
                // The world displacement goes into the local translation as it
                // is, whatever the parents' rotation and scale.
                transform->dirty = true;
                transform->Translation += body->Position - transform->GetGlobalPosition();
                engine.root.Insert(entity); // moves the entry the tree holds
            }
        }
    }

    void PhysicSystem::OnRender(float dt, ComponentManager& components) {}

    void PhysicSystem::OnEvent(Event& event) {}

    void PhysicSystem::DrawPolygon(const PolygonShape& polygon, const vek::Vector3<float>& position) {}
}
