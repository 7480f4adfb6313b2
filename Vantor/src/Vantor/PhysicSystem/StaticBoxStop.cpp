// The stop at still boxes: the geometry of a body's path against the walls
// grown by the body, and the loop that stops, places and slides each moving
// body of a sub-step.

#include "Vantor/PhysicSystem/PhysicsEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/PhysicSystem/PlaneMath.h"

namespace Vantor::ECS
{
    using namespace Plane;

    bool PhysicsEngine::ArePushedApart(const Collision& a, const Collision& b)
    {
        return !a.IsTrigger && !b.IsTrigger && !a.isInvulnerable && !b.isInvulnerable &&
               a.EntityType != b.EntityType && IsPairTested(a.EntityType, b.EntityType);
    }

    const AABBShape* PhysicsEngine::StillBox(const Collision& collision, const RigidBody& body)
    {
        // A trigger stops nothing, so it is no wall.
        if (collision.disabled || collision.IsTrigger || body.disabled || !(body.IsStatic || !(body.Mass > 0.0f)))
            return nullptr;
        return std::get_if<AABBShape>(&collision.Collider);
    }

    namespace
    {
        // How far inside a face a body may be and still only touch it: the
        // rounding of a body put back against one face, or against two boxes
        // of one wall whose faces meet, is no entry. The collision pass takes
        // the same depth for a touch and records no contact for it.
        constexpr float kTouching = PhysicsEngine::TouchingDepth;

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

