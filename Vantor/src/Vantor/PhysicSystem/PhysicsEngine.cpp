#include "Vantor/PhysicSystem/PhysicsEngine.h"

#include <algorithm>
#include <cmath>
#include <functional>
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

        // Whether an event of the type would run any listener.
        bool Heard(int32_t type)
        {
            if (!g_EventManager)
                return false;
            const auto handler = g_EventManager->Handlers.find(type);
            return handler != g_EventManager->Handlers.end() && !handler->second->IsEmpty();
        }

        // Dispatches the event, counting it in `heard` when a listener hears
        // it; says whether one did.
        bool Send(int32_t type, const Event& event, uint64_t& heard)
        {
            const bool listened = Heard(type);
            if (listened)
                ++heard;
            if (g_EventManager)
                g_EventManager->Dispatch(type, event);
            return listened;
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

    // Inline: every collider's look of the refreshes and the collision pass
    // asks it.
    inline Vec3 PhysicsEngine::GlobalPosition(EntityID entity, const Transform& transform)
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

    namespace
    {
        bool IsFinite(const Rect& rect)
        {
            return AllFinite(rect.x, rect.y, rect.width, rect.height);
        }

        // Whether two rectangles lie apart by more than the rounding of the
        // collision tests at their size and place (never for a NaN).
        bool AreApart(const Rect& a, const Rect& b)
        {
            const float margin = (std::abs(a.x) + std::abs(a.y) + a.width + a.height + std::abs(b.x) +
                                  std::abs(b.y) + b.width + b.height) * 1e-5f + 1e-6f;
            return b.x > a.x + a.width + margin || a.x > b.x + b.width + margin ||
                   b.y > a.y + a.height + margin || a.y > b.y + b.height + margin;
        }
    }

    namespace
    {
        // How far the tree's filing of a collider reaches past its rectangle
        // on every side: a collider that moves less than this from where it
        // was filed stays where it sits, so that a body's step or a script's
        // small move does not file it again each time. The tree then lists
        // it a little farther out; every reader tests the shapes themselves.
        constexpr float kFilingMargin = 0.2f;

        // How far a filing reaches ahead of a collider that left its last
        // one, by the way it left it, and at most (less than the room
        // IsLooseFiling leaves, so that it is never too loose).
        constexpr float kFilingAhead = 2.0f;
        constexpr float kMaxFilingAhead = 1.9f * kFilingMargin;

        // The rectangle a collider standing in rect is filed by, grown
        // further on the side `moved` points to (the way it left its last
        // filing), so that one moving on its way stays in its filing for a
        // few steps more; one that is not finite is filed as it is, so that
        // it is found filed again.
        Rect FilingOf(const Rect& rect, Vec2 moved)
        {
            Rect grown{rect.x - kFilingMargin, rect.y - kFilingMargin, rect.width + 2.0f * kFilingMargin,
                       rect.height + 2.0f * kFilingMargin};
            if (!IsFinite(grown))
                return rect;
            const float aheadX = std::clamp(moved.x * kFilingAhead, -kMaxFilingAhead, kMaxFilingAhead);
            const float aheadY = std::clamp(moved.y * kFilingAhead, -kMaxFilingAhead, kMaxFilingAhead);
            if (!std::isfinite(aheadX) || !std::isfinite(aheadY))
                return grown;
            grown.x += std::min(aheadX, 0.0f);
            grown.y += std::min(aheadY, 0.0f);
            grown.width += std::abs(aheadX);
            grown.height += std::abs(aheadY);
            return IsFinite(grown) ? grown : rect;
        }

        // Whether outer holds inner whole (edges may touch); false for a NaN.
        bool Holds(const Rect& outer, const Rect& inner)
        {
            return outer.x <= inner.x && outer.y <= inner.y && inner.x + inner.width <= outer.x + outer.width &&
                   inner.y + inner.height <= outer.y + outer.height;
        }

        // Whether a filing that holds rect is much larger than rect's own
        // (the collider shrank), so that the tree would list it too far out.
        bool IsLooseFiling(const Rect& filed, const Rect& rect)
        {
            return filed.width > rect.width + 4.0f * kFilingMargin || filed.height > rect.height + 4.0f * kFilingMargin;
        }

        // Whether the tree's filing of id serves a collider standing in rect:
        // a filing that holds it and is not too loose, or one by rect itself
        // (not finite, or filed by another hand). An id the tree does not
        // hold reads as filed by (0, 0, 0, 0), which holds only a rectangle
        // of no size at the origin. Inline: the refresh at the end of each
        // step asks it of every collider.
        inline bool IsFiledFor(const QuadTree& root, EntityID id, const Rect& rect)
        {
            const Rect filed = root.FiledBy(id);
            if (Holds(filed, rect) && !IsLooseFiling(filed, rect) &&
                (filed.width > 0.0f || filed.height > 0.0f || root.IsFiledAt(id, filed)))
                return true;
            return root.IsFiledAt(id, rect);
        }
    }

    bool PhysicsEngine::RefreshTree(const EntitySet& colliders, bool everyCollider)
    {
        return Refresh(colliders, everyCollider, BroadPhase::When::Now);
    }

    bool PhysicsEngine::Refresh(const EntitySet& colliders, bool everyCollider, BroadPhase::When placing)
    {
        ComponentManager& components = g_ECSManager->GetComponentManager();
        WriteLog& writes = components.Writes();
        const bool otherWorld =
            m_Refreshed.components != &components || m_Refreshed.colliders != &colliders || m_Refreshed.plane != ToPlane;
        const bool otherMembers = !(m_RefreshedMembers == colliders);
        const bool whole = everyCollider || otherWorld || otherMembers || m_Refreshed.treeEdits != root.Edits() ||
                           m_Refreshed.logTakes != writes.Takes();
        if (!whole && writes.Empty())
            return false;
        // The pair search is told of every collider a refresh looks at: a
        // pass's refresh places it at once, a query's leaves it to the next
        // pass; another world, set or plane the pair search takes anew from
        // the tree.
        if (otherWorld)
            m_BroadPhase.Invalidate();

        const ComponentArray<Collision>& collisions = *components.GetComponentArray<Collision>();
        const ComponentArray<Transform>& transforms = *components.GetComponentArray<Transform>();
        // Positions of now: anything marked may have moved.
        NewStamp();
        bool refiled = false;
        const auto file = [&](EntityID id) {
            const Collision* collision = collisions.Read(id);
            const Transform* transform = collision ? transforms.Read(id) : nullptr;
            if (!transform)
            {
                m_Boxed.erase(id);
                m_BroadPhase.PlaceEverywhere(root, id, placing);
                return;
            }
            ++collidersLookedAt;
            const Vec2 centre = ToPlane(GlobalPosition(id, *transform) + collision->Offset);
            Vec2 half;
            const bool boxed = ReachOf(*collision, centre, half);
            if (boxed)
            {
                m_Stands[id] = {centre, half};
                m_Boxed.insert(id);
            }
            else
                m_Boxed.erase(id);
            const Rect rect = boxed ? QuadTree::Spanned(centre, half) : QuadTree::BoundsAt(*collision, centre);
            if (!IsFiledFor(root, id, rect))
            {
                // The way it left its filing: from the filing's middle to its
                // rectangle's (none for a collider the tree does not file yet).
                const Rect filed = root.FiledBy(id);
                Vec2 way{0.0f, 0.0f};
                if (filed.width > 0.0f || filed.height > 0.0f)
                    way = {rect.x + 0.5f * rect.width - (filed.x + 0.5f * filed.width),
                           rect.y + 0.5f * rect.height - (filed.y + 0.5f * filed.height)};
                const uint64_t edits = root.Edits();
                root.Insert(id, FilingOf(rect, way));
                m_BroadPhase.Follow(root, edits, id);
                refiled = true;
            }
            if (boxed)
                m_BroadPhase.Place(id, centre, half, placing);
            else
                m_BroadPhase.PlaceEverywhere(root, id, placing);
        };
        if (m_Stands.empty())
            m_Stands.resize(MAX_ENTITIES);
        if (whole)
        {
            components.TrackWrites<Transform>();
            components.TrackWrites<Collision>();
            // A collider that left the set is no longer placed by its box;
            // every collider of the set says below whether it is.
            if (otherMembers)
                for (EntityID id : m_Boxed)
                    if (!colliders.contains(id))
                    {
                        m_BroadPhase.PlaceEverywhere(root, id, placing);
                        m_Boxed.erase(id);
                    }
            for (EntityID id : colliders)
                file(id);
            m_RefreshedMembers = colliders;
        }
        else
        {
            // The written and the held, in ascending id order as one set.
            auto written = writes.Written().begin(), held = writes.Held().begin();
            const auto writtenEnd = writes.Written().end(), heldEnd = writes.Held().end();
            while (written != writtenEnd || held != heldEnd)
            {
                EntityID id;
                if (held == heldEnd || (written != writtenEnd && *written <= *held))
                {
                    id = *written;
                    if (held != heldEnd && *held == id)
                        ++held;
                    ++written;
                }
                else
                    id = *held++;
                if (colliders.contains(id))
                    file(id);
            }
        }
        writes.Take();
        m_Refreshed = {&components, &colliders, ToPlane, root.Edits(), writes.Takes()};
        return refiled;
    }

    void PhysicsEngine::FileColliders(const EntitySet& entities)
    {
        RefreshTree(entities);
        if (m_BroadPhase.Update(root))
        {
            // Each collider where the refreshes found it; every other id the
            // tree holds (a polygon, a collider out of the set or not finite)
            // is a candidate of every collider that reaches its node.
            ++pairSearchBuilds;
            m_BroadPhase.Rebuild(root);
            for (EntityID id : m_Boxed)
                m_BroadPhase.Place(id, m_Stands[id].Centre, m_Stands[id].Half);
            m_BroadPhase.Index(root);
        }
        m_BroadPhase.Pair();
    }

    bool PhysicsEngine::AHeldColliderChanged(const EntitySet& colliders, const WriteLog& writes,
                                             const ComponentArray<Collision>& collisions,
                                             const ComponentArray<Transform>& transforms)
    {
        for (EntityID id : writes.Held())
        {
            const Collision* collision = colliders.contains(id) ? collisions.Read(id) : nullptr;
            heldCollidersLookedAt += collision ? 1 : 0;
            const Transform* transform = collision ? transforms.Read(id) : nullptr;
            if (!transform)
                continue;
            const Vec2 centre = ToPlane(transform->GetGlobalPosition() + collision->Offset);
            Vec2 half;
            const bool boxed = ReachOf(*collision, centre, half);
            if (boxed != m_Boxed.contains(id))
                return true;
            // A box or circle by its box, as the pair search holds it; any
            // other shape by its filing, as the tree lists it.
            if (boxed ? !(m_Stands[id] == Stand{centre, half})
                      : !IsFiledFor(root, id, QuadTree::BoundsAt(*collision, centre)))
                return true;
        }
        return false;
    }

    bool PhysicsEngine::DetectCollisions(const EntitySet& entities)
    {
        ComponentManager& components = g_ECSManager->GetComponentManager();
        ComponentArray<Collision>& collisions = *components.GetComponentArray<Collision>();
        ComponentArray<RigidBody>& bodies = *components.GetComponentArray<RigidBody>();
        ComponentArray<Transform>& transforms = *components.GetComponentArray<Transform>();
        const WriteLog& writes = components.Writes();
        const EntityManager& ids = g_ECSManager->GetEntityManager();
        m_ContactsDropped = false;
        bool listened = false;

        // The colliders are filed at their positions of now, in the tree and
        // the pair search; a trigger's listeners may move or change them,
        // after which they are filed again (a few times per pass at most,
        // then the tree as last refreshed, by its full candidate lists,
        // serves the rest of the pass).
        constexpr uint32_t kMaxFilings = 5;
        FileColliders(entities);
        uint32_t filings = 1;
        bool filed = true;
        // Listeners ran since the last filing but moved and changed nothing:
        // filing again would leave everything as it is, so it only counts.
        bool quiet = false;
        // Listeners ran since the last filing and took nothing, while records
        // were held from before: one may have been written through, which
        // leaves no mark. The positions are read afresh after each of them;
        // whether a held collider's box changed is checked once, at the
        // next collider, and only where a filing may follow, so that the
        // look over the held records is made a few times a pass at most,
        // however many pairs' listeners run.
        bool heldUnchecked = false;

        for (EntityID e : entities)
        {
            // Records are read, and taken for writing only where the pass
            // writes them, so that the tree's refresh looks again only at
            // what may have moved.
            const Collision* colE = collisions.Read(e);
            const Transform* transformE = transforms.Read(e);
            if (!colE || !transformE)
                continue;
            if (colE->contact)
                collisions.Edit(e)->contact = false;
            RigidBody* rbE = bodies.GetData(e);
            if (colE->disabled || (rbE && rbE->disabled))
                continue;
            if (heldUnchecked && filed && filings < kMaxFilings &&
                AHeldColliderChanged(entities, writes, collisions, transforms))
                filed = false;
            heldUnchecked = false;
            if (!filed && filings < kMaxFilings)
            {
                FileColliders(entities);
                ++filings;
                filed = true;
            }
            else if (quiet && filings < kMaxFilings)
                ++filings;
            quiet = false;
            const uint32_t serialE = ids.Serial(e);
            const Vec3 globalE = GlobalPosition(e, *transformE);
            const Vec3 posE = globalE + colE->Offset;
            const Vec2 centreE = ToPlane(posE);
            Vec2 half;
            const bool boxed = ReachOf(*colE, centreE, half);
            const Rect treeRect = boxed ? QuadTree::Spanned(centreE, half) : QuadTree::BoundsAt(*colE, centreE);

            // The tree's candidates, narrowed to those whose boxes overlap
            // this collider's when both are known. The walk goes over this
            // list of its own: what a listener refiles in the tree meanwhile
            // neither reorders nor shortens it.
            m_Candidates.clear();
            bool narrowed = filed && IsFinite(treeRect) && boxed;
            if (narrowed)
                m_BroadPhase.Find(root, e, centreE, half, treeRect, m_Candidates);
            else
                root.Retrieve(m_Candidates, treeRect);
            for (size_t i = 0; i < m_Candidates.size(); ++i)
            {
                const EntityID l = m_Candidates[i];
                if (l == e)
                    continue;
                // A collider without a body is the second side of no pair.
                const Collision* colL = collisions.Read(l);
                RigidBody* rbL = bodies.GetData(l);
                const Transform* transformL = transforms.Read(l);
                if (!colL || !rbL || !transformL)
                    continue;
                const Vec3 posL = GlobalPosition(l, *transformL) + colL->Offset;

                Contact prototype;
                prototype.entityA = e;
                prototype.entityB = l;
                prototype.bodyA = rbE;
                prototype.bodyB = rbL;
                prototype.serialA = serialE;
                prototype.serialB = ids.Serial(l);
                const uint32_t recorded = contactCount;
                const bool hit = DetectCollision(prototype, *colE, posE, *colL, posL);
                // Until the last listener has run a contact names its bodies
                // by their entities only: a listener's removal moves records.
                for (uint32_t k = recorded; k < contactCount; ++k)
                    contacts[k].bodyA = contacts[k].bodyB = nullptr;
                if (!hit)
                    continue;

                collisions.Edit(e)->otherEntity = l;
                collisions.Edit(l)->otherEntity = e;
                if (colE->IsTrigger || colL->IsTrigger)
                {
                    // The listeners may move colliders into this one's reach,
                    // which the narrowed list leaves out: the rest of the walk
                    // takes the tree's whole list, as it stands before they run.
                    // Where no listener would run, nothing can move.
                    const bool heard = Heard(CollisionTrigger::StaticType) || Heard(CollisionStayEventType);
                    if (narrowed && heard)
                    {
                        ContinueInFullList(treeRect, i);
                        narrowed = false;
                    }
                    const uint64_t marks = writes.Marks(), recordChanges = components.RecordChanges();
                    const uint64_t treeEdits = root.Edits();
                    const ToPlaneFn plane = ToPlane;
                    const bool first = contactPairs.insert({e, l}).second;
                    if (first)
                        listened |= Send(CollisionTrigger::StaticType, CollisionTrigger(e, l), eventsHeard);
                    // The first contact's listeners may have taken either side
                    // away, or destroyed it and made another with its id.
                    if (!first || (ids.Serial(e) == serialE && collisions.Read(e) &&
                                   IsAsFound(l, prototype.serialB)))
                        listened |= Send(CollisionStayEventType, CollisionTrigger(e, l), eventsHeard);
                    // The listeners' scripts may have changed components and
                    // moved entities. Where they took no Transform or
                    // Collision for writing, added or removed no record and
                    // changed neither the tree nor the plane, nothing moved
                    // but through a record held from before (where none
                    // heard the events, nothing wrote), and the filings hold
                    // until a look finds otherwise.
                    if (writes.Marks() != marks || components.RecordChanges() != recordChanges ||
                        root.Edits() != treeEdits || ToPlane != plane)
                    {
                        NewStamp();
                        filed = false;
                    }
                    else
                    {
                        quiet = true;
                        if (heard && !writes.Held().empty())
                        {
                            NewStamp();
                            heldUnchecked = true;
                        }
                    }
                    colE = collisions.Read(e);
                    rbE = bodies.GetData(e);
                    if (!colE || ids.Serial(e) != serialE)
                        break;
                }
                else if (rbE && colE->EntityType != colL->EntityType)
                {
                    if (contactPairs.insert({e, l}).second)
                        hitQueue.push({e, l, serialE, prototype.serialB});
                }
            }
        }

        // A hit goes out while both sides are still the entities it was
        // found for, with their collider and body; one destroyed (its id
        // given out again or not) or whose component a listener removed
        // drops the hit. A pair whose side lacks either meets anew if it
        // comes back; the pairs of an id given out again were forgotten with
        // its release, and any it holds now are the new entity's.
        KeepFoundContacts(false);
        while (!hitQueue.empty())
        {
            const QueuedHit hit = hitQueue.front();
            hitQueue.pop();
            if (IsAsFound(hit.Entity, hit.EntitySerial) && IsAsFound(hit.Other, hit.OtherSerial))
                listened |= Send(CollisionHit::StaticType,
                                 CollisionHit(hit.Entity, hit.Other, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}),
                                 eventsHeard);
            else if (!HasColliderAndBody(hit.Entity) || !HasColliderAndBody(hit.Other))
                contactPairs.erase({hit.Entity, hit.Other});
        }
        // No listener runs from here to the end of the step: the contacts
        // take their bodies' records now.
        KeepFoundContacts(true);
        return listened;
    }

    bool PhysicsEngine::HasColliderAndBody(EntityID entity)
    {
        ComponentManager& components = g_ECSManager->GetComponentManager();
        return components.ReadComponent<Collision>(entity) && components.ReadComponent<RigidBody>(entity);
    }

    bool PhysicsEngine::IsAsFound(EntityID entity, uint32_t serial)
    {
        return g_ECSManager->GetEntityManager().Serial(entity) == serial && HasColliderAndBody(entity);
    }

    void PhysicsEngine::KeepFoundContacts(bool bind)
    {
        ComponentManager& components = g_ECSManager->GetComponentManager();
        ComponentArray<Collision>& collisions = *components.GetComponentArray<Collision>();
        ComponentArray<RigidBody>& bodies = *components.GetComponentArray<RigidBody>();
        const EntityManager& ids = g_ECSManager->GetEntityManager();
        uint32_t kept = 0;
        for (uint32_t i = 0; i < contactCount; ++i)
        {
            const Contact& contact = contacts[i];
            const auto asFound = [&](EntityID entity, uint32_t serial) {
                return ids.Serial(entity) == serial && collisions.Read(entity) ? bodies.GetData(entity) : nullptr;
            };
            RigidBody* a = asFound(contact.entityA, contact.serialA);
            RigidBody* b = asFound(contact.entityB, contact.serialB);
            if (!a || !b)
                continue;
            if (kept != i)
                contacts[kept] = contact;
            if (bind)
            {
                contacts[kept].bodyA = a;
                contacts[kept].bodyB = b;
            }
            ++kept;
        }
        contactCount = kept;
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
        erase_if(contactPairs, [entity](const auto& pair) { return pair.first == entity || pair.second == entity; });
        // The tree's own removal keeps the refreshes' account of it.
        const uint64_t edits = root.Edits();
        root.Remove(entity);
        if (m_Refreshed.treeEdits == edits)
            m_Refreshed.treeEdits = root.Edits();
        m_BroadPhase.Follow(root, edits, entity);
        m_BroadPhase.Forget(entity);
        m_Boxed.erase(entity);
    }

    // -------------------------------------------------------- overlap queries

    std::unordered_set<EntityID> PhysicsEngine::OverlapBox(EntityID querier, const AABBShape& box, const Vec3& centre)
    {
        // Outlined on the physics plane, at its centre's place there (in the
        // ground plane at height 0, in x-y at depth 0), as the colliders are.
        if (DebugDrawColliders && debugLines)
        {
            const Vec3 base = ToWorld(ToPlane(centre));
            debugLines->AddBox({ToGlm(base + ToWorld(Negate(box.Extents))), ToGlm(base + ToWorld(box.Extents))},
                               kDebugColour);
        }
        Collision query;
        query.Collider = box;
        query.Shape = ShapeID::SID_AABB;
        return Overlap(querier, query, centre);
    }

    std::unordered_set<EntityID> PhysicsEngine::OverlapCircle(EntityID querier, const CircleShape& circle,
                                                              const Vec3& centre)
    {
        // Spokes from the centre that turn in the physics plane.
        const float r = circle.Radius;
        if (DebugDrawColliders && debugLines)
            ForEachSpoke([&](float cos, float sin) {
                debugLines->AddLine({ToGlm(centre), ToGlm(centre + ToWorld({r * cos, r * sin}))}, kDebugColour);
            });
        Collision query;
        query.Collider = circle;
        query.Shape = ShapeID::SID_CIRCLE;
        return Overlap(querier, query, centre);
    }

    std::unordered_set<EntityID> PhysicsEngine::Overlap(EntityID querier, const Collision& queryShape,
                                                        const Vec3& centre)
    {
        // The tree's candidates by the query's size around its centre's
        // place on the plane the tree files the colliders by.
        const Rect area = QuadTree::BoundsAt(queryShape, ToPlane(centre));
        ComponentManager& components = g_ECSManager->GetComponentManager();
        Collision query = queryShape;
        // A querier without a collider asks as a miscellaneous one.
        if (const Collision* own = components.ReadComponent<Collision>(querier))
            query.EntityType = own->EntityType;
        query.IsTrigger = true;

        std::unordered_set<EntityID> found;
        ++queriesAsked;
        if (colliders)
        {
            const uint64_t looked = collidersLookedAt;
            Refresh(*colliders, false, BroadPhase::When::Later);
            collidersLookedAtByQueries += collidersLookedAt - looked;
        }
        m_QueryCandidates.clear();
        root.Retrieve(m_QueryCandidates, area);
        const ComponentArray<Collision>& collisions = *components.GetComponentArray<Collision>();
        const ComponentArray<Transform>& transforms = *components.GetComponentArray<Transform>();
        Contact prototype;
        prototype.entityA = querier;
        for (EntityID c : m_QueryCandidates)
        {
            const Collision* collision = collisions.Read(c);
            if (!collision)
                continue;
            // A box or circle of the set the tree was just refreshed by is
            // filed by a rectangle that holds the one it stands in now: one
            // whose filing lies clear of the query's cannot overlap it. A
            // polygon, whose tests reach past its vertices, is always tested.
            if (colliders && !std::holds_alternative<PolygonShape>(collision->Collider) &&
                m_RefreshedMembers.contains(c) && AreApart(area, root.FiledBy(c)))
                continue;
            const Transform* transform = transforms.Read(c);
            if (!transform)
                continue;
            prototype.entityB = c;
            const Vec3 position = GlobalPosition(c, *transform) + collision->Offset;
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
        {
            const float inverseMass = contacts[i].bodyA->InvMass + contacts[i].bodyB->InvMass;
            m_Pushable[i] = inverseMass > 0.0f && std::isfinite(inverseMass);
        }
        // The contacts deep enough to push, deepest first, the earliest among
        // equals; a pair that no inverse mass can move, or whose inverse mass
        // is no number (a mass too small for a float to invert), is never
        // taken.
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
        // Two immovable bodies: nothing to share; an inverse mass that is no
        // number shares nothing that is one.
        if (!(inverseMass > 0.0f) || !std::isfinite(inverseMass))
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
        // A speed, acceleration or restitution that is no number gives no
        // impulse, so that the other body keeps a speed that is one.
        if (!std::isfinite(j))
            return;
        contact.impulse = ToWorld(contact.normal * j);
        contact.velocityA = a.Velocity + contact.impulse * a.InvMass;
        contact.velocityB = b.Velocity - contact.impulse * b.InvMass;
        a.Velocity = contact.velocityA;
        b.Velocity = contact.velocityB;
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
