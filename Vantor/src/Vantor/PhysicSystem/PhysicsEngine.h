#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <queue>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "Vantor/Components/Physic/Collider.h"
#include "Vantor/Core.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/EntitySet.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"
#include "Vantor/PhysicSystem/BroadPhase.h"
#include "Vantor/PhysicSystem/PairSet.h"
#include "Vantor/PhysicSystem/PlaneMath.h"
#include "Vantor/PhysicSystem/QuadTree.h"

namespace Vantor::ECS
{
    struct RigidBody;
    struct Transform;
    class WriteLog;
    template <typename T>
    class ComponentArray;

    // Debug switches of the inspector's Collision block, false at start: outline
    // the colliders and the overlap queries, and the quadtree's nodes.
    extern bool DebugDrawColliders;
    extern bool DebugDrawQuadTree;

    // One recorded overlap of a physics sub-step.
    struct Contact
    {
        EntityID entityA = 0;
        EntityID entityB = 0;
        // The records of the two entities' bodies, set by the collision pass
        // once its last listener has run and cleared by the physics step once
        // its velocity pass has used them: null while anything else runs,
        // since removing a record moves another into its slot. Never null in
        // a contact the resolution gets.
        RigidBody* bodyA = nullptr;
        RigidBody* bodyB = nullptr;
        // The serials of the two ids when the contact was found: an entity
        // that got an id back during the pass is not the one it names.
        uint32_t serialA = 0;
        uint32_t serialB = 0;
        vek::Vector2<float> normal{0.0f, 0.0f}; // unit direction from B toward A, in the plane
        vek::Vector2<float> point{0.0f, 0.0f};  // in the plane
        float penetration = 0.0f;               // overlap depth along the normal
        float restitution = 0.0f;               // the smaller of the two bodies'
        vek::Vector3<float> impulse{0.0f, 0.0f, 0.0f};   // of the last velocity pass, world
        vek::Vector3<float> velocityA{0.0f, 0.0f, 0.0f}; // set by the velocity pass, then cleared
        vek::Vector3<float> velocityB{0.0f, 0.0f, 0.0f};
    };

    // The contacts of a positional pass that are deep enough to push, deepest
    // first and the earliest among equals: a binary heap that knows where each
    // contact stands, so that a contact whose depth changed moves in place.
    class DepthQueue
    {
    public:
        void Reset(const Contact* contacts, uint32_t count);
        bool Empty() const { return m_Heap.empty(); }
        uint32_t Top() const { return m_Heap.front(); }
        void Push(uint32_t contact);
        // After the contact's depth changed: moves it to its new place while
        // it is still to be pushed (queued), takes it out otherwise.
        void Update(uint32_t contact, bool queued);

    private:
        static constexpr uint32_t kNone = ~0u;
        bool Before(uint32_t a, uint32_t b) const;
        void Place(size_t at, uint32_t contact);
        void Up(size_t at);
        void Down(size_t at);

        const Contact* m_Contacts = nullptr;
        std::vector<uint32_t> m_Heap;
        std::vector<uint32_t> m_At; // heap position of each contact, kNone when out
    };

    // The process-wide physics: the broad-phase tree, the contacts of the
    // current sub-step, the ordered pairs whose first overlap has been
    // reported and the hits waiting for their event.
    //
    // Collision tests take a prototype contact (entities and bodies filled by
    // the caller; bodies may be null) and both colliders at world positions,
    // and return whether the colliders overlap. A test appends a contact only
    // when both bodies exist, neither collider is a trigger, the entity types
    // differ and not both bodies are static: triggers, colliders of one type
    // and pairs of static bodies are detected but never pushed apart; nor is
    // a contact whose depth, normal or point is not finite ever appended. A
    // NaN in a place or size reads as a miss in every shape test. Tests
    // never change the colliders they are given.
    class PhysicsEngine : public aNonCopyable, public aNonMovable
    {
    public:
        static constexpr uint32_t MaxContacts = 4096;

        PhysicsEngine() = default;

        // Installs ToPlane and ToWorld for projectionMode: 0 the x-y plane,
        // 1 the x-z ground plane; any other mode changes nothing.
        void SetProjectionPlane();

