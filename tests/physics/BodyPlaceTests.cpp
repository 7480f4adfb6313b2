// Where a body ends after a physics step: from where its step began or where
// a collision listener put it during the pass, stopped by the walls on that
// way, and written into its own transform in its parent's frame; and what an
// entity destroyed during the pass leaves behind when a listener makes
// another that gets its id back.

#include "PhysicsTestSupport.h"

#include <cstdio>
#include <string>

using namespace PhysicsTest;

namespace
{
    constexpr float kStep = 0.016f; // one sub-step, in seconds
    constexpr float kDegree = 3.14159265f / 180.0f;
    constexpr float kRadius = 0.5f;
    constexpr float kSpeedCap = 100.0f;

    std::string Named(const char* format, float a, float b, float c)
    {
        char text[96];
        std::snprintf(text, sizeof text, format, a, b, c);
        return text;
    }

    // A body that walks at its speed, undamped, on the ground plane.
    RigidBody Walking(float speedX)
    {
        RigidBody body;
        body.Mass = 1.0f;
        body.Damping = 1.0f;
        body.Velocity = {speedX, 0.0f, 0.0f};
        return body;
    }

    RigidBody Still()
    {
        RigidBody body;
        body.IsStatic = true;
        return body;
    }

    // How far a body walked at the speed goes in the sub-steps: the first at
    // the speed as set, the others at the speed the cap leaves it.
    float Walked(float speed, int subSteps)
    {
        return speed * kStep + static_cast<float>(subSteps - 1) * std::min(speed, kSpeedCap) * kStep;
    }

    class BodyPlaceTest : public SystemFixture
    {
    protected:
        void SetUp() override
        {
            SystemFixture::SetUp();
            RecordCollisionEvents();
        }

        // Runs the act once, on the first event of the type between the two
        // entities, from within its listener.
        void OnFirst(int32_t type, EntityID entity, EntityID other, std::function<void()> act)
        {
            m_Acted = false;
            for (auto& [recorded, recorder] : Recorders)
                recorder->OnDispatch = [this, type, entity, other, act, recorded = recorded](const SeenEvent& seen) {
                    if (m_Acted || recorded != type || seen.Entity != entity || seen.Other != other)
                        return;
                    m_Acted = true;
                    act();
                };
        }

        void StopListening()
        {
            for (auto& [type, recorder] : Recorders)
                recorder->OnDispatch = nullptr;
        }

        bool Acted() const { return m_Acted; }

        // Entities carrying the things, in ascending id order whatever
        // order the world hands the ids out in.
        std::vector<EntityID> MakeInIdOrder(const std::vector<Thing>& things)
        {
            std::vector<EntityID> ids;
            for (size_t i = 0; i < things.size(); ++i)
                ids.push_back(Pool().CreateEntity(Layer(), VantorTest::kEnd, "Thing"));
            std::sort(ids.begin(), ids.end());
            for (size_t i = 0; i < things.size(); ++i)
                Dress(ids[i], things[i]);
            return ids;
        }

        void RemoveAll(const std::set<EntityID>& entities)
        {
            for (EntityID id : entities)
                if (Pool().HasEntity(id))
                    Pool().DeleteEntity(id);
            StopListening();
            Engine().root.Clear();
            Engine().contactPairs.clear();
            Engine().contactCount = 0;
            Seen.clear();
        }

    private:
        bool m_Acted = false;
    };

    // Which of a scene's entities an event names: the body acted on, the
    // trigger pad it stands on, or the partner it touches.
    enum class Side
    {
        Body,
        Pad,
        Partner,
    };

    // The event whose first dispatch runs a test's act: its type and the
    // entities it names.
    struct EventCase
    {
        const char* Name;
        int32_t Type;
        Side Entity;
        Side Other;
    };
}

