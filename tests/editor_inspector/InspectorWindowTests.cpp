/*
 * Drives the inspector window through the test rig and checks what each click does to shared
 * engine state: the selection and selected-prefab lists, the physics quad tree, the grid's agent
 * list, audio channels and system membership. Each test works on the fixture's Hero entity and
 * finds its sub-window with SubWindow. It changes components with AddFromMenu or CloseBlock, then
 * reads them back with Get. Most tests call Rig.Settle(Body) between a change and the next click
 * on a header, so that click is looked up in a freshly drawn window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "Interface/IconGlyphs.h"
#include "Vantor/AI/GridMesh.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/Systems/Scripting/Boss1System.h"
#include "editor_inspector/InspectorTest.h"

// The inspector window: its sub-windows, the component list with the side
// effects of removing a component, and the add menus.
namespace
{
    using namespace InspectorTest;
    using namespace Vantor::ECS;

    // Asks the physics root for everything inside its own bounds, so an entity stored anywhere in
    // the tree is returned. A linear search of that list then answers membership.
    bool InQuadTree(EntityID id)
    {
        std::vector<EntityID> held;
        const QuadTree& root = g_PhysicsEngine->root;
        root.Retrieve(held, root.bounds);
        return std::find(held.begin(), held.end(), id) != held.end();
    }

    // Linear search of the grid mesh's agent list. It only reports presence, so the nav-agent test
    // counts occurrences separately to rule out duplicates.
    bool IsAgent(EntityID id)
    {
        const auto& agents = Vantor::AI::g_GridMesh->agents;
        return std::find(agents.begin(), agents.end(), id) != agents.end();
    }

    // Adds nothing to InspectorFixture and only gives these tests their own suite name.
    class InspectorWindowTest : public InspectorFixture
    {
    };
}

// A removed entity must leave the selection and its sub-window must stop showing. The selected
// prefab names must also be emptied, all within the single Rig.Frame that follows the removal.
TEST_F(InspectorWindowTest, StaleSelectionsLeaveInTheSameFrame)
{
    const EntityID other = Pool().CreateEntity(Layer, kEnd, "Other");
    Selection() = {Hero, other};
    // A prefab name that the frame is expected to clear along with the stale entity.
    UI::g_SelectedPrefabs->push_back("Gone");
    Place(other);
    ASSERT_TRUE(Rig.WindowShown(SubWindow(Hero).c_str()));
    ASSERT_TRUE(Rig.WindowShown(SubWindow(other).c_str()));

    // Captured before the removal so the final check still names the hero's window.
    const std::string heroWindow = SubWindow(Hero);
    Pool().RemoveEntity(Hero);
    Rig.Frame(Body);
    EXPECT_EQ(Selection(), std::vector<EntityID>{other});
    EXPECT_TRUE(UI::g_SelectedPrefabs->empty());
    EXPECT_FALSE(Rig.WindowShown(heroWindow.c_str()));
    EXPECT_TRUE(Rig.WindowShown(SubWindow(other).c_str()));
}

// One click on the hero's active box must clear Active on the hero and on every level below it,
// here two levels deep.
TEST_F(InspectorWindowTest, AnEntityWithoutMetaGetsOneAndTheActiveBoxReachesEveryDescendant)
{
    const EntityID child = Pool().CreateEntity(Hero, kEnd, "Child");
    const EntityID grandchild = Pool().CreateEntity(child, kEnd, "Grandchild");
    ASSERT_TRUE(Rig.Click(SubWindow(Hero), "##active_checkbox", Body));
    EXPECT_FALSE(Get<Meta>(Hero)->Active);
    EXPECT_FALSE(Get<Meta>(child)->Active);
    EXPECT_FALSE(Get<Meta>(grandchild)->Active);

    // With its Meta gone, placing the grandchild in the inspector must give it a fresh Meta. That
    // Meta has no parent, no children and Active set, so it does not rebuild the old hierarchy
    // links.
    g_ECSManager->RemoveComponent<Meta>(grandchild);
    Selection() = {grandchild};
    Place(grandchild);
    const Meta* meta = Get<Meta>(grandchild);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->parent, NULL_ENTITY);
    EXPECT_TRUE(meta->children.empty());
    EXPECT_TRUE(meta->Active);
}

// The Collision menu item is expected to add a circle of radius 0.5 with a matching ShapeID and to
// insert the entity into the quad tree. Closing the header must undo both and clear the window's
// CollisionKind flag.
TEST_F(InspectorWindowTest, AddingACollisionPutsACircleIntoTheQuadTreeAndClosingItsBlockTakesItOut)
{
    const std::string window = SubWindow(Hero);
    ASSERT_TRUE(AddFromMenu(window, "Collision"));
    const Collision* collision = Get<Collision>(Hero);
    ASSERT_NE(collision, nullptr);
    ASSERT_TRUE(std::holds_alternative<CircleShape>(collision->Collider));
    EXPECT_FLOAT_EQ(std::get<CircleShape>(collision->Collider).Radius, 0.5f);
    EXPECT_EQ(collision->Shape, ShapeID::SID_CIRCLE);
    EXPECT_TRUE(InQuadTree(Hero));

    Rig.Settle(Body);
    ASSERT_TRUE(Window.Shown[UI::InspectorWindow::CollisionKind]);
    ASSERT_TRUE(CloseBlock(window, "Collision##CollisionHeader"));
    EXPECT_EQ(Get<Collision>(Hero), nullptr);
    EXPECT_FALSE(InQuadTree(Hero));
    EXPECT_FALSE(Window.Shown[UI::InspectorWindow::CollisionKind]);
}

TEST_F(InspectorWindowTest, ANavAgentJoinsTheGridsAgentsAndLeavesThemWithItsBlock)
{
    const std::string window = SubWindow(Hero);
    // The count check that follows shows the add registers the hero exactly once.
    ASSERT_TRUE(AddFromMenu(window, "Nav Agent"));
    ASSERT_NE(Get<NavAgent>(Hero), nullptr);
    EXPECT_EQ(std::count(Vantor::AI::g_GridMesh->agents.begin(), Vantor::AI::g_GridMesh->agents.end(), Hero), 1);

    Rig.Settle(Body);
    ASSERT_TRUE(CloseBlock(window, "Nav Agent##NavHeader"));
    EXPECT_EQ(Get<NavAgent>(Hero), nullptr);
    EXPECT_FALSE(IsAgent(Hero));
}

// Transform is already present, so choosing it must keep the existing translation. FindItem then
// fails to find another menu entry, showing the popup has closed.
TEST_F(InspectorWindowTest, ClickingThePresentTransformOnlyClosesTheMenu)
{
    Get<Transform>(Hero)->Translation = {1.0f, 2.0f, 3.0f};
    ASSERT_TRUE(AddFromMenu(SubWindow(Hero), "Transform"));
    EXPECT_EQ(Get<Transform>(Hero)->Translation, (vek::Vector3<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(Rig.FindItem("", "Sprite"), nullptr);
}

TEST_F(InspectorWindowTest, MenuItemsAddTheirStartingValues)
{
    const std::string window = SubWindow(Hero);
    ASSERT_TRUE(AddFromMenu(window, "Health"));
    ASSERT_TRUE(AddFromMenu(window, "Boss 3"));
    ASSERT_TRUE(AddFromMenu(window, "Audio Source"));

    const Health* health = Get<Health>(Hero);
    ASSERT_NE(health, nullptr);
    ASSERT_EQ(health->barSprite.Frames.size(), 1u);
    EXPECT_FLOAT_EQ(health->barSprite.Frames[0].FrameDuration, 100.0f);
    const Boss3* boss = Get<Boss3>(Hero);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->homingPrefab, "Boss3Homing");
    // Adding Boss 3 must not add Boss2 as well.
    EXPECT_EQ(Get<Boss2>(Hero), nullptr);
    const AudioSource* source = Get<AudioSource>(Hero);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->soundId, -1);
    EXPECT_FLOAT_EQ(source->SoundDefinition.MaxDistance, 500.0f);

    // "Boss 2" follows its own component: present Boss3 does not check it.
    Rig.Settle(Body);
    ASSERT_TRUE(AddFromMenu(window, "Boss 2"));
    EXPECT_NE(Get<Boss2>(Hero), nullptr);
}

TEST_F(InspectorWindowTest, RemovingAnAudioSourceAsksItsChannelToStop)
{
    // A real sound and channel are made through the audio engine, so FindChannel still returns the
    // channel after the header closes. Removal is therefore expected to flag a stop rather than
    // delete the channel.
    auto& audio = *Vantor::Audio::g_AudioEngine;
    const int64_t sound = audio.RegisterSound({});
    const int64_t channel = audio.PlaySound(sound, {});
    AudioSource source;
    source.soundId = sound;
    Give(Hero, std::move(source));
    Get<AudioSource>(Hero)->channelId = channel;
    Rig.Settle(Body);

    ASSERT_TRUE(CloseBlock(SubWindow(Hero), "Audio Source##AudioHeader"));
    EXPECT_EQ(Get<AudioSource>(Hero), nullptr);
    const Vantor::Audio::ChannelInstance* instance = audio.FindChannel(channel);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->StopRequested);
}

// Components added to a prefab template must not register it anywhere the running game looks: not
// the quad tree, not the grid's agents and not Boss1System. Place and SubWindow take the prefab's
// name as well as its ID.
TEST_F(InspectorWindowTest, AddingToAPrefabLeavesItDisabledWithoutQuadTreeOrAgentEntries)
{
    const std::string name = Vantor::g_PrefabManager->CreatePrefab("Orc");
    Entity* prefab = Vantor::g_PrefabManager->GetPrefab(name);
    ASSERT_NE(prefab, nullptr);
    Selection().clear();
    UI::g_SelectedPrefabs->push_back(name);
    Place(prefab->ID, prefab->Name);
    const std::string window = SubWindow(prefab->ID, prefab->Name);
    ASSERT_TRUE(Rig.WindowShown(window.c_str()));

    ASSERT_TRUE(AddFromMenu(window, "Collision"));
    ASSERT_TRUE(AddFromMenu(window, "Nav Agent"));
    ASSERT_TRUE(AddFromMenu(window, "Boss 1"));
    EXPECT_NE(Get<Collision>(prefab->ID), nullptr);
    EXPECT_NE(Get<NavAgent>(prefab->ID), nullptr);
    EXPECT_NE(Get<Boss1>(prefab->ID), nullptr);
    EXPECT_FALSE(InQuadTree(prefab->ID));
    EXPECT_FALSE(IsAgent(prefab->ID));
    EXPECT_FALSE(InSystem<Boss1System>(prefab->ID));
    // The same component makes an entity of the pool join the system.
    Give<Boss1>(Hero);
    EXPECT_TRUE(InSystem<Boss1System>(Hero));

    // Removing a component does not let the prefab join a system either.
    Rig.Settle(Body);
    ASSERT_TRUE(CloseBlock(window, "Nav Agent##NavHeader"));
    EXPECT_EQ(Get<NavAgent>(prefab->ID), nullptr);
    EXPECT_FALSE(InSystem<Boss1System>(prefab->ID));
}

TEST_F(InspectorWindowTest, TagComponentsShowAHeaderThatRemovesThem)
{
    Give<Player>(Hero);
    Give<Marker>(Hero);
    Rig.Settle(Body);
    const std::string window = SubWindow(Hero);
    EXPECT_NE(Rig.FindItem(window, "Marker##Marker"), nullptr);
    ASSERT_TRUE(CloseBlock(window, "Player##Player"));
    EXPECT_EQ(Get<Player>(Hero), nullptr);
    EXPECT_NE(Get<Marker>(Hero), nullptr);
    // The Transform header has no close button.
    ASSERT_TRUE(CloseBlock(window, "Transform##TransformHeader"));
    EXPECT_NE(Get<Transform>(Hero), nullptr);
}

// Each expected line is searched from where the previous one was found, so the loop also checks
// that the four lines appear in order after the header title.
TEST_F(InspectorWindowTest, TheAudioListenerHeaderShowsItsFourTextsAndEveryHeaderRemovesItsComponent)
{
    Give<AudioListener>(Hero);
    Give<PointLightSource>(Hero);
    Give<DirectionalLightSource>(Hero);
    Give<Button>(Hero);
    Give<Projectile>(Hero);
    Rig.Settle(Body);
    const std::string text = ShownText();
    size_t at = text.find("Audio Listener");
    for (const char* line : {"Nothing here at the moment", "Future:", "Attenuation Position (Probably yes)",
                             "Relative Position (should be achievable with child)"})
    {
        SCOPED_TRACE(line);
        ASSERT_NE(at, std::string::npos);
        at = text.find(line, at);
    }
    EXPECT_NE(at, std::string::npos);

    // Pairs a header ID with a check that its component is still on Hero; only Projectile's header
    // carries an ID suffix.
    struct Case
    {
        const char* Header;
        std::function<bool()> Present;
    };
    const Case cases[] = {
        {"Audio Listener", [this] { return Get<AudioListener>(Hero) != nullptr; }},
        {"Point Light Source", [this] { return Get<PointLightSource>(Hero) != nullptr; }},
        {"Directional Light Source", [this] { return Get<DirectionalLightSource>(Hero) != nullptr; }},
        {"Button", [this] { return Get<Button>(Hero) != nullptr; }},
        {"Projectile##Projectile", [this] { return Get<Projectile>(Hero) != nullptr; }},
    };
    // Rig.Settle follows each close so the next header is drawn before it is clicked.
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Header);
        ASSERT_TRUE(CloseBlock(SubWindow(Hero), row.Header));
        EXPECT_FALSE(row.Present());
        Rig.Settle(Body);
    }
}