        // Keeps the tree where the colliders stand now: files again every
        // entity of the set with a Transform and a Collision whose rectangle
        // (QuadTree::BoundsAt at its global position plus its offset) has
        // left the one the tree filed it by, or lies in it much smaller (the
        // collider shrank), in ascending id order; an entity that joined
        // since is filed. Each is filed by its rectangle grown by a small
        // margin on every side, and one filed again a little more on the
        // side it left its filing by (a rectangle that is not finite as it
        // is), so that one that moved less than that since is left where it
        // sits.
        // Every reader of the tree calls it before it asks: the collision
        // pass, the stop at still boxes and the overlap queries. True when it
        // filed any entity again.
        //
        // A collider can only move or change when its Transform or Collision
        // record is handed out for writing or changed (or added or removed),
        // and the arrays of both mark each such entity in the world's write
        // log (a parent's move reaches its children's records the same way,
        // when the transform update writes their parent values). A record
        // handed out for writing may be written through until its hold ends
        // (the end of the systems' pass), so the log keeps it held till then.
        // So a refresh looks at the colliders held now and at those changed
        // or let go since the last one, and at none when the log is empty;
        // it looks at every collider when the set, the world, the plane or
        // the tree changed otherwise (a clear, an insert or removal by
        // another hand) or another reader took the log, or when asked to
        // (everyCollider): the physics step asks so once, at its end, so that
        // even a record kept past its hold reaches the tree by the end of the
        // next step, while the collision pass at the start of the next step
        // looks only at what the log names.
        bool RefreshTree(const EntitySet& colliders, bool everyCollider = false);
        // How many colliders the refreshes looked at so far; how many overlap
        // queries were asked, and how many colliders their refreshes looked at.
        uint64_t collidersLookedAt = 0;
        uint64_t queriesAsked = 0;
        uint64_t collidersLookedAtByQueries = 0;
        // How many held colliders the collision passes looked at for a write
        // through a record held from before.
        uint64_t heldCollidersLookedAt = 0;
        // How many times the pair search was built anew from the tree.
        uint64_t pairSearchBuilds = 0;
        // How many boxes the pair search placed anew: the passes place what
        // moved, the queries nothing.
        uint64_t PairSearchPlacements() const { return m_BroadPhase.Placements(); }
        // How many of the collision passes' events reached a listener.
        uint64_t eventsHeard = 0;

        // The collision pass of one sub-step over the physics system's
        // entities (ascending): records contacts, dispatches the trigger
        // events (24 on an ordered pair's first contact, 25 on every sub-step
        // of contact) at once and the hits (27, once per ordered pair) after
        // the pass. contactCount must have been reset for the sub-step. Each
        // collider stands at its entity's global position plus its offset,
        // and takes its candidates from the tree by its rectangle there; the
        // tree is refreshed first, and again at the next collider after a
        // trigger's listeners took a Transform or Collision for writing,
        // wrote one held from before (as a refresh finds it) or added or
        // removed a record (a few times per pass at most: then the
        // rest of the pass asks the tree as last refreshed). A write
        // through a record held from before leaves no mark: the pass looks
        // for one over the held colliders at the next collider, and only
        // where it may file the tree again, so that a pair whose listeners
        // take nothing costs the same however many records are held.
        //
        // Listeners may destroy entities, add or remove components, move
        // colliders and ask overlap queries (which refile the tree) while the
        // pass runs; no other pair loses or repeats an event for it. A walk
        // goes on over the candidates it took before its first listener ran,
        // each looked up by id when its turn comes: one that lost its
        // collider or body meanwhile is skipped, one that moved is tested
        // where it stands then (the walking collider where it stood when its
        // walk began; a walk whose own entity was destroyed ends). An event
        // is sent only while its sides are still the entities the pass found
        // and have what it found them with (the stay after a first contact
        // whose listeners took a side away, a hit whose side was destroyed
        // or lost its collider or body, is dropped; such a hit's pair meets
        // anew if it comes back), and a contact is kept only while both
        // entities are as found, so a destroyed entity's contacts push
        // nothing, also when a listener made another entity that got its id
        // back. The contacts take their bodies' records after the hits'
        // listeners ran.
        // Says whether a listener heard any of its events, that is whether
        // any code but its own ran.
        bool DetectCollisions(const EntitySet& entities);