// A listener of the enter, stay or hit event puts a walking body just before
// a wall (a teleporter, a knock-back, "Set Global Position"): the body's move
// of the step begins there, and the wall stops it at its face. It never ends
// inside or past the wall, in that step or the next, and ends where the walk
// from the listener's place takes it, or at the face. A bystander walking to
// a wall of its own ends as it does when no listener acts.
TEST_F(BodyPlaceTest, ABodyAListenerMovesDuringThePassIsStoppedByTheWallsOnItsWayFromThere)
{
    constexpr int kSubSteps = 4;
    constexpr float kWallX = 20.0f;
    const EventCase cases[] = {
        {.Name = "Enter", .Type = Vantor::CollisionTrigger::StaticType, .Entity = Side::Pad, .Other = Side::Body},
        {.Name = "Stay", .Type = Vantor::CollisionStayEventType, .Entity = Side::Body, .Other = Side::Pad},
        {.Name = "Hit", .Type = Vantor::CollisionHit::StaticType, .Entity = Side::Body, .Other = Side::Partner},
    };
    for (const EventCase& c : cases)
        for (const float thickness : {0.1f, 0.25f, 1.0f})
            for (const float speed : {5.0f, 50.0f, 200.0f})
                for (const float distance : {0.05f, 0.3f, 1.0f})
                {
                    SCOPED_TRACE(c.Name + Named(" wall %g speed %g from %g", thickness, speed, distance));
                    const float face = kWallX - thickness / 2.0f;
                    // Plays the scene, the listener's act or none, and gives
                    // the body's and the bystander's places.
                    const auto play = [&](bool act) {
                        // The body starts on a trigger pad, touching a still
                        // enemy on its north side, whose contact pushes it
                        // only along z; its wall lies far ahead, east.
                        const EntityID body = Make({.At = {0.0f, 0.0f, 0.0f},
                                                    .Type = EntityType::FRIENDLY,
                                                    .Body = Walking(speed)});
                        const EntityID pad = Make({.Shape = Box(1.0f, 1.0f),
                                                   .At = {0.0f, 0.0f, 0.0f},
                                                   .Trigger = true,
                                                   .Body = Still()});
                        const EntityID partner =
                            Make({.At = {0.0f, 0.0f, 0.9f}, .Type = EntityType::ENEMIES, .Body = Still()});
                        const EntityID wall =
                            Make({.Shape = Box(thickness / 2.0f, 5.0f), .At = {kWallX, 0.0f, 0.0f}, .Body = Still()});
                        // The bystander walks to a wall of its own 40 units off.
                        const EntityID bystander = Make({.At = {0.0f, 0.0f, 40.0f},
                                                         .Type = EntityType::FRIENDLY,
                                                         .Body = Walking(speed)});
                        const EntityID ownWall =
                            Make({.Shape = Box(0.5f, 5.0f), .At = {2.0f, 0.0f, 40.0f}, .Body = Still()});
                        const std::set<EntityID> all{body, pad, partner, wall, bystander, ownWall};
                        BeginPlay(all);
                        const auto id = [&](Side side) {
                            return side == Side::Body ? body : side == Side::Pad ? pad : partner;
                        };
                        if (act)
                            OnFirst(c.Type, id(c.Entity), id(c.Other), [&] {
                                Get<Transform>(body)->Translation = {face - kRadius - distance, 0.0f, 0.0f};
                            });
                        for (int step = 0; step < kSubSteps; ++step)
                        {
                            SubSteps(1);
                            EXPECT_LE(Get<Transform>(body)->Translation.x, face - kRadius + 2e-4f)
                                << "inside or past the wall after sub-step " << step + 1;
                        }
                        if (act)
                        {
                            EXPECT_TRUE(Acted());
                        }
                        const std::pair<Vec3, Vec3> places{Get<Transform>(body)->Translation,
                                                           Get<Transform>(bystander)->Translation};
                        RemoveAll(all);
                        return places;
                    };
                    const auto [usualBody, usualBystander] = play(false);
                    const auto [body, bystander] = play(true);
                    const float expected = std::min(face - kRadius - distance + Walked(speed, kSubSteps), face - kRadius);
                    EXPECT_NEAR(body.x, expected, 1e-3f);
                    EXPECT_EQ(bystander, usualBystander);
                }
}

