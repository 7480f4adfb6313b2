/*
 * Checks that entities marked for deletion stay fully alive until the pool's deletion queue is
 * drained, and that draining then removes each one once, together with everything below it.
 * RunDeletions drains the queue by calling DeleteEntity for each queued id and then emptying the
 * queue. Each test builds entities through the PoolFixture helpers, marks some, drains, and then
 * checks the pool, the living count, the layer and canvas lists, and the log. The later tests
 * check that removal also reaches collision pairs, the quadtree, the navigation grid, scripts,
 * tick listeners and audio channels, including records that earlier removals moved.
 */
#include "PoolTestSupport.h"

#include <algorithm>

#include "Vantor/Events/Events.h"
#include "support/TestScripts.h"

using namespace PoolTest;
using namespace Vantor::ECS;

namespace
{
    using DeletionTest = PoolFixture;

    // What the scene's frame step does with the queue.
    void RunDeletions()
    {
        // The pool is read through the global on each call, so this still works after a test
        // replaces g_EntityPool with a fresh pool.
        EntityPool& pool = *Vantor::System::g_EntityPool;
        // Ids are deleted in queue order; the queue itself is not touched until the loop ends.
        for (EntityID id : pool.DeletionQueue)
            pool.DeleteEntity(id);
        // The queue is cleared only after the loop, so the range-for never iterates a container
        // that changes under it.
        pool.DeletionQueue.clear();
    }

    std::string NoScripts(EntityID id)
    {
        // This is the exact warning text the script manager logs for an entity without scripts.
        // Counting these lines shows how many removals reached the script manager.
        return "NodeScriptManager::DeleteScripts - Entity " + std::to_string(id) + " has no scripts";
    }

    // A depth-first search: it checks the node's own entity list, then recurses into each child
    // node.
    bool TreeHolds(const QuadTree& node, EntityID id)
    {
        if (std::find(node.entities.begin(), node.entities.end(), id) != node.entities.end())
            return true;
        // Child slots can be empty, so each one is tested before it is dereferenced.
        for (const auto& child : node.children)
            if (child && TreeHolds(*child, id))
                return true;
        return false;
    }
}

TEST_F(DeletionTest, QueuedEntitiesStayUntilTheQueueRunsThenGoOnce)
{
    struct Case
    {
        std::string Label;
        bool QueueParent;
        bool QueueChild;
        int Times; // how often each is queued
    };
    // In the "queued twice" case each id is marked twice, yet the queue is expected to hold two
    // ids, so repeated marks of the same id are not queued again.
    const std::vector<Case> cases = {
        {"parent and child", true, true, 1},
        {"child alone", false, true, 1},
        {"parent alone takes the child", true, false, 1},
        {"queued twice", true, true, 2},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh pool, so ids, names and counts do not carry over from the
        // previous case.
        Vantor::System::g_EntityPool = Vantor::CreateScope<EntityPool>();
        EntityID layer = AddLayer("Layer");
        EntityID keep = Pool().CreateEntity(layer, kEnd, "Keep");
        EntityID parent = AddSprite(layer, "Parent");
        EntityID child = AddSprite(parent, "Child");
        // The snapshot counts layer, keep, parent and child.
        const uint32_t living = Living();

        // In every round the child is marked before the parent, so in the combined cases the child
        // comes first in the queue.
        for (int i = 0; i < c.Times; ++i)
        {
            if (c.QueueChild)
                Pool().MarkForDeletion(child);
            if (c.QueueParent)
                Pool().MarkForDeletion(parent);
        }
        // For example, Times 2 with both flags set gives 1 + 1 = 2, not 4.
        EXPECT_EQ(Pool().DeletionQueue.size(), size_t(c.QueueParent) + size_t(c.QueueChild)) << c.Label;
        EXPECT_EQ(Pool().IsMarkedForDeletion(child), c.QueueChild) << c.Label;
        // Still fully alive until the end of the frame.
        EXPECT_TRUE(Pool().HasEntity(child));
        EXPECT_NE(Get<Sprite>(child), nullptr);
        EXPECT_TRUE(InSpriteSystem(child));

        VantorTest::Log().Clear();
        RunDeletions();

        // The child goes in every case, either queued itself or taken along with its parent; the
        // parent goes only when it was queued.
        const bool parentGoes = c.QueueParent;
        EXPECT_FALSE(Pool().HasEntity(child)) << c.Label;
        EXPECT_FALSE(Alive(child)) << c.Label;
        EXPECT_EQ(Pool().HasEntity(parent), !parentGoes) << c.Label;
        // In "parent alone" both go, so the count drops by 2. In "child alone" it drops by 1.
        EXPECT_EQ(Living(), living - (parentGoes ? 2 : 1)) << c.Label;
        // The layer keeps "Keep" in every case, and keeps "Parent" only when the parent was not
        // queued.
        const std::vector<EntityID> left = parentGoes ? std::vector<EntityID>{keep} : std::vector<EntityID>{keep, parent};
        EXPECT_EQ(Children(layer), left) << c.Label;
        if (!parentGoes)
        {
            // A surviving parent must no longer list the removed child.
            EXPECT_TRUE(Children(parent).empty()) << c.Label;
        }

        // Each removed entity is reported once by the script manager.
        std::vector<std::string> scripts;
        for (const std::string& line : Warnings())
            if (line.starts_with("NodeScriptManager"))
                scripts.push_back(line);
        // The child's line is always expected first, even when only the parent was queued and the
        // child went with it.
        std::vector<std::string> expected = {NoScripts(child)};
        if (parentGoes)
            expected.push_back(NoScripts(parent));
        EXPECT_EQ(scripts, expected) << c.Label;
        EXPECT_TRUE(Criticals().empty()) << c.Label;
    }
}