        // The entities whose colliders (at their global positions plus their
        // offsets, where the tree files them once it is refreshed by
        // `colliders`) overlap a box or circle centred at a world position,
        // seen as a trigger of the querier's entity type (MISC when the
        // querier has no Collision); a negative extent or radius is taken by
        // its size. No contacts, no events.
        // With DebugDrawColliders set the query shape is outlined on the
        // physics plane.
        std::unordered_set<EntityID> OverlapBox(EntityID querier, const AABBShape& box, const vek::Vector3<float>& centre);
        std::unordered_set<EntityID> OverlapCircle(EntityID querier, const CircleShape& circle,
                                                   const vek::Vector3<float>& centre);

        // Forgets a released entity: every remembered pair that holds its id,
        // in either order, and its place in the tree; an id used again gets its
        // first-contact events again.
        void ReleaseEntity(EntityID entity);

        // The pair filter (entity types, invulnerability) and the dispatch on
        // the two colliders' shapes. Boxes and polygons never collide. A
        // collider whose place on the plane (ToPlane of its position) or size
        // (extents, radius, any polygon vertex) is not a finite number meets
        // nothing: it is in no pair, no event, no contact and no query's
        // answer, and a pair is first met only once both stand at numbers. The
        // contact of a body and a still box that only touch (OnlyTouches:
        // the box of an enabled static or massless body, overlapped no deeper
        // than the touching depth) is not kept; the overlap is still reported.
        bool DetectCollision(const Contact& prototype, const Collision& a, const vek::Vector3<float>& positionA,
                             const Collision& b, const vek::Vector3<float>& positionB);
        // Whether colliders of the two entity types are tested at all.
        static bool IsPairTested(EntityType a, EntityType b);
        // Whether the collision pass records contacts between the two
        // colliders, so that the resolution keeps them apart: neither a
        // trigger nor invulnerable, of two types that are tested together.
        static bool ArePushedApart(const Collision& a, const Collision& b);
        // The box of an enabled collider that does not move (a static body or
        // one of no mass) and is no trigger, the kind a wall is made of; null
        // otherwise.
        static const AABBShape* StillBox(const Collision& collision, const RigidBody& body);
        // How deep a body may stand inside a still box and only touch it: the
        // rounding of a body put back against a face, or held on the corners
        // of a seam narrower than itself. The stop at still boxes holds a
        // body no deeper, and lets one that touches go on along the box.
        static constexpr float TouchingDepth = 1e-4f;
        // Whether an overlap of the given depth between a body and a still
        // box is only a touch, one rule for the stop and the collision pass:
        // the collision pass records no contact for a touch, so that neither
        // the positional nor the velocity pass bounces a body that rests on a
        // seam, where a flush face would hold it exactly. A negative depth
        // (a circle's centre inside the box) is no touch.
        static bool OnlyTouches(float depth) { return depth >= 0.0f && depth <= TouchingDepth; }