// Whether the step looks for a body a listener put elsewhere does not hang on
// the engine's counters: a listener that puts a walking body just before a
// wall and then resets the counters, as a statistics window's reset would,
// still has the body's move begin where it put it, and the wall stops it.
TEST_F(BodyPlaceTest, ABodyPutElsewhereByAListenerThatResetsTheCountersIsStoppedByTheWallOnItsWay)
{
    constexpr float kWallX = 20.0f;
    const float face = kWallX - 0.5f;
    const std::vector<EntityID> ids = MakeInIdOrder({
        {.At = {0.0f, 0.0f, 0.0f}, .Type = EntityType::FRIENDLY, .Body = Walking(50.0f)},
        {.Shape = Box(1.0f, 1.0f), .At = {0.0f, 0.0f, 0.0f}, .Trigger = true, .Body = Still()},
        {.Shape = Box(0.5f, 5.0f), .At = {kWallX, 0.0f, 0.0f}, .Body = Still()},
    });
    const EntityID body = ids[0], pad = ids[1];
    BeginPlay({ids.begin(), ids.end()});
    // The pad's stay with the body is the pass's last event.
    OnFirst(Vantor::CollisionStayEventType, pad, body, [&] {
        Get<Transform>(body)->Translation = {face - kRadius - 0.05f, 0.0f, 0.0f};
        Engine().eventsHeard = 0;
    });
    Engine().eventsHeard = 0;
    SubSteps(1);
    EXPECT_TRUE(Acted());
    EXPECT_NEAR(Get<Transform>(body)->Translation.x, face - kRadius, 2e-4f);
    RemoveAll({ids.begin(), ids.end()});
}

namespace
{
    struct ParentCase
    {
        const char* Name;
        float TurnDegrees;
        float Scale;
    };
}

// A body whose parent is turned or scaled moves in the world by the step's
// displacement as a body without a parent does, and meets the wall ahead of
// it in the world: the displacement goes into its translation in the
// parent's frame. Under an unturned parent it ends exactly where the body
// without a parent ends. A bystander without a parent is not moved by it.
TEST_F(BodyPlaceTest, ABodyUnderATurnedOrScaledParentMovesInTheWorldByTheStepsDisplacement)
{
    constexpr int kSubSteps = 8;
    constexpr float kSpeed = 50.0f;
    // The body's translation: under a turned parent its start lies
    // elsewhere in the world.
    const Vec3 start{4.0f, 0.0f, -6.0f};
    const Vec3 bystanderAt{4.0f, 0.0f, 30.0f};
    const ParentCase cases[] = {
        {.Name = "Unturned", .TurnDegrees = 0.0f, .Scale = 1.0f},
        {.Name = "UnturnedScaledUp", .TurnDegrees = 0.0f, .Scale = 2.0f},
        {.Name = "UnturnedScaledDown", .TurnDegrees = 0.0f, .Scale = 0.5f},
        {.Name = "TurnedAnEighth", .TurnDegrees = 45.0f, .Scale = 1.0f},
        {.Name = "TurnedAnEighthScaledUp", .TurnDegrees = 45.0f, .Scale = 2.0f},
        {.Name = "TurnedAQuarter", .TurnDegrees = 90.0f, .Scale = 1.0f},
        {.Name = "TurnedAQuarterScaledDown", .TurnDegrees = 90.0f, .Scale = 0.5f},
        {.Name = "TurnedAQuarterScaledUp", .TurnDegrees = 90.0f, .Scale = 2.0f},
        {.Name = "TurnedAbout", .TurnDegrees = 180.0f, .Scale = 1.0f},
        {.Name = "TurnedAboutScaledDown", .TurnDegrees = 180.0f, .Scale = 0.5f},
    };
    // Plays the body, under a parent at the origin (none without a case),
    // its wall 3 ahead of its start in the world, and gives the world
    // displacements of the body and the bystander after each sub-step.
    const auto play = [&](const ParentCase* c) {
        EntityID parent = NULL_ENTITY;
        if (c)
        {
            parent = Pool().CreateEntity(Layer(), VantorTest::kEnd, "Parent");
            Transform* transform = Get<Transform>(parent);
            transform->Rotation = {0.0f, c->TurnDegrees * kDegree, 0.0f};
            transform->Scale = {c->Scale, c->Scale, c->Scale};
            transform->dirty = true;
        }
        const EntityID body = Make({.At = start, .Type = EntityType::FRIENDLY, .Body = Walking(kSpeed), .Parent = parent});
        if (parent != NULL_ENTITY)
            Pool().UpdateTransform(parent);
        const Vec3 from = Get<Transform>(body)->GetGlobalPosition();
        const EntityID wall = Make({.Shape = Box(0.125f, 5.0f), .At = from + Vec3{3.0f, 0.0f, 0.0f}, .Body = Still()});
        const EntityID bystander = Make({.At = bystanderAt, .Type = EntityType::FRIENDLY, .Body = Walking(kSpeed)});
        const std::set<EntityID> all{body, wall, bystander};
        BeginPlay(all);
        std::vector<std::pair<Vec3, Vec3>> track;
        for (int step = 0; step < kSubSteps; ++step)
        {
            SubSteps(1);
            track.push_back({Get<Transform>(body)->GetGlobalPosition() - from,
                             Get<Transform>(bystander)->GetGlobalPosition() - bystanderAt});
        }
        RemoveAll(all);
        if (parent != NULL_ENTITY)
            Pool().DeleteEntity(parent);
        return track;
    };

    const std::vector<std::pair<Vec3, Vec3>> alone = play(nullptr);
    // Without a parent the body walks east and stops at the wall's face.
    const float face = 3.0f - 0.125f - kRadius;
    ASSERT_NEAR(alone.back().first.x, face, 2e-4f);
    ASSERT_EQ(alone.back().first.z, 0.0f);
    for (const ParentCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::vector<std::pair<Vec3, Vec3>> track = play(&c);
        ASSERT_EQ(track.size(), alone.size());
        for (size_t step = 0; step < track.size(); ++step)
        {
            SCOPED_TRACE("after sub-step " + std::to_string(step + 1));
            const Vec3 place = track[step].first, usual = alone[step].first;
            if (c.TurnDegrees == 0.0f)
            {
                EXPECT_EQ(place, usual);
            }
            else
            {
                EXPECT_NEAR(place.x, usual.x, 1e-4f);
                EXPECT_NEAR(place.y, usual.y, 1e-4f);
                EXPECT_NEAR(place.z, usual.z, 1e-4f);
            }
            EXPECT_LE(place.x, face + 2e-4f) << "inside or past the wall";
            EXPECT_EQ(track[step].second, alone[step].second);
        }
    }
}

