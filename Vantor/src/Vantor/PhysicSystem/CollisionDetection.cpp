// The collision tests of the physics engine: pair filter, shape dispatch and
// the tests of every pair of shapes.

#include "Vantor/PhysicSystem/PhysicsEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/Log.h"
#include "Vantor/PhysicSystem/PlaneMath.h"

namespace Vantor::ECS
{
    using namespace Plane;

    // ------------------------------------------------------------ pair filter

    bool PhysicsEngine::IsPairTested(EntityType a, EntityType b)
    {
        // The table is symmetric, so the order of a and b never changes the answer. Projectiles
        // are never tested against projectiles, and a projectile is not tested against its own
        // side; ENEMIES (1) against ENEMYPROJECTILE (4), for example, reads kTested[1][4], which
        // is false. MISC is tested against every type.
        constexpr int kTypes = 5;
        // Row A, column B: MISC, ENEMIES, FRIENDLY, FRIENDLYPROJECTILE, ENEMYPROJECTILE.
        static constexpr bool kTested[kTypes][kTypes] = {
            {true, true, true, true, true},
            {true, true, true, true, false},
            {true, true, true, false, true},
            {true, true, false, false, false},
            {true, false, true, false, false},
        };
        const int row = static_cast<int>(a);
        const int column = static_cast<int>(b);
        // A type outside the five rows the table knows is tested against every other type; it is
        // never silently skipped.
        if (row < 0 || row >= kTypes || column < 0 || column >= kTypes)
            return true;
        return kTested[row][column];
    }

    namespace
    {
        // A negative radius or extent is its size, as the tree and the stop
        // take it.
        CircleShape BySize(const CircleShape& circle) { return {circle.id, std::abs(circle.Radius)}; }
        // Example: Extents {-2, 3} are tested as {2, 3}. Polygons get no such step and are passed
        // to their tests as given.
        AABBShape BySize(const AABBShape& box) { return {box.id, {std::abs(box.Extents.x), std::abs(box.Extents.y)}}; }

        // Whether a collider stands at a number on the plane and its size is
        // one: a place or size that is not finite (a script that normalised
        // a zero vector, a division by zero) is nowhere.
        bool IsPlaced(const Collision& collision, const Vec3& position)
        {
            // Set by exactly one of the three branches below before it is read.
            bool sized;
            if (const auto* circle = std::get_if<CircleShape>(&collision.Collider))
                sized = AllFinite(circle->Radius);
            else if (const auto* box = std::get_if<AABBShape>(&collision.Collider))
                sized = IsFinite(box->Extents);
            else
            {
                // Anything that is neither a circle nor a box is read as a polygon. An empty
                // vertex list counts as sized, since all_of over no vertices is true.
                const auto& vertices = std::get<PolygonShape>(collision.Collider).Vertices;
                sized = std::all_of(vertices.begin(), vertices.end(), [](Vec2 vertex) { return IsFinite(vertex); });
            }
            // Both the size and the place must be finite; either one alone leaves the collider
            // nowhere.
            return sized && IsFiniteOnPlane(position);
        }
    }

