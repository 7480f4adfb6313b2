// Entity nodes: prefab instances placed below the first layer, deletion
// requests, and the getters on a small hierarchy.

#include "NodeKindTestSupport.h"

#include <cmath>

#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Prefab/PrefabManager.h"

using namespace Vantor;
using namespace Vantor::ECS;

namespace
{
    using NodeKindTest::Near;
    using Vec3 = vek::Vector3<float>;
    // The test names call this value minus one. Nodes give it back where there is no entity.
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    // A quarter turn in radians, used for the parent's rotation about Y.
    constexpr float kHalfPi = 1.57079632679f;


    // Every flow built here leads into the one shared Counter. A test can therefore count how
    // often any of its nodes let the flow go on.
    class EntityNodes : public NodeKindTest::Fixture
    {
    protected:
        // Data inputs are indexed without flow pins. So input 0 is the prefab name and input 1 is
        // the position, following the pin order "Flow, String Name, vec3 Position".
        NodeScript::INodeScript* Create(const std::string& prefab, Vec3 position)
        {
            NodeScript::INodeScript* script = Script("Entity", "CreateEntity");
            Feed(script, 0, prefab);
            Feed(script, 1, position);
            script->SetNext(&next, 0);
            return script;
        }

        // A pure getter of the entity.
        template <typename T>
        T Read(const std::string& kind, uint32_t entity)
        {
            // The getters have no flow pin. Pull evaluates output 0 directly, with no Run.
            NodeScript::INodeScript* script = Script("Entity", kind);
            Feed(script, 0, entity);
            return Pull<T>(script);
        }

        NodeKindTest::Counter next;
    };
}