        // Shape-pair tests: (prototype, shape, entity type, trigger flag and
        // world position of A, then the same of B). A circle of radius 0 is a
        // point: it meets a box only strictly inside it, as a box of no size
        // does.
        bool DetectCollisionCircleCircle(const Contact& prototype, const CircleShape& a, EntityType typeA, bool triggerA,
                                         const vek::Vector3<float>& positionA, const CircleShape& b, EntityType typeB,
                                         bool triggerB, const vek::Vector3<float>& positionB);
        bool DetectCollisionAABBAABB(const Contact& prototype, const AABBShape& a, EntityType typeA, bool triggerA,
                                     const vek::Vector3<float>& positionA, const AABBShape& b, EntityType typeB,
                                     bool triggerB, const vek::Vector3<float>& positionB);
        bool DetectCollisionCircleAABB(const Contact& prototype, const CircleShape& a, EntityType typeA, bool triggerA,
                                       const vek::Vector3<float>& positionA, const AABBShape& b, EntityType typeB,
                                       bool triggerB, const vek::Vector3<float>& positionB);
        bool DetectCollisionAABBCircle(const Contact& prototype, const AABBShape& a, EntityType typeA, bool triggerA,
                                       const vek::Vector3<float>& positionA, const CircleShape& b, EntityType typeB,
                                       bool triggerB, const vek::Vector3<float>& positionB);
        // Separating axes of both polygons. A polygon with fewer than three
        // vertices, or whose vertices all coincide, collides with nothing.
        bool DetectCollisionPolygonPolygon(const Contact& prototype, const PolygonShape& a, EntityType typeA,
                                           bool triggerA, const vek::Vector3<float>& positionA, const PolygonShape& b,
                                           EntityType typeB, bool triggerB, const vek::Vector3<float>& positionB);
        // Every edge of the polygon as a segment against the circle, stopping
        // at the first edge that touches it; a circle wholly inside the
        // polygon does not collide.
        bool DetectCollisionPolygonCircle(const Contact& prototype, const PolygonShape& a, EntityType typeA,
                                          bool triggerA, const vek::Vector3<float>& positionA, const CircleShape& b,
                                          EntityType typeB, bool triggerB, const vek::Vector3<float>& positionB);
        bool DetectCollisionCirclePolygon(const Contact& prototype, const CircleShape& a, EntityType typeA,
                                          bool triggerA, const vek::Vector3<float>& positionA, const PolygonShape& b,
                                          EntityType typeB, bool triggerB, const vek::Vector3<float>& positionB);

        // Segment e0-e1 of a polygon against a circle: both end points, then
        // the segment's line where the circle's centre projects onto the
        // segment. The segment belongs to collider A in the first form and to
        // B in the second; the normal points from B toward A either way.
        bool DetectCollisionLineCircle(const Contact& prototype, const vek::Vector3<float>& e0,
                                       const vek::Vector3<float>& e1, EntityType lineType, bool lineTrigger,
                                       const CircleShape& circle, EntityType circleType, bool circleTrigger,
                                       const vek::Vector3<float>& circlePosition);
        bool DetectCollisionLineCircle2(const Contact& prototype, const vek::Vector3<float>& e0,
                                        const vek::Vector3<float>& e1, EntityType lineType, bool lineTrigger,
                                        const CircleShape& circle, EntityType circleType, bool circleTrigger,
                                        const vek::Vector3<float>& circlePosition);
        // One end point against a circle. A point exactly at the circle's
        // centre has no direction of its own: its contact takes edgeNormal
        // (the segment's normal), and records nothing when that is zero.
        bool DetectCollisionPointCircle(const Contact& prototype, const vek::Vector3<float>& e, EntityType lineType,
                                        bool lineTrigger, const CircleShape& circle, EntityType circleType,
                                        bool circleTrigger, const vek::Vector3<float>& circlePosition,
                                        vek::Vector2<float> edgeNormal = {});
        bool DetectCollisionPointCircle2(const Contact& prototype, const vek::Vector3<float>& e, EntityType lineType,
                                         bool lineTrigger, const CircleShape& circle, EntityType circleType,
                                         bool circleTrigger, const vek::Vector3<float>& circlePosition,
                                         vek::Vector2<float> edgeNormal = {});
        // Whether q lies on segment e0-e1 within 0.1 world units of path length.
        static bool IsPointOnLine(const vek::Vector3<float>& e0, const vek::Vector3<float>& e1,
                                  const vek::Vector3<float>& q);