    // The filter runs before any shape test, so a pair it rejects records no contact and reports
    // no overlap. Contacts are appended at contactCount, so any contact of this pair is exactly
    // the ones past before; the checks after the test undo them by moving the count back.
    bool PhysicsEngine::DetectCollision(const Contact& prototype, const Collision& a, const Vec3& positionA,
                                        const Collision& b, const Vec3& positionB)
    {
        if (a.isInvulnerable || b.isInvulnerable || !IsPairTested(a.EntityType, b.EntityType))
            return false;
        // Nothing else appends between here and the checks below, so resetting to this count
        // removes only this pair's contacts.
        const uint32_t before = contactCount;
        const bool overlap = DetectShapes(prototype, a, positionA, b, positionB);
        // A collider whose place or size is not finite meets nothing: an
        // overlap a shape test reports for one is taken back with its
        // contact. Asked of overlaps alone, as most pairs a pass tests miss.
        if (overlap && (!IsPlaced(a, positionA) || !IsPlaced(b, positionB)))
        {
            // Overlaps a NaN or infinity slipped through are dropped along with their contacts,
            // and the caller sees a miss.
            contactCount = before;
            return false;
        }
        // A body that only touches a still box, as the stop holds it, is no
        // contact: the overlap is still reported, the contact the test
        // recorded is taken back. A box pair records one contact at most.
        if (contactCount == before + 1 && OnlyTouches(contacts[before].penetration) &&
            ((prototype.bodyA && StillBox(a, *prototype.bodyA)) || (prototype.bodyB && StillBox(b, *prototype.bodyB))))
            contactCount = before;
        // A touch on a still box is still reported as an overlap, so listeners of the pass hear of
        // it even though no contact remains.
        return overlap;
    }

    // Picks the test by the two shapes, in the order a then b, so that every test gets A first and
    // its normal points from B toward A. Circles and boxes go through BySize; polygons are passed
    // unchanged.
    bool PhysicsEngine::DetectShapes(const Contact& prototype, const Collision& a, const Vec3& positionA,
                                     const Collision& b, const Vec3& positionB)
    {

        // Each test needs the types and trigger flags only to hand them on to Record.
        const EntityType tA = a.EntityType, tB = b.EntityType;
        const bool gA = a.IsTrigger, gB = b.IsTrigger;
        const auto* circleB = std::get_if<CircleShape>(&b.Collider);
        const auto* boxB = std::get_if<AABBShape>(&b.Collider);
        if (const auto* circleA = std::get_if<CircleShape>(&a.Collider))
        {
            if (circleB)
                return DetectCollisionCircleCircle(prototype, BySize(*circleA), tA, gA, positionA, BySize(*circleB),
                                                   tB, gB, positionB);
            if (boxB)
                return DetectCollisionCircleAABB(prototype, BySize(*circleA), tA, gA, positionA, BySize(*boxB), tB,
                                                 gB, positionB);
            if (const auto* polygonB = std::get_if<PolygonShape>(&b.Collider))
                return DetectCollisionCirclePolygon(prototype, BySize(*circleA), tA, gA, positionA, *polygonB, tB, gB,
                                                    positionB);
        }
        else if (const auto* boxA = std::get_if<AABBShape>(&a.Collider))
        {
            if (boxB)
                return DetectCollisionAABBAABB(prototype, BySize(*boxA), tA, gA, positionA, BySize(*boxB), tB, gB,
                                               positionB);
            // A box before a circle goes to its own test rather than the circle-box test with the
            // arguments swapped, which keeps a as A in the recorded contact.
            if (circleB)
                return DetectCollisionAABBCircle(prototype, BySize(*boxA), tA, gA, positionA, BySize(*circleB), tB,
                                                 gB, positionB);
        }
        else if (const auto* polygonA = std::get_if<PolygonShape>(&a.Collider))
        {
            if (const auto* polygonB = std::get_if<PolygonShape>(&b.Collider))
                return DetectCollisionPolygonPolygon(prototype, *polygonA, tA, gA, positionA, *polygonB, tB, gB, positionB);
            if (circleB)
                return DetectCollisionPolygonCircle(prototype, *polygonA, tA, gA, positionA, BySize(*circleB), tB, gB,
                                                    positionB);
        }
        // Any pair of shapes not dispatched above reports no overlap and records no contact.
        return false;
    }

