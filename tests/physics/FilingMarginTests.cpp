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
