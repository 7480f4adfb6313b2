// The collision pass narrows the quadtree's candidates to those whose boxes
// can overlap, and the positional pass takes the deepest contact from a heap.
// Both must give exactly what testing every candidate of the tree and
// scanning every contact give: these tests run both ways on random scenes.

#include "PhysicsTestSupport.h"

#include <cstring>
#include <random>
#include <set>

using namespace PhysicsTest;

namespace
{
    bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
    bool SameBits(Vec2 a, Vec2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }
    bool SameBits(Vec3 a, Vec3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

    // The collision pass over every candidate the tree lists, as the engine
    // ran it before the candidates were narrowed. The tree is refreshed where
    // the engine refreshes it: before the pass, and at the next collider
    // after a trigger's listeners ran, five times in all at most.
    void ReferencePass(PhysicsEngine& engine, const EntitySet& set)
    {
        ComponentManager& components = g_ECSManager->GetComponentManager();
        auto position = [&](EntityID id) { return components.GetComponent<Transform>(id)->GetGlobalPosition(); };
        auto send = [](int32_t type, const Vantor::Event& event) { Vantor::g_EventManager->Dispatch(type, event); };
        engine.RefreshTree(set);
        int refreshes = 1;
        bool stale = false;
        for (EntityID e : set)
        {
            Collision* colE = components.GetComponent<Collision>(e);
            if (!colE || !components.GetComponent<Transform>(e))
                continue;
            colE->contact = false;
            RigidBody* rbE = components.GetComponent<RigidBody>(e);
            if (colE->disabled || (rbE && rbE->disabled))
                continue;
            if (stale && refreshes < 5)
            {
                engine.RefreshTree(set);
                ++refreshes;
                stale = false;
            }
            const Vec3 posE = position(e) + colE->Offset;
            std::vector<EntityID> candidates;
            engine.root.Retrieve(candidates, QuadTree::BoundsAt(*colE, ToPlane(posE)));
            for (EntityID l : candidates)
            {
                if (l == e)
                    continue;
                Collision* colL = components.GetComponent<Collision>(l);
                RigidBody* rbL = components.GetComponent<RigidBody>(l);
                if (!colL || !rbL || !components.GetComponent<Transform>(l))
                    continue;
                Contact prototype;
                prototype.entityA = e;
                prototype.entityB = l;
                prototype.bodyA = rbE;
                prototype.bodyB = rbL;
                if (!engine.DetectCollision(prototype, *colE, posE, *colL, position(l) + colL->Offset))
                    continue;
                colE->otherEntity = l;
                colL->otherEntity = e;
                if (colE->IsTrigger || colL->IsTrigger)
                {
                    if (engine.contactPairs.insert({e, l}).second)
                        send(Vantor::CollisionTrigger::StaticType, Vantor::CollisionTrigger(e, l));
                    send(Vantor::CollisionStayEventType, Vantor::CollisionTrigger(e, l));
                    stale = true;
                    colE = components.GetComponent<Collision>(e);
                    rbE = components.GetComponent<RigidBody>(e);
                    if (!colE)
                        break;
                }
                else if (rbE && colE->EntityType != colL->EntityType)
                {
                    if (engine.contactPairs.insert({e, l}).second)
                        engine.hitQueue.push({e, l});
                }
            }
        }
        while (!engine.hitQueue.empty())
        {
            const PhysicsEngine::QueuedHit hit = engine.hitQueue.front();
            send(Vantor::CollisionHit::StaticType,
                 Vantor::CollisionHit(hit.Entity, hit.Other, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}));
            engine.hitQueue.pop();
        }
    }

    // What a pass leaves behind.
    struct Outcome
    {
        std::vector<Contact> Contacts;
        std::vector<SeenEvent> Events;
        std::set<std::pair<EntityID, EntityID>> Pairs;
        std::vector<EntityID> Others;
        std::vector<bool> Flags;
    };