    // Returns whether a contact was stored. A shape test reports its overlap whether or not this
    // succeeds, so triggers and same-type pairs still count as overlaps without pushing any body.
    bool PhysicsEngine::Record(const Contact& prototype, EntityType typeA, bool triggerA, EntityType typeB,
                               bool triggerB, Vec2 normal, Vec2 point, float penetration)
    {
        // Two colliders of the same type that overlap, such as two ENEMIES, pass IsPairTested but
        // get no contact here. A pair of static bodies gets none either, since neither can move.
        if (!prototype.bodyA || !prototype.bodyB || triggerA || triggerB || typeA == typeB ||
            (prototype.bodyA->IsStatic && prototype.bodyB->IsStatic))
            return false;
        // Colliders far apart at the ends of the float range can overlap by
        // more than a float holds: such a depth pushes no body anywhere.
        if (!AllFinite(penetration, normal.x, normal.y, point.x, point.y))
            return false;
        // The list has a fixed capacity. Once full, every further contact is dropped, and the
        // warning is logged only while m_ContactsDropped is still clear.
        if (contactCount >= MaxContacts)
        {
            if (!m_ContactsDropped)
                VANTOR_CORE_WARN("PhysicsEngine - the contact list is full ({0} contacts): further contacts of this step are dropped",
                                 MaxContacts);
            m_ContactsDropped = true;
            return false;
        }
        Contact& contact = contacts[contactCount++];
        // The slot is reset first, so that no field from a contact stored there earlier survives
        // into this one.
        contact = Contact{};
        contact.entityA = prototype.entityA;
        contact.entityB = prototype.entityB;
        contact.bodyA = prototype.bodyA;
        contact.bodyB = prototype.bodyB;
        contact.serialA = prototype.serialA;
        contact.serialB = prototype.serialB;
        contact.normal = normal;
        contact.point = point;
        contact.penetration = penetration;
        // The bouncier body does not win. Restitutions of 0.8 and 0.3 give 0.3.
        contact.restitution = std::min(prototype.bodyA->Restitution, prototype.bodyB->Restitution);
        return true;
    }

    // ---------------------------------------------------- circles and boxes

    bool PhysicsEngine::DetectCollisionCircleCircle(const Contact& prototype, const CircleShape& a, EntityType typeA,
                                                    bool triggerA, const Vec3& positionA, const CircleShape& b,
                                                    EntityType typeB, bool triggerB, const Vec3& positionB)
    {
        // d points from B's centre to A's centre in the plane, which is the direction of the
        // normal.
        const Vec2 d = ToPlane(positionA - positionB);
        const float reach = a.Radius + b.Radius;
        // Strictly less, so touching circles miss. Radii 1 and 2 with centres 3 apart give 9 < 9,
        // which is false; a NaN also fails this test.
        if (!(LengthSq(d) < reach * reach))
            return false;

        const float distance = Length(d);
        Vec2 normal{0.0f, 0.0f};
        // When the centres coincide there is no direction: the normal stays zero and the depth is
        // taken as A's radius.
        float penetration = a.Radius; // coincident centres
        if (distance != 0.0f)
        {
            normal = d / distance;
            // Radii 1 and 2 with centres 2 apart give a depth of 3 - 2 = 1.
            penetration = reach - distance;
        }
        // The point on A's rim that faces B.
        const Vec2 point = ToPlane(positionA) - normal * a.Radius;
        Record(prototype, typeA, triggerA, typeB, triggerB, normal, point, penetration);
        return true;
    }

    bool PhysicsEngine::DetectCollisionAABBAABB(const Contact& prototype, const AABBShape& a, EntityType typeA,
                                                bool triggerA, const Vec3& positionA, const AABBShape& b,
                                                EntityType typeB, bool triggerB, const Vec3& positionB)
    {
        const Vec2 d = ToPlane(positionA - positionB);
        // Written so that a NaN reads as apart, here and in every test below.
        const float ox = a.Extents.x + b.Extents.x - std::abs(d.x);
        if (!(ox > 0.0f))
            return false;
        const float oy = a.Extents.y + b.Extents.y - std::abs(d.y);
        if (!(oy > 0.0f))
            return false;

        // The pair is pushed apart along the axis of the smaller overlap; a tie goes to y, since
        // ox < oy is then false.
        const bool alongX = ox < oy;
        const Vec2 normal = alongX ? Vec2{Sign(d.x), 0.0f} : Vec2{0.0f, Sign(d.y)};
        const Vec2 cA = ToPlane(positionA), cB = ToPlane(positionB);
        // B's centre clamped into A's box gives the point of A nearest to B.
        const Vec2 point = ClampToBox(cB, cA, a.Extents);
        Record(prototype, typeA, triggerA, typeB, triggerB, normal, point, alongX ? ox : oy);
        return true;
    }

