// Action nodes on a small hierarchy: Layer > Parent > (Child > Grandchild, Sibling).

#include "NodeKindTestSupport.h"

#include <cmath>
#include <tuple>

#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"

using namespace Vantor;
using namespace Vantor::ECS;

namespace
{
    using NodeKindTest::Near;
    using Vec3 = vek::Vector3<float>;
    // A quarter turn in radians, used as the parent's y rotation in the rotated location cases.
    constexpr float kHalfPi = 1.57079632679f;


    // Rebuilds the hierarchy in SetUp for every test and wires each action under test to the
    // counter next, so next.Runs counts how many actions went on to their next node.
    class ActionNodes : public NodeKindTest::Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            layer = AddLayer("Layer");
            parent = Pool().CreateEntity(layer, VantorTest::kEnd, "Parent");
            child = Pool().CreateEntity(parent, VantorTest::kEnd, "Child");
            grandchild = Pool().CreateEntity(child, VantorTest::kEnd, "Grandchild");
            sibling = Pool().CreateEntity(parent, VantorTest::kEnd, "Sibling");
        }

        // The render step's transform walk, which leaves every record clean.
        void UpdateTransforms() { Pool().UpdateTransform(parent); }

        // Runs an action kind on the target; the inputs after Target are fed by the caller.
        NodeScript::INodeScript* Action(const std::string& kind, uint32_t target, uint64_t targetInput = 0)
        {
            // Makes a node of the given kind. Kinds with Entity in their name take the target on
            // input 1 and the others on input 0, as the callers pass it.
            NodeScript::INodeScript* script = Script("Action", kind);
            Feed<uint32_t>(script, targetInput, target);
            // Chaining to the counter is what lets each test count completed runs.
            script->SetNext(&next, 0);
            return script;
        }

        // The four freeze flags of one entity, compared all at once through the defaulted
        // equality.
        struct Frozen
        {
            bool Animator, Health, Collision, Body;
            bool operator==(const Frozen&) const = default;
        };
        // Dereferences every component, so the entity must have all four, as AddFreezables gives
        // it.
        static Frozen FrozenFlags(EntityID id)
        {
            return {Get<ECS::Animator>(id)->paused, Get<ECS::Health>(id)->paused, Get<ECS::Collision>(id)->disabled,
                    Get<ECS::RigidBody>(id)->disabled};
        }
        static void AddFreezables(EntityID id)
        {
            g_ECSManager->AddComponent(id, ECS::Animator{});
            g_ECSManager->AddComponent(id, ECS::Health{});
            g_ECSManager->AddComponent(id, ECS::Collision{});
            g_ECSManager->AddComponent(id, ECS::RigidBody{});
        }

        EntityID layer = 0, parent = 0, child = 0, grandchild = 0, sibling = 0;
        NodeKindTest::Counter next;
    };
}