TEST_F(EntityNodes, CreateEntityPlacesThePrefabCopyLastBelowTheFirstLayer)
{
    // Giving the prefab a scale of 2 lets the copy's Transform be told apart from a fresh one.
    g_PrefabManager->CreatePrefab(std::string("Bomb"));
    g_PrefabManager->GetPrefab("Bomb")->GetComponent<Transform>()->Scale = {2, 2, 2};
    const EntityID first = AddLayer("First");
    const EntityID second = AddLayer("Second");
    // An existing child under the first layer shows that the copy is appended after it.
    const EntityID existing = Pool().CreateEntity(first, VantorTest::kEnd, "Existing");

    NodeScript::INodeScript* create = Create("Bomb", {1, 2, 3});
    // Output 0 reads 0 until the node has run once.
    EXPECT_EQ(Pull<uint32_t>(create, 0), 0u) << "New Object before the first run";
    const uint32_t before = Living();
    create->Run();

    const uint32_t made = Pull<uint32_t>(create, 0);
    ASSERT_TRUE(Pool().HasEntity(made));
    EXPECT_EQ(Living(), before + 1);
    // The copy lands last under the first layer, and the second layer gets nothing.
    EXPECT_EQ(Children(first), (std::vector<EntityID>{existing, made}));
    EXPECT_TRUE(Children(second).empty());
    EXPECT_EQ(Parent(made), first);
    EXPECT_EQ(Get<Transform>(made)->Translation, (Vec3{1, 2, 3}));
    EXPECT_EQ(Get<Transform>(made)->Scale, (Vec3{2, 2, 2})) << "a copy of the prefab's components";
    EXPECT_TRUE(Get<Transform>(made)->dirty);
    EXPECT_EQ(next.Runs, 1);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(EntityNodes, CreateEntityGivesMinusOneAndLeavesNothingBehindWhenItCannotPlaceACopy)
{
    g_PrefabManager->CreatePrefab(std::string("Bomb"));
    g_PrefabManager->CreatePrefab(std::string("Bare"));
    // With its Transform removed, Bare cannot take a position, so creating from it is refused.
    g_ECSManager->RemoveComponent<Transform>(g_PrefabManager->GetPrefab("Bare")->ID);

    // No layer yet: the half-made copy is destroyed again.
    const uint32_t before = Living();
    // There is no layer yet to place the copy under.
    NodeScript::INodeScript* noLayer = Create("Bomb", {1, 2, 3});
    noLayer->Run();
    EXPECT_EQ(Pull<uint32_t>(noLayer, 0), kNone);
    EXPECT_EQ(Living(), before);

    const EntityID layer = AddLayer("Layer");
    // "Missing" names no prefab, "" is an empty name and "Bare" lacks a Transform. Each one must
    // give kNone and leave the entity count unchanged.
    for (const char* name : {"Missing", "", "Bare"})
    {
        SCOPED_TRACE(name);
        const uint32_t living = Living();
        NodeScript::INodeScript* create = Create(name, {});
        create->Run();
        EXPECT_EQ(Pull<uint32_t>(create, 0), kNone);
        EXPECT_EQ(Living(), living);
    }
    EXPECT_TRUE(Children(layer).empty());
    // The count is 4: one from the run with no layer and three from the loop. The flow goes on
    // even when creation fails.
    EXPECT_EQ(next.Runs, 4);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(EntityNodes, DestroyEntityQueuesAPoolEntityAndWarnsAboutAnAbsentOne)
{
    const EntityID layer = AddLayer("Layer");
    const EntityID doomed = Pool().CreateEntity(layer, VantorTest::kEnd, "Doomed");

    NodeScript::INodeScript* destroy = Script("Entity", "DestroyEntity");
    Feed(destroy, 0, doomed);
    destroy->SetNext(&next, 0);
    EXPECT_FALSE(Pull<bool>(destroy, 0)) << "Success before the first run";
    destroy->Run();
    // Running twice still leaves one entry, because DeletionQueue is an unordered_set.
    destroy->Run();
    EXPECT_TRUE(Pull<bool>(destroy, 0));
    EXPECT_EQ(Pool().DeletionQueue, (std::unordered_set<EntityID>{doomed}));
    EXPECT_TRUE(Pool().HasEntity(doomed)) << "removed by the scene update, not by the node";

    NodeScript::INodeScript* absent = Script("Entity", "DestroyEntity");
    // No entity with id 4000 was created in this test.
    Feed<uint32_t>(absent, 0, 4000);
    absent->SetNext(&next, 0);
    absent->Run();
    EXPECT_FALSE(Pull<bool>(absent, 0));
    // The warning text must match character for character.
    EXPECT_EQ(Warnings(), std::vector<std::string>{"DestroyEntity - Entity 4000 does not exists!"});
    EXPECT_EQ(Pool().DeletionQueue.size(), 1u);
    // The count is 3: two runs of destroy and one of absent, including the run that warned.
    EXPECT_EQ(next.Runs, 3);
}

TEST_F(EntityNodes, GettersReadTheTransformMetaAndOwner)
{
    const EntityID layer = AddLayer("Layer");
    const EntityID parent = Pool().CreateEntity(layer, VantorTest::kEnd, "Parent");
    const EntityID child = Pool().CreateEntity(parent, VantorTest::kEnd, "Child");
    Transform& p = *Get<Transform>(parent);
    p.Translation = {10, 0, 5};
    p.Rotation = {0, kHalfPi, 0};
    p.Scale = {2, 3, 4};
    Transform& c = *Get<Transform>(child);
    c.Translation = {1, 0, 0};
    c.Rotation = {0.25f, 0, 0};
    c.Scale = {0.5f, 1, 2};
    // Updating from the parent refreshes the hierarchy's transforms before the global getters are
    // read.
    Pool().UpdateTransform(parent);
    // An inactive child sets IsActive false apart from its active parent.
    Get<Meta>(child)->Active = false;

    EXPECT_EQ(Read<uint32_t>("GetParent", child), parent);
    EXPECT_EQ(Read<uint32_t>("GetParent", layer), kNone) << "a layer has no parent";
    EXPECT_EQ(Read<uint32_t>("GetParent", 4000), kNone);
    EXPECT_TRUE(Read<bool>("IsActive", parent));
    EXPECT_FALSE(Read<bool>("IsActive", child));
    EXPECT_FALSE(Read<bool>("IsActive", 4000));

    // Get Entity takes no input. It yields the owner id given to Script, here 42.
    NodeScript::INodeScript* owner = Script("Entity", "GetEntity", 42);
    EXPECT_EQ(Pull<uint32_t>(owner), 42u);
    EXPECT_EQ(Pull<uint32_t>(Script("Entity", "GetEntity", 43)), 43u) << "each owner its own id";

    struct Case
    {
        const char* Kind;
        Vec3 Expected;
    };
    // The expected global rotation is read from the child's own Transform. The rotation rows
    // therefore check that the getters agree with it.
    const Vec3 globalRotation = c.GetGlobalRotation();
    // Global scale is the product of each component: 0.5·2, 1·3 and 2·4 give 1, 3 and 8.
    // GetPosition, GetEntityScale and GetEntityRotation are expected to equal their Global
    // counterparts.
    const Case cases[] = {
        {"GetLocalPosition", {1, 0, 0}},      {"GetLocalRotation", {0.25f, 0, 0}},
        {"GetLocalScale", {0.5f, 1, 2}},      {"GetGlobalPosition", {10, 0, 4}},
        {"GetPosition", {10, 0, 4}},          {"GetGlobalScale", {1, 3, 8}},
        {"GetEntityScale", {1, 3, 8}},        {"GetGlobalRotation", globalRotation},
        {"GetEntityRotation", globalRotation},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Kind);
        EXPECT_TRUE(Near(Read<Vec3>(row.Kind, child), row.Expected));
        // An id with no Transform yields the zero vector.
        EXPECT_EQ(Read<Vec3>(row.Kind, 4000), (Vec3{0, 0, 0})) << "no Transform";
    }
    EXPECT_TRUE(Warnings().empty());
}