    namespace
    {
        // The result of one circle-box test. When Hit is false, Normal and Penetration keep their
        // zero defaults.
        struct CircleBoxOverlap
        {
            bool Hit = false;
            Vec2 Normal{0.0f, 0.0f};
            Vec2 Point{0.0f, 0.0f}; // the point of the box nearest the circle's centre
            float Penetration = 0.0f;
        };

        // A circle against an axis-aligned box, the normal from B toward A.
        CircleBoxOverlap OverlapCircleBox(Vec2 circle, float r, Vec2 box, Vec2 extents, bool circleIsA)
        {
            CircleBoxOverlap overlap;
            // Point is kept even on a miss, but the callers read it only when Hit is set.
            overlap.Point = ClampToBox(circle, box, extents);
            const Vec2 delta = circle - overlap.Point;
            const float distance = Length(delta);
            // A circle of no size is a point: inside the box only strictly
            // inside it, as a box of no size is; on a face it only touches.
            if (!(distance < r) && !(r == 0.0f && std::abs(circle.x - box.x) < extents.x &&
                                     std::abs(circle.y - box.y) < extents.y))
                return overlap;
            // The clamp passes over a NaN of the box's (a comparison with it
            // is false), which reads as a hit above: a box that is not finite
            // is missed.
            if (!IsFinite(box) || !IsFinite(extents))
                return overlap;
            overlap.Hit = true;
            if (distance != 0.0f)
            {
                // delta points from the box toward the circle. That is from B toward A when the
                // circle is A; otherwise it is turned around.
                overlap.Normal = circleIsA ? delta / distance : Negate(delta / distance);
                // Example: r = 1 with the centre 0.25 from the box gives a depth of 0.75.
                overlap.Penetration = r - distance;
                return overlap;
            }
            // The centre lies inside the box: a negative depth, which only the
            // velocity pass acts on, along the axis of the larger overlap when
            // the circle comes first and of the smaller one (ties to the
            // second axis) when the box does.
            const Vec2 d = circleIsA ? circle - box : box - circle;
            // Example with the circle first: r = 1, extents {2, 1}, d = {0.5, 0.2} give ox = 2.5
            // and oy = 1.8. Since ox > oy the normal is along x with sign(0.5), and the depth is
            // -2.5.
            const float ox = r + extents.x - std::abs(d.x);
            const float oy = r + extents.y - std::abs(d.y);
            const bool alongX = circleIsA ? ox > oy : ox < oy;
            overlap.Normal = alongX ? Vec2{Sign(d.x), 0.0f} : Vec2{0.0f, Sign(d.y)};
            overlap.Penetration = alongX ? -ox : -oy;
            return overlap;
        }
    }

    bool PhysicsEngine::DetectCollisionCircleAABB(const Contact& prototype, const CircleShape& a, EntityType typeA,
                                                  bool triggerA, const Vec3& positionA, const AABBShape& b,
                                                  EntityType typeB, bool triggerB, const Vec3& positionB)
    {
        // The circle is A here, so circleIsA is true and the normal points from the box toward the
        // circle.
        const CircleBoxOverlap overlap =
            OverlapCircleBox(ToPlane(positionA), a.Radius, ToPlane(positionB), b.Extents, true);
        if (overlap.Hit)
            Record(prototype, typeA, triggerA, typeB, triggerB, overlap.Normal, overlap.Point, overlap.Penetration);
        return overlap.Hit;
    }

