/*
 * Checks how the pool's transform walk turns each entity's local translation, rotation and scale
 * into a model matrix and into the parent values it hands down. RunUpdate starts UpdateTransform
 * at each layer child, and deeper descendants are reached from there. Make creates entities that
 * the first walk computes. Cases pin the composition rules: a child's offset is turned by the
 * parent's rotation but not scaled, scales multiply, and the own rotation is applied before the
 * parent's. Other tests cover the dirty flag, which decides what is recomputed, a gap without a
 * Transform, and UpdateModelMatrix on its own.
 */
#include "PoolTestSupport.h"

#include <cmath>
#include <optional>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

using namespace PoolTest;
using namespace Vantor::ECS;

namespace
{
    using Vec3 = vek::Vector3<float>;
    // Pi as a float; the trig cases turn by quarter and third turns of it.
    constexpr float kPi = 3.14159265358979f;
    // Absolute tolerance per component, wide enough for float rounding in sines, cosines and
    // matrix products.
    constexpr float kTolerance = 1e-5f;

    ::testing::AssertionResult Near(const Vec3& actual, const Vec3& expected)
    {
        if (std::abs(actual.x - expected.x) <= kTolerance && std::abs(actual.y - expected.y) <= kTolerance &&
            std::abs(actual.z - expected.z) <= kTolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                             << ") != (" << expected.x << ", " << expected.y << ", " << expected.z
                                             << ")";
    }

    ::testing::AssertionResult Near(const glm::mat4& actual, const glm::mat4& expected)
    {
        // glm indexes a matrix by column and then by row, so the failure message names the first
        // element that differs as [column][row].
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (std::abs(actual[c][r] - expected[c][r]) > kTolerance)
                    return ::testing::AssertionFailure() << "element [" << c << "][" << r << "] is " << actual[c][r]
                                                         << ", expected " << expected[c][r];
        return ::testing::AssertionSuccess();
    }

    // Where the model matrix takes a point (w = 1) or a direction (w = 0).
    Vec3 Apply(const glm::mat4& m, const Vec3& v, float w)
    {
        // A w of 1 picks up the matrix's translation column; a w of 0 ignores it and shows only
        // rotation and scale.
        glm::vec4 r = m * glm::vec4(v.x, v.y, v.z, w);
        return {r.x, r.y, r.z};
    }

    // Identity defaults, so passing {} as a Local gives an entity that adds nothing of its own.
    struct Local
    {
        Vec3 Translation{0.0f, 0.0f, 0.0f};
        Vec3 Rotation{0.0f, 0.0f, 0.0f};
        Vec3 Scale{1.0f, 1.0f, 1.0f};
    };

    class TransformTest : public PoolFixture
    {
    protected:
        void SetUp() override
        {
            PoolFixture::SetUp();
            layer = AddLayer("Layer");
        }

        // The render step: every child of every layer, in order.
        static void RunUpdate()
        {
            for (EntityID root : Pool().Layers)
                for (EntityID child : Children(root))
                    Pool().UpdateTransform(child);
        }

        static EntityID Make(EntityID parent, const Local& local)
        {
            // CreateEntity gives the entity a Transform, which Get reads back. Only the local
            // values are set here, and the first RunUpdate computes the model, as the tests below
            // expect.
            EntityID id = Pool().CreateEntity(parent, kEnd, "E");
            Transform* t = Get<Transform>(id);
            t->Translation = local.Translation;
            t->Rotation = local.Rotation;
            t->Scale = local.Scale;
            return id;
        }

        EntityID layer = 0;
    };
}

TEST_F(TransformTest, EntityBelowALayerGetsItsTranslationMatrix)
{
    EntityID e = Make(layer, {{1.0f, 2.0f, 3.0f}});
    RunUpdate();
    // With no parent transform above it, the model is the plain translation.
    EXPECT_TRUE(Near(Get<Transform>(e)->model, glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f))));
    EXPECT_FALSE(Get<Transform>(e)->dirty);
}