TEST_F(ActionNodes, SettingAChildsWorldLocationLandsItThereInItsParentsFrame)
{
    struct Case
    {
        const char* Kind;
        uint64_t TargetInput;
        Vec3 ParentRotation;
        Vec3 Expected; // the child's Translation afterwards
    };
    // Parent at (10, 0, 5), child at (1, 0, 0) below it, asked to be at (12, 3, 5).
    // Unrotated parent: the child's world position was (11, 0, 5), so it moves
    // by (1, 3, 0). A quarter turn about y puts it at (10, 0, 4) instead: the
    // world move (2, 3, 1) is (-1, 3, 2) in its parent's frame, where adding
    // it unturned would leave the child at (11, 3, 3).
    const Case cases[] = {
        {"SetEntityLocation", 1, {0, 0, 0}, {2, 3, 0}},
        {"SetGlobalPosition", 0, {0, 0, 0}, {2, 3, 0}},
        {"SetEntityLocation", 1, {0, kHalfPi, 0}, {0, 3, 2}},
        {"SetGlobalPosition", 0, {0, kHalfPi, 0}, {0, 3, 2}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(std::string(row.Kind) + (row.ParentRotation.y != 0 ? " rotated" : ""));
        Get<Transform>(parent)->Translation = {10, 0, 5};
        Get<Transform>(parent)->Rotation = row.ParentRotation;
        // Marking the parent dirty makes the walk recompute the subtree, so the child starts clean
        // and a dirty flag seen later can only come from the action.
        Get<Transform>(parent)->dirty = true;
        Get<Transform>(child)->Translation = {1, 0, 0};
        UpdateTransforms();
        ASSERT_FALSE(Get<Transform>(child)->dirty);

        NodeScript::INodeScript* script = Action(row.Kind, child, row.TargetInput);
        // The wanted world position goes on whichever of inputs 0 and 1 the target does not use.
        Feed(script, 1 - row.TargetInput, Vec3{12, 3, 5});
        script->Run();

        EXPECT_TRUE(Near(Get<Transform>(child)->Translation, row.Expected));
        EXPECT_TRUE(Get<Transform>(child)->dirty);
        UpdateTransforms();
        // After the walk the child's world position is the one asked for, whether or not the
        // parent is turned.
        EXPECT_TRUE(Near(Get<Transform>(child)->GetGlobalPosition(), {12, 3, 5}));
    }
    // One run per case, each passing on to next.
    EXPECT_EQ(next.Runs, 4);
}

TEST_F(ActionNodes, LocalAndEntityTransformKindsOverwriteOneFieldAndMarkItDirty)
{
    struct Case
    {
        const char* Kind;
        uint64_t TargetInput;
        // Pointer to the single Transform field the kind writes.
        Vec3 Transform::*Field;
    };
    const Case cases[] = {
        {"SetEntityRotation", 1, &Transform::Rotation}, {"SetEntityScale", 1, &Transform::Scale},
        {"SetLocalPosition", 0, &Transform::Translation}, {"SetLocalRotation", 0, &Transform::Rotation},
        {"SetLocalScale", 0, &Transform::Scale},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Kind);
        Get<Transform>(parent)->Translation = {10, 0, 5};
        Get<Transform>(parent)->dirty = true;
        UpdateTransforms();
        // A copy of the clean child, so every field except the written one must come out equal.
        const Transform before = *Get<Transform>(child);

        NodeScript::INodeScript* script = Action(row.Kind, child, row.TargetInput);
        Feed(script, 1 - row.TargetInput, Vec3{0.5f, -2.0f, 7.0f});
        script->Run();

        Transform expected = before;
        expected.*row.Field = {0.5f, -2.0f, 7.0f};
        const Transform& after = *Get<Transform>(child);
        EXPECT_EQ(after.Translation, expected.Translation);
        EXPECT_EQ(after.Rotation, expected.Rotation);
        EXPECT_EQ(after.Scale, expected.Scale);
        EXPECT_TRUE(after.dirty);
        EXPECT_FALSE(Get<Transform>(parent)->dirty) << "only the target changes";
    }
}

TEST_F(ActionNodes, TransformKindsWarnOnATargetWithoutTransformAndGoOn)
{
    for (const char* kind : {"SetEntityLocation", "SetEntityRotation", "SetEntityScale", "SetLocalPosition",
                             "SetLocalRotation", "SetLocalScale", "SetGlobalPosition"})
    {
        SCOPED_TRACE(kind);
        VantorTest::Log().Clear();
        // Kinds without Entity in their name take the target on input 0, the rest on input 1.
        const bool entityFirst = std::string(kind).find("Entity") == std::string::npos;
        // 4000 is an ID with no Transform; the node warns with that ID and still runs next.
        Action(kind, 4000, entityFirst ? 0 : 1)->Run();
        EXPECT_EQ(Warnings(), std::vector<std::string>{"Transform missing from Entity 4000"});
    }
    // Seven kinds, seven runs: a missing Transform does not break the chain.
    EXPECT_EQ(next.Runs, 7);
}