        float& Along(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
        float Along(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

        // The corner of a wall on the side of `rel` (from the wall's centre):
        // 0 to 3, x side in the low bit.
        int CornerIndex(Vec2 rel) { return (rel.x < 0.0f ? 0 : 1) + (rel.y < 0.0f ? 0 : 2); }
        constexpr uint8_t kAllCorners = 0xF;

        // Settles the corners of the grown walls one body meets, once, before
        // anything asks what the body touches. A box body's grown wall is a
        // box with square corners, its faces reaching as far as the box its
        // centre may not enter. A circle's faces reach to the wall's own
        // corners, and beyond each corner lies a round corner unless another
        // wall closes it:
        // - at a joint, where the corner lies in the other wall's own box (to
        //   the touching depth), as where boxes are set end to end or make
        //   the inside of a corner: the other wall's grown box holds every
        //   centre the round would;
        // - at a seam, where the face goes on in the face of another wall
        //   level with it (within the touching depth) across a gap so narrow
        //   that the circle would sink into it no deeper than the touching
        //   depth: the face reaches on across the gap to the other wall, so
        //   that a circle over the gap touches the faces' line, as on one
        //   flush wall, and not the two round corners, whose slant would turn
        //   or bounce it.
        // A closed corner is no corner for any centre: beyond it the wall
        // holds only the face that bridges a seam, and the other wall holds
        // the rest. A wider gap is met by its round corners, and a circle
        // sinks into it as far as they let it.
        template <typename GrownWall>
        void ShapeCorners(std::vector<GrownWall>& walls)
        {
            for (GrownWall& wall : walls)
            {
                const bool round = wall.Round > 0.0f;
                wall.Reach.fill(round ? wall.Corner : wall.Inner);
                wall.RoundCorners = round ? kAllCorners : 0;
            }
            if (walls.size() < 2 || !(walls.front().Round > 0.0f))
                return;
            const float round = walls.front().Round;
            const float widest = 2.0f * std::sqrt(std::max(2.0f * round * kTouching - kTouching * kTouching, 0.0f));
            for (GrownWall& wall : walls)
                for (int corner = 0; corner < 4; ++corner)
                {
                    const float side[2] = {corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f};
                    const Vec2 point{wall.Centre.x + side[0] * wall.Corner.x, wall.Centre.y + side[1] * wall.Corner.y};
                    for (const GrownWall& next : walls)
                    {
                        if (&next == &wall)
                            continue;
                        if (std::abs(point.x - next.Centre.x) <= next.Corner.x + kTouching &&
                            std::abs(point.y - next.Centre.y) <= next.Corner.y + kTouching)
                        {
                            wall.RoundCorners &= static_cast<uint8_t>(~(1u << corner));
                            continue;
                        }
                        for (int along = 0; along < 2; ++along)
                        {
                            // The face across the other axis on this corner's
                            // side, going on along `along` past the corner
                            // into the next wall's face: within the box the
                            // centre may not enter, the nearest such.
                            const int across = 1 - along;
                            const float nextFace =
                                Along(next.Centre, across) + side[across] * Along(next.Corner, across);
                            if (!(std::abs(nextFace - Along(point, across)) <= kTouching))
                                continue;
                            const float nextStart = Along(next.Centre, along) - side[along] * Along(next.Corner, along);
                            const float gap = side[along] * (nextStart - Along(point, along));
                            const float end = Along(wall.Corner, along) + gap;
                            float& reach = Along(wall.Reach[corner], along);
                            if (gap > 0.0f && gap <= widest && end < Along(wall.Inner, along) &&
                                (reach == Along(wall.Corner, along) || end < reach))
                            {
                                reach = end;
                                wall.RoundCorners &= static_cast<uint8_t>(~(1u << corner));
                            }
                        }
                    }
                }
        }

        // How a centre meets a grown wall: the face (its axis, 0 x or 1 y) or,
        // for a circle, the round corner (kAtCorner, the corner in Corner);
        // the unit direction out of the wall there; how far outside the
        // outline the centre stands (negative inside it); and, for a path,
        // the share of the move done by then. Inside: the centre stands
        // inside the wall deeper than the touching depth.
        constexpr int kAtCorner = 2;
        struct Meeting
        {
            int Kind = -1;
            Vec2 Normal{0.0f, 0.0f};
            Vec2 Corner{0.0f, 0.0f};
            float Clearance = std::numeric_limits<float>::infinity();
            float Time = 0.0f;
            bool Inside = false;
        };

        // What of a grown wall a centre at p stands by: the one answer that
        // the sweep, the place on the outline and the touches all ask, so
        // that face, corner, joint and seam are told apart in one place. A
        // centre within a face's reach along it stands by that face (within
        // both faces' reaches, inside the wall, by the nearer); beyond both
        // reaches, by the round corner there. Beyond a corner another wall
        // closes it stands by nothing of this wall (Kind -1): that wall holds
        // it. Beyond a box body's square corner it touches neither face (Kind
        // -1, a body that only grazes the corner), though the square keeps
        // its clearance.
        template <typename GrownWall>
        Meeting PartAt(const GrownWall& wall, Vec2 p)
        {
            Meeting part;
            const Vec2 rel = p - wall.Centre;
            const Vec2 out{std::abs(rel.x) - wall.Face.x, std::abs(rel.y) - wall.Face.y};
            const int corner = CornerIndex(rel);
            const bool byX = std::abs(rel.y) <= wall.Reach[corner].y, byY = std::abs(rel.x) <= wall.Reach[corner].x;
            if (byX || byY)
            {
                const int axis = byX && byY ? (out.x >= out.y ? 0 : 1) : (byX ? 0 : 1);
                part.Kind = axis;
                Along(part.Normal, axis) = Sign(Along(rel, axis));
                part.Clearance = Along(out, axis);
            }
            else if (wall.RoundCorners & (1u << corner))
            {
                part.Corner = {wall.Centre.x + Sign(rel.x) * wall.Corner.x,
                               wall.Centre.y + Sign(rel.y) * wall.Corner.y};
                const Vec2 away = p - part.Corner;
                const float length = Length(away);
                part.Kind = kAtCorner;
                part.Normal = away / length;
                part.Clearance = length - wall.Round;
            }
            else if (!(wall.Round > 0.0f))
                part.Clearance = out.x > 0.0f && out.y > 0.0f ? Length(out) : std::max(out.x, out.y);
            return part;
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

        // For a centre inside a grown wall deeper than the touching depth:
        // the way out of it, through the part it stands by; Kind -1 for a
        // centre outside the wall or only touching it.
        template <typename GrownWall>
        Meeting WayOut(const GrownWall& wall, Vec2 at)
        {
            Meeting way = PartAt(wall, at);
            if (!(way.Clearance < -kTouching))
                way.Kind = -1;
            way.Inside = true;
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
                // A circle that enters the grown box beyond a corner, or
                // starts inside the grown box there, meets the round corner
                // first or not at all (the box's other parts lie past the
                // corner's circle); beyond a corner another wall closes, it
                // meets that wall and not this one.
                const Vec2 rel = start - wall.Centre;
                const bool startsInBox = std::abs(rel.x) < wall.Inner.x && std::abs(rel.y) < wall.Inner.y;
                if (axis < 0 && !startsInBox)
                    return Meeting{};
                const Meeting part = PartAt(wall, axis >= 0 ? start + move * entry.Time : start);
                if (part.Kind < 0)
                    return Meeting{};
                if (part.Kind == kAtCorner)
                {
                    if (!EntryAtCorner(start, move, part.Corner, InnerRound(wall), entry.Time))
                        return Meeting{};
                    const Vec2 away = start + move * entry.Time - part.Corner;
                    const float length = Length(away);
                    if (!(length > 0.0f))
                        return Meeting{};
                    entry.Kind = kAtCorner;
                    entry.Corner = part.Corner;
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

        // How far a centre stands outside a grown wall's outline: negative
        // inside it, and no nearer than far away where the wall holds
        // nothing (beyond a corner another wall closes).
        template <typename GrownWall>
        float Clearance(const GrownWall& wall, Vec2 p)
        {
            return PartAt(wall, p).Clearance;
        }

        // Whether a centre at p touches a grown wall: stands inside it or
        // within the touching depth of the part of the outline it stands by.
        // Kind -1 when it does not; otherwise what it touches, the unit
        // direction out there, and whether it stands deeper than the
        // touching depth (Inside).
        template <typename GrownWall>
        Meeting Touching(const GrownWall& wall, Vec2 p)
        {
            Meeting touch = PartAt(wall, p);
            if (!(touch.Clearance <= kTouching))
                touch.Kind = -1;
            touch.Inside = touch.Clearance < -kTouching;
            return touch;
        }

        // The limits of the walls a body touches where it stands, every one
        // of them, into `limits` (a limit whose normal another already has is
        // kept once, with the least lean of the two). What is left of its
        // move and its speed may go into none of them; the walls it met
        // earlier in the step and has left behind, a corner it slid past,
        // hold it no longer. A face holds back whatever goes into it (lean
        // 0). A round corner holds back only what would carry the centre
        // inside its circle, less the touching depth, were it to go on in
        // that direction: a direction whose share into the corner, squared,
        // is at most Lean of its own length squared passes the corner, as
        // a body gliding along a wall passes the corner of the next box
        // level with it.
        template <typename Limit, typename GrownWall>
        void Touch(std::vector<Limit>& limits, const std::vector<GrownWall>& walls, Vec2 at)
        {
            limits.clear();
            for (const GrownWall& wall : walls)
            {
                const Meeting touch = Touching(wall, at);
                if (touch.Kind < 0)
                    continue;
                float lean = 0.0f;
                if (touch.Kind == kAtCorner && !touch.Inside)
                {
                    // The nearest a line from the centre comes to the corner
                    // is its distance times the sine of its angle with the
                    // normal.
                    const float ratio = InnerRound(wall) / Length(at - touch.Corner);
                    lean = std::max(1.0f - ratio * ratio, 0.0f);
                }
                const auto same = std::find_if(limits.begin(), limits.end(),
                                               [&](const Limit& limit) { return limit.Normal == touch.Normal; });
                if (same == limits.end())
                    limits.push_back({touch.Normal, lean});
                else
                    same->Lean = std::min(same->Lean, lean);
            }
        }

        // Whether v goes into a limit, by more than `tolerance` along its
        // normal.
        template <typename Limit>
        bool GoesInto(const Limit& limit, Vec2 v, float tolerance)
        {
            const float into = Dot(v, limit.Normal);
            return into < -tolerance && into * into > limit.Lean * LengthSq(v);
        }

        // `wanted` itself; else without what goes into one of the limits'
        // normals, the nearest such that goes into no limit (beyond
        // rounding); else nothing, the tip of the limits' cone: a body wedged
        // between two walls it touches, as two corners of a gap narrower than
        // itself, stops there.
        template <typename Limit>
        Vec2 Nearest(const std::vector<Limit>& limits, Vec2 wanted)
        {
            constexpr float kRounding = 1e-5f;
            const float slack = kRounding * Length(wanted);
            const auto allowed = [&](Vec2 v, float tolerance) {
                for (const Limit& limit : limits)
                    if (GoesInto(limit, v, tolerance))
                        return false;
                return true;
            };
            if (allowed(wanted, 0.0f))
                return wanted;
            Vec2 nearest{0.0f, 0.0f};
            float nearestTaken = LengthSq(wanted);
            for (const Limit& limit : limits)
            {
                const float into = Dot(wanted, limit.Normal);
                const Vec2 taken = limit.Normal * into;
                if (into < 0.0f && LengthSq(taken) < nearestTaken && allowed(wanted - taken, slack))
                {
                    nearest = wanted - taken;
                    nearestTaken = LengthSq(taken);
                }
            }
            return nearest;
        }

        // The part of a grown wall's outline where a centre meets it: the
        // line of a face (Axis 0: x = Value, 1: y = Value) or a round corner
        // (Axis kAtCorner: the circle of Radius round Centre).
        struct Outline
        {
            int Axis = kAtCorner;
            float Value = 0.0f;
            Vec2 Centre{0.0f, 0.0f};
            float Radius = 0.0f;
        };

        template <typename GrownWall>
        Outline OutlineAt(const GrownWall& wall, const Meeting& meeting)
        {
            if (meeting.Kind == kAtCorner)
                return {kAtCorner, 0.0f, meeting.Corner, wall.Round};
            const int axis = meeting.Kind;
            return {axis, Along(wall.Centre, axis) + Along(meeting.Normal, axis) * Along(wall.Face, axis)};
        }

        // Of the points where two outlines cross, the one nearest to `near`
        // into `at`; false when they do not cross (faces along one axis,
        // corners farther apart than their radii).
        bool Crossing(const Outline& a, const Outline& b, Vec2 near, Vec2& at)
        {
            const auto nearer = [&](Vec2 one, Vec2 two) {
                at = LengthSq(one - near) <= LengthSq(two - near) ? one : two;
                return true;
            };
            if (a.Axis != kAtCorner && b.Axis != kAtCorner)
            {
                if (a.Axis == b.Axis)
                    return false;
                Along(at, a.Axis) = a.Value;
                Along(at, b.Axis) = b.Value;
                return true;
            }
            if (a.Axis != kAtCorner || b.Axis != kAtCorner)
            {
                const Outline& line = a.Axis != kAtCorner ? a : b;
                const Outline& circle = a.Axis != kAtCorner ? b : a;
                const int axis = line.Axis, other = 1 - axis;
                const float off = line.Value - Along(circle.Centre, axis);
                const float square = circle.Radius * circle.Radius - off * off;
                if (!(square >= 0.0f))
                    return false;
                Vec2 one, two;
                Along(one, axis) = Along(two, axis) = line.Value;
                Along(one, other) = Along(circle.Centre, other) + std::sqrt(square);
                Along(two, other) = Along(circle.Centre, other) - std::sqrt(square);
                return nearer(one, two);
            }
            const Vec2 d = b.Centre - a.Centre;
            const float distance = Length(d);
            if (!(distance > 0.0f))
                return false;
            const Vec2 u = d / distance;
            const float along = (distance * distance + a.Radius * a.Radius - b.Radius * b.Radius) / (2.0f * distance);
            const float square = a.Radius * a.Radius - along * along;
            if (!(square >= 0.0f))
                return false;
            const Vec2 middle = a.Centre + u * along, across = Vec2{-u.y, u.x} * std::sqrt(square);
            return nearer(middle + across, middle - across);
        }

        // Where a centre that entered a grown wall at `entered` is put: on
        // the wall's outline, so that it touches the wall and is not inside
        // it. Put there, it may come into another wall that it touched
        // beyond the touching depth (the other corner of a gap narrower than
        // itself); it then stands where the two outlines cross, near the
        // entry, or, failing that, stays at the entry, which is within the
        // touching depth of both. No wall holds it deeper than it held it at
        // the entry, or than the touching depth.
        template <typename GrownWall>
        Vec2 Place(const std::vector<GrownWall>& walls, const GrownWall& wall, const Meeting& meeting, Vec2 entered)
        {
            // How far the place may be from the entry: what two outlines that
            // cross at a narrow angle need, a small share of the reach the
            // walls are gathered within.
            constexpr float kCrossingReach = 2e-3f;
            const Outline outline = OutlineAt(wall, meeting);
            Vec2 placed = entered;
            if (outline.Axis == kAtCorner)
                placed = outline.Centre + meeting.Normal * outline.Radius;
            else
                Along(placed, outline.Axis) = outline.Value;
            // The other wall that a place holds it deepest in beyond what is
            // allowed (the touching depth, or its depth at the entry); false
            // when the place is allowed.
            const auto deepest = [&](Vec2 p, const GrownWall*& found) {
                float most = 0.0f;
                found = nullptr;
                for (const GrownWall& other : walls)
                {
                    const float limit = std::min(-kTouching, Clearance(other, entered));
                    const float beyond = limit - Clearance(other, p);
                    if (&other != &wall && beyond > most)
                    {
                        most = beyond;
                        found = &other;
                    }
                }
                return found != nullptr;
            };
            const GrownWall* other = nullptr;
            if (!deepest(placed, other))
                return placed;
            const Meeting otherWay = WayOut(*other, placed);
            Vec2 crossing;
            if (otherWay.Kind < 0 || !Crossing(outline, OutlineAt(*other, otherWay), entered, crossing) ||
                LengthSq(crossing - entered) > kCrossingReach * kCrossingReach || deepest(crossing, other) ||
                Clearance(wall, crossing) < -kTouching)
                return entered;
            return crossing;
        }
    }

    void PhysicsEngine::StopAtStaticBoxes(const EntitySet& entities)
    {
        ComponentManager& components = g_ECSManager->GetComponentManager();
        ComponentArray<Collision>& collisions = *components.GetComponentArray<Collision>();
        ComponentArray<RigidBody>& bodies = *components.GetComponentArray<RigidBody>();
        ComponentArray<Transform>& transforms = *components.GetComponentArray<Transform>();

        // The still boxes first: a scene has few, and without any there is
        // nothing to stop at. The same look finds the moving bodies: the stop
        // changes only their places and speeds, which neither a wall nor
        // whether a body is one of them depends on.
        m_Walls.clear();
        m_Movers.clear();
        for (EntityID l : entities)
        {
            const Collision* collision = collisions.Read(l);
            RigidBody* body = collision ? bodies.GetData(l) : nullptr;
            if (!body)
                continue;
            if (!body->disabled && !collision->disabled && !body->IsStatic && body->InvMass > 0.0f &&
                !collision->IsTrigger && !collision->isInvulnerable)
                m_Movers.push_back({l, body, collision});
            const Transform* wallTransform = StillBox(*collision, *body) ? transforms.Read(l) : nullptr;
            if (!wallTransform)
                continue;
            // A box whose place or size is no finite number is no wall, as
            // it is in no pair of the collision pass.
            const Vec2 centre = ToPlane(wallTransform->GetGlobalPosition() + collision->Offset);
            Vec2 half;
            if (ReachOf(*collision, centre, half))
                m_Walls.push_back(Wall{l, collision, centre, half});
        }
        if (m_Walls.empty())
            return;
        // Up to a few dozen walls each body meets them all; beyond that the
        // quadtree names the walls within its reach.
        constexpr size_t kWallsMetByAll = 32;
        const bool everyWall = m_Walls.size() <= kWallsMetByAll;
        std::sort(m_Walls.begin(), m_Walls.end(), [](const Wall& a, const Wall& b) { return a.Entity < b.Entity; });
        // A box that joined since the tree was last refreshed, or was moved
        // by its transform (a door, or a listener of the pass's hits), is
        // filed where it stands now, so that the tree names it where the
        // stop meets it.
        if (!everyWall)
        {
            RefreshTree(entities);
            // Each wall's place in the list by its entity id, for this stop.
            if (m_WallOf.empty())
                m_WallOf.resize(MAX_ENTITIES);
            if (++m_WallStamp == 0)
            {
                std::fill(m_WallOf.begin(), m_WallOf.end(), WallPlace{});
                m_WallStamp = 1;
            }
            for (uint32_t w = 0; w < m_Walls.size(); ++w)
                m_WallOf[m_Walls[w].Entity] = {m_WallStamp, w};
        }

        for (const Mover& mover : m_Movers)
        {
            const EntityID e = mover.Entity;
            RigidBody* body = mover.Body;
            const Collision* collision = mover.Collider;
            // The move began at PrevPosition: where the integration began
            // it, or where a listener of the collision pass put the body.
            const Vec2 from = ToPlane(body->PrevPosition + collision->Offset);
            const Vec2 to = ToPlane(body->Position + collision->Offset);
            Vec2 half;
            if (from == to || !ReachOf(*collision, to, half) || !IsFinite(from))
                continue;
            // A circle grows the walls by its radius with round corners.
            const float round = std::holds_alternative<CircleShape>(collision->Collider) ? half.x : 0.0f;

            // The walls this body is kept apart from within its reach: each
            // grown by the body, since its centre stays that far from the
            // wall. Its centre goes no farther from where it starts than its
            // move, however the stops turn it (each leg is a share of what
            // is left of the move, at most as long; a place on an outline is
            // a touching depth or a crossing's reach off), so a wall out of
            // that reach, a square round the start, is left out.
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
                const Rect within{from.x - half.x - reach, from.y - half.y - reach, 2.0f * (half.x + reach),
                                  2.0f * (half.y + reach)};
                m_WallCandidates.clear();
                root.Retrieve(m_WallCandidates, within);
                // The walls among the candidates, each once, in the list's
                // (ascending id) order.
                m_WallsMet.clear();
                for (EntityID l : m_WallCandidates)
                    if (l < MAX_ENTITIES && m_WallOf[l].Stamp == m_WallStamp)
                        m_WallsMet.push_back(m_WallOf[l].Index);
                std::sort(m_WallsMet.begin(), m_WallsMet.end());
                m_WallsMet.erase(std::unique(m_WallsMet.begin(), m_WallsMet.end()), m_WallsMet.end());
                for (uint32_t w : m_WallsMet)
                    meet(m_Walls[w]);
            }
            if (m_GrownWalls.empty())
                continue;
            ShapeCorners(m_GrownWalls);

            // Where it stands, what is left of its move and its speed go into
            // none of the walls it touches there (normal: the unit direction
            // out of a wall): the move is the nearest to the share of the
            // step's move still to go, the speed what the walls left of it.
            // A body that begins the step inside a wall (placed there, or
            // pushed in by another body) goes no deeper into it, away from
            // the face nearest to it (a circle overlapping a round corner:
            // away from the corner), and may leave it, through that face or
            // along it.
            const Vec2 wantedMove = to - from;
            Vec2 at = from, move = wantedMove;
            bool stopped = false;
            const auto limit = [&](float left) {
                Touch(m_Limits, m_GrownWalls, at);
                move = Nearest(m_Limits, wantedMove * left);
                const Vec2 speed = ToPlane(body->Velocity);
                body->Velocity += ToWorld(Nearest(m_Limits, speed) - speed);
            };
            limit(1.0f);
            stopped = !(move == wantedMove);
            // Then it stops at the first place its path enters, wherever the
            // walls stand in the list, is put on that wall's outline, and
            // slides on for the rest of the move as the walls it touches
            // there let it: along a face or, for a circle, on the tangent of
            // a round corner, which may bring it to another wall. A move
            // that still enters a wall after a few entries is dropped where
            // the last stop left it.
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
                // A face and a round corner met at once: the face holds it.
                const bool byFace = faceWall && (!roundWall || face.Time <= round.Time);
                const Meeting& first = byFace ? face : round;
                const GrownWall* wall = byFace ? faceWall : roundWall;
                if (!wall)
                    break;
                stopped = true;
                const Vec2 entered = at + move * first.Time;
                at = first.Inside ? entered : Place(m_GrownWalls, *wall, first, entered);
                left *= 1.0f - first.Time;
                limit(left);
                if (entry == kMostEntries)
                    move = {0.0f, 0.0f};
            }
            if (stopped)
                body->Position += ToWorld(at + move - to);
        }
    }
}