TEST_F(TransformTest, ParentValuesAndModelsOfNestedHierarchies)
{
    // Layer > Parent > Child > Grandchild; expectations worked out by hand.
    struct Case
    {
        std::string Label;
        // Rolled case: the parent sits at (1, 0, 0), rolled a quarter turn, with scale (1, 2, 1).
        // The child's offset (0, 1, 0) turns to (-1, 0, 0), so its origin lands at 0. The scale
        // acts along the axes before the turn, so y maps to (-2, 0, 0).
        Local Parent;
        // Pitch-then-yaw case: the child's (0, 1, 0) pitches to (0, 0, 1) and then yaws to (1, 0,
        // 0). In the yaws case, 0.3 and 0.2 add up to turn x by 0.5.
        Local Child;
        Vec3 ChildParentTranslation;
        // Left empty where the Euler angles read back are not compared.
        std::optional<Vec3> ChildParentRotation;
        Vec3 ChildParentScale;
        Vec3 ChildOrigin;                       // model applied to the point 0
        std::vector<std::pair<Vec3, Vec3>> Axes; // model applied to directions
        Vec3 GrandParentTranslation;            // the child's world position
        std::optional<Vec3> GrandParentRotation;
        // Scales of 2 and 3 give the grandchild a parent scale of 6, while the child's offset of 1
        // stays at x 1.
        Vec3 GrandParentScale;
    };
    // First case: the parent is at z 5, yawed a quarter turn, with scale 2. The child's offset (1,
    // 0, 0) turns to (0, 0, -1) and lands at (0, 0, 4); scaling it would give (0, 0, 3). The
    // child's own axes are scaled, so x maps to (0, 0, -2).
    const std::vector<Case> cases = {
        {"yawed and scaled parent",
         {{0.0f, 0.0f, 5.0f}, {0.0f, kPi / 2, 0.0f}, {2.0f, 2.0f, 2.0f}},
         {{1.0f, 0.0f, 0.0f}},
         {0.0f, 0.0f, 5.0f},
         Vec3{0.0f, kPi / 2, 0.0f},
         {2.0f, 2.0f, 2.0f},
         {0.0f, 0.0f, 4.0f}, // the offset is turned by the yaw and not scaled
         {{{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -2.0f}}, {{0.0f, 1.0f, 0.0f}, {0.0f, 2.0f, 0.0f}}},
         {0.0f, 0.0f, 4.0f},
         Vec3{0.0f, kPi / 2, 0.0f},
         {2.0f, 2.0f, 2.0f}},
        {"yaws add up",
         {{0.0f, 0.0f, 0.0f}, {0.0f, 0.3f, 0.0f}},
         {{0.0f, 0.0f, 0.0f}, {0.0f, 0.2f, 0.0f}},
         {0.0f, 0.0f, 0.0f},
         Vec3{0.0f, 0.3f, 0.0f},
         {1.0f, 1.0f, 1.0f},
         {0.0f, 0.0f, 0.0f},
         {{{1.0f, 0.0f, 0.0f}, {std::cos(0.5f), 0.0f, -std::sin(0.5f)}}},
         {0.0f, 0.0f, 0.0f},
         Vec3{0.0f, 0.5f, 0.0f},
         {1.0f, 1.0f, 1.0f}},
        {"yaw applies after pitch",
         {{0.0f, 0.0f, 0.0f}, {kPi / 2, kPi / 2, 0.0f}},
         {{0.0f, 1.0f, 0.0f}},
         {0.0f, 0.0f, 0.0f},
         std::nullopt,
         {1.0f, 1.0f, 1.0f},
         {1.0f, 0.0f, 0.0f},
         {{{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}},
         {1.0f, 0.0f, 0.0f},
         std::nullopt,
         {1.0f, 1.0f, 1.0f}},
        {"rolled parent with uneven scale",
         {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, kPi / 2}, {1.0f, 2.0f, 1.0f}},
         {{0.0f, 1.0f, 0.0f}},
         {1.0f, 0.0f, 0.0f},
         Vec3{0.0f, 0.0f, kPi / 2},
         {1.0f, 2.0f, 1.0f},
         {0.0f, 0.0f, 0.0f},
         {{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
          {{0.0f, 1.0f, 0.0f}, {-2.0f, 0.0f, 0.0f}},
          {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}}},
         {0.0f, 0.0f, 0.0f},
         Vec3{0.0f, 0.0f, kPi / 2},
         {1.0f, 2.0f, 1.0f}},
        {"scales accumulate, translations stay unscaled",
         {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}},
         {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {3.0f, 3.0f, 3.0f}},
         {0.0f, 0.0f, 0.0f},
         Vec3{0.0f, 0.0f, 0.0f},
         {2.0f, 2.0f, 2.0f},
         {1.0f, 0.0f, 0.0f},
         {{{1.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}}},
         {1.0f, 0.0f, 0.0f},
         Vec3{0.0f, 0.0f, 0.0f},
         {6.0f, 6.0f, 6.0f}},
    };
    for (const Case& c : cases)
    {
        // A fresh pool per case, so no entity of an earlier case is walked.
        Vantor::System::g_EntityPool = Vantor::CreateScope<EntityPool>();
        layer = AddLayer("Layer");
        EntityID parent = Make(layer, c.Parent);
        EntityID child = Make(parent, c.Child);
        EntityID grand = Make(child, {});
        // One walk must reach all three levels, though RunUpdate itself starts only at the parent.
        RunUpdate();

        const Transform* ct = Get<Transform>(child);
        const Transform* gt = Get<Transform>(grand);
        EXPECT_TRUE(Near(ct->parentTranslation, c.ChildParentTranslation)) << c.Label;
        if (c.ChildParentRotation)
        {
            EXPECT_TRUE(Near(ct->parentRotation, *c.ChildParentRotation)) << c.Label;
        }
        EXPECT_TRUE(Near(ct->parentScale, c.ChildParentScale)) << c.Label;
        // The point 0 sent through the child's model gives its world position; directions give its
        // turned and scaled axes.
        EXPECT_TRUE(Near(Apply(ct->model, {0.0f, 0.0f, 0.0f}, 1.0f), c.ChildOrigin)) << c.Label;
        for (const auto& [direction, image] : c.Axes)
            EXPECT_TRUE(Near(Apply(ct->model, direction, 0.0f), image)) << c.Label;
        EXPECT_TRUE(Near(gt->parentTranslation, c.GrandParentTranslation)) << c.Label;
        if (c.GrandParentRotation)
        {
            EXPECT_TRUE(Near(gt->parentRotation, *c.GrandParentRotation)) << c.Label;
        }
        EXPECT_TRUE(Near(gt->parentScale, c.GrandParentScale)) << c.Label;
        // The grandchild sits at its parent's world place.
        EXPECT_TRUE(Near(Apply(gt->model, {0.0f, 0.0f, 0.0f}, 1.0f), c.GrandParentTranslation)) << c.Label;
        // A finished walk clears the flag on every level it reached.
        for (EntityID id : {parent, child, grand})
            EXPECT_FALSE(Get<Transform>(id)->dirty) << c.Label;
    }
}