    bool PhysicsEngine::DetectCollisionAABBCircle(const Contact& prototype, const AABBShape& a, EntityType typeA,
                                                  bool triggerA, const Vec3& positionA, const CircleShape& b,
                                                  EntityType typeB, bool triggerB, const Vec3& positionB)
    {
        // The box is A here: the circle is passed first but flagged as B, so the normal points
        // from the circle toward the box.
        const CircleBoxOverlap overlap =
            OverlapCircleBox(ToPlane(positionB), b.Radius, ToPlane(positionA), a.Extents, false);
        if (overlap.Hit)
            Record(prototype, typeA, triggerA, typeB, triggerB, overlap.Normal, overlap.Point, overlap.Penetration);
        return overlap.Hit;
    }

    // ---------------------------------------------------------------- polygons

    namespace
    {
        struct Interval
        {
            float min;
            float max;
        };

        // Gives the range of the vertices' projections on axis. The seeds are infinities of
        // opposite signs, so the first vertex sets both ends.
        Interval Project(const std::vector<Vec2>& vertices, Vec2 axis)
        {
            Interval interval{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
            for (const Vec2& vertex : vertices)
            {
                const float p = Dot(vertex, axis);
                interval.min = std::min(interval.min, p);
                interval.max = std::max(interval.max, p);
            }
            return interval;
        }

        // A zero normal marks an edge of no length, which has no direction to project on.
        bool IsZero(Vec2 v) { return v.x == 0.0f && v.y == 0.0f; }

        // Grows an overlap by the nearer end difference of the two intervals
        // and turns the axis toward it.
        void Grow(const Interval& a, const Interval& b, Vec2 normal, float& overlap, Vec2& axis)
        {
            // Example: a = [0, 4] and b = [3, 6] overlap by 1. dMax = 2 is not greater than dMin =
            // 3, so the axis keeps the normal and the overlap grows by 2 to 3.
            const float dMax = std::abs(a.max - b.max);
            const float dMin = std::abs(a.min - b.min);
            if (dMax > dMin)
            {
                axis = Negate(normal);
                overlap += dMin;
            }
            else
            {
                axis = normal;
                overlap += dMax;
            }
        }
    }