        // The positional pass over the sub-step's contacts: at most five
        // iterations per contact, each removing 80 % of the deepest remaining
        // penetration, split by inverse mass; a contact whose summed inverse
        // mass is not finite is not pushed.
        void ResolveInterpenetration();
        // The velocity pass of one contact; dt in seconds. A contact whose
        // summed inverse mass or impulse is not finite (a speed, mass or
        // restitution that is no number) changes no speed.
        void ResolveVelocity(Contact& contact, float dt);
        // After a sub-step's resolution: a moving body of the entities whose
        // shape went from outside a static box into or through it in this
        // step (pushed there by another body, or too fast for the contact
        // found one step late) is stopped where it first touched the box,
        // slides on along the box for the rest of its move, and loses its
        // speed into it. A box body is swept by its whole box and stopped at
        // the face it crossed; a circle by its own round shape, so that it
        // passes a corner it does not touch, and one that meets a corner is
        // held at its radius from it and slides round it (it loses only the
        // speed along the line from the corner to its centre). The first
        // place its path meets stops it, whatever the order of the boxes, so
        // that a push into a corner ends in the corner; every box within the
        // body's reach in the step counts, also one off its straight path
        // that a corner turns it toward. After each stop what is left of its
        // move and its speed is limited by every box it touches where it
        // stands, not by those it met earlier in the step and left behind,
        // and it stands within the touching depth of each (a circle in a gap
        // narrower than itself touches both corners, no deeper). A round
        // corner it touches limits only a move or speed that would carry it
        // into the corner, so that a circle gliding along a wall past the
        // corner of a box level with it keeps its course. No body
        // passes between boxes closer than its own width, nor through the
        // joint of two boxes set end to end, and a circle passes any gap at
        // least as wide as itself. Over a seam between two boxes whose faces
        // are level, so narrow that a circle's round would sink into it no
        // deeper than the touching depth, a circle meets the faces' line as
        // on one flush wall. A body touching a box is not inside it;
        // one that began the step inside a box (placed there) goes no deeper
        // into it past its nearest face (or, for a circle overlapping a
        // corner, the corner), and may leave it. Only pairs that the
        // collision pass pushes apart count, each box where its collider
        // stands now (the entity's place plus the offset, by the size of its
        // extents; one whose place or size is not finite is no wall): among
        // more walls than it meets with every body it asks the tree,
        // refreshed first. A body's move runs from PrevPosition to
        // Position (the physics step sets PrevPosition where the move begins,
        // the place a listener of the pass put it or where the step began);
        // a body moved by anything but the step (a script, a placement, a
        // listener) is never stopped for that move.
        void StopAtStaticBoxes(const EntitySet& entities);

        QuadTree root{0, Rect{-100.0f, -350.0f, 1200.0f, 1200.0f}};
        // The colliders of the playing physics system, by which the overlap
        // queries refresh the tree; not owned, null when none plays (the
        // queries then ask the tree as it stands).
        const EntitySet* colliders = nullptr;
        std::array<Contact, MaxContacts> contacts{};
        uint32_t contactCount = 0;
        PairSet contactPairs;
        // A hit waiting for its event: the ordered pair, with the serials of
        // its ids when the pass found it.
        struct QueuedHit
        {
            EntityID Entity = NULL_ENTITY;
            EntityID Other = NULL_ENTITY;
            uint32_t EntitySerial = 0;
            uint32_t OtherSerial = 0;
        };
        std::queue<QueuedHit> hitQueue;
        int32_t projectionMode = 1;
        // The frame's debug line batch that the outlines go to (the render
        // controller's); not owned. Without one nothing is drawn.
        gv::LineBatch* debugLines = nullptr;

    private:
        // Appends a contact when the recording rule allows it; false when it
        // does not or the list is full (the first drop of a pass warns).
        bool Record(const Contact& prototype, EntityType typeA, bool triggerA, EntityType typeB, bool triggerB,
                    vek::Vector2<float> normal, vek::Vector2<float> point, float penetration);
        bool LineCircle(const Contact& prototype, const vek::Vector3<float>& e0, const vek::Vector3<float>& e1,
                        EntityType lineType, bool lineTrigger, const CircleShape& circle, EntityType circleType,
                        bool circleTrigger, const vek::Vector3<float>& circlePosition, bool lineIsA);
        bool PointCircle(const Contact& prototype, const vek::Vector3<float>& e, EntityType lineType, bool lineTrigger,
                         const CircleShape& circle, EntityType circleType, bool circleTrigger,
                         const vek::Vector3<float>& circlePosition, vek::Vector2<float> edgeNormal, bool lineIsA);
        bool PolygonCircle(const Contact& prototype, const PolygonShape& polygon, EntityType polygonType,
                           bool polygonTrigger, const vek::Vector3<float>& polygonPosition, const CircleShape& circle,
                           EntityType circleType, bool circleTrigger, const vek::Vector3<float>& circlePosition,
                           bool polygonIsA);
        std::unordered_set<EntityID> Overlap(EntityID querier, const Collision& query,
                                             const vek::Vector3<float>& centre);
        // The dispatch of DetectCollision on the two colliders' shapes.
        bool DetectShapes(const Contact& prototype, const Collision& a, const vek::Vector3<float>& positionA,
                          const Collision& b, const vek::Vector3<float>& positionB);