TEST_F(TransformTest, GlobalRotationPutsTheOwnRotationBeforeTheParents)
{
    // A pitched parent and a yawed child: the world rotation handed down is
    // the quaternion product own x parent, read back as glm's Euler angles
    // (x about X first, then y about Y, then z about Z).
    EntityID parent = Make(layer, {{}, {0.4f, 0.0f, 0.0f}});
    EntityID child = Make(parent, {{}, {0.0f, 0.3f, 0.0f}});
    EntityID grand = Make(child, {});
    RunUpdate();

    const Vec3 e = Get<Transform>(grand)->parentRotation;
    // Rebuilds the handed-down rotation from its angles in glm's order, with X applied first.
    const glm::mat4 handedDown = glm::eulerAngleZ(e.z) * glm::eulerAngleY(e.y) * glm::eulerAngleX(e.x);
    // The parent's pitch of 0.4 comes first, then the child's yaw of 0.3.
    EXPECT_TRUE(Near(handedDown, glm::eulerAngleY(0.3f) * glm::eulerAngleX(0.4f)));
    // The reverse order gives a different matrix, since turns about X and Y do not commute, so
    // this rules out the parent's rotation going first.
    EXPECT_FALSE(Near(handedDown, glm::eulerAngleX(0.4f) * glm::eulerAngleY(0.3f)));
}