    class PairSearchTest : public PhysicsFixture
    {
    protected:
        void SetUp() override
        {
            PhysicsFixture::SetUp();
            RecordCollisionEvents();
        }

        // A random collider; now and then one the tests reach past its
        // vertices (polygons), one of negative size, or a NaN.
        Collider RandomShape(std::mt19937& random)
        {
            std::uniform_real_distribution<float> size(0.2f, 3.0f), corner(-3.0f, 3.0f);
            const int kind = std::uniform_int_distribution<int>(0, 19)(random);
            if (kind < 8)
                return Circle(size(random));
            if (kind < 15)
                return Box(size(random), size(random));
            if (kind < 18)
            {
                std::vector<Vec2> vertices(std::uniform_int_distribution<size_t>(3, 6)(random));
                for (Vec2& v : vertices)
                    v = {corner(random), corner(random)};
                return Polygon(vertices);
            }
            if (kind == 18)
                return Box(-size(random), size(random));
            return Circle(std::numeric_limits<float>::quiet_NaN());
        }

        // A scene of count entities crowded around a point where mid-lines
        // of the tree cross, so that the tree splits deep and many colliders
        // straddle; a few stand far off or outside the tree's region.
        void MakeScene(std::mt19937& random, int count)
        {
            static constexpr Vec2 kCentres[] = {{500.0f, 250.0f}, {200.0f, -50.0f}, {500.0f, -50.0f}, {50.0f, 100.0f}};
            const Vec2 centre = kCentres[std::uniform_int_distribution<int>(0, 3)(random)];
            const float spread = std::uniform_real_distribution<float>(4.0f, 40.0f)(random);
            std::uniform_real_distribution<float> near(-spread, spread), far(-2000.0f, 2000.0f), unit(0.0f, 1.0f);
            Entities.clear();
            for (int i = 0; i < count; ++i)
            {
                Thing thing;
                thing.Shape = RandomShape(random);
                const bool away = unit(random) < 0.05f;
                thing.At = away ? Vec3{far(random), 0.0f, far(random)}
                                : Vec3{centre.x + near(random), unit(random), centre.y + near(random)};
                thing.Type = static_cast<EntityType>(std::uniform_int_distribution<int>(0, 4)(random));
                thing.Trigger = unit(random) < 0.1f;
                thing.HasBody = unit(random) < 0.85f;
                thing.Body.IsStatic = unit(random) < 0.2f;
                thing.Body.disabled = unit(random) < 0.05f;
                if (unit(random) < 0.2f)
                    thing.Offset = {near(random) * 0.05f, 0.0f, near(random) * 0.05f};
                const EntityID id = Make(thing);
                Get<Collision>(id)->disabled = unit(random) < 0.05f;
                Get<Collision>(id)->isInvulnerable = unit(random) < 0.05f;
                Entities.push_back(id);
            }
            // Most enter the tree; some of those move on afterwards, so that
            // the tree holds them where they were until the pass refreshes it.
            m_Filings.clear();
            for (EntityID id : Entities)
                if (unit(random) < 0.9f)
                {
                    m_Filings.push_back({id, QuadTree::GetBounds(id)});
                    if (unit(random) < 0.15f)
                        Get<Transform>(id)->Translation += Vec3{near(random) * 0.2f, 0.0f, near(random) * 0.2f};
                }
        }

        // The tree as the scene left it, before a run refreshes it.
        void FileAsMade()
        {
            Engine().root.Clear();
            for (const auto& [id, rect] : m_Filings)
                Engine().root.Insert(id, rect);
        }

        // A listener that, on every third event, moves an entity onto the
        // event's entity, the same way in every run, so that the pass must
        // see colliders arrive where it has already looked.
        void MoveOnEvents()
        {
            for (auto& [type, recorder] : Recorders)
                recorder->OnDispatch = [this](const SeenEvent& seen) {
                    if (++m_Dispatched % 3 != 0 || Entities.empty())
                        return;
                    const EntityID moved = Entities[(m_Dispatched / 3) % Entities.size()];
                    Get<Transform>(moved)->Translation = Get<Transform>(seen.Entity)->Translation + Vec3{0.1f, 0.0f, 0.2f};
                };
        }