        // Half the size of the box a box or circle collider lies in; false for
        // a polygon, whose tests reach a little past its vertices, and for a
        // collider whose extent or position is not finite. Inline: the
        // collision pass, the refreshes and the stop ask it of every collider.
        static bool ReachOf(const Collision& collision, const vek::Vector2<float>& centre, vek::Vector2<float>& half)
        {
            if (const auto* box = std::get_if<AABBShape>(&collision.Collider))
                half = {std::abs(box->Extents.x), std::abs(box->Extents.y)};
            else if (const auto* circle = std::get_if<CircleShape>(&collision.Collider))
                half = {std::abs(circle->Radius), std::abs(circle->Radius)};
            else
                return false;
            return Plane::AllFinite(half.x, half.y, centre.x, centre.y);
        }
        // RefreshTree, the pair search told to place what changed at once
        // (placing Now), or, for an overlap query, which does not ask it,
        // when the next pass brings it up to date (Later).
        bool Refresh(const EntitySet& colliders, bool everyCollider, BroadPhase::When placing);
        // Refreshes the tree, which tells the pair search of each collider it
        // finds changed, and brings the pair search up to date: it places
        // each collider an overlap query's refresh found changed since the
        // last pass once, where it stands last, or is built anew from the
        // tree and the boxes where it cannot follow (the tree changed by
        // another hand, another world or plane, the boxes grown past its
        // grid).
        void FileColliders(const EntitySet& entities);
        // Replaces the narrowed candidates with the tree's full list for the
        // rectangle and moves `at` to the same entry in it. Only while the
        // tree is as it was when the narrowed list was taken.
        void ContinueInFullList(const Rect& treeRect, size_t& at);
        // Whether the entity has a Collision and a RigidBody, as the second
        // side of a pair must.
        static bool HasColliderAndBody(EntityID entity);
        // Whether the id still names the entity the pass found with the
        // serial, and that entity still has its Collision and RigidBody:
        // false once it was destroyed, whether or not its id was given out
        // again since.
        static bool IsAsFound(EntityID entity, uint32_t serial);
        // Drops the contacts of an entity that no longer is as found
        // (IsAsFound), keeping the others in order; with bind, points each
        // kept contact at its bodies' records.
        void KeepFoundContacts(bool bind);
        // Groups the first count contacts by body, for the positional pass.
        void LinkContacts(uint32_t count);

        // What the tree was last refreshed against; a refresh that finds any
        // of it changed looks at every collider.
        struct RefreshedAgainst
        {
            const void* components = nullptr;
            const EntitySet* colliders = nullptr;
            ToPlaneFn plane = nullptr;
            uint64_t treeEdits = 0;
            uint64_t logTakes = 0;
        };
        RefreshedAgainst m_Refreshed;
        EntitySet m_RefreshedMembers;
        // Where the refreshes found each box or circle of the set (finite):
        // the plane centre and half size (ReachOf) by entity id, valid for
        // the members of m_Boxed until anything moves.
        struct Stand
        {
            vek::Vector2<float> Centre;
            vek::Vector2<float> Half;
            bool operator==(const Stand&) const = default;
        };
        // Whether a collider of the set whose records are held for writing
        // was written through a record held from before, which the log
        // cannot see: a box or circle whose box is not the one the last
        // refresh found (and told the pair search of), any other collider
        // filed elsewhere than where it stands. Counts the colliders it
        // looked at in heldCollidersLookedAt.
        bool AHeldColliderChanged(const EntitySet& colliders, const WriteLog& writes,
                                  const ComponentArray<Collision>& collisions,
                                  const ComponentArray<Transform>& transforms);
        std::vector<Stand> m_Stands;
        EntitySet m_Boxed;

