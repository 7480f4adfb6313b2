/*
 * Tests edge markers. GetEdgeMarker maps a point in device coordinates to a screen position and
 * angle on a 1600 by 900 view. On update, MarkerSystem fills each Marker's point list from its
 * boss parent, and on render it queues one overlay quad per point. The Markers fixture creates
 * markers as children of entities and erases the BossMarker material on teardown, since a test
 * registers it. Positions are in pixels with a 30 pixel margin, for example 1570 = 1600 - 30, and
 * angles are in degrees from GetEdgeMarker but radians in Marker points.
 */
#include "support/GameplayRig.h"

#include <numbers>

#include "Vantor/ECS/Components/Boss1.h"
#include "Vantor/ECS/Components/Boss2.h"
#include "Vantor/ECS/Components/Marker.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Systems/Scripting/MarkerSystem.h"

namespace GameplayTest
{
    using namespace Vantor::ECS;
    using Vec2 = vek::Vector2<float>;

    TEST(EdgeMarker, PointsOnA1600By900View)
    {
        struct Row
        {
            const char* what;
            Vec2 point;
            bool marked;
            Vec2 position{};
            float angle = 0.0f;
        };
        // Points within [-1, 1] on both axes, edges and corners included, are not marked. An
        // outside point is pulled toward the centre along its ray until it meets the edge. For
        // example (2, 1) scales to (1, 0.5), giving y = 450 + 0.5 * 450 = 675, and (-1, -1.5)
        // scales to (-0.67, -1), giving x = 800 - 0.67 * 800 = 266.67. For (2, 1.9) the edge hit
        // gives y = 877.5, which is clamped to 870. Exact diagonals such as (3, 3) take the top
        // edge's 180.
        const Row rows[] = {
            {.what = "centre", .point = {0.0f, 0.0f}, .marked = false},
            {.what = "on the right edge", .point = {1.0f, 0.5f}, .marked = false},
            {.what = "on a corner", .point = {-1.0f, -1.0f}, .marked = false},
            {.what = "far right", .point = {5.0f, 0.0f}, .marked = true, .position = {1570.0f, 450.0f}, .angle = 90.0f},
            {.what = "right, up", .point = {2.0f, 1.0f}, .marked = true, .position = {1570.0f, 675.0f}, .angle = 90.0f},
            {.what = "above", .point = {0.5f, 2.0f}, .marked = true, .position = {1000.0f, 870.0f}, .angle = 180.0f},
            {.what = "below", .point = {-0.5f, -2.0f}, .marked = true, .position = {600.0f, 30.0f}, .angle = 0.0f},
            {.what = "left", .point = {-4.0f, 2.0f}, .marked = true, .position = {30.0f, 675.0f}, .angle = 270.0f},
            {.what = "beyond the top right corner", .point = {3.0f, 3.0f}, .marked = true, .position = {1570.0f, 870.0f}, .angle = 180.0f},
            {.what = "beyond the bottom left corner", .point = {-3.0f, -3.0f}, .marked = true, .position = {30.0f, 30.0f}, .angle = 270.0f},
            {.what = "top right, clamped", .point = {2.0f, 1.9f}, .marked = true, .position = {1570.0f, 870.0f}, .angle = 90.0f},
            {.what = "bottom right", .point = {1.5f, -1.45f}, .marked = true, .position = {1570.0f, 30.0f}, .angle = 90.0f},
            {.what = "top left", .point = {-1.45f, 1.5f}, .marked = true, .position = {30.0f, 870.0f}, .angle = 180.0f},
            {.what = "bottom left, below", .point = {-1.0f, -1.5f}, .marked = true, .position = {266.66666f, 30.0f}, .angle = 0.0f},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.what);
            // Sentinel values show that an unmarked point leaves both outputs unwritten.
            Vec2 position{-7.0f, -7.0f};
            float angle = -7.0f;
            EXPECT_EQ(GetEdgeMarker(row.point, 1600.0f, 900.0f, position, angle), row.marked);
            if (!row.marked)
            {
                EXPECT_EQ(position, (Vec2{-7.0f, -7.0f}));
                EXPECT_EQ(angle, -7.0f);
                continue;
            }
            EXPECT_FLOAT_EQ(position.x, row.position.x);
            EXPECT_FLOAT_EQ(position.y, row.position.y);
            // Angles are exact multiples of 90 in degrees here, so they are compared exactly.
            EXPECT_EQ(angle, row.angle);
        }
    }

    class Markers : public Rig
    {
    protected:
        void TearDown() override
        {
            // The material is erased before Rig's teardown so a later test starts without it.
            Vantor::System::ResourceManager<gv::Material, std::string>::Registry().erase("BossMarker");
            Rig::TearDown();
        }

        // A marker below a parent at the world position; the camera's
        // identity view puts world x and y in device coordinates.
        EntityID MakeMarker(EntityID parent)
        {
            // Created at the default position; the marker reads its parent boss's position.
            const EntityID marker = MakeEntity("Marker", {}, parent);
            Add(marker, Marker{});
            return marker;
        }
    };

    TEST_F(Markers, AnOffScreenBossIsMarkedAndDrawnWithTheBossMarkerMaterial)
    {
        // Boss at x = 5 is off the right side of the view; the boss at (0.5, 0.5) is on screen and
        // gets no point.
        const EntityID boss = MakeEntity("Boss", {5.0f, 0.0f, 0.0f});
        Add(boss, Boss1{});
        const EntityID marker = MakeMarker(boss);
        const EntityID onScreen = MakeEntity("Near", {0.5f, 0.5f, 0.0f});
        Add(onScreen, Boss1{});
        const EntityID quiet = MakeMarker(onScreen);

        MarkerSystem& system = System<MarkerSystem>();
        system.OnUpdate(0.0f, Components());
        const float right = std::numbers::pi_v<float> / 2.0f;
        // Each point packs pixel x, pixel y and the angle in radians; the right edge is pi/2.
        EXPECT_EQ(Get<Marker>(marker)->markers, (std::vector<Vec3>{{1570.0f, 450.0f, right}}));
        EXPECT_TRUE(Get<Marker>(quiet)->markers.empty());

        // Without the material nothing is drawn.
        system.OnRender(0.0f, Components());
        EXPECT_TRUE(frame.overlayQueue.empty());

        // Creating the material registers it under BossMarker, which OnRender looks up on every
        // call.
        gv::Material* material = Vantor::System::ResourceManager<gv::Material, std::string>::Create("BossMarker");
        system.OnRender(0.0f, Components());
        ASSERT_EQ(frame.overlayQueue.size(), 1u);
        EXPECT_EQ(frame.overlayQueue[0].materialIndex, frame.materialIndices.at(material));
        // The quad is placed at the marker's pixel position, turned about z by the point's angle,
        // and scaled to 50 by 50 pixels.
        const glm::mat4 expected = glm::translate(glm::mat4(1.0f), glm::vec3(1570.0f, 450.0f, 0.0f)) *
                                   glm::rotate(glm::mat4(1.0f), right, glm::vec3(0.0f, 0.0f, 1.0f)) *
                                   glm::scale(glm::mat4(1.0f), glm::vec3(50.0f, 50.0f, 1.0f));
        // Compares column-major elements with a tolerance, since the rotation introduces rounding.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(frame.overlayQueue[0].modelMatrix[c][r], expected[c][r], 1e-3f);
        EXPECT_EQ(frame.overlayQueue[0].texMinMax, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
        EXPECT_EQ(frame.overlayQueue[0].renderColor, glm::vec3(1.0f));
    }

    TEST_F(Markers, TheSecondBossMarksEachLiveClone)
    {
        const EntityID boss = MakeEntity("Boss2");
        const EntityID left = MakeEntity("Left", {-3.0f, 0.0f, 0.0f});
        const EntityID below = MakeEntity("Below", {0.0f, -3.0f, 0.0f});
        Boss2 record;
        // 9999 names no entity and yields no point; only the two live clones are marked.
        record.clones = {left, 9999, below};
        Add(boss, record);
        const EntityID marker = MakeMarker(boss);
        System<MarkerSystem>().OnUpdate(0.0f, Components());
        const float pi = std::numbers::pi_v<float>;
        // The left clone maps to the left edge at 270 degrees, the lower one to the bottom edge at
        // 0, both stored in radians.
        EXPECT_EQ(Get<Marker>(marker)->markers,
                  (std::vector<Vec3>{{30.0f, 450.0f, 270.0f * pi / 180.0f}, {800.0f, 30.0f, 0.0f}}));
    }

    TEST_F(Markers, AMarkerWhoseParentIsNoBossOrLacksATransformKeepsItsPoints)
    {
        const EntityID parent = MakeEntity("NotABoss", {5.0f, 0.0f, 0.0f});
        const EntityID marker = MakeMarker(parent);
        // Preset points show whether update touched these markers at all.
        Get<Marker>(marker)->markers = {{1.0f, 2.0f, 3.0f}};
        const EntityID hidden = MakeEntity("Boss");
        Add(hidden, Boss1{});
        // The boss record stays, but without a Transform its position cannot be read.
        Vantor::ECS::g_ECSManager->RemoveComponent<Transform>(hidden);
        const EntityID loose = MakeMarker(hidden);
        Get<Marker>(loose)->markers = {{4.0f, 5.0f, 6.0f}};
        System<MarkerSystem>().OnUpdate(0.0f, Components());
        EXPECT_EQ(Get<Marker>(marker)->markers, (std::vector<Vec3>{{1.0f, 2.0f, 3.0f}}));
        EXPECT_EQ(Get<Marker>(loose)->markers, (std::vector<Vec3>{{4.0f, 5.0f, 6.0f}}));
    }
}