        // One pass, the reference's or the engine's, over the tree as the
        // scene left it or (fileAsMade false) as the last pass left it.
        Outcome Run(bool reference, bool fileAsMade = true)
        {
            const std::vector<Vec3> start = Translations();
            Engine().contactCount = 0;
            Engine().contactPairs.clear();
            Seen.clear();
            m_Dispatched = 0;
            for (EntityID id : Entities)
                Get<Collision>(id)->otherEntity = 0;
            if (fileAsMade)
                FileAsMade();
            // One set for every pass, as a physics system keeps its own.
            m_Set.clear();
            for (EntityID id : Entities)
                m_Set.insert(id);
            if (reference)
                ReferencePass(Engine(), m_Set);
            else
                Engine().DetectCollisions(m_Set);
            Outcome outcome;
            outcome.Contacts.assign(Engine().contacts.begin(), Engine().contacts.begin() + Engine().contactCount);
            outcome.Events = Seen;
            outcome.Pairs = {Engine().contactPairs.begin(), Engine().contactPairs.end()};
            for (EntityID id : Entities)
            {
                outcome.Others.push_back(Get<Collision>(id)->otherEntity);
                outcome.Flags.push_back(Get<Collision>(id)->contact);
            }
            // Back to where the run started.
            for (size_t i = 0; i < Entities.size(); ++i)
                Get<Transform>(Entities[i])->Translation = start[i];
            return outcome;
        }

        // Removes the scene, its filings and the listeners' moves.
        void EndScene()
        {
            for (EntityID id : Entities)
                Pool().DeleteEntity(id);
            Engine().root.Clear();
            for (auto& [type, recorder] : Recorders)
                recorder->OnDispatch = nullptr;
        }

        std::vector<Vec3> Translations()
        {
            std::vector<Vec3> translations;
            for (EntityID id : Entities)
                translations.push_back(Get<Transform>(id)->Translation);
            return translations;
        }

        static void ExpectSame(const Outcome& expected, const Outcome& actual)
        {
            EXPECT_EQ(actual.Events, expected.Events);
            EXPECT_EQ(actual.Pairs, expected.Pairs);
            EXPECT_EQ(actual.Others, expected.Others);
            EXPECT_EQ(actual.Flags, expected.Flags);
            ASSERT_EQ(actual.Contacts.size(), expected.Contacts.size());
            for (size_t i = 0; i < expected.Contacts.size(); ++i)
            {
                const Contact& a = actual.Contacts[i];
                const Contact& b = expected.Contacts[i];
                SCOPED_TRACE("contact " + std::to_string(i));
                EXPECT_EQ(a.entityA, b.entityA);
                EXPECT_EQ(a.entityB, b.entityB);
                EXPECT_EQ(a.bodyA, b.bodyA);
                EXPECT_EQ(a.bodyB, b.bodyB);
                EXPECT_TRUE(SameBits(a.normal, b.normal) && SameBits(a.point, b.point) &&
                            SameBits(a.penetration, b.penetration) && SameBits(a.restitution, b.restitution));
            }
        }

        // Overlap queries at random places around the scene, as scripts ask
        // them between two steps: each refreshes the tree by the pass's set.
        void AskAround(std::mt19937& random)
        {
            m_Set.clear();
            for (EntityID id : Entities)
                m_Set.insert(id);
            Engine().colliders = &m_Set;
            std::uniform_int_distribution<size_t> pick(0, Entities.size() - 1);
            for (int i = 0; i < 3; ++i)
                Engine().OverlapCircle(NULL_ENTITY, Circle(2.0f), Get<Transform>(Entities[pick(random)])->Translation);
            Engine().colliders = nullptr;
        }