TEST_F(TransformTest, ADirtyParentMovesEveryDescendant)
{
    EntityID parent = Make(layer, {{1.0f, 0.0f, 0.0f}});
    EntityID child = Make(parent, {{0.0f, 1.0f, 0.0f}});
    EntityID grand = Make(child, {{0.0f, 0.0f, 1.0f}});
    RunUpdate();
    // The three unit translations add up to (1, 1, 1).
    EXPECT_TRUE(Near(Apply(Get<Transform>(grand)->model, {}, 1.0f), {1.0f, 1.0f, 1.0f}));

    // Nothing dirty: the walk changes nothing.
    Get<Transform>(parent)->Translation = {5.0f, 0.0f, 0.0f};
    RunUpdate();
    EXPECT_TRUE(Near(Apply(Get<Transform>(grand)->model, {}, 1.0f), {1.0f, 1.0f, 1.0f}));

    // Marking only the parent recomputes it and pushes new parent values down to the child and
    // grandchild, though neither of them was marked.
    Get<Transform>(parent)->dirty = true;
    RunUpdate();
    EXPECT_TRUE(Near(Apply(Get<Transform>(child)->model, {}, 1.0f), {5.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(Near(Apply(Get<Transform>(grand)->model, {}, 1.0f), {5.0f, 1.0f, 1.0f}));
    // The grandchild's parent value is the child's world place, (5, 1, 0).
    EXPECT_TRUE(Near(Get<Transform>(grand)->parentTranslation, {5.0f, 1.0f, 0.0f}));
}

TEST_F(TransformTest, ADirtyChildUsesTheParentValuesItHolds)
{
    EntityID parent = Make(layer, {{1.0f, 0.0f, 0.0f}});
    EntityID child = Make(parent, {{0.0f, 1.0f, 0.0f}});
    RunUpdate();

    Get<Transform>(parent)->Translation = {9.0f, 0.0f, 0.0f}; // not marked
    Transform* ct = Get<Transform>(child);
    ct->Translation = {0.0f, 2.0f, 0.0f};
    ct->dirty = true;
    RunUpdate();
    // The child combines its new offset with the parentTranslation (1, 0, 0) it already holds, not
    // with the parent's unmarked 9.
    EXPECT_TRUE(Near(Apply(Get<Transform>(child)->model, {}, 1.0f), {1.0f, 2.0f, 0.0f}));
    // The parent itself is not recomputed.
    EXPECT_TRUE(Near(Apply(Get<Transform>(parent)->model, {}, 1.0f), {1.0f, 0.0f, 0.0f}));
}

TEST_F(TransformTest, AnEntityWithoutTransformStopsTheWalkBelowIt)
{
    EntityID parent = Make(layer, {{1.0f, 0.0f, 0.0f}});
    EntityID bare = Make(parent, {});
    EntityID below = Make(bare, {{0.0f, 3.0f, 0.0f}});
    // Removing the Transform from the middle entity cuts the walk there.
    g_ECSManager->RemoveComponent<Transform>(bare);
    RunUpdate();

    // The parent above the gap is still updated.
    EXPECT_FALSE(Get<Transform>(parent)->dirty);
    const Transform* bt = Get<Transform>(below);
    // Nothing ran below the gap: the entity is still dirty, with an identity model and a zero
    // parent translation.
    EXPECT_TRUE(bt->dirty);
    EXPECT_EQ(bt->model, glm::mat4(1.0f));
    EXPECT_TRUE(Near(bt->parentTranslation, {0.0f, 0.0f, 0.0f}));
}

TEST_F(TransformTest, UpdateModelMatrixLeavesTheDirtyFlag)
{
    for (bool dirty : {false, true})
    {
        Transform t;
        t.parentTranslation = {0.0f, 0.0f, 5.0f};
        t.parentRotation = {0.0f, kPi / 2, 0.0f};
        t.Translation = {1.0f, 0.0f, 0.0f};
        t.parentScale = {2.0f, 2.0f, 2.0f};
        t.dirty = dirty;
        // (1, 0, 0) yawed a quarter turn is (0, 0, -1); added to (0, 0, 5) it gives (0, 0, 4). The
        // parent scale of 2 leaves the offset alone.
        t.UpdateModelMatrix();
        // UpdateModelMatrix leaves the flag as it found it; clearing it is left to the pool's
        // walk.
        EXPECT_EQ(t.dirty, dirty);
        EXPECT_TRUE(Near(Apply(t.model, {}, 1.0f), {0.0f, 0.0f, 4.0f}));
        // GetGlobalPosition agrees with the model's origin.
        EXPECT_TRUE(Near(t.GetGlobalPosition(), {0.0f, 0.0f, 4.0f}));
    }
}

// A parent's angles of +0 and -0 are no turn: the position is the plain sum
// and a move adds to the translation as it is. Any other angle, a NaN
// included, turns it as the model matrix does.
TEST_F(TransformTest, OnlyAnglesOfZeroOfEitherSignLeaveTheParentUnturned)
{
    const float nan = std::nanf("");
    struct Case
    {
        const char* Name;
        Vec3 ParentRotation;
        bool Turned;
    };
    // 1e-45f rounds to the smallest positive subnormal float, so even the least non-zero angle
    // counts as a turn.
    const Case cases[] = {
        {.Name = "Zeroes", .ParentRotation = {0.0f, 0.0f, 0.0f}, .Turned = false},
        {.Name = "NegativeZeroes", .ParentRotation = {-0.0f, -0.0f, -0.0f}, .Turned = false},
        {.Name = "AboutX", .ParentRotation = {kPi / 2, -0.0f, 0.0f}, .Turned = true},
        {.Name = "AboutY", .ParentRotation = {-0.0f, kPi / 2, -0.0f}, .Turned = true},
        {.Name = "AboutZ", .ParentRotation = {0.0f, -0.0f, -kPi / 3}, .Turned = true},
        {.Name = "TheSmallestAngle", .ParentRotation = {0.0f, 0.0f, 1e-45f}, .Turned = true},
        {.Name = "NaN", .ParentRotation = {-0.0f, nan, 0.0f}, .Turned = true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Transform t;
        t.parentTranslation = {0.5f, -2.0f, 3.0f};
        t.parentRotation = c.ParentRotation;
        t.Translation = {1.0f, 2.0f, -4.0f};
        t.UpdateModelMatrix();
        const Vec3 position = t.GetGlobalPosition();
        // Zero angles of either sign take the unturned path. Other cases are compared with the
        // model matrix, or, for NaN, are expected to carry a NaN into the position.
        if (!c.Turned)
        {
            // The exact sum (1.5, 0, -1), with no rounding through a matrix.
            EXPECT_EQ(position, t.parentTranslation + t.Translation);
            t.MoveInWorld({0.25f, 0.0f, -1.0f});
            // MoveInWorld adds (0.25, 0, -1) unturned, giving (1.25, 2, -5).
            EXPECT_EQ(t.Translation, (Vec3{1.25f, 2.0f, -5.0f}));
        }
        else if (std::isnan(c.ParentRotation.y))
            EXPECT_TRUE(std::isnan(position.x) || std::isnan(position.y) || std::isnan(position.z));
        else
            EXPECT_TRUE(Near(position, Apply(t.model, {}, 1.0f)));
    }
}