    // A separating-axis test over the edge normals of both outlines. Any axis with a gap ends the
    // test at once with no overlap; otherwise the smallest overlap found, grown as below, becomes
    // the depth.
    bool PhysicsEngine::DetectCollisionPolygonPolygon(const Contact& prototype, const PolygonShape& a,
                                                      EntityType typeA, bool triggerA, const Vec3& positionA,
                                                      const PolygonShape& b, EntityType typeB, bool triggerB,
                                                      const Vec3& positionB)
    {
        // Fewer than three vertices make no outline to test.
        if (a.Vertices.size() < 3 || b.Vertices.size() < 3)
            return false;
        // Place writes the moved vertices, the normals and the centroid into member scratch
        // shapes. The references below stay valid only until the next Place into the same shape.
        a.Place(positionA, m_PlacedA);
        b.Place(positionB, m_PlacedB);
        const std::vector<Vec2>& verticesA = m_PlacedA.worldVertices;
        const std::vector<Vec2>& verticesB = m_PlacedB.worldVertices;

        float best = std::numeric_limits<float>::infinity();
        Vec2 bestAxis{0.0f, 0.0f};
        // The edges of A: every candidate overlap is grown.
        for (const Vec2& n : m_PlacedA.normals)
        {
            if (IsZero(n)) // a repeated vertex
                continue;
            const Interval pa = Project(verticesA, n), pb = Project(verticesB, n);
            // Touching intervals (pb.max == pa.min) count as overlapping, while a NaN reads as a
            // gap and ends the test.
            if (!(pb.max >= pa.min && pa.max >= pb.min))
                return false;
            float overlap = std::min(pa.max, pb.max) - std::max(pa.min, pb.min);
            // Growing only adds to an overlap, so an axis whose raw overlap cannot beat best is
            // skipped. The grown value is compared again.
            if (overlap < best)
            {
                Vec2 axis;
                Grow(pa, pb, n, overlap, axis);
                if (overlap < best)
                {
                    best = overlap;
                    bestAxis = axis;
                }
            }
        }
        // The edges of B: only an interval contained in the other is grown.
        for (const Vec2& n : m_PlacedB.normals)
        {
            if (IsZero(n))
                continue;
            const Interval pa = Project(verticesA, n), pb = Project(verticesB, n);
            if (!(pb.max >= pa.min && pa.max >= pb.min))
                return false;
            float overlap = std::min(pa.max, pb.max) - std::max(pa.min, pb.min);
            Vec2 axis = n;
            // The containment is strict; intervals that share an end are not grown.
            const bool contained = (pb.min > pa.min && pb.max < pa.max) || (pa.min > pb.min && pa.max < pb.max);
            if (contained)
                Grow(pa, pb, n, overlap, axis);
            if (overlap < best)
            {
                best = overlap;
                bestAxis = axis;
            }
        }
        // Vertices that all coincide leave no axis at all.
        if (best == std::numeric_limits<float>::infinity())
            return false;

        // Turns the axis so that it points from A's centroid toward B's. The normal below is its
        // opposite and so points from B toward A, as in the other tests.
        if (Dot(m_PlacedB.Centroid - m_PlacedA.Centroid, bestAxis) < 0.0f)
            bestAxis = Negate(bestAxis);
        const Vec2 normal = Negate(bestAxis);
        // The contact point: B's vertex reaching deepest toward A.
        Vec2 point = verticesB.front();
        // Keeps B's vertex projecting furthest along the normal; on a tie the earlier vertex
        // stays.
        float reach = Dot(point, normal);
        for (const Vec2& vertex : verticesB)
        {
            const float p = Dot(vertex, normal);
            if (p > reach)
            {
                reach = p;
                point = vertex;
            }
        }
        // The depth is the smallest overlap, possibly grown, and not a distance measured along the
        // normal from the contact point.
        Record(prototype, typeA, triggerA, typeB, triggerB, normal, point, best);
        return true;
    }

    bool PhysicsEngine::PolygonCircle(const Contact& prototype, const PolygonShape& polygon, EntityType polygonType,
                                      bool polygonTrigger, const Vec3& polygonPosition, const CircleShape& circle,
                                      EntityType circleType, bool circleTrigger, const Vec3& circlePosition,
                                      bool polygonIsA)
    {
        if (polygon.Vertices.size() < 3)
            return false;
        // The polygon is placed into the scratch shape of its own side, A or B.
        PolygonShape& placed = polygonIsA ? m_PlacedA : m_PlacedB;
        polygon.Place(polygonPosition, placed);
        const size_t n = placed.worldVertices.size();
        // Every edge is tested, including the closing edge from the last vertex back to the first.
        // The first edge that reports a hit ends the loop, whether or not Record stored a contact
        // for it.
        for (size_t i = 0; i < n; ++i)
        {
            // Each edge's ends are lifted back to world points, which LineCircle and IsPointOnLine
            // take.
            const Vec3 e0 = ToWorld(placed.worldVertices[i]);
            const Vec3 e1 = ToWorld(placed.worldVertices[(i + 1) % n]);
            if (LineCircle(prototype, e0, e1, polygonType, polygonTrigger, circle, circleType, circleTrigger,
                           circlePosition, polygonIsA))
                return true;
        }
        return false;
    }

    bool PhysicsEngine::DetectCollisionPolygonCircle(const Contact& prototype, const PolygonShape& a, EntityType typeA,
                                                     bool triggerA, const Vec3& positionA, const CircleShape& b,
                                                     EntityType typeB, bool triggerB, const Vec3& positionB)
    {
        return PolygonCircle(prototype, a, typeA, triggerA, positionA, b, typeB, triggerB, positionB, true);
    }

