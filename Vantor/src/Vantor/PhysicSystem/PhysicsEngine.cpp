#include "Vantor/PhysicSystem/PhysicsEngine.h"

#include <algorithm>

#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/Events/Events.h"
#include "Vantor/Graphics/LineBatch.h"
#include "Vantor/Log.h"
#include "Vantor/PhysicSystem/DebugDraw.h"
#include "Vantor/PhysicSystem/PlaneMath.h"

namespace Vantor::ECS
{
    Scope<PhysicsEngine> g_PhysicsEngine;
    bool DebugDrawColliders = false;
    bool DebugDrawQuadTree = false;

    using namespace Plane;

    namespace
    {
        Vec2 ToPlaneXY(const Vec3& world) { return {world.x, world.y}; }
        Vec3 ToWorldXY(const Vec2& plane) { return {plane.x, plane.y, 0.0f}; }
        Vec2 ToPlaneXZ(const Vec3& world) { return {world.x, world.z}; }
        Vec3 ToWorldXZ(const Vec2& plane) { return {plane.x, 0.0f, plane.y}; }

        void Send(int32_t type, const Event& event)
        {
            if (g_EventManager)
                g_EventManager->Dispatch(type, event);
        }
    }

    ToPlaneFn ToPlane = ToPlaneXZ;
    ToWorldFn ToWorld = ToWorldXZ;

    void PhysicsEngine::SetProjectionPlane()
    {
        if (projectionMode == 0)
        {
            ToPlane = ToPlaneXY;
            ToWorld = ToWorldXY;
        }
        else if (projectionMode == 1)
        {
            ToPlane = ToPlaneXZ;
            ToWorld = ToWorldXZ;
        }
    }

    // -------------------------------------------------------- collision pass