TEST_F(DeletionTest, QueuedRootsLeaveTheirListWithEverythingBelow)
{
    for (bool canvas : {false, true})
    {
        Vantor::System::g_EntityPool = Vantor::CreateScope<EntityPool>();
        EntityID other = AddLayer("Other");
        // The root is made as a free handle and then moved into the pool, either directly into
        // Entities and Canvases or through AddLayer.
        Entity rootHandle("Root");
        EntityID root = rootHandle.ID;
        if (canvas)
        {
            Pool().Entities.emplace(root, std::move(rootHandle));
            Pool().Canvases.push_back(root);
        }
        else
        {
            Pool().AddLayer(std::move(rootHandle), kEnd);
        }
        EntityID a = AddSprite(root, "A");
        EntityID b = AddSprite(a, "B");
        // The count covers Other, Root, A and B.
        const uint32_t living = Living();

        Pool().MarkForDeletion(root);
        RunDeletions();

        // Only the removed root leaves its list; the other layer stays in place.
        EXPECT_EQ(Pool().Layers, std::vector<EntityID>{other}) << canvas;
        EXPECT_TRUE(Pool().Canvases.empty()) << canvas;
        for (EntityID id : {root, a, b})
            EXPECT_FALSE(Pool().HasEntity(id)) << canvas << " " << id;
        // Three entities go: Root, A and B.
        EXPECT_EQ(Living(), living - 3) << canvas;
        EXPECT_TRUE(Criticals().empty()) << canvas;
    }
}

TEST_F(DeletionTest, RemovalClearsPairsTreeNavigationListenersAndScripts)
{
    EntityID layer = AddLayer("Layer");
    EntityID partner = Pool().CreateEntity(layer, kEnd, "Partner");
    EntityID bystander = Pool().CreateEntity(layer, kEnd, "Bystander");
    EntityID doomed = Pool().CreateEntity(layer, kEnd, "Doomed");
    for (EntityID id : {partner, bystander, doomed})
        Pool().GetEntity(id).AddComponent(Collision{});
    // Doomed's Collision points at the partner, as a collision reference the removal must not trip
    // over.
    Get<Collision>(doomed)->otherEntity = partner;

    // Six colliders in one quadrant split the root, so the doomed one lives in a child node.
    std::vector<EntityID> crowd;
    for (int i = 0; i < 5; ++i)
    {
        EntityID id = Pool().CreateEntity(layer, kEnd, "Crowd");
        Pool().GetEntity(id).AddComponent(Collision{});
        // The crowd sits at x = 0, 10, 20, 30 and 40 with z = 10, and doomed joins them at x = 60.
        Get<Transform>(id)->Translation = {float(10 * i), 0.0f, 10.0f};
        crowd.push_back(id);
    }
    Get<Transform>(doomed)->Translation = {60.0f, 0.0f, 10.0f};
    auto& physics = *g_PhysicsEngine;
    for (EntityID id : crowd)
        physics.root.Insert(id);
    physics.root.Insert(doomed);
    // These checks make sure doomed really lives below the root before removal is tested against
    // it.
    ASSERT_TRUE(physics.root.children[1]);
    ASSERT_TRUE(TreeHolds(*physics.root.children[1], doomed));
    // Doomed appears in both orders; the bystander pair does not involve it and must survive.
    physics.contactPairs = {{doomed, partner}, {partner, doomed}, {bystander, partner}};

    auto& grid = *Vantor::AI::g_GridMesh;
    grid.agents = {partner, doomed, bystander};
    grid.obstacles = {doomed};

    int runs = 0;
    // Both entities get a counting script under key 7, and a tick listener under the same key
    // follows below.
    Vantor::NodeScript::g_NodeScriptManager->AddScript(doomed, 7, VantorTest::CountingScript(runs));
    Vantor::NodeScript::g_NodeScriptManager->AddScript(partner, 7, VantorTest::CountingScript(runs));
    const int32_t tick = Vantor::OnTickEvent::StaticType;
    Vantor::g_EventManager->RegisterListener(tick, Vantor::CreateScope<Vantor::GameEventListener>(7u, doomed));
    Vantor::g_EventManager->RegisterListener(tick, Vantor::CreateScope<Vantor::GameEventListener>(7u, partner));
    Vantor::g_EventManager->Dispatch(tick, Vantor::OnTickEvent());
    // Before the removal, one tick runs both scripts once, which shows the wiring is live.
    ASSERT_EQ(runs, 2);
    // The log is cleared so that only the removal's own warnings are checked.
    VantorTest::Log().Clear();

    Pool().MarkForDeletion(doomed);
    RunDeletions();

    // Every remembered pair of the released id goes, in both orders.
    EXPECT_EQ(physics.contactPairs, (std::set<std::pair<EntityID, EntityID>>{{bystander, partner}}));
    // The id must be gone from every node, including the child node it was inserted into.
    EXPECT_FALSE(TreeHolds(physics.root, doomed));
    for (EntityID id : crowd)
        EXPECT_TRUE(TreeHolds(physics.root, id));
    // The remaining agents keep their order.
    EXPECT_EQ(grid.agents, (std::vector<EntityID>{partner, bystander}));
    EXPECT_TRUE(grid.obstacles.empty());
    EXPECT_EQ(Vantor::NodeScript::g_NodeScriptManager->Scripts.count(doomed), 0u);
    EXPECT_EQ(Vantor::NodeScript::g_NodeScriptManager->Scripts.count(partner), 1u);
    // The entity had both, so neither manager complains.
    EXPECT_TRUE(Warnings().empty());

    runs = 0;
    Vantor::g_EventManager->Dispatch(tick, Vantor::OnTickEvent());
    // After the removal, a tick runs only the partner's script.
    EXPECT_EQ(runs, 1);
}