    bool PhysicsEngine::DetectCollisionCirclePolygon(const Contact& prototype, const CircleShape& a, EntityType typeA,
                                                     bool triggerA, const Vec3& positionA, const PolygonShape& b,
                                                     EntityType typeB, bool triggerB, const Vec3& positionB)
    {
        // The polygon is B here: passing it first with polygonIsA false keeps the circle as A in
        // the recorded contact.
        return PolygonCircle(prototype, b, typeB, triggerB, positionB, a, typeA, triggerA, positionA, false);
    }

    bool PhysicsEngine::LineCircle(const Contact& prototype, const Vec3& e0, const Vec3& e1, EntityType lineType,
                                   bool lineTrigger, const CircleShape& circle, EntityType circleType,
                                   bool circleTrigger, const Vec3& circlePosition, bool lineIsA)
    {
        const Vec2 d = ToPlane(e0 - e1);
        const float lengthSq = LengthSq(d);
        // A zero-length segment (a repeated vertex) is its end point alone.
        Vec2 normal{0.0f, 0.0f};
        if (lengthSq > 0.0f)
        {
            const float length = std::sqrt(lengthSq);
            // Example: d = e0 - e1 = (2, 0) has length 2 and gives the normal (0, 1) when the line
            // is A and (0, -1) when it is B.
            normal = lineIsA ? Vec2{-d.y / length, d.x / length} : Vec2{d.y / length, -d.x / length};
        }

        // Both ends are tried before returning, so one segment can record up to two contacts, one
        // for each end the circle covers.
        const bool hit0 = PointCircle(prototype, e0, lineType, lineTrigger, circle, circleType, circleTrigger,
                                      circlePosition, normal, lineIsA);
        const bool hit1 = PointCircle(prototype, e1, lineType, lineTrigger, circle, circleType, circleTrigger,
                                      circlePosition, normal, lineIsA);
        if (hit0 || hit1)
            return true;
        // A segment of no length is its end point alone, and the end points were tried above.
        if (lengthSq == 0.0f)
            return false;

        const Vec2 s = ToPlane(e1 - e0);
        const Vec2 c = ToPlane(circlePosition - e0);
        // Projects the centre onto the line through the segment. Example: e0 = (0, 0), e1 = (4, 0)
        // and a centre at (1, 1) give t = 4 / 16 = 0.25 and q = (1, 0).
        const float t = Dot(s, c) / lengthSq;
        const Vec2 q = ToPlane(e0) + s * t;
        // Rejects a foot that lies past the ends of the segment by more than the tolerance of
        // IsPointOnLine.
        if (!IsPointOnLine(e0, e1, ToWorld(q)))
            return false;
        const float r = circle.Radius;
        const float distanceSq = LengthSq(q - ToPlane(circlePosition));
        // Inclusive, so a circle that only touches the segment counts as a hit; a NaN counts as a
        // miss.
        if (!(distanceSq <= r * r))
            return false;

        const EntityType typeA = lineIsA ? lineType : circleType, typeB = lineIsA ? circleType : lineType;
        const bool triggerA = lineIsA ? lineTrigger : circleTrigger, triggerB = lineIsA ? circleTrigger : lineTrigger;
        // Example: r = 1.5 with the foot 1 from the centre gives a depth of 0.5. The trace is
        // written only when a contact was stored.
        if (Record(prototype, typeA, triggerA, typeB, triggerB, normal, q, r - std::sqrt(distanceSq)))
            VANTOR_CORE_TRACE("Normal: {0},{1}", normal.x, normal.y);
        return true;
    }

