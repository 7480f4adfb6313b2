#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "Interface/IconGlyphs.h"
#include "Vantor/ECS/Components/Components.h"
#include "editor_inspector/InspectorTest.h"

// Editing components through the inspector: typed values, reset buttons,
// and the rows whose change also does something else.
namespace
{
    using namespace InspectorTest;
    using namespace Vantor::ECS;

    class ComponentBlockTest : public InspectorFixture
    {
    protected:
        std::string HeroWindow() const { return SubWindow(Hero); }
    };
}

TEST_F(ComponentBlockTest, RotationTypedInDegreesIsStoredInRadiansAndMarksTheTransformDirty)
{
    Transform& transform = *Get<Transform>(Hero);
    transform.Rotation = {0.0f, 0.25f, 0.0f};
    transform.dirty = false;
    Rig.Settle(Body);
    // An untouched rotation keeps its exact value frame after frame.
    Rig.Settle(Body, 30);
    EXPECT_EQ(transform.Rotation.y, 0.25f);
    EXPECT_FALSE(transform.dirty);

    ASSERT_TRUE(Rig.EnterValue(HeroWindow(), "##TransformRotDragX", "90", Body));
    EXPECT_NEAR(transform.Rotation.x, std::numbers::pi_v<float> / 2.0f, 1e-5f);
    EXPECT_NEAR(transform.Rotation.y, 0.25f, 1e-6f);
    EXPECT_TRUE(transform.dirty);
}

TEST_F(ComponentBlockTest, TheTransformBlockDrivesTheGizmo)
{
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Scale##TransformScale", Body));
    EXPECT_EQ(UI::g_GizmoState->CurrentOperation, UI::GizmoState::Scale);
    EXPECT_EQ(Rig.FindItem(HeroWindow(), "World##TransfromGizmoWorld"), nullptr);
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Rotate##TransformRotate", Body));
    ASSERT_TRUE(Rig.Click(HeroWindow(), "World##TransfromGizmoWorld", Body));
    EXPECT_EQ(UI::g_GizmoState->CurrentMode, UI::GizmoState::World);
    EXPECT_TRUE(UI::g_GizmoState->Enabled);

    ASSERT_TRUE(Rig.Click(HeroWindow(), "Transform##TransformHeader", Body));
    EXPECT_FALSE(UI::g_GizmoState->Enabled);
}

TEST_F(ComponentBlockTest, EditingHealthSetsCurrentAndMaximum)
{
    Health health;
    health.CurrentHealth = 3.0f;
    Give(Hero, std::move(health));
    Rig.Settle(Body);
    ASSERT_TRUE(Rig.EnterValue(HeroWindow(), "##HealthID", "50", Body));
    EXPECT_EQ(Get<Health>(Hero)->MaxHealth, 50.0f);
    EXPECT_EQ(Get<Health>(Hero)->CurrentHealth, 50.0f);
    ASSERT_TRUE(Rig.EnterValue(HeroWindow(), "##HealthID", "5000", Body));
    EXPECT_EQ(Get<Health>(Hero)->MaxHealth, 1000.0f);
    EXPECT_EQ(Get<Health>(Hero)->CurrentHealth, 1000.0f);
}

TEST_F(ComponentBlockTest, TheHealthBarColourShowsOnlyForAnExistingFrame)
{
    struct Case
    {
        const char* Name;
        size_t Frames;
        uint64_t Current;
        bool ColourShown;
    };
    const Case cases[] = {
        {.Name = "no frame", .Frames = 0, .Current = 0, .ColourShown = false},
        {.Name = "past the end", .Frames = 2, .Current = 2, .ColourShown = false},
        {.Name = "second frame", .Frames = 2, .Current = 1, .ColourShown = true},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Name);
        g_ECSManager->RemoveComponent<Health>(Hero);
        Health health;
        health.ShowHealthBar = true;
        health.barSprite.Frames.resize(row.Frames);
        health.barSprite.CurrentFrame = row.Current;
        Give(Hero, std::move(health));
        Rig.Settle(Body);
        EXPECT_NE(Rig.FindItem(HeroWindow(), "##HealthToggleColour"), nullptr);
        EXPECT_EQ(Rig.FindItem(HeroWindow(), "##HealthColour") != nullptr, row.ColourShown);
    }
}

TEST_F(ComponentBlockTest, MassEditsKeepTheInverseMass)
{
    Give<RigidBody>(Hero);
    Rig.Settle(Body);
    struct Case
    {
        const char* Typed;
        float Mass;
        float InvMass;
    };
    const Case cases[] = {
        {.Typed = "4", .Mass = 4.0f, .InvMass = 0.25f},
        {.Typed = "0", .Mass = 0.0f, .InvMass = 0.0f},
        {.Typed = "0.5", .Mass = 0.5f, .InvMass = 2.0f},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Typed);
        ASSERT_TRUE(Rig.EnterValue(HeroWindow(), "##RbMass", row.Typed, Body));
        EXPECT_FLOAT_EQ(Get<RigidBody>(Hero)->Mass, row.Mass);
        EXPECT_FLOAT_EQ(Get<RigidBody>(Hero)->InvMass, row.InvMass);
    }
}