TEST_F(DeletionTest, RemovalSurvivesRecordsMovedByTheChildrensRemoval)
{
    // The parent is made last, so its Meta and Collision are the last records
    // of their arrays: removing each child moves them into the child's slot.
    EntityID layer = AddLayer("Layer");
    std::vector<EntityID> children;
    for (const char* name : {"C1", "C2", "C3"})
    {
        EntityID id = Pool().CreateEntity(layer, kEnd, name);
        Pool().GetEntity(id).AddComponent(Collision{});
        // Each child's Collision points at 88 and the parent's at 77, so each record can be told
        // apart in the pair set.
        Get<Collision>(id)->otherEntity = 88;
        children.push_back(id);
    }
    EntityID parent = Pool().CreateEntity(layer, kEnd, "Parent");
    Pool().GetEntity(parent).AddComponent(Collision{});
    Get<Collision>(parent)->otherEntity = 77;
    // All three children go under the parent, so removing the parent removes four entities.
    for (EntityID id : children)
        ASSERT_TRUE(Pool().MoveEntity(id, parent, kEnd));
    // Only the pair with id 5 must remain, because it names neither the parent nor a child.
    g_PhysicsEngine->contactPairs = {{parent, 77}, {children[2], 88}, {5, 88}};
    const uint32_t living = Living();

    Pool().MarkForDeletion(parent);
    RunDeletions();

    for (EntityID id : children)
        EXPECT_FALSE(Pool().HasEntity(id)) << id;
    EXPECT_FALSE(Pool().HasEntity(parent));
    // The count drops by 4: the parent and its three children.
    EXPECT_EQ(Living(), living - 4);
    EXPECT_TRUE(Children(layer).empty());
    EXPECT_EQ(g_PhysicsEngine->contactPairs, (std::set<std::pair<EntityID, EntityID>>{{5, 88}}));
}

TEST_F(DeletionTest, RemovalStopsTheRemovedSourcesChannelOnly)
{
    // A fresh audio engine, so the channel ids and stop flags come only from this test.
    Vantor::Audio::g_AudioEngine = Vantor::CreateScope<Vantor::Audio::AudioEngine>();
    auto& engine = *Vantor::Audio::g_AudioEngine;
    // A sound is registered from empty data; each speaker then plays it and keeps its own channel
    // id in its AudioSource.
    const int64_t sound = engine.RegisterSound({});
    EntityID layer = AddLayer("Layer");

    auto speaker = [&](const std::string& name) {
        EntityID id = Pool().CreateEntity(layer, kEnd, name);
        AudioSource source;
        source.soundId = sound;
        source.channelId = engine.PlaySound(sound, {});
        g_ECSManager->AddComponent<AudioSource>(id, std::move(source));
        return id;
    };
    EntityID first = speaker("First");
    EntityID second = speaker("Second"); // its record is last and moves into the hole
    const int64_t firstChannel = Get<AudioSource>(first)->channelId;
    const int64_t secondChannel = Get<AudioSource>(second)->channelId;

    Pool().MarkForDeletion(first);
    RunDeletions();

    // Only the removed entity's channel gets a stop request.
    EXPECT_TRUE(engine.Channels.at(firstChannel)->StopRequested);
    EXPECT_FALSE(engine.Channels.at(secondChannel)->StopRequested);
    ASSERT_NE(Get<AudioSource>(second), nullptr);
    // Second's record, moved into First's slot, still carries its own channel.
    EXPECT_EQ(Get<AudioSource>(second)->channelId, secondChannel);
}
