#include "PhysicsTestSupport.h"

using namespace PhysicsTest;

namespace
{
    class FilingMarginTest : public SystemFixture
    {
    protected:
        static bool Found(EntityID id, Vec3 centre)
        {
            return Engine().OverlapCircle(NULL_ENTITY, Circle(0.25f), centre).contains(id);
        }
    };
}

// The tree files a collider a little larger than it stands, so that a small
// move or change leaves the tree as it is; a move past that margin, a growth
// or a large shrink files it again. Either way the next query finds the
// circle where it stands now and not just beyond its edge, inside the
// margin the tree lists it by.
TEST_F(FilingMarginTest, ASmallMoveLeavesTheTreeAsItIsAndTheQueriesAnswerByTheShape)
{
    struct FilingCase
    {
        const char* Name;
        float Move = 0.0f;    // along x
        float Radius = 0.5f;  // after the change
        bool Refiled = false; // the tree changed
    };
    const FilingCase cases[] = {
        {.Name = "NoChange"},
        {.Name = "AHundredth", .Move = 0.01f},
        {.Name = "WithinTheMargin", .Move = 0.15f},
        {.Name = "PastTheMargin", .Move = 0.3f, .Refiled = true},
        {.Name = "Back", .Move = -0.3f, .Refiled = true},
        {.Name = "ShrunkALittle", .Radius = 0.45f},
        {.Name = "Grown", .Radius = 0.75f, .Refiled = true},
        {.Name = "ShrunkMuch", .Radius = 0.05f, .Refiled = true},
    };
    for (const FilingCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const EntityID id = Make({.Shape = Circle(0.5f), .At = {100.0f, 0.0f, 100.0f}, .HasBody = false});
        BeginPlay({id});
        ASSERT_TRUE(Found(id, {100.0f, 0.0f, 100.0f}));
        const uint64_t edits = Engine().root.Edits();
        Get<Transform>(id)->Translation.x += c.Move;
        std::get<CircleShape>(Get<Collision>(id)->Collider).Radius = c.Radius;
        const float x = 100.0f + c.Move;

        // Just inside the far edge, then just past it (the query's own
        // radius is 0.25).
        EXPECT_TRUE(Found(id, {x + c.Radius + 0.2f, 0.0f, 100.0f}));
        EXPECT_EQ(Engine().root.Edits() != edits, c.Refiled);
        EXPECT_FALSE(Found(id, {x + c.Radius + 0.3f, 0.0f, 100.0f}));
        EXPECT_FALSE(Found(id, {x - c.Radius - 0.3f, 0.0f, 100.0f}));
        Pool().RemoveEntity(id);
        Engine().root.Clear();
    }
}

// A collider that keeps its way is filed again reaching ahead on the side it
// left by, so that a steady move files it again less often than the margin
// alone would (every third move here); whichever way it goes, the queries
// find it where it stands and not just beyond its edge.
TEST_F(FilingMarginTest, ASteadyMoveIsFiledAheadOnItsWay)
{
    struct WayCase
    {
        const char* Name;
        Vec3 Step; // a tenth of a unit a move
    };
    const WayCase cases[] = {
        {.Name = "AlongX", .Step = {0.1f, 0.0f, 0.0f}},
        {.Name = "BackAlongZ", .Step = {0.0f, 0.0f, -0.1f}},
        {.Name = "Aslant", .Step = {0.0707f, 0.0f, 0.0707f}},
    };
    constexpr int kMoves = 30;
    for (const WayCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const EntityID id = Make({.Shape = Circle(0.5f), .At = {100.0f, 0.0f, 100.0f}, .HasBody = false});
        BeginPlay({id});
        ASSERT_TRUE(Found(id, {100.0f, 0.0f, 100.0f}));
        int refiled = 0;
        Vec3 at{100.0f, 0.0f, 100.0f};
        for (int move = 0; move < kMoves; ++move)
        {
            at += c.Step;
            Get<Transform>(id)->Translation = at;
            const uint64_t edits = Engine().root.Edits();
            ASSERT_TRUE(Found(id, at + c.Step * 6.9f));
            refiled += Engine().root.Edits() != edits ? 1 : 0;
            ASSERT_FALSE(Found(id, at + c.Step * 8.0f));
            ASSERT_FALSE(Found(id, at - c.Step * 8.0f));
        }
        EXPECT_GT(refiled, 0);
        EXPECT_LE(refiled, kMoves / 5);
        Pool().RemoveEntity(id);
        Engine().root.Clear();
    }
}
