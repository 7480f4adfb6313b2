// The stop at still boxes: the geometry of a body's path against the walls
// grown by the body, and the loop that stops, places and slides each moving
// body of a sub-step.

#include "Vantor/PhysicSystem/PhysicsEngine.h"

#include <algorithm>
#include <array>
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
}