        // The entity's global position, computed once per pass until a
        // listener may have moved something.
        vek::Vector3<float> GlobalPosition(EntityID entity, const struct Transform& transform);
        // Forgets every cached position.
        void NewStamp();

        // Working space reused by every test and pass, so that the frame path
        // does not allocate.
        struct CachedPosition
        {
            vek::Vector3<float> position;
            uint32_t stamp = 0;
        };
        std::vector<CachedPosition> m_Positions;
        uint32_t m_Stamp = 0;
        PolygonShape m_PlacedA;
        PolygonShape m_PlacedB;
        std::vector<EntityID> m_Candidates;
        std::vector<EntityID> m_FullCandidates;
        std::vector<EntityID> m_QueryCandidates;
        std::vector<EntityID> m_WallCandidates;
        // The still boxes of the step that StopAtStaticBoxes stops bodies at,
        // by entity id, with their centres and half extents on the plane.
        struct Wall
        {
            EntityID Entity = NULL_ENTITY;
            const Collision* Collider = nullptr;
            vek::Vector2<float> Centre;
            vek::Vector2<float> Extents;
        };
        std::vector<Wall> m_Walls;
        // The bodies of the step that StopAtStaticBoxes may stop, in id
        // order, found in the same look as the walls.
        struct Mover
        {
            EntityID Entity = NULL_ENTITY;
            RigidBody* Body = nullptr;
            const Collision* Collider = nullptr;
        };
        std::vector<Mover> m_Movers;
        // Among many walls: each wall's index in m_Walls by entity id, valid
        // where its stamp is that of the current stop, and the walls one
        // body's tree candidates hold.
        struct WallPlace
        {
            uint32_t Stamp = 0;
            uint32_t Index = 0;
        };
        std::vector<WallPlace> m_WallOf;
        uint32_t m_WallStamp = 0;
        std::vector<uint32_t> m_WallsMet;
        // The walls one body meets in StopAtStaticBoxes, each grown by the
        // body: the box its centre may not enter (Inner, a touch inside the
        // faces) and the faces it is stopped at (Face), as half extents
        // around Centre. A box body grows the wall by its half extents into
        // a box. A circle grows it by its radius (Round) with round corners:
        // beyond both faces of the wall itself (half extents Corner) the
        // grown wall is a circle of that radius round the wall's corner. At
        // each corner (x side in the low bit of the index), Reach is how far
        // from Centre the face across y goes on along x, and the face across
        // x along y: to the corner, or across a seam the circle bridges; a
        // corner another wall closes (a joint or a bridged seam) is no round
        // corner (its bit clear in RoundCorners). StaticBoxStop.cpp settles
        // them for each body.
        struct GrownWall
        {
            vek::Vector2<float> Centre;
            vek::Vector2<float> Inner;
            vek::Vector2<float> Face;
            vek::Vector2<float> Corner;
            float Round = 0.0f; // 0 for a box body
            std::array<vek::Vector2<float>, 4> Reach{};
            uint8_t RoundCorners = 0;
        };
        std::vector<GrownWall> m_GrownWalls;
        // What the walls a body touches allow of its move and speed: the unit
        // direction out of a wall (Normal) and how far a direction may lean
        // into it and still pass it (Lean, 0 for a face; see Touch in
        // StaticBoxStop.cpp).
        struct Limit
        {
            vek::Vector2<float> Normal;
            float Lean = 0.0f;
        };
        std::vector<Limit> m_Limits;
        BroadPhase m_BroadPhase;
        // The positional pass's contacts of each body: the links of group g
        // are m_Links[m_GroupStarts[g] .. m_GroupStarts[g + 1]); each contact
        // knows the groups of its two bodies.
        struct Link
        {
            const RigidBody* body;
            uint32_t contact;
        };
        struct ContactGroups
        {
            uint32_t a = 0;
            uint32_t b = 0;
        };
        std::vector<Link> m_Links;
        std::vector<uint32_t> m_GroupStarts;
        std::vector<ContactGroups> m_ContactGroups;
        std::vector<uint8_t> m_Pushable;
        std::vector<uint32_t> m_Touched;
        DepthQueue m_Deepest;
        bool m_ContactsDropped = false;
    };

    extern Scope<PhysicsEngine> g_PhysicsEngine;
}