    void PhysicsEngine::DetectCollisions(const EntitySet& entities)
    {
        ComponentManager& components = g_ECSManager->GetComponentManager();
        ComponentArray<Collision>& collisions = *components.GetComponentArray<Collision>();
        ComponentArray<RigidBody>& bodies = *components.GetComponentArray<RigidBody>();
        ComponentArray<Transform>& transforms = *components.GetComponentArray<Transform>();
        m_ContactsDropped = false;

        NewStamp();

        for (EntityID e : entities)
        {
            Collision* colE = collisions.GetData(e);
            const Transform* transformE = transforms.GetData(e);
            if (!colE || !transformE)
                continue;
            colE->contact = false;
            RigidBody* rbE = bodies.GetData(e);
            if (colE->disabled || (rbE && rbE->disabled))
                continue;
            const Vec3 globalE = GlobalPosition(e, *transformE);
            const Vec3 posE = globalE + colE->Offset;

            m_Candidates.clear();
            root.Retrieve(m_Candidates, QuadTree::BoundsAt(*colE, ToPlane(globalE)));
            for (EntityID l : m_Candidates)
            {
                if (l == e)
                    continue;
                // A collider without a body is the second side of no pair.
                Collision* colL = collisions.GetData(l);
                RigidBody* rbL = bodies.GetData(l);
                const Transform* transformL = transforms.GetData(l);
                if (!colL || !rbL || !transformL)
                    continue;
                const Vec3 posL = GlobalPosition(l, *transformL) + colL->Offset;

                Contact prototype;
                prototype.entityA = e;
                prototype.entityB = l;
                prototype.bodyA = rbE;
                prototype.bodyB = rbL;
                if (!DetectCollision(prototype, *colE, posE, *colL, posL))
                    continue;

                colE->otherEntity = l;
                colL->otherEntity = e;
                if (colE->IsTrigger || colL->IsTrigger)
                {
                    if (contactPairs.insert({e, l}).second)
                        Send(CollisionTrigger::StaticType, CollisionTrigger(e, l));
                    Send(CollisionStayEventType, CollisionTrigger(e, l));
                    // The listeners' scripts may have changed components and
                    // moved entities.
                    NewStamp();
                    colE = collisions.GetData(e);
                    rbE = bodies.GetData(e);
                    if (!colE)
                        break;
                }
                else if (rbE && colE->EntityType != colL->EntityType)
                {
                    if (contactPairs.insert({e, l}).second)
                        hitQueue.push({e, l});
                }
            }
        }

        while (!hitQueue.empty())
        {
            const auto [e, l] = hitQueue.front();
            Send(CollisionHit::StaticType, CollisionHit(e, l, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}));
            hitQueue.pop();
        }
    }

    Vec3 PhysicsEngine::GlobalPosition(EntityID entity, const Transform& transform)
    {
        if (entity >= m_Positions.size())
            return transform.GetGlobalPosition();
        CachedPosition& cached = m_Positions[entity];
        if (cached.stamp != m_Stamp)
        {
            cached.position = transform.GetGlobalPosition();
            cached.stamp = m_Stamp;
        }
        return cached.position;
    }

    void PhysicsEngine::NewStamp()
    {
        if (m_Positions.empty())
            m_Positions.resize(MAX_ENTITIES);
        if (++m_Stamp == 0)
        {
            for (CachedPosition& cached : m_Positions)
                cached.stamp = 0;
            m_Stamp = 1;
        }
    }

    void PhysicsEngine::ReleaseEntity(EntityID entity)
    {
        std::erase_if(contactPairs, [entity](const auto& pair) { return pair.first == entity || pair.second == entity; });
        root.Remove(entity);
    }

    // -------------------------------------------------------- overlap queries

    std::unordered_set<EntityID> PhysicsEngine::OverlapBox(EntityID querier, const AABBShape& box, const Vec3& centre)
    {
        if (DebugDrawColliders && debugLines)
            debugLines->AddBox({{centre.x - box.Extents.x, 0.0f, centre.z - box.Extents.y},
                                {centre.x + box.Extents.x, 0.0f, centre.z + box.Extents.y}},
                               kDebugColour);
        Collision query;
        query.Collider = box;
        query.Shape = ShapeID::SID_AABB;
        // Built from world x and z whatever the plane.
        const Rect area{centre.x - box.Extents.x, centre.z - box.Extents.y, 2.0f * box.Extents.x,
                        2.0f * box.Extents.y};
        return Overlap(querier, query, area, centre);
    }

    std::unordered_set<EntityID> PhysicsEngine::OverlapCircle(EntityID querier, const CircleShape& circle,
                                                              const Vec3& centre)
    {
        const float r = circle.Radius;
        if (DebugDrawColliders && debugLines)
            ForEachSpoke([&](float cos, float sin) {
                debugLines->AddLine({ToGlm(centre), ToGlm(centre + Vec3{r * cos, 0.0f, r * sin})}, kDebugColour);
            });
        Collision query;
        query.Collider = circle;
        query.Shape = ShapeID::SID_CIRCLE;
        const Rect area{centre.x - r, centre.z - r, 2.0f * r, 2.0f * r};
        return Overlap(querier, query, area, centre);
    }

    std::unordered_set<EntityID> PhysicsEngine::Overlap(EntityID querier, const Collision& queryShape,
                                                        const Rect& area, const Vec3& centre)
    {
        ComponentManager& components = g_ECSManager->GetComponentManager();
        Collision query = queryShape;
        // A querier without a collider asks as a miscellaneous one.
        if (const Collision* own = components.GetComponent<Collision>(querier))
            query.EntityType = own->EntityType;
        query.IsTrigger = true;

        std::unordered_set<EntityID> found;
        m_QueryCandidates.clear();
        root.Retrieve(m_QueryCandidates, area);
        Contact prototype;
        prototype.entityA = querier;
        for (EntityID c : m_QueryCandidates)
        {
            const Collision* collision = components.GetComponent<Collision>(c);
            const Transform* transform = components.GetComponent<Transform>(c);
            if (!collision || !transform)
                continue;
            prototype.entityB = c;
            if (DetectCollision(prototype, query, centre, *collision, transform->GetGlobalPosition()))
                found.insert(c);
        }
        return found;
    }

    // ------------------------------------------------------------- resolution

    void PhysicsEngine::ResolveInterpenetration()
    {
        constexpr float kSlop = 0.002f;      // depth left alone
        constexpr float kCorrection = 0.8f;  // share of the depth removed per iteration
        constexpr uint32_t kIterationsPerContact = 5;
        const uint32_t count = contactCount;
        for (uint32_t iteration = 0; iteration < kIterationsPerContact * count; ++iteration)
        {
            // The deepest contact, the earliest among equals; a pair that no
            // inverse mass can move is skipped.
            Contact* chosen = nullptr;
            float deepest = kSlop;
            for (uint32_t i = 0; i < count; ++i)
            {
                Contact& contact = contacts[i];
                if (contact.penetration > deepest && contact.bodyA->InvMass + contact.bodyB->InvMass > 0.0f)
                {
                    deepest = contact.penetration;
                    chosen = &contact;
                }
            }
            if (!chosen)
                return;

            RigidBody* a = chosen->bodyA;
            RigidBody* b = chosen->bodyB;
            const float m = chosen->penetration / (a->InvMass + b->InvMass) * kCorrection;
            const Vec2 corrA = chosen->normal * m * a->InvMass;
            const Vec2 corrB = Negate(chosen->normal) * m * b->InvMass;
            a->Position += ToWorld(corrA);
            b->Position += ToWorld(corrB);

            for (uint32_t i = 0; i < count; ++i)
            {
                Contact& k = contacts[i];
                if (k.bodyA == a)
                    k.penetration -= Dot(k.normal, corrA);
                else if (k.bodyA == b)
                    k.penetration -= Dot(k.normal, corrB);
                if (k.bodyB == a)
                    k.penetration += Dot(k.normal, corrA);
                else if (k.bodyB == b)
                    k.penetration += Dot(k.normal, corrB);
            }
        }
    }

    void PhysicsEngine::ResolveVelocity(Contact& contact, float dt)
    {
        RigidBody& a = *contact.bodyA;
        RigidBody& b = *contact.bodyB;
        const float inverseMass = a.InvMass + b.InvMass;
        if (!(inverseMass > 0.0f)) // two immovable bodies: nothing to share
            return;

        const float separating = Dot(ToPlane(a.Velocity - b.Velocity), contact.normal);
        if (separating > 0.0f)
            return;
        float target = -separating * contact.restitution;
        // Speed the accelerations built up in this step does not bounce back.
        const float accelerated = Dot(ToPlane(a.Acceleration - b.Acceleration), contact.normal) * dt;
        if (accelerated < 0.0f)
            target = std::max(target + contact.restitution * accelerated, 0.0f);

        const float j = (target - separating) / inverseMass;
        contact.impulse = ToWorld(contact.normal * j);
        contact.velocityA = a.Velocity + contact.impulse * a.InvMass;
        contact.velocityB = b.Velocity - contact.impulse * b.InvMass;
        a.Velocity = contact.velocityA;
        b.Velocity = contact.velocityB;
    }
}
