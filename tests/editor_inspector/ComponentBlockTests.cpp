/*
 * Drives the Inspector window through the headless interface rig, with the entity Hero selected.
 * Each test gives Hero components, settles frames, then types values, clicks boxes and buttons, or
 * picks combo items in Hero's sub-window, and reads the stored fields back. ComponentBlockTest
 * adds two shortcuts over InspectorFixture: the label of Hero's sub-window and a reference to one
 * of Hero's components. Every interaction passes Body, so the inspector is drawn on each simulated
 * frame. Table-driven cases use SCOPED_TRACE so a failing row is named. DebugFlagTest resets
 * process-wide debug flags afterwards so a switched flag cannot reach later tests.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "Interface/IconGlyphs.h"
#include "Platform/OpenGL/Texture.h"
#include "Vantor/AI/GridMesh.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Systems/Scripting/Boss2Debug.h"
#include "editor_inspector/InspectorTest.h"
#include "support/TestSupport.h"

// Editing components through the inspector: typed values, reset buttons,
// and the rows whose change also does something else.
namespace
{
    using namespace InspectorTest;
    using namespace Vantor::ECS;

    class ComponentBlockTest : public InspectorFixture
    {
    protected:
        // Builds the label from Hero's current name through SubWindow. For example, an id of 7 and
        // the name Hero give "Hero: 7###7". The label is rebuilt on every call rather than stored.
        std::string HeroWindow() const { return SubWindow(Hero); }

        template <typename T>
        T& Component()
        {
            // Hero must already hold T, which each test ensures with Give before reading. The
            // component is looked up again on every call, so the lambdas passed to ExpectTyped
            // read the value as it is after each edit.
            return *Get<T>(Hero);
        }
    };
}

TEST_F(ComponentBlockTest, RotationTypedInDegreesIsStoredInRadiansAndMarksTheTransformDirty)
{
    Transform& transform = *Get<Transform>(Hero);
    transform.Rotation = {0.0f, 0.25f, 0.0f};
    // Clearing dirty here lets the later checks tell an untouched frame apart from an edit.
    transform.dirty = false;
    // The first settle draws the block once before the longer run of frames below.
    Rig.Settle(Body);
    // An untouched rotation keeps its exact value frame after frame.
    Rig.Settle(Body, 30);
    EXPECT_EQ(transform.Rotation.y, 0.25f);
    // Drawing the block without any edit must not mark the transform dirty.
    EXPECT_FALSE(transform.dirty);

    // The field takes degrees and stores radians. 90 × π / 180 gives about 1.5708 for X, while Y
    // keeps its 0.25.
    ASSERT_TRUE(Rig.EnterValue(HeroWindow(), "##TransformRotDragX", "90", Body));
    EXPECT_NEAR(transform.Rotation.x, std::numbers::pi_v<float> / 2.0f, 1e-5f);
    EXPECT_NEAR(transform.Rotation.y, 0.25f, 1e-6f);
    EXPECT_TRUE(transform.dirty);
}

TEST_F(ComponentBlockTest, TheTransformBlockDrivesTheGizmo)
{
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Scale##TransformScale", Body));
    // The Scale button writes its operation into the shared gizmo state.
    EXPECT_EQ(UI::g_GizmoState->CurrentOperation, UI::GizmoState::Scale);
    // The World mode button is absent while Scale is the operation. It appears once Rotate is
    // chosen on the next line.
    EXPECT_EQ(Rig.FindItem(HeroWindow(), "World##TransfromGizmoWorld"), nullptr);
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Rotate##TransformRotate", Body));
    ASSERT_TRUE(Rig.Click(HeroWindow(), "World##TransfromGizmoWorld", Body));
    EXPECT_EQ(UI::g_GizmoState->CurrentMode, UI::GizmoState::World);
    EXPECT_TRUE(UI::g_GizmoState->Enabled);

    // Clicking the Transform header switches the gizmo off.
    ASSERT_TRUE(Rig.Click(HeroWindow(), "Transform##TransformHeader", Body));
    EXPECT_FALSE(UI::g_GizmoState->Enabled);
}

TEST_F(ComponentBlockTest, EditingHealthSetsCurrentAndMaximum)
{
    Health health;
    health.CurrentHealth = 3.0f;
    // CurrentHealth starts at 3, which differs from the 50 typed below. The check then shows the
    // edit wrote CurrentHealth too.
    Give(Hero, std::move(health));
    Rig.Settle(Body);
    ASSERT_TRUE(Rig.EnterValue(HeroWindow(), "##HealthID", "50", Body));
    EXPECT_EQ(Get<Health>(Hero)->MaxHealth, 50.0f);
    EXPECT_EQ(Get<Health>(Hero)->CurrentHealth, 50.0f);
    // The row is capped at 1000. Typing 5000 therefore stores 1000 as both the maximum and the
    // current health.
    ASSERT_TRUE(Rig.EnterValue(HeroWindow(), "##HealthID", "5000", Body));
    EXPECT_EQ(Get<Health>(Hero)->MaxHealth, 1000.0f);
    EXPECT_EQ(Get<Health>(Hero)->CurrentHealth, 1000.0f);
}

// The toggle-colour row shows whenever the bar is shown. The frame-colour row shows only while
// CurrentFrame indexes a real frame.
TEST_F(ComponentBlockTest, TheHealthBarColourShowsOnlyForAnExistingFrame)
{
    struct Case
    {
        const char* Name;
        size_t Frames;
        uint64_t Current;
        bool ColourShown;
    };
    // With 0 frames, or CurrentFrame 2 of 2, there is no frame to edit. CurrentFrame 1 of 2 points
    // at a real frame.
    const Case cases[] = {
        {.Name = "no frame", .Frames = 0, .Current = 0, .ColourShown = false},
        {.Name = "past the end", .Frames = 2, .Current = 2, .ColourShown = false},
        {.Name = "second frame", .Frames = 2, .Current = 1, .ColourShown = true},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Name);
        // Removing before giving means each row starts from a fresh Health, not from the previous
        // row's.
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
    // A default RigidBody is given, so the first typed mass replaces the default mass.
    Give<RigidBody>(Hero);
    Rig.Settle(Body);
    struct Case
    {
        const char* Typed;
        float Mass;
        float InvMass;
    };
    // InvMass follows as 1 / Mass: 4 gives 0.25 and 0.5 gives 2. A mass of 0 stores an inverse of
    // 0 instead of dividing by zero.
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
    // Choosing a different kind replaces the collider with that kind at a default size of 0.5.
    // Choosing the kind already held keeps the radius of 7.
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
        // Each row removes and re-adds Collision, so a collider reset by an earlier row does not
        // carry over.
        g_ECSManager->RemoveComponent<Collision>(Hero);
        Collision collision;
        collision.Collider = row.Start;
        // Shape is set to match the variant's alternative. The "circle stays" row counts on CIRCLE
        // already being the current kind.
        collision.Shape = row.StartShape;
        Give(Hero, std::move(collision));
        Rig.Settle(Body);
        ASSERT_TRUE(Choose(HeroWindow(), "Colliders", row.Chosen));
        const Collision& result = *Get<Collision>(Hero);
        // The alternatives are compared first, so the std::get below cannot throw
        // bad_variant_access on a mismatch.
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
    // With no waypoints, neither the position row nor the erase button is drawn.
    EXPECT_EQ(Rig.FindItem(window, "##WayPointPositionX"), nullptr);
    EXPECT_EQ(Rig.FindItem(window, ICON_F1F8 "##NavEraseWP"), nullptr);

    // Adding appends a waypoint at the origin, and the position row then appears for it.
    ASSERT_TRUE(Rig.Click(window, ICON_F055 "##NavAddWP", Body));
    ASSERT_EQ(agent.Waypoints.size(), 1u);
    EXPECT_EQ(agent.Waypoints[0], (vek::Vector3<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_NE(Rig.FindItem(window, "##WayPointPositionX"), nullptr);

    ASSERT_TRUE(Rig.Click(window, ICON_F055 "##NavAddWP", Body));
    // The combo labelled " ." picks which waypoint the position row edits, and it writes
    // waypointIndex.
    ASSERT_TRUE(Choose(window, " .", "WayPoint 1"));
    EXPECT_EQ(agent.waypointIndex, 1);
    ASSERT_TRUE(Rig.EnterValue(window, "##WayPointPositionZ", "4", Body));
    EXPECT_EQ(agent.Waypoints[1].z, 4.0f);

    // Erasing the selected last waypoint (index 1 of 2) leaves one and moves the selection back to
    // 0.
    ASSERT_TRUE(Rig.Click(window, ICON_F1F8 "##NavEraseWP", Body));
    EXPECT_EQ(agent.Waypoints.size(), 1u);
    EXPECT_EQ(agent.waypointIndex, 0);
    // Erasing the only waypoint leaves the list empty with the selection still at 0.
    ASSERT_TRUE(Rig.Click(window, ICON_F1F8 "##NavEraseWP", Body));
    EXPECT_TRUE(agent.Waypoints.empty());
    EXPECT_EQ(agent.waypointIndex, 0);
    EXPECT_EQ(Rig.FindItem(window, "##WayPointPositionX"), nullptr);

    // A selection that other code set past the end shows no position row.
    agent.Waypoints.push_back({1.0f, 2.0f, 3.0f});
    // An index of 5 with one waypoint is out of range. The block hides the row and does not resize
    // the list while settling.
    agent.waypointIndex = 5;
    Rig.Settle(Body);
    EXPECT_EQ(Rig.FindItem(window, "##WayPointPositionX"), nullptr);
    EXPECT_EQ(agent.Waypoints.size(), 1u);
}

TEST_F(ComponentBlockTest, ABoss2TelePointIsTakenFromTheWorldPosition)
{
    Transform& transform = *Get<Transform>(Hero);
    // The world position is parentTranslation + Translation = (3, 1, 7). The telepoint keeps X and
    // Z, giving (3, 7).
    transform.parentTranslation = {1.0f, 0.0f, 2.0f};
    transform.Translation = {2.0f, 1.0f, 5.0f};
    Boss2 boss;
    boss.lastTelepoint = 0;
    Give(Hero, std::move(boss));
    Rig.Settle(Body);

    // The add button appends the world position and shows the position row for the new point.
    ASSERT_TRUE(Rig.Click(HeroWindow(), ICON_F055 "##Boss2AddTP", Body));
    const Boss2& result = *Get<Boss2>(Hero);
    ASSERT_EQ(result.telepoints.size(), 1u);
    EXPECT_EQ(result.telepoints[0], (vek::Vector2<float>{3.0f, 7.0f}));
    EXPECT_NE(Rig.FindItem(HeroWindow(), "##Boss2TelePointPositionX"), nullptr);

    // Erasing the only telepoint empties the list and leaves lastTelepoint at 0.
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
    // The lock flag lives in the shared block state, not in the component. Setting it directly and
    // settling makes the block draw with the lock on.
    UI::DrawComponent::Blocks().TextScaleLocked = true;
    Rig.Settle(Body);
    // The locked ratio is 4 : 2. Typing 6 for X sets Y to 6 × 2 / 4 = 3.
    ASSERT_TRUE(Rig.EnterValue(HeroWindow(), "##TextScalefirst", "6", Body));
    EXPECT_FLOAT_EQ(Get<Text>(Hero)->Scale.x, 6.0f);
    EXPECT_FLOAT_EQ(Get<Text>(Hero)->Scale.y, 3.0f);
    // The text block's lock must not switch the button block's separate lock.
    EXPECT_FALSE(UI::DrawComponent::Blocks().ButtonScaleLocked);
}

TEST_F(ComponentBlockTest, LightButtonAndProjectileRowsWriteTheirFieldsWithinTheirRanges)
{
    Give<PointLightSource>(Hero);
    Give<DirectionalLightSource>(Hero);
    Give<Button>(Hero);
    Give<Projectile>(Hero);
    Rig.Settle(Body);
    // Each header and colour edit must be drawn before its rows can be typed into.
    for (const char* item : {"Point Light Source", "##color", "Directional Light Source", "##dcolor", "Button",
                             "Projectile##Projectile"})
        EXPECT_NE(Rig.FindItem(HeroWindow(), item), nullptr) << item;

    // Most rows store exactly what is typed, a negative intensity included. Button scale is
    // clamped: 5 becomes 3, and 0 becomes 0.1.
    ExpectTyped(HeroWindow(),
                {
                    {"##LightOffSetY", "2.5", 2.5f, [this] { return Component<PointLightSource>().Offset.y; }},
                    {"##LightRadius", "250", 250.0f, [this] { return Component<PointLightSource>().Radius; }},
                    {"##LightIntensity", "-4", -4.0f, [this] { return Component<PointLightSource>().Intensity; }},
                    {"##dLightDirectionZ", "-1", -1.0f,
                     [this] { return Component<DirectionalLightSource>().Direction.z; }},
                    {"##dShadowSize", "40", 40.0f, [this] { return Component<DirectionalLightSource>().ShadowSize; }},
                    {"##dLightIntensity", "0.5", 0.5f,
                     [this] { return Component<DirectionalLightSource>().Intensity; }},
                    {"##ButtonScaleDragX", "5", 3.0f, [this] { return Component<Button>().Scale.x; }},
                    {"##ButtonScaleDragY", "0", 0.1f, [this] { return Component<Button>().Scale.y; }},
                    {"##ProjectileLifeSpan", "7", 7.0f, [this] { return Component<Projectile>().LifeSpan; }},
                    {"##ProjectileVelocity", "2.5", 2.5f,
                     [this] { return Component<Projectile>().VelocityModifier; }},
                    {"##ProjectileScale", "4", 4.0f, [this] { return Component<Projectile>().ScaleModifier; }},
                    {"##HitRadius", "0.75", 0.75f, [this] { return Component<Projectile>().HitRadius; }},
                });
}

TEST_F(ComponentBlockTest, ThePointLightsShadowBoxLogsPressedAndAsksForAShadowMapEitherWay)
{
    Give<PointLightSource>(Hero);
    Give<DirectionalLightSource>(Hero);
    Rig.Settle(Body);
    // Without an OpenGL context the light refuses the request with its own
    // message, which shows that the request was made, after the trace.
    const std::vector<std::string> asked = {
        "PRESSED", "PointLightSource::CreateShadowMap - No OpenGL context, shadow map not created"};
    // Each click toggles CastShadows, so the first pass expects true and the second false.
    for (const bool ticked : {true, false})
    {
        SCOPED_TRACE(ticked ? "ticked" : "cleared");
        VantorTest::Log().Clear();
        ASSERT_TRUE(Rig.Click(HeroWindow(), "##CastShadow", Body));
        EXPECT_EQ(Component<PointLightSource>().CastShadows, ticked);
        // Both passes log the same two lines. The shadow-map request is made whether the box was
        // ticked or cleared.
        EXPECT_EQ(VantorTest::Log().Messages(), asked);
    }

    // A light that has its map keeps it, whichever way the box goes.
    using TextureRegistry = Vantor::System::ResourceManager<gv::Texture, std::string>;
    // A texture created in the resource registry gives the light an existing map pointer.
    gv::Texture* map = TextureRegistry::Create("ShadowMapStandIn");
    Component<PointLightSource>().shadowMap = map;
    for (const bool ticked : {true, false})
    {
        SCOPED_TRACE(ticked ? "ticked with a map" : "cleared with a map");
        VantorTest::Log().Clear();
        ASSERT_TRUE(Rig.Click(HeroWindow(), "##CastShadow", Body));
        EXPECT_EQ(Component<PointLightSource>().CastShadows, ticked);
        EXPECT_EQ(Component<PointLightSource>().shadowMap, map);
        // With a map in place, the click logs only "PRESSED" and the pointer is left unchanged.
        EXPECT_EQ(VantorTest::Log().Messages(), std::vector<std::string>{"PRESSED"});
    }
    // The map is cleared from the light and its name erased from the registry, so later tests see
    // neither.
    Component<PointLightSource>().shadowMap = nullptr;
    TextureRegistry::Registry().erase("ShadowMapStandIn");

    // The directional light's box has no side effect.
    VantorTest::Log().Clear();
    // The directional box sets its field and logs nothing.
    ASSERT_TRUE(Rig.Click(HeroWindow(), "##dCastShadow", Body));
    EXPECT_TRUE(Component<DirectionalLightSource>().CastShadows);
    EXPECT_TRUE(VantorTest::Log().Messages().empty());
}

TEST_F(ComponentBlockTest, RigidBodyCollisionAndNavAgentRowsWriteTheirFieldsWithinTheirRanges)
{
    Give<RigidBody>(Hero);
    Give<Collision>(Hero);
    Give<NavAgent>(Hero);
    Rig.Settle(Body);
    // A default Collision is read as a circle here. std::get would throw if the default held a
    // box.
    const auto radius = [this] { return std::get<CircleShape>(Component<Collision>().Collider).Radius; };
    // Values outside a row's range are clamped. Restitution 5 becomes 2 and drag 4 becomes 1.
    // Radius 150 becomes 100 and −1 becomes 0. Bounds 500 become 100 and −2 become 0. Speed 250
    // becomes 100.
    ExpectTyped(HeroWindow(),
                {
                    {"##RBVelocityY", "-3", -3.0f, [this] { return Component<RigidBody>().Velocity.y; }},
                    {"##RBAccelerationZ", "9.5", 9.5f, [this] { return Component<RigidBody>().Acceleration.z; }},
                    {"##RbRestitution", "5", 2.0f, [this] { return Component<RigidBody>().Restitution; }},
                    {"##RbDrag", "0.25", 0.25f, [this] { return Component<RigidBody>().Damping; }},
                    {"##RbDrag", "4", 1.0f, [this] { return Component<RigidBody>().Damping; }},
                    {"##CollisionCRad", "150", 100.0f, radius},
                    {"##CollisionCRad", "-1", 0.0f, radius},
                    {"##CollisionOffsetX", "1.5", 1.5f, [this] { return Component<Collision>().Offset.x; }},
                    {"##NavBoundX", "500", 100.0f, [this] { return Component<NavAgent>().Bounds.x; }},
                    {"##NavBoundY", "-2", 0.0f, [this] { return Component<NavAgent>().Bounds.y; }},
                    {"##NavOffsetZ", "3", 3.0f, [this] { return Component<NavAgent>().Offset.z; }},
                    {"##NavSpeed", "250", 100.0f, [this] { return Component<NavAgent>().Speed; }},
                });

    // A box's extents take any typed size: their row has no range.
    ASSERT_TRUE(Choose(HeroWindow(), "Colliders", "RECT"));
    // Choosing RECT above swapped the variant to a box, so std::get<AABBShape> holds here.
    const auto extents = [this] { return std::get<AABBShape>(Component<Collision>().Collider).Extents; };
    ExpectTyped(HeroWindow(), {{"##collideruniformscaleidX", "250", 250.0f, [&] { return extents().x; }},
                               {"##collideruniformscaleidY", "0.25", 0.25f, [&] { return extents().y; }}});

    // Each box starts cleared, so one click each is expected to set all three fields.
    for (const char* box : {"##RbStatic", "##RbGravity", "##CollisionTrigger"})
        ASSERT_TRUE(Rig.Click(HeroWindow(), box, Body)) << box;
    EXPECT_TRUE(Component<RigidBody>().IsStatic);
    EXPECT_TRUE(Component<RigidBody>().Gravity);
    EXPECT_TRUE(Component<Collision>().IsTrigger);
}

TEST_F(ComponentBlockTest, TheEntityTypeAndAgentTypeCombosStoreAndPreviewTheChosenKind)
{
    Give<Collision>(Hero);
    Give<NavAgent>(Hero);
    Rig.Settle(Body);
    struct Case
    {
        const char* Combo;
        const char* Item;
        int Expected;
        std::function<int()> Stored;
    };
    const auto entityType = [this] { return static_cast<int>(Component<Collision>().EntityType); };
    const auto agentType = [this] { return static_cast<int>(Component<NavAgent>().AgentType); };
    // The expected numbers are the enum values as integers. The table checks that each item stores
    // its own value, including a return to MISC at 0.
    const Case cases[] = {
        {.Combo = "##CollisionType", .Item = "FRIENDLYPROJECTILE", .Expected = 3, .Stored = entityType},
        {.Combo = "##CollisionType", .Item = "ENEMYPROJECTILE", .Expected = 4, .Stored = entityType},
        {.Combo = "##CollisionType", .Item = "MISC", .Expected = 0, .Stored = entityType},
        {.Combo = "##AgentType", .Item = "PLAYER", .Expected = 3, .Stored = agentType},
        {.Combo = "##AgentType", .Item = "WALL", .Expected = 1, .Stored = agentType},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Item);
        ASSERT_TRUE(Choose(HeroWindow(), row.Combo, row.Item));
        EXPECT_EQ(row.Stored(), row.Expected);
    }
    // Writing the field directly, then drawing, shows the combo preview follows the stored value
    // and not only the last click. WALL is still shown from the last agent choice.
    Component<Collision>().EntityType = EntityType::ENEMIES;
    const std::string text = ShownText();
    EXPECT_NE(text.find("ENEMIES"), std::string::npos);
    EXPECT_NE(text.find("WALL"), std::string::npos);
}

TEST_F(ComponentBlockTest, HealthTextAndBossRowsWriteTheirOwnFields)
{
    Health health;
    health.barSprite.Frames.emplace_back();
    Give(Hero, std::move(health));
    Give<Text>(Hero);
    Give<Boss1>(Hero);
    Give<Boss2>(Hero);
    Give<Boss3>(Hero);
    Rig.Settle(Body);

    std::vector<TypedRow> rows = {
        {"##HealthRegen", "0.5", 0.5f, [this] { return Component<Health>().Regen; }},
        {"##HealthCantTouch", "7", 7.0f, [this] { return Component<Health>().CantTouchThis; }},
        {"##TextOffSetZ", "-6", -6.0f, [this] { return Component<Text>().Offset.z; }},
    };
    // Each boss row gets a value of its own, so that a row writing another
    // row's field shows when all are read back at the end.
    float value = 11.0f;
    // A templated lambda, called with an explicit argument through operator()<Boss>, lets one list
    // of member pointers serve all three boss types.
    const auto addBossRows = [&]<typename Boss>(const std::string& prefix) {
        std::vector<std::pair<std::string, float Boss::*>> fields = {
            {"HP", &Boss::health},
            {"ATK", &Boss::attack},
            {"Atkspd", &Boss::attack_speed},
            {"NavRange", &Boss::nav_range},
            {"MoveSpeed", &Boss::speed},
            {"Attack1Range", &Boss::first_attack_range},
            {"Attack2Range", &Boss::second_attack_range},
            {"ChargeDist", &Boss::charge_max_distance},
        };
        // Only Boss2 has a projectile-damage row, so it gets one more field than the other two
        // bosses.
        if constexpr (std::is_same_v<Boss, Boss2>)
            fields.emplace_back("ProjectileDamage", &Boss::projectile_dmg);
        for (const auto& [suffix, field] : fields)
        {
            // The value is typed as an integer string, so "11" is entered rather than "11.000000".
            // Boss1 takes 11–18, Boss2 19–27 and Boss3 28–35.
            rows.push_back({prefix + suffix, std::to_string(static_cast<int>(value)), value,
                            [this, field] { return Component<Boss>().*field; }});
            value += 1.0f;
        }
    };
    addBossRows.operator()<Boss1>("##Boss1");
    addBossRows.operator()<Boss2>("##Boss2");
    addBossRows.operator()<Boss3>("##Boss3");
    ExpectTyped(HeroWindow(), rows);
    // Reading every field again after all typing catches a row that wrote into another row's
    // field.
    for (const TypedRow& row : rows)
        EXPECT_FLOAT_EQ(row.Stored(), row.Expected) << row.Id << " after all rows";

    // Font and string are text fields, so they are filled with TypeInto rather than EnterValue.
    TypeInto(HeroWindow(), "##TextFont", "res/Fonts/Other.ttf");
    TypeInto(HeroWindow(), "##TextString", "Game Over");
    EXPECT_EQ(Component<Text>().font, "res/Fonts/Other.ttf");
    EXPECT_EQ(Component<Text>().String, "Game Over");
}

TEST_F(ComponentBlockTest, TheHealthBarBoxShowsTheBarRowsAndAColourEditAlsoSetsTheDefaultColour)
{
    Health health;
    health.barSprite.Frames.emplace_back();
    health.barSprite.Frames[0].Colour = {0.2f, 0.2f, 0.2f, 0.2f};
    health.ToggleColour = {0.5f, 0.5f, 0.5f, 0.5f};
    Give(Hero, std::move(health));
    Rig.Settle(Body);
    // The bar-transform rows are hidden until the health-bar box is ticked.
    EXPECT_EQ(Rig.FindItem(HeroWindow(), "##HealthTranslateX"), nullptr);

    ASSERT_TRUE(Rig.Click(HeroWindow(), "##HealthBar", Body));
    EXPECT_TRUE(Component<Health>().ShowHealthBar);
    // One more settle lets the newly shown bar rows be laid out before typing into them.
    Rig.Settle(Body);
    ExpectTyped(HeroWindow(),
                {
                    {"##HealthTranslateX", "2", 2.0f,
                     [this] { return Component<Health>().barTransform.Translation.x; }},
                    {"##HealthRotateY", "-1", -1.0f, [this] { return Component<Health>().barTransform.Rotation.y; }},
                    {"##HealthScaleZ", "3", 3.0f, [this] { return Component<Health>().barTransform.Scale.z; }},
                });

    // Typing into one channel of the colour edit changes the frame's colour
    // and copies all four values into the default colour.
    ASSERT_TRUE(Rig.EnterValue(HeroWindow(), "##HealthColour", "255", Body));
    const vek::Vector4<float> colour = Component<Health>().barSprite.Frames[0].Colour;
    // The frame colour must have changed from its start.
    EXPECT_NE(colour, (vek::Vector4<float>{0.2f, 0.2f, 0.2f, 0.2f}));
    // The default colour receives the whole edited colour, all four channels.
    EXPECT_EQ(Component<Health>().defaultColour, colour);
    // The toggle colour stays untouched by the frame-colour edit.
    EXPECT_EQ(Component<Health>().ToggleColour, (vek::Vector4<float>{0.5f, 0.5f, 0.5f, 0.5f}));
}

namespace
{
    // Clears the process-wide debug flags that the blocks' check boxes switch.
    class DebugFlagTest : public ComponentBlockTest
    {
    protected:
        // The order matches the boxes array in the test, where index i of one names index i of the
        // other.
        static constexpr bool* Flags[] = {&DebugDrawColliders, &DebugDrawQuadTree, &Vantor::AI::NavDebugDraw,
                                          &Boss2DebugDraw};

        // Flags are cleared before the base TearDown runs, so the next test starts with every
        // debug drawing off.
        void TearDown() override
        {
            for (bool* flag : Flags)
                *flag = false;
            ComponentBlockTest::TearDown();
        }
    };
}

TEST_F(DebugFlagTest, EachDebugBoxSwitchesItsOwnProcessWideFlag)
{
    Give<Collision>(Hero);
    Give<NavAgent>(Hero);
    Give<Boss2>(Hero);
    Rig.Settle(Body);
    const char* const boxes[] = {"##CollisionDebug", "##QuadTreeDebug", "##NavDebug", "##Boss2Debug"};
    // The check fails at compile time if a box or flag is added to only one of the two arrays.
    static_assert(std::size(boxes) == std::size(Flags));
    for (size_t index = 0; index < std::size(boxes); ++index)
    {
        SCOPED_TRACE(boxes[index]);
        ASSERT_TRUE(Rig.Click(HeroWindow(), boxes[index], Body));
        // After one click, only the flag at the clicked index may be set. Every other flag must
        // still be false.
        for (size_t flag = 0; flag < std::size(Flags); ++flag)
            EXPECT_EQ(*Flags[flag], flag == index) << boxes[flag];
        // A second click on the same box clears its flag again, so the next index starts with all
        // flags off.
        ASSERT_TRUE(Rig.Click(HeroWindow(), boxes[index], Body));
        EXPECT_FALSE(*Flags[index]);
    }
}