    bool PhysicsEngine::PointCircle(const Contact& prototype, const Vec3& e, EntityType lineType, bool lineTrigger,
                                    const CircleShape& circle, EntityType circleType, bool circleTrigger,
                                    const Vec3& circlePosition, Vec2 edgeNormal, bool lineIsA)
    {
        // v points from the circle's centre to the vertex.
        const Vec2 v = ToPlane(e - circlePosition);
        const float r = circle.Radius;
        if (!(LengthSq(v) <= r * r))
            return false;

        const float distance = Length(v);
        // A vertex exactly at the centre takes the edge's normal. If that normal is zero too, the
        // overlap is reported but no contact is recorded.
        Vec2 normal = edgeNormal;
        if (distance != 0.0f)
            normal = lineIsA ? v / distance : Negate(v / distance);
        else if (IsZero(edgeNormal))
            return true; // overlapping, but without any direction to push along

        const EntityType typeA = lineIsA ? lineType : circleType, typeB = lineIsA ? circleType : lineType;
        const bool triggerA = lineIsA ? lineTrigger : circleTrigger, triggerB = lineIsA ? circleTrigger : lineTrigger;
        // The contact point is the vertex itself, and its depth is how far inside the rim it lies.
        Record(prototype, typeA, triggerA, typeB, triggerB, normal, ToPlane(e), r - distance);
        return true;
    }

    bool PhysicsEngine::DetectCollisionLineCircle(const Contact& prototype, const Vec3& e0, const Vec3& e1,
                                                  EntityType lineType, bool lineTrigger, const CircleShape& circle,
                                                  EntityType circleType, bool circleTrigger,
                                                  const Vec3& circlePosition)
    {
        return LineCircle(prototype, e0, e1, lineType, lineTrigger, circle, circleType, circleTrigger, circlePosition,
                          true);
    }

    // The same as DetectCollisionLineCircle, except that the circle is A in the recorded contact.
    bool PhysicsEngine::DetectCollisionLineCircle2(const Contact& prototype, const Vec3& e0, const Vec3& e1,
                                                   EntityType lineType, bool lineTrigger, const CircleShape& circle,
                                                   EntityType circleType, bool circleTrigger,
                                                   const Vec3& circlePosition)
    {
        return LineCircle(prototype, e0, e1, lineType, lineTrigger, circle, circleType, circleTrigger, circlePosition,
                          false);
    }

    bool PhysicsEngine::DetectCollisionPointCircle(const Contact& prototype, const Vec3& e, EntityType lineType,
                                                   bool lineTrigger, const CircleShape& circle, EntityType circleType,
                                                   bool circleTrigger, const Vec3& circlePosition, Vec2 edgeNormal)
    {
        return PointCircle(prototype, e, lineType, lineTrigger, circle, circleType, circleTrigger, circlePosition,
                           edgeNormal, true);
    }

    // The same as DetectCollisionPointCircle, except that the circle is A in the recorded contact.
    bool PhysicsEngine::DetectCollisionPointCircle2(const Contact& prototype, const Vec3& e, EntityType lineType,
                                                    bool lineTrigger, const CircleShape& circle, EntityType circleType,
                                                    bool circleTrigger, const Vec3& circlePosition, Vec2 edgeNormal)
    {
        return PointCircle(prototype, e, lineType, lineTrigger, circle, circleType, circleTrigger, circlePosition,
                           edgeNormal, false);
    }

    bool PhysicsEngine::IsPointOnLine(const Vec3& e0, const Vec3& e1, const Vec3& q)
    {
        const float a = Length(ToPlane(q - e0));
        const float b = Length(ToPlane(q - e1));
        const float length = Length(ToPlane(e0 - e1));
        constexpr float kTolerance = 0.1f;
        // The two distances add up to the segment's length only for points on it, give or take an
        // absolute 0.1. With e0 = (0, 0) and e1 = (4, 0), q = (1, 0) gives 1 + 3 = 4 and passes,
        // while q = (5, 0) gives 5 + 1 = 6 and fails.
        return length - kTolerance <= a + b && a + b <= length + kTolerance;
    }
}