// In a world full to its last entity a listener destroys a body whose
// contact and hit with a moving partner the pass has found (or is about to
// find, in the body's own walk) and makes another entity, far off and at
// rest, which gets the destroyed one's id back. No contact or hit found for
// the destroyed body reaches the new one: it is not set moving and hears no
// event, and the partner goes on as if it had met nothing. A bystander pair
// that bounces off each other bounces as when no listener acts.
TEST_F(BodyPlaceTest, AnEntityThatGetsTheIdOfOneDestroyedDuringThePassTakesNoneOfItsContactsOrHits)
{
    constexpr int kSubSteps = 2;
    const Vec3 bornAt{60.0f, 0.0f, 60.0f};
    const EventCase cases[] = {
        // The body's walk found the partner; the trigger's walk runs the act.
        {.Name = "EnterOfTheTriggerWalkedLater", .Type = Vantor::CollisionTrigger::StaticType,
         .Entity = Side::Pad, .Other = Side::Body},
        {.Name = "StayOfTheTriggerWalkedLater", .Type = Vantor::CollisionStayEventType, .Entity = Side::Pad,
         .Other = Side::Body},
        // In the body's own walk, before it meets the partner.
        {.Name = "StayInTheBodysOwnWalk", .Type = Vantor::CollisionStayEventType, .Entity = Side::Body,
         .Other = Side::Pad},
        // While the hits go out: the partner's hit with it is still queued.
        {.Name = "HitOfTheBody", .Type = Vantor::CollisionHit::StaticType, .Entity = Side::Body,
         .Other = Side::Partner},
    };
    struct Result
    {
        Vec3 PartnerPlace, PartnerVelocity;
        std::vector<std::pair<Vec3, Vec3>> Bystanders; // place and velocity of each
    };
    for (const EventCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const auto play = [&](bool act) {
            // In id order: the body, the trigger overlapping it, the partner
            // moving into it from the east, clear of the trigger.
            const std::vector<EntityID> ordered = MakeInIdOrder({
                {.At = {10.0f, 0.0f, 0.0f}, .Type = EntityType::FRIENDLY, .Body = Walking(1.0f)},
                {.Shape = Box(0.5f, 0.5f), .At = {9.2f, 0.0f, 0.0f}, .Trigger = true, .Body = Still()},
                {.At = {10.8f, 0.0f, 0.0f}, .Type = EntityType::ENEMIES, .Body = Walking(-1.0f)},
            });
            const EntityID body = ordered[0], pad = ordered[1], partner = ordered[2];
            // The bystanders meet the same way 30 units off.
            const EntityID friendBystander =
                Make({.At = {10.0f, 0.0f, 30.0f}, .Type = EntityType::FRIENDLY, .Body = Walking(1.0f)});
            const EntityID foeBystander =
                Make({.At = {10.8f, 0.0f, 30.0f}, .Type = EntityType::ENEMIES, .Body = Walking(-1.0f)});
            std::set<EntityID> all{body, pad, partner, friendBystander, foeBystander};
            BeginPlay(all);

            // Every other id is taken, so the id freed next comes back next.
            std::vector<EntityID> fillers;
            ECSManager& world = *g_ECSManager;
            while (world.GetEntityManager().LivingCount() < MAX_ENTITIES)
                fillers.push_back(world.CreateEntity());

            EntityID born = NULL_ENTITY;
            const auto id = [&](Side side) { return side == Side::Body ? body : side == Side::Pad ? pad : partner; };
            if (act)
                OnFirst(c.Type, id(c.Entity), id(c.Other), [&] {
                    System.Entities.erase(body);
                    Pool().DeleteEntity(body);
                    RigidBody resting = Walking(0.0f);
                    born = Make({.At = bornAt, .Type = EntityType::FRIENDLY, .Body = resting});
                    System.Entities.insert(born);
                });
            Seen.clear();
            std::vector<SeenEvent> seen;
            for (int step = 0; step < kSubSteps; ++step)
            {
                SubSteps(1);
                seen.insert(seen.end(), Seen.begin(), Seen.end());
                Seen.clear();
                for (uint32_t i = 0; i < Engine().contactCount; ++i)
                    if (act)
                    {
                        EXPECT_NE(Engine().contacts[i].entityA, body) << "a contact names the id";
                        EXPECT_NE(Engine().contacts[i].entityB, body) << "a contact names the id";
                    }
            }
            Result result{Get<Transform>(partner)->Translation, Get<RigidBody>(partner)->Velocity, {}};
            for (EntityID bystander : {friendBystander, foeBystander})
                result.Bystanders.push_back({Get<Transform>(bystander)->Translation, Get<RigidBody>(bystander)->Velocity});
            if (act)
            {
                EXPECT_TRUE(Acted());
                EXPECT_EQ(born, body) << "the new entity did not get the id back";
                if (born != NULL_ENTITY)
                {
                    EXPECT_EQ(Get<Transform>(born)->Translation, bornAt);
                    EXPECT_EQ(Get<RigidBody>(born)->Velocity, (Vec3{0.0f, 0.0f, 0.0f}));
                    all.insert(born);
                }
                // The events after the act: none names the id (the
                // destroyed body's, then the new entity's).
                bool after = false;
                for (const SeenEvent& event : seen)
                {
                    if (after)
                    {
                        EXPECT_NE(event.Entity, body) << event;
                        EXPECT_NE(event.Other, body) << event;
                    }
                    after = after || (event.Type == c.Type && event.Entity == id(c.Entity) &&
                                      event.Other == id(c.Other));
                }
            }
            for (EntityID filler : fillers)
                world.DestroyEntity(filler);
            RemoveAll(all);
            return result;
        };
        const Result usual = play(false);
        // Without the act the two meet and bounce apart.
        ASSERT_GT(usual.PartnerVelocity.x, 0.0f);
        const Result result = play(true);
        // The partner walked on west, unbounced, as if it met nothing.
        EXPECT_EQ(result.PartnerVelocity, (Vec3{-1.0f, 0.0f, 0.0f}));
        EXPECT_NEAR(result.PartnerPlace.x, 10.8f - kSubSteps * kStep, 1e-5f);
        EXPECT_EQ(result.PartnerPlace.z, 0.0f);
        EXPECT_EQ(result.Bystanders, usual.Bystanders);
    }
}