TEST_F(ComponentBlockTest, ChoosingAColliderKindResetsItToThatKindsDefaultSize)
{
    struct Case
    {
        const char* Name;
        Collider Start;
        ShapeID StartShape;
        const char* Chosen;
        Collider Expected;
    };
    const Case cases[] = {
        {.Name = "box to circle", .Start = AABBShape{ShapeID::SID_AABB, {3.0f, 4.0f}},
         .StartShape = ShapeID::SID_AABB, .Chosen = "CIRCLE", .Expected = CircleShape{ShapeID::SID_CIRCLE, 0.5f}},
        {.Name = "circle to box", .Start = CircleShape{ShapeID::SID_CIRCLE, 7.0f}, .StartShape = ShapeID::SID_CIRCLE,
         .Chosen = "RECT", .Expected = AABBShape{ShapeID::SID_AABB, {0.5f, 0.5f}}},
        {.Name = "circle stays", .Start = CircleShape{ShapeID::SID_CIRCLE, 7.0f}, .StartShape = ShapeID::SID_CIRCLE,
         .Chosen = "CIRCLE", .Expected = CircleShape{ShapeID::SID_CIRCLE, 7.0f}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Name);
        g_ECSManager->RemoveComponent<Collision>(Hero);
        Collision collision;
        collision.Collider = row.Start;
        collision.Shape = row.StartShape;
        Give(Hero, std::move(collision));
        Rig.Settle(Body);
        ASSERT_TRUE(Choose(HeroWindow(), "Colliders", row.Chosen));
        const Collision& result = *Get<Collision>(Hero);
        ASSERT_EQ(result.Collider.index(), row.Expected.index());
        if (const auto* box = std::get_if<AABBShape>(&result.Collider))
            EXPECT_EQ(box->Extents, std::get<AABBShape>(row.Expected).Extents);
        else
            EXPECT_FLOAT_EQ(std::get<CircleShape>(result.Collider).Radius,
                            std::get<CircleShape>(row.Expected).Radius);
    }
}

TEST_F(ComponentBlockTest, WayPointsAreAddedAndErasedWithTheSelectionInRange)
{
    Give<NavAgent>(Hero);
    Rig.Settle(Body);
    const std::string window = HeroWindow();
    NavAgent& agent = *Get<NavAgent>(Hero);
    EXPECT_EQ(Rig.FindItem(window, "##WayPointPositionX"), nullptr);
    EXPECT_EQ(Rig.FindItem(window, ICON_F1F8 "##NavEraseWP"), nullptr);

    ASSERT_TRUE(Rig.Click(window, ICON_F055 "##NavAddWP", Body));
    ASSERT_EQ(agent.Waypoints.size(), 1u);
    EXPECT_EQ(agent.Waypoints[0], (vek::Vector3<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_NE(Rig.FindItem(window, "##WayPointPositionX"), nullptr);

    ASSERT_TRUE(Rig.Click(window, ICON_F055 "##NavAddWP", Body));
    ASSERT_TRUE(Choose(window, " .", "WayPoint 1"));
    EXPECT_EQ(agent.waypointIndex, 1);
    ASSERT_TRUE(Rig.EnterValue(window, "##WayPointPositionZ", "4", Body));
    EXPECT_EQ(agent.Waypoints[1].z, 4.0f);

    ASSERT_TRUE(Rig.Click(window, ICON_F1F8 "##NavEraseWP", Body));
    EXPECT_EQ(agent.Waypoints.size(), 1u);
    EXPECT_EQ(agent.waypointIndex, 0);
    ASSERT_TRUE(Rig.Click(window, ICON_F1F8 "##NavEraseWP", Body));
    EXPECT_TRUE(agent.Waypoints.empty());
    EXPECT_EQ(agent.waypointIndex, 0);
    EXPECT_EQ(Rig.FindItem(window, "##WayPointPositionX"), nullptr);

    // A selection that other code set past the end shows no position row.
    agent.Waypoints.push_back({1.0f, 2.0f, 3.0f});
    agent.waypointIndex = 5;
    Rig.Settle(Body);
    EXPECT_EQ(Rig.FindItem(window, "##WayPointPositionX"), nullptr);
    EXPECT_EQ(agent.Waypoints.size(), 1u);
}

TEST_F(ComponentBlockTest, ABoss2TelePointIsTakenFromTheWorldPosition)
{
    Transform& transform = *Get<Transform>(Hero);
    transform.parentTranslation = {1.0f, 0.0f, 2.0f};
    transform.Translation = {2.0f, 1.0f, 5.0f};
    Boss2 boss;
    boss.lastTelepoint = 0;
    Give(Hero, std::move(boss));
    Rig.Settle(Body);

    ASSERT_TRUE(Rig.Click(HeroWindow(), ICON_F055 "##Boss2AddTP", Body));
    const Boss2& result = *Get<Boss2>(Hero);
    ASSERT_EQ(result.telepoints.size(), 1u);
    EXPECT_EQ(result.telepoints[0], (vek::Vector2<float>{3.0f, 7.0f}));
    EXPECT_NE(Rig.FindItem(HeroWindow(), "##Boss2TelePointPositionX"), nullptr);

    ASSERT_TRUE(Rig.Click(HeroWindow(), ICON_F1F8 "##Boss2EraseTP", Body));
    EXPECT_TRUE(Get<Boss2>(Hero)->telepoints.empty());
    EXPECT_EQ(Get<Boss2>(Hero)->lastTelepoint, 0u);
}

TEST_F(ComponentBlockTest, LockedTextScaleKeepsItsRatio)
{
    Text text;
    text.Scale = {4.0f, 2.0f, 0.0f};
    Give(Hero, std::move(text));
    Rig.Settle(Body);
    UI::DrawComponent::Blocks().TextScaleLocked = true;
    Rig.Settle(Body);
    ASSERT_TRUE(Rig.EnterValue(HeroWindow(), "##TextScalefirst", "6", Body));
    EXPECT_FLOAT_EQ(Get<Text>(Hero)->Scale.x, 6.0f);
    EXPECT_FLOAT_EQ(Get<Text>(Hero)->Scale.y, 3.0f);
    EXPECT_FALSE(UI::DrawComponent::Blocks().ButtonScaleLocked);
}