        std::vector<EntityID> Entities;

    private:
        int m_Dispatched = 0;
        std::vector<std::pair<EntityID, Rect>> m_Filings;
        EntitySet m_Set;
    };
}

TEST_F(PairSearchTest, ThePassFindsTheContactsAndEventsOfEveryTreeCandidateInTheirOrder)
{
    std::mt19937 random(6203);
    size_t contacts = 0, events = 0;
    for (int scene = 0; scene < 40; ++scene)
    {
        SCOPED_TRACE("scene " + std::to_string(scene));
        MakeScene(random, std::uniform_int_distribution<int>(20, 160)(random));
        if (scene % 2 == 1)
            MoveOnEvents();
        const Outcome expected = Run(true);
        const Outcome actual = Run(false);
        ExpectSame(expected, actual);
        contacts += expected.Contacts.size();
        events += expected.Events.size();
        EndScene();
    }
    // The scenes were crowded enough to matter.
    EXPECT_GT(contacts, 400u);
    EXPECT_GT(events, 400u);
}

namespace
{
    // Passes over one scene, the tree kept from each to the next. Between
    // two passes most colliders take a small step, a few jump across the
    // scene, change their size or shape, or are destroyed and made anew (the
    // new one may get the old id back). No listener moves anything: a pass
    // then files the tree again, so that the reference's run of the same
    // pass would start from another tree.
    class KeptSearchTest : public PairSearchTest
    {
    protected:
        void Wander(std::mt19937& random)
        {
            std::uniform_real_distribution<float> unit(0.0f, 1.0f), step(-0.3f, 0.3f), far(-60.0f, 60.0f);
            for (EntityID& id : Entities)
            {
                const float roll = unit(random);
                if (roll < 0.6f)
                    Get<Transform>(id)->Translation += Vec3{step(random), 0.0f, step(random)};
                else if (roll < 0.63f)
                    Get<Transform>(id)->Translation += Vec3{far(random), 0.0f, far(random)};
                else if (roll < 0.65f)
                    Get<Collision>(id)->Collider = RandomShape(random);
                else if (roll < 0.66f)
                {
                    Thing thing;
                    thing.Shape = RandomShape(random);
                    thing.At = Get<Transform>(id)->Translation + Vec3{step(random), 0.0f, step(random)};
                    thing.Type = static_cast<EntityType>(std::uniform_int_distribution<int>(0, 4)(random));
                    thing.Trigger = unit(random) < 0.1f;
                    Pool().DeleteEntity(id);
                    id = Make(thing);
                }
            }
        }
    };
}

TEST_F(KeptSearchTest, AGridKeptFromPassToPassFindsWhatTheTreeListsAsCollidersMove)
{
    std::mt19937 random(4417);
    size_t events = 0;
    const uint64_t rebuilt = Engine().pairSearchBuilds;
    for (int scene = 0; scene < 6; ++scene)
    {
        SCOPED_TRACE("scene " + std::to_string(scene));
        MakeScene(random, 120);
        for (int pass = 0; pass < 30; ++pass)
        {
            SCOPED_TRACE("pass " + std::to_string(pass));
            const Outcome actual = Run(false, pass == 0);
            const Outcome expected = Run(true, false);
            ExpectSame(expected, actual);
            events += expected.Events.size();
            Wander(random);
            // Queries in between leave the pair search to the next pass.
            if (pass % 2 == 1)
                AskAround(random);
        }
        EndScene();
    }
    EXPECT_GT(events, 1000u);
    // The search followed the moves: it was built anew for each scene's
    // tree as filed by hand, and seldom else.
    EXPECT_LT(Engine().pairSearchBuilds - rebuilt, 6u * 4u);
}

namespace
{
    struct MeasureCase
    {
        const char* Name;
        float From; // every circle's radius as the grid is sized
        float To;   // and then
        bool BuiltAnew;
    };
}