TEST_F(ActionNodes, ActivityKindsSetTheFlagOnTheSubtree)
{
    // Disabling clears Active on the target and all its descendants, but not on the layer above.
    Action("DisableEntity", parent)->Run();
    for (EntityID id : {parent, child, grandchild, sibling})
        EXPECT_FALSE(Get<Meta>(id)->Active) << Name(id);
    EXPECT_TRUE(Get<Meta>(layer)->Active) << "the parent's parent keeps its flag";

    // Enabling the child reaches only the child and grandchild, so parent and sibling stay
    // disabled.
    Action("EnableEntity", child)->Run();
    EXPECT_EQ((std::vector<bool>{Get<Meta>(parent)->Active, Get<Meta>(child)->Active, Get<Meta>(grandchild)->Active,
                                 Get<Meta>(sibling)->Active}),
              (std::vector<bool>{false, true, true, false}));

    // Set Active outputs the value it set; an unbound "Active" disables.
    NodeScript::INodeScript* setTrue = Action("SetActive", parent);
    // Input 1 carries the value; true on the parent reactivates its whole subtree, the sibling
    // included.
    Feed(setTrue, 1, true);
    setTrue->Run();
    EXPECT_TRUE(Pull<bool>(setTrue, 0));
    EXPECT_TRUE(Get<Meta>(sibling)->Active);

    NodeScript::INodeScript* setUnbound = Action("SetActive", child);
    EXPECT_TRUE(Pull<bool>(setUnbound, 0) == false) << "false before the first run";
    setUnbound->Run();
    EXPECT_FALSE(Pull<bool>(setUnbound, 0));
    EXPECT_FALSE(Get<Meta>(grandchild)->Active);
    EXPECT_TRUE(Get<Meta>(parent)->Active);
    // Four runs: disable, enable and two Set Active, all without warnings.
    EXPECT_EQ(next.Runs, 4);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(ActionNodes, AChildWithoutMetaKeepsItsSubtreeOutOfTheActivityChange)
{
    // With the child's Meta gone, the disable does not pass below the child, so the grandchild
    // keeps its flag while the sibling is cleared.
    g_ECSManager->RemoveComponent<Meta>(child);
    Action("DisableEntity", parent)->Run();
    EXPECT_FALSE(Get<Meta>(parent)->Active);
    EXPECT_FALSE(Get<Meta>(sibling)->Active);
    EXPECT_TRUE(Get<Meta>(grandchild)->Active);

    // Target without Meta: warned, nothing changes, Set Active outputs false.
    NodeScript::INodeScript* set = Action("SetActive", child);
    Feed(set, 1, true);
    // The grandchild is made inactive first, so a run that reached it with true would show up.
    Get<Meta>(grandchild)->Active = false;
    set->Run();
    EXPECT_FALSE(Pull<bool>(set, 0));
    EXPECT_FALSE(Get<Meta>(grandchild)->Active);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Meta missing from Entity " + std::to_string(child)});
    // Two runs: the warning does not stop the chain.
    EXPECT_EQ(next.Runs, 2);
    // Gives the child a Meta again, linking it to parent and grandchild, which restores the
    // hierarchy.
    g_ECSManager->AddComponent(child, Meta{parent, {grandchild}, true});
}

TEST_F(ActionNodes, OnlyPauseAllAndUnpauseAllSetAndClearTheFreezeFlags)
{
    // Every entity gets all the freezable components, so FrozenFlags can read them.
    for (EntityID id : {parent, child, grandchild, sibling})
        AddFreezables(id);

    // Every other action kind leaves the flags as they are, set or clear.
    auto runOthers = [&] {
        // The Entity kinds take the target on input 1 and the others on input 0; no value input is
        // fed.
        for (const char* kind : {"DisableEntity", "EnableEntity", "SetActive"})
            Action(kind, parent)->Run();
        for (const char* kind : {"SetEntityLocation", "SetEntityRotation", "SetEntityScale"})
            Action(kind, parent, 1)->Run();
        for (const char* kind : {"SetLocalPosition", "SetLocalRotation", "SetLocalScale", "SetGlobalPosition"})
            Action(kind, parent)->Run();
    };
    runOthers();
    for (EntityID id : {parent, child, grandchild, sibling})
        EXPECT_EQ(FrozenFlags(id), (Frozen{false, false, false, false})) << Name(id);

    // Pausing the child reaches only its own subtree.
    Action("PauseAll", child)->Run();
    EXPECT_EQ(FrozenFlags(child), (Frozen{true, true, true, true}));
    EXPECT_EQ(FrozenFlags(grandchild), (Frozen{true, true, true, true}));
    EXPECT_EQ(FrozenFlags(parent), (Frozen{false, false, false, false}));
    EXPECT_EQ(FrozenFlags(sibling), (Frozen{false, false, false, false}));

    // With everything paused, the other kinds run again and must not clear any flag.
    Action("PauseAll", parent)->Run();
    runOthers();
    for (EntityID id : {parent, child, grandchild, sibling})
        EXPECT_EQ(FrozenFlags(id), (Frozen{true, true, true, true})) << Name(id);

    // Unpausing from the parent clears all four flags across the whole subtree.
    Action("UnpauseAll", parent)->Run();
    for (EntityID id : {parent, child, grandchild, sibling})
        EXPECT_EQ(FrozenFlags(id), (Frozen{false, false, false, false})) << Name(id);
    // Ten actions per runOthers call, run twice, plus two PauseAll and one UnpauseAll: 20 + 3 =
    // 23.
    EXPECT_EQ(next.Runs, 23);
}

TEST_F(ActionNodes, PauseAllSetsTheFlagsThatExistAndStopsBelowAnEntityWithoutMeta)
{
    // Each entity gets only some freezable components, and PauseAll must set just those that
    // exist.
    g_ECSManager->AddComponent(child, RigidBody{});
    g_ECSManager->AddComponent(grandchild, RigidBody{});
    g_ECSManager->AddComponent(sibling, Collision{});
    // The child has no Meta, yet its own body is still disabled; only the descent below it stops.
    g_ECSManager->RemoveComponent<Meta>(child);

    Action("PauseAll", parent)->Run();
    EXPECT_TRUE(Get<RigidBody>(child)->disabled);
    EXPECT_FALSE(Get<RigidBody>(grandchild)->disabled) << "no descent below an entity without Meta";
    EXPECT_TRUE(Get<Collision>(sibling)->disabled);
    // Unlike Set Active, a missing Meta draws no warning here.
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(next.Runs, 1);
    // Restores the child's Meta with links to parent and grandchild.
    g_ECSManager->AddComponent(child, Meta{parent, {grandchild}, true});
}
