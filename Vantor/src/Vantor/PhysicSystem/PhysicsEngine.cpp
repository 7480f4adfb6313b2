#include "Vantor/PhysicSystem/PhysicsEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <variant>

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

    namespace
    {
        // Half the size of the box a box or circle collider lies in; false for
        // a polygon, whose tests reach a little past its vertices, and for a
        // collider whose extent or position is not finite.
        bool ReachOf(const Collision& collision, const Vec2& centre, Vec2& half)
        {
            if (const auto* box = std::get_if<AABBShape>(&collision.Collider))
                half = {std::abs(box->Extents.x), std::abs(box->Extents.y)};
            else if (const auto* circle = std::get_if<CircleShape>(&collision.Collider))
                half = {std::abs(circle->Radius), std::abs(circle->Radius)};
            else
                return false;
            return std::isfinite(half.x) && std::isfinite(half.y) && std::isfinite(centre.x) &&
                   std::isfinite(centre.y);
        }

        bool IsFinite(const Rect& rect)
        {
            return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
                   std::isfinite(rect.height);
        }
    }

    void PhysicsEngine::FileColliders(ComponentArray<Collision>& collisions, ComponentArray<RigidBody>& bodies,
                                      ComponentArray<Transform>& transforms)
    {
        m_BroadPhase.Gather(root);
        for (size_t slot = 0; slot < m_BroadPhase.Count(); ++slot)
        {
            const EntityID l = m_BroadPhase.IdAt(slot);
            const Collision* colL = collisions.GetData(l);
            const Transform* transformL = transforms.GetData(l);
            // Only entities with a body are second sides.
            if (!colL || !transformL || !bodies.GetData(l))
                continue;
            const Vec2 centre = ToPlane(GlobalPosition(l, *transformL) + colL->Offset);
            Vec2 half;
            if (ReachOf(*colL, centre, half))
                m_BroadPhase.SetBox(slot, centre, half);
            else
                m_BroadPhase.SetEverywhere(slot);
        }
        m_BroadPhase.Index();
    }

    void PhysicsEngine::DetectCollisions(const EntitySet& entities)
    {
        ComponentManager& components = g_ECSManager->GetComponentManager();
        ComponentArray<Collision>& collisions = *components.GetComponentArray<Collision>();
        ComponentArray<RigidBody>& bodies = *components.GetComponentArray<RigidBody>();
        ComponentArray<Transform>& transforms = *components.GetComponentArray<Transform>();
        m_ContactsDropped = false;

        NewStamp();
        // The colliders are filed at their positions of now; a trigger's
        // listeners may move or change them, after which they are filed
        // again (a few times per pass at most, then the tree's full candidate
        // lists serve the rest of the pass).
        constexpr uint32_t kMaxFilings = 5;
        FileColliders(collisions, bodies, transforms);
        uint32_t filings = 1;
        bool filed = true;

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
            if (!filed && filings < kMaxFilings)
            {
                FileColliders(collisions, bodies, transforms);
                ++filings;
                filed = true;
            }
            const Vec3 globalE = GlobalPosition(e, *transformE);
            const Vec3 posE = globalE + colE->Offset;
            const Rect treeRect = QuadTree::BoundsAt(*colE, ToPlane(posE));

            // The tree's candidates, narrowed to those whose boxes overlap
            // this collider's when both are known.
            m_Candidates.clear();
            Vec2 half;
            bool narrowed = filed && IsFinite(treeRect) && ReachOf(*colE, ToPlane(posE), half);
            if (narrowed)
                m_BroadPhase.Find(ToPlane(posE), half, treeRect, m_Candidates);
            else
                root.Retrieve(m_Candidates, treeRect);
            for (size_t i = 0; i < m_Candidates.size(); ++i)
            {
                const EntityID l = m_Candidates[i];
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
                    filed = false;
                    colE = collisions.GetData(e);
                    rbE = bodies.GetData(e);
                    if (!colE)
                        break;
                    if (narrowed)
                    {
                        ContinueInFullList(treeRect, i);
                        narrowed = false;
                    }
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

    void PhysicsEngine::ContinueInFullList(const Rect& treeRect, size_t& at)
    {
        // The narrowed list is the tree's list without some entries, in the
        // same order; an id's entries are all kept or all left out, so the
        // n-th entry of the id in one is its n-th entry in the other.
        const EntityID current = m_Candidates[at];
        const auto seen = std::count(m_Candidates.begin(), m_Candidates.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                     current);
        m_FullCandidates.clear();
        root.Retrieve(m_FullCandidates, treeRect);
        std::ptrdiff_t left = seen;
        size_t found = m_FullCandidates.size(); // not found: no candidate left
        for (size_t i = 0; i < m_FullCandidates.size(); ++i)
            if (m_FullCandidates[i] == current && --left == 0)
            {
                found = i;
                break;
            }
        at = found;
        std::swap(m_Candidates, m_FullCandidates);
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
            const Vec3 position = transform->GetGlobalPosition() + collision->Offset;
            if (DetectCollision(prototype, query, centre, *collision, position))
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
        if (count == 0)
            return;
        LinkContacts(count);
        m_Pushable.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            m_Pushable[i] = contacts[i].bodyA->InvMass + contacts[i].bodyB->InvMass > 0.0f;
        // The contacts deep enough to push, deepest first, the earliest among
        // equals; a pair that no inverse mass can move is never taken.
        m_Deepest.Reset(contacts.data(), count);
        for (uint32_t i = 0; i < count; ++i)
            if (m_Pushable[i] && contacts[i].penetration > kSlop)
                m_Deepest.Push(i);
        m_Touched.assign(count, 0);

        for (uint32_t iteration = 0; iteration < kIterationsPerContact * count; ++iteration)
        {
            if (m_Deepest.Empty())
                return;
            const uint32_t chosenIndex = m_Deepest.Top();
            Contact* chosen = &contacts[chosenIndex];

            RigidBody* a = chosen->bodyA;
            RigidBody* b = chosen->bodyB;
            const float m = chosen->penetration / (a->InvMass + b->InvMass) * kCorrection;
            const Vec2 corrA = chosen->normal * m * a->InvMass;
            const Vec2 corrB = Negate(chosen->normal) * m * b->InvMass;
            a->Position += ToWorld(corrA);
            b->Position += ToWorld(corrB);

            // Only the contacts of the two bodies change depth.
            const uint32_t stamp = iteration + 1;
            for (uint32_t group : {m_ContactGroups[chosenIndex].a, m_ContactGroups[chosenIndex].b})
                for (uint32_t link = m_GroupStarts[group]; link < m_GroupStarts[group + 1]; ++link)
                {
                    const uint32_t i = m_Links[link].contact;
                    if (m_Touched[i] == stamp)
                        continue;
                    m_Touched[i] = stamp;
                    Contact& k = contacts[i];
                    if (k.bodyA == a)
                        k.penetration -= Dot(k.normal, corrA);
                    else if (k.bodyA == b)
                        k.penetration -= Dot(k.normal, corrB);
                    if (k.bodyB == a)
                        k.penetration += Dot(k.normal, corrA);
                    else if (k.bodyB == b)
                        k.penetration += Dot(k.normal, corrB);
                    m_Deepest.Update(i, m_Pushable[i] && k.penetration > kSlop);
                }
        }
    }

    void PhysicsEngine::LinkContacts(uint32_t count)
    {
        // Every (body, contact) once, grouped by body.
        m_Links.clear();
        for (uint32_t i = 0; i < count; ++i)
        {
            m_Links.push_back({contacts[i].bodyA, i});
            if (contacts[i].bodyB != contacts[i].bodyA)
                m_Links.push_back({contacts[i].bodyB, i});
        }
        std::sort(m_Links.begin(), m_Links.end(), [](const Link& x, const Link& y) {
            if (x.body != y.body)
                return std::less<const RigidBody*>()(x.body, y.body);
            return x.contact < y.contact;
        });
        m_GroupStarts.clear();
        m_ContactGroups.resize(count);
        for (uint32_t link = 0; link < m_Links.size(); ++link)
        {
            if (link == 0 || m_Links[link].body != m_Links[link - 1].body)
                m_GroupStarts.push_back(link);
            const uint32_t group = static_cast<uint32_t>(m_GroupStarts.size() - 1);
            const Contact& contact = contacts[m_Links[link].contact];
            if (contact.bodyA == m_Links[link].body)
                m_ContactGroups[m_Links[link].contact].a = group;
            if (contact.bodyB == m_Links[link].body)
                m_ContactGroups[m_Links[link].contact].b = group;
        }
        m_GroupStarts.push_back(static_cast<uint32_t>(m_Links.size()));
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

    // ------------------------------------------------------------ static walls

    bool PhysicsEngine::ArePushedApart(const Collision& a, const Collision& b)
    {
        return !a.IsTrigger && !b.IsTrigger && !a.isInvulnerable && !b.isInvulnerable &&
               a.EntityType != b.EntityType && IsPairTested(a.EntityType, b.EntityType);
    }

    const AABBShape* PhysicsEngine::StillBox(const Collision& collision, const RigidBody& body)
    {
        if (collision.disabled || body.disabled || !(body.IsStatic || !(body.Mass > 0.0f)))
            return nullptr;
        return std::get_if<AABBShape>(&collision.Collider);
    }

    namespace
    {
        // How far inside a face a body may be and still only touch it: the
        // rounding of a body put back against one face, or against two boxes
        // of one wall whose faces meet, is no entry.
        constexpr float kTouching = 1e-4f;

        // The half extents of a still box grown by those of a body, less the
        // touching depth: the box the body's centre may not enter.
        Vec2 Grown(Vec2 wall, Vec2 body)
        {
            return {std::max(wall.x + body.x - kTouching, 0.0f), std::max(wall.y + body.y - kTouching, 0.0f)};
        }

        // Where a centre moving from `start` by `move` first enters the box
        // (centre, half extents): the share of the move done by then, from 0
        // to 1, into `time`, and the axis (0 x, 1 y) of the face it enters
        // through. -1 when it misses the box, only touches its faces, or
        // starts inside it.
        int EntryAxis(Vec2 start, Vec2 move, Vec2 centre, Vec2 extents, float& time)
        {
            const float from[2] = {start.x, start.y}, by[2] = {move.x, move.y};
            const float middle[2] = {centre.x, centre.y}, half[2] = {extents.x, extents.y};
            float enter = -std::numeric_limits<float>::infinity(), leave = std::numeric_limits<float>::infinity();
            int axis = -1;
            for (int k = 0; k < 2; ++k)
            {
                const float low = middle[k] - half[k], high = middle[k] + half[k];
                if (by[k] == 0.0f)
                {
                    if (from[k] <= low || from[k] >= high)
                        return -1;
                    continue;
                }
                float t0 = (low - from[k]) / by[k], t1 = (high - from[k]) / by[k];
                if (t0 > t1)
                    std::swap(t0, t1);
                if (t0 > enter)
                {
                    enter = t0;
                    axis = k;
                }
                leave = std::min(leave, t1);
            }
            if (axis < 0 || !(enter < leave) || enter < 0.0f || enter > 1.0f)
                return -1;
            time = enter;
            return axis;
        }

        // For a centre inside the box (centre, half extents): the axis of the
        // face nearest to it, and on that axis the direction out of that
        // face; -1 for a centre outside the box or touching it.
        int NearestFace(Vec2 at, Vec2 centre, Vec2 extents, float& out)
        {
            const float depthX = extents.x - std::abs(at.x - centre.x), depthY = extents.y - std::abs(at.y - centre.y);
            if (!(depthX > 0.0f) || !(depthY > 0.0f))
                return -1;
            const int axis = depthX <= depthY ? 0 : 1;
            out = axis == 0 ? Sign(at.x - centre.x) : Sign(at.y - centre.y);
            return axis;
        }

        float& Along(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
        float Along(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

        // The corner of a circle's grown wall whose round part holds p: p lies
        // beyond both faces of the wall itself. False for a box body, and for
        // a point beside a face.
        template <typename GrownWall>
        bool CornerOf(const GrownWall& wall, Vec2 p, Vec2& corner)
        {
            const Vec2 rel = p - wall.Centre;
            if (!(wall.Round > 0.0f) || !(std::abs(rel.x) > wall.Corner.x) || !(std::abs(rel.y) > wall.Corner.y))
                return false;
            corner = {wall.Centre.x + Sign(rel.x) * wall.Corner.x, wall.Centre.y + Sign(rel.y) * wall.Corner.y};
            return true;
        }

        // The radius of a round corner less the touching depth: the circle
        // round the corner that a centre may not enter.
        template <typename GrownWall>
        float InnerRound(const GrownWall& wall)
        {
            return std::max(wall.Round - kTouching, 0.0f);
        }

        // Where a centre moving from `start` by `move` first comes closer
        // than `radius` to `corner`: the share of the move done by then into
        // `time`; false when it never does within the move, only touches,
        // moves away, or starts that close.
        bool EntryAtCorner(Vec2 start, Vec2 move, Vec2 corner, float radius, float& time)
        {
            const Vec2 d = start - corner;
            const float a = LengthSq(move), b = Dot(d, move), c = LengthSq(d) - radius * radius;
            if (!(c > 0.0f) || !(b < 0.0f))
                return false;
            const float discriminant = b * b - a * c;
            if (!(discriminant > 0.0f))
                return false;
            // The smaller root of a s^2 + 2 b s + c, in the form that keeps
            // its digits when c is small.
            const float s = c / (std::sqrt(discriminant) - b);
            if (!(s <= 1.0f))
                return false;
            time = s;
            return true;
        }

        // How a centre meets a grown wall: the face it meets (its axis, 0 x
        // or 1 y) or, for a circle, the round corner (kAtCorner, the corner
        // in Corner); the unit direction out of the wall there; and the share
        // of the move done by then. Inside: the centre was inside the wall
        // already.
        constexpr int kAtCorner = 2;
        struct Meeting
        {
            int Kind = -1;
            Vec2 Normal{0.0f, 0.0f};
            Vec2 Corner{0.0f, 0.0f};
            float Time = 0.0f;
            bool Inside = false;
        };

        // For a centre inside a grown wall: the way out of it, from the face
        // nearest to it or, for a circle overlapping a round corner, from the
        // corner; Kind -1 for a centre outside the wall or touching it.
        template <typename GrownWall>
        Meeting WayOut(const GrownWall& wall, Vec2 at)
        {
            Meeting way;
            way.Inside = true;
            if (CornerOf(wall, at, way.Corner))
            {
                const Vec2 away = at - way.Corner;
                const float length = Length(away);
                if (length > 0.0f && length < InnerRound(wall))
                {
                    way.Kind = kAtCorner;
                    way.Normal = away / length;
                }
                return way;
            }
            float out = 0.0f;
            way.Kind = NearestFace(at, wall.Centre, wall.Inner, out);
            if (way.Kind >= 0)
                Along(way.Normal, way.Kind) = out;
            return way;
        }

        // Where a centre moving from `start` by `move` first enters a grown
        // wall; Kind -1 when it misses the wall or only touches it. A box
        // body that starts inside the wall never enters it (the step's
        // beginning deals with that); a circle that starts inside it (put
        // against another wall there) meets it at once when it moves deeper.
        template <typename GrownWall>
        Meeting EntryInto(const GrownWall& wall, Vec2 start, Vec2 move)
        {
            Meeting entry;
            if (wall.Round > 0.0f)
            {
                const Meeting inside = WayOut(wall, start);
                if (inside.Kind >= 0)
                    return Dot(move, inside.Normal) < 0.0f ? inside : entry;
            }
            const int axis = EntryAxis(start, move, wall.Centre, wall.Inner, entry.Time);
            if (wall.Round > 0.0f)
            {
                // A circle that enters the grown box beyond both faces of the
                // wall, or starts inside the grown box there, meets the round
                // corner first or not at all: the box's other parts lie past
                // the corner's circle.
                const Vec2 rel = start - wall.Centre;
                const bool startsInBox = std::abs(rel.x) < wall.Inner.x && std::abs(rel.y) < wall.Inner.y;
                const Vec2 entered = axis >= 0 ? start + move * entry.Time : start;
                if ((axis >= 0 || startsInBox) && CornerOf(wall, entered, entry.Corner))
                {
                    if (!EntryAtCorner(start, move, entry.Corner, InnerRound(wall), entry.Time))
                        return Meeting{};
                    const Vec2 away = start + move * entry.Time - entry.Corner;
                    const float length = Length(away);
                    if (!(length > 0.0f))
                        return Meeting{};
                    entry.Kind = kAtCorner;
                    entry.Normal = away / length;
                    return entry;
                }
            }
            if (axis < 0)
                return Meeting{};
            entry.Kind = axis;
            Along(entry.Normal, axis) = Sign(Along(start, axis) - Along(wall.Centre, axis));
            return entry;
        }

        // The directions out of the walls that stopped a body in one step
        // (the first few), and whether a round corner's is among them. Face
        // stops take what goes into a face from the move and the speed, axis
        // by axis as they come. A round corner's direction leans, and that is
        // no longer enough: between two corners, or a corner and a face, what
        // leaving one takes would turn into the other. After such a stop the
        // move and the speed are the nearest to what the body wanted that go
        // into none of the walls met in the step.
        struct Stops
        {
            std::array<Vec2, 8> Normals;
            size_t Count = 0;
            bool Leaning = false;

            void Add(Vec2 normal, bool corner)
            {
                if (Count < Normals.size())
                    Normals[Count++] = normal;
                Leaning = Leaning || corner;
            }

            // `wanted` itself; else without what goes into one of the
            // directions, the nearest such that goes into no other (beyond
            // rounding); else nothing, the tip of the directions' cone.
            Vec2 Nearest(Vec2 wanted) const
            {
                constexpr float kRounding = 1e-5f;
                const float slack = kRounding * Length(wanted);
                const auto allowed = [&](Vec2 v, float tolerance) {
                    for (size_t i = 0; i < Count; ++i)
                        if (Dot(v, Normals[i]) < -tolerance)
                            return false;
                    return true;
                };
                if (allowed(wanted, 0.0f))
                    return wanted;
                Vec2 nearest{0.0f, 0.0f};
                float nearestTaken = LengthSq(wanted);
                for (size_t i = 0; i < Count; ++i)
                {
                    const float into = Dot(wanted, Normals[i]);
                    const Vec2 taken = Normals[i] * into;
                    if (into < 0.0f && LengthSq(taken) < nearestTaken && allowed(wanted - taken, slack))
                    {
                        nearest = wanted - taken;
                        nearestTaken = LengthSq(taken);
                    }
                }
                return nearest;
            }
        };
    }

    void PhysicsEngine::StopAtStaticBoxes(const EntitySet& entities)
    {
        ComponentManager& components = g_ECSManager->GetComponentManager();
        ComponentArray<Collision>& collisions = *components.GetComponentArray<Collision>();
        ComponentArray<RigidBody>& bodies = *components.GetComponentArray<RigidBody>();
        ComponentArray<Transform>& transforms = *components.GetComponentArray<Transform>();

        // The still boxes first: a scene has few, and without any there is
        // nothing to stop at.
        m_Walls.clear();
        for (EntityID l : entities)
        {
            const Collision* wall = collisions.GetData(l);
            const RigidBody* wallBody = wall ? bodies.GetData(l) : nullptr;
            const Transform* wallTransform = wallBody ? transforms.GetData(l) : nullptr;
            if (const AABBShape* box = wallTransform ? StillBox(*wall, *wallBody) : nullptr)
                m_Walls.push_back(Wall{l, wall, ToPlane(wallTransform->GetGlobalPosition() + wall->Offset),
                                       Vec2{std::abs(box->Extents.x), std::abs(box->Extents.y)}});
        }
        if (m_Walls.empty())
            return;
        // Up to a few dozen walls each body meets them all; beyond that the
        // quadtree names the walls near its path.
        constexpr size_t kWallsMetByAll = 32;
        const bool everyWall = m_Walls.size() <= kWallsMetByAll;
        std::sort(m_Walls.begin(), m_Walls.end(), [](const Wall& a, const Wall& b) { return a.Entity < b.Entity; });

        for (EntityID e : entities)
        {
            RigidBody* body = bodies.GetData(e);
            const Collision* collision = collisions.GetData(e);
            if (!body || !collision || body->disabled || collision->disabled || body->IsStatic ||
                !(body->InvMass > 0.0f) || collision->IsTrigger || collision->isInvulnerable)
                continue;
            // The step began at PrevPosition (the integration set it there).
            const Vec2 from = ToPlane(body->PrevPosition + collision->Offset);
            const Vec2 to = ToPlane(body->Position + collision->Offset);
            Vec2 half;
            if (from == to || !ReachOf(*collision, to, half) || !std::isfinite(from.x) || !std::isfinite(from.y))
                continue;
            // A circle grows the walls by its radius with round corners.
            const float round = std::holds_alternative<CircleShape>(collision->Collider) ? half.x : 0.0f;

            // The walls this body is kept apart from, near its path: each
            // grown by the body, since its centre stays that far from the
            // wall. Its centre goes no farther from where it starts than its
            // move (a stop only shortens or turns what is left of it, and
            // puts it back by a touching depth), so a wall out of that reach
            // is left out.
            const float reach = Length(to - from) + 1e-2f;
            const auto meet = [&](const Wall& wall) {
                const Vec2 face{wall.Extents.x + half.x, wall.Extents.y + half.y};
                if (wall.Entity != e && std::abs(from.x - wall.Centre.x) < face.x + reach &&
                    std::abs(from.y - wall.Centre.y) < face.y + reach && ArePushedApart(*collision, *wall.Collider))
                    m_GrownWalls.push_back({wall.Centre, Grown(wall.Extents, half), face, wall.Extents, round});
            };
            m_GrownWalls.clear();
            if (everyWall)
                for (const Wall& wall : m_Walls)
                    meet(wall);
            else
            {
                const Rect path{std::min(from.x, to.x) - half.x, std::min(from.y, to.y) - half.y,
                                std::abs(to.x - from.x) + 2.0f * half.x, std::abs(to.y - from.y) + 2.0f * half.y};
                m_WallCandidates.clear();
                root.Retrieve(m_WallCandidates, path);
                std::sort(m_WallCandidates.begin(), m_WallCandidates.end());
                m_WallCandidates.erase(std::unique(m_WallCandidates.begin(), m_WallCandidates.end()),
                                       m_WallCandidates.end());
                for (EntityID l : m_WallCandidates)
                {
                    const auto wall = std::lower_bound(m_Walls.begin(), m_Walls.end(), l,
                                                       [](const Wall& w, EntityID id) { return w.Entity < id; });
                    if (wall != m_Walls.end() && wall->Entity == l)
                        meet(*wall);
                }
            }
            if (m_GrownWalls.empty())
                continue;

            // Whatever the body's speed, none of it goes on into a wall it
            // was stopped at (normal: the unit direction out of the wall).
            const Vec2 wantedMove = to - from, wantedSpeed = ToPlane(body->Velocity);
            Stops stops;
            const auto stop = [&](const Meeting& meeting) {
                stops.Add(meeting.Normal, meeting.Kind == kAtCorner);
                const float into = Dot(ToPlane(body->Velocity), meeting.Normal);
                if (into < 0.0f)
                    body->Velocity -= ToWorld(meeting.Normal * into);
            };

            // A body that begins the step inside a wall (placed there, or
            // pushed in by another body) goes no deeper into it, away from
            // the face nearest to it (a circle overlapping a round corner:
            // away from the corner), and may leave it, through that face or
            // along it.
            Vec2 at = from, move = wantedMove;
            bool stopped = false;
            for (const GrownWall& wall : m_GrownWalls)
            {
                const Meeting inside = WayOut(wall, at);
                const float into = Dot(move, inside.Normal);
                if (inside.Kind >= 0 && into < 0.0f)
                {
                    if (inside.Kind == kAtCorner)
                        move -= inside.Normal * into;
                    else
                        Along(move, inside.Kind) = 0.0f;
                    stop(inside);
                    stopped = true;
                }
            }
            if (stops.Leaning)
                move = stops.Nearest(wantedMove);
            // Then it stops at the first place its path enters, wherever the
            // walls stand in the list, and slides along the wall for the rest
            // of the move: along a face (a second entry stops the other axis
            // too) or, for a circle, on the tangent of a round corner, which
            // may bring it to another wall. A move that still enters a wall
            // after a few entries is dropped where the last stop left it.
            constexpr int kMostEntries = 4;
            float left = 1.0f; // the share of the step's move still to go
            for (int entry = 0; entry <= kMostEntries && (move.x != 0.0f || move.y != 0.0f); ++entry)
            {
                // The first face and the first round corner the path enters.
                Meeting face, round;
                const GrownWall* faceWall = nullptr;
                const GrownWall* roundWall = nullptr;
                for (const GrownWall& wall : m_GrownWalls)
                {
                    const Meeting found = EntryInto(wall, at, move);
                    if (found.Kind < 0)
                        continue;
                    const bool atCorner = found.Kind == kAtCorner;
                    Meeting& best = atCorner ? round : face;
                    const GrownWall*& bestWall = atCorner ? roundWall : faceWall;
                    if (!bestWall || found.Time < best.Time)
                    {
                        best = found;
                        bestWall = &wall;
                    }
                }
                // A corner that another wall's face reaches at the same place
                // (within the touching depth along the path) is a joint of
                // boxes set end to end, where the wall is flat: the face
                // holds the body there.
                const float sameTime = kTouching / Length(move);
                const bool byFace = faceWall && (!roundWall || face.Time <= round.Time + sameTime);
                const Meeting& first = byFace ? face : round;
                const GrownWall* wall = byFace ? faceWall : roundWall;
                if (!wall)
                    break;
                stopped = true;
                stop(first);
                if (entry == kMostEntries)
                {
                    move = {0.0f, 0.0f};
                    break;
                }
                at += move * first.Time;
                move = move * (1.0f - first.Time);
                left *= 1.0f - first.Time;
                if (first.Kind == kAtCorner)
                {
                    if (!first.Inside)
                        at = first.Corner + first.Normal * wall->Round;
                    move -= first.Normal * std::min(Dot(move, first.Normal), 0.0f);
                }
                else
                {
                    const int axis = first.Kind;
                    if (!first.Inside)
                        Along(at, axis) =
                            Along(wall->Centre, axis) + Along(first.Normal, axis) * Along(wall->Face, axis);
                    Along(move, axis) = 0.0f;
                }
                if (stops.Leaning)
                    move = stops.Nearest(wantedMove * left);
            }
            if (stops.Leaning)
                body->Velocity += ToWorld(stops.Nearest(wantedSpeed) - ToPlane(body->Velocity));
            if (stopped)
                body->Position += ToWorld(at + move - to);
        }
    }

    // ------------------------------------------------------------ depth queue

    void DepthQueue::Reset(const Contact* contacts, uint32_t count)
    {
        m_Contacts = contacts;
        m_Heap.clear();
        m_At.assign(count, kNone);
    }

    bool DepthQueue::Before(uint32_t a, uint32_t b) const
    {
        const float da = m_Contacts[a].penetration, db = m_Contacts[b].penetration;
        return da > db || (da == db && a < b);
    }

    void DepthQueue::Place(size_t at, uint32_t contact)
    {
        m_Heap[at] = contact;
        m_At[contact] = static_cast<uint32_t>(at);
    }

    void DepthQueue::Up(size_t at)
    {
        const uint32_t contact = m_Heap[at];
        while (at > 0)
        {
            const size_t parent = (at - 1) / 2;
            if (!Before(contact, m_Heap[parent]))
                break;
            Place(at, m_Heap[parent]);
            at = parent;
        }
        Place(at, contact);
    }

    void DepthQueue::Down(size_t at)
    {
        const uint32_t contact = m_Heap[at];
        const size_t size = m_Heap.size();
        for (;;)
        {
            size_t child = 2 * at + 1;
            if (child >= size)
                break;
            if (child + 1 < size && Before(m_Heap[child + 1], m_Heap[child]))
                ++child;
            if (!Before(m_Heap[child], contact))
                break;
            Place(at, m_Heap[child]);
            at = child;
        }
        Place(at, contact);
    }

    void DepthQueue::Push(uint32_t contact)
    {
        m_Heap.push_back(contact);
        Up(m_Heap.size() - 1);
    }

    void DepthQueue::Update(uint32_t contact, bool queued)
    {
        const uint32_t at = m_At[contact];
        if (queued)
        {
            if (at == kNone)
                return Push(contact);
            Up(at);
            Down(m_At[contact]);
            return;
        }
        if (at == kNone)
            return;
        const uint32_t last = m_Heap.back();
        m_Heap.pop_back();
        m_At[contact] = kNone;
        if (at < m_Heap.size())
        {
            Place(at, last);
            Up(at);
            Down(m_At[last]);
        }
    }
}