// Circles crowded in one place grow or shrink all together, as in a spawn-in
// or a shock ring: once their measure is past twice the grid's or below half
// of it, the next pass builds the grid anew, and the passes after it keep
// it; a smaller change keeps it. Every pass finds what the tree lists.
TEST_F(KeptSearchTest, TheGridIsBuiltAnewOnceTheBoxesMeasureDriftsPastTwiceItsOwn)
{
    const MeasureCase cases[] = {
        {.Name = "AllGrowManyTimes", .From = 0.05f, .To = 1.7f, .BuiltAnew = true},
        {.Name = "AllShrinkManyTimes", .From = 1.7f, .To = 0.05f, .BuiltAnew = true},
        {.Name = "AllGrowByAHalf", .From = 1.0f, .To = 1.5f, .BuiltAnew = false},
        {.Name = "AllShrinkByAThird", .From = 1.5f, .To = 1.0f, .BuiltAnew = false},
    };
    std::mt19937 random(5113);
    std::uniform_real_distribution<float> place(-30.0f, 30.0f), unit(0.0f, 1.0f), step(-0.3f, 0.3f);
    for (const MeasureCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Entities.clear();
        for (int i = 0; i < 300; ++i)
        {
            Thing thing;
            thing.Shape = Circle(c.From);
            thing.At = {200.0f + place(random), 0.0f, 100.0f + place(random)};
            thing.Type = static_cast<EntityType>(std::uniform_int_distribution<int>(0, 4)(random));
            thing.Trigger = unit(random) < 0.1f;
            Entities.push_back(Make(thing));
        }
        Engine().root.Clear();
        Run(false, false);
        Run(false, false);
        const uint64_t built = Engine().pairSearchBuilds;
        for (EntityID id : Entities)
            std::get<CircleShape>(Get<Collision>(id)->Collider).Radius = c.To;
        for (int pass = 0; pass < 3; ++pass)
        {
            SCOPED_TRACE("pass " + std::to_string(pass));
            const Outcome actual = Run(false, false);
            const Outcome expected = Run(true, false);
            ExpectSame(expected, actual);
            EXPECT_EQ(Engine().pairSearchBuilds - built, c.BuiltAnew ? 1u : 0u);
            for (EntityID id : Entities)
                Get<Transform>(id)->Translation += Vec3{step(random), 0.0f, step(random)};
        }
        EndScene();
    }
}

#ifndef NDEBUG
// The pair search is told where each collider its owner files in the tree
// stands. A debug build stops on one the owner filed and said nothing of,
// and a query that reaches its node still finds it, as a collider without a
// box.
TEST(BroadPhaseTest, AnIdTheOwnerFiledAndDidNotPlaceIsACandidateWhereverItsNodeIsReached)
{
    QuadTree root{0, Rect{0.0f, 0.0f, 100.0f, 100.0f}};
    BroadPhase search;
    const auto file = [&](EntityID id, Vec2 centre) {
        const uint64_t edits = root.Edits();
        root.Insert(id, QuadTree::Spanned(centre, {0.5f, 0.5f}));
        search.Follow(root, edits, id);
    };
    search.Rebuild(root);
    search.Index(root);
    file(1, {10.0f, 10.0f});
    search.Place(1, {10.0f, 10.0f}, {0.5f, 0.5f});
    file(2, {60.0f, 60.0f});
    VantorTest::RecordedStops().clear();
    VantorTest::RecordOnStop();
    EXPECT_FALSE(search.Update(root));
    EXPECT_EQ(VantorTest::RecordedStops(),
              std::vector<std::string>{"BroadPhase - the tree's owner filed or removed 2 and did not say where it stands"});
    VantorTest::ThrowOnStop();
    // Far from 2's box, but in the node that holds it: the root.
    std::vector<EntityID> found;
    search.Find(root, 1, {10.0f, 10.0f}, {0.5f, 0.5f}, QuadTree::Spanned({10.0f, 10.0f}, {0.5f, 0.5f}), found);
    EXPECT_EQ(found, std::vector<EntityID>{2});
}
#endif

namespace
{
    // The positional pass as a scan over all contacts per iteration.
    void ReferenceInterpenetration(std::vector<Contact>& contacts)
    {
        const uint32_t count = static_cast<uint32_t>(contacts.size());
        for (uint32_t iteration = 0; iteration < 5 * count; ++iteration)
        {
            Contact* chosen = nullptr;
            float deepest = 0.002f;
            for (Contact& contact : contacts)
                if (contact.penetration > deepest && contact.bodyA->InvMass + contact.bodyB->InvMass > 0.0f)
                {
                    deepest = contact.penetration;
                    chosen = &contact;
                }
            if (!chosen)
                return;
            RigidBody* a = chosen->bodyA;
            RigidBody* b = chosen->bodyB;
            const float m = chosen->penetration / (a->InvMass + b->InvMass) * 0.8f;
            const Vec2 corrA = chosen->normal * m * a->InvMass;
            const Vec2 corrB = Vec2{-chosen->normal.x, -chosen->normal.y} * m * b->InvMass;
            a->Position += ToWorld(corrA);
            b->Position += ToWorld(corrB);
            auto dot = [](Vec2 u, Vec2 v) { return u.x * v.x + u.y * v.y; };
            for (Contact& k : contacts)
            {
                if (k.bodyA == a)
                    k.penetration -= dot(k.normal, corrA);
                else if (k.bodyA == b)
                    k.penetration -= dot(k.normal, corrB);
                if (k.bodyB == a)
                    k.penetration += dot(k.normal, corrA);
                else if (k.bodyB == b)
                    k.penetration += dot(k.normal, corrB);
            }
        }
    }
}

TEST_F(PairSearchTest, ThePositionalPassMovesTheBodiesAsAScanForTheDeepestContactDoes)
{
    std::mt19937 random(4242);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), depth(-0.2f, 1.0f);
    for (int trial = 0; trial < 200; ++trial)
    {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const int bodyCount = std::uniform_int_distribution<int>(2, 40)(random);
        const uint32_t contactCount = std::uniform_int_distribution<uint32_t>(0, 120)(random);
        std::vector<RigidBody> bodies(bodyCount), referenceBodies;
        for (RigidBody& body : bodies)
        {
            body.InvMass = unit(random) < 0.2f ? 0.0f : unit(random);
            body.Position = {unit(random), 0.0f, unit(random)};
        }
        referenceBodies = bodies;
        std::uniform_int_distribution<int> pick(0, bodyCount - 1);
        std::vector<Contact> reference;
        for (uint32_t i = 0; i < contactCount; ++i)
        {
            const int a = pick(random), b = pick(random);
            Contact contact;
            const float angle = unit(random) * 6.2831853f;
            contact.normal = unit(random) < 0.05f ? Vec2{0.0f, 0.0f} : Vec2{std::cos(angle), std::sin(angle)};
            // Quantised depths make equal ones, so that ties are taken in order.
            contact.penetration = unit(random) < 0.5f ? std::round(depth(random) * 8.0f) / 8.0f : depth(random);
            contact.bodyA = &referenceBodies[a];
            contact.bodyB = &referenceBodies[b];
            reference.push_back(contact);
            contact.bodyA = &bodies[a];
            contact.bodyB = &bodies[b];
            Engine().contacts[i] = contact;
        }
        Engine().contactCount = contactCount;

        ReferenceInterpenetration(reference);
        Engine().ResolveInterpenetration();

        for (uint32_t i = 0; i < contactCount; ++i)
            ASSERT_TRUE(SameBits(Engine().contacts[i].penetration, reference[i].penetration)) << "contact " << i;
        for (int i = 0; i < bodyCount; ++i)
            ASSERT_TRUE(SameBits(bodies[i].Position, referenceBodies[i].Position)) << "body " << i;
    }
}
