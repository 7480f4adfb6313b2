/*
 * Tests the editor's undo machinery: the bounded ActionStack, the description each action carries,
 * and the HierarchyWindow edits that push actions. LoggedAction records undo, redo and destruction
 * in a shared vector, so stack tests see exactly which actions ran and which were dropped.
 * EditActionTest's UndoRedo helper expects one pushed action, undoes it and runs a check, then
 * redoes it and runs a second check. Later tests cover prefab, blueprint and animation-group
 * entries that leave their managers and come back, actions replayed without their snapshot, and
 * the reset that follows a scene or project change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Action/Actions.h"
#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/ECS/Components/Button.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Text.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Window/HierarchyWindow/HierarchyWindow.h"
#include "editor_ui/EditorSceneTest.h"

namespace
{
    using namespace EditorTest;
    using UI::HierarchyWindow;
    namespace Action = UI::Action;

    // Counts its calls and its destruction in a shared log.
    struct LoggedAction : Action::IAction
    {
        // Holds the log by reference, so the log must outlive the action; each test declares it
        // before the stack for that reason.
        LoggedAction(std::vector<std::string>& log, int number)
            : IAction("logged"), Log(log), Name(std::to_string(number))
        {
        }
        // Destruction is logged with a leading tilde so a dropped action can be told apart from an
        // undone one.
        ~LoggedAction() override { Log.push_back("~" + Name); }
        void Undo() override { Log.push_back("undo " + Name); }
        void Redo() override { Log.push_back("redo " + Name); }

        std::vector<std::string>& Log;
        std::string Name;
    };

    // Pushing 32 actions destroys only action 1, leaving 31 in UndoList. Undoing 31 times runs
    // them newest first, 32 down to 2, and moves each to RedoList. A further undo on the empty
    // list does nothing, and redo restores 2, the most recently undone.
    TEST(ActionStack, KeepsThirtyOneActionsAndDropsTheOldest)
    {
        std::vector<std::string> log;
        {
            Action::ActionStack stack;
            for (int n = 1; n <= 32; ++n)
                stack.Push(std::make_unique<LoggedAction>(log, n));
            EXPECT_EQ(log, std::vector<std::string>{"~1"});
            EXPECT_EQ(stack.UndoList.size(), 31u);

            log.clear();
            for (int n = 0; n < 31; ++n)
                stack.Undo();
            EXPECT_EQ(log.front(), "undo 32");
            EXPECT_EQ(log.back(), "undo 2");
            EXPECT_TRUE(stack.UndoList.empty());
            EXPECT_EQ(stack.RedoList.size(), 31u);

            log.clear();
            stack.Undo();
            EXPECT_TRUE(log.empty());
            stack.Redo();
            EXPECT_EQ(log, std::vector<std::string>{"redo 2"});
            // Cleared so the count after the scope holds only destructions: 30 actions in RedoList
            // and 1 in UndoList.
            log.clear();
        }
        EXPECT_EQ(log.size(), 31u); // everything left went with the stack
    }

    // Redo on an empty stack is a no-op. After 3 and 2 are undone, pushing 4 destroys both, newest
    // first, so redo has nothing left and the next undo reaches 4.
    TEST(ActionStack, APushDropsEveryUndoneAction)
    {
        std::vector<std::string> log;
        Action::ActionStack stack;
        stack.Redo();
        for (int n = 1; n <= 3; ++n)
            stack.Push(std::make_unique<LoggedAction>(log, n));
        stack.Undo();
        stack.Undo();
        log.clear();
        stack.Push(std::make_unique<LoggedAction>(log, 4));
        EXPECT_EQ(log, (std::vector<std::string>{"~3", "~2"}));
        EXPECT_TRUE(stack.RedoList.empty());
        log.clear();
        stack.Redo();
        EXPECT_TRUE(log.empty());
        stack.Undo();
        EXPECT_EQ(log, std::vector<std::string>{"undo 4"});
    }

    // Each Description must equal its expected bytes exactly. Some expectations are split into two
    // adjacent literals because a \x escape reads every hex digit that follows, and C or D would
    // otherwise be swallowed into the escape. Those descriptions have no space after the glyph.
    TEST(ActionDescriptions, AreTheGlyphBytesFollowedByTheirText)
    {
        struct Case
        {
            std::unique_ptr<Action::IAction> Made;
            const char* Expected;
        };
        std::vector<Case> cases;
        cases.push_back({std::make_unique<Action::AddLayer>(0), "\xef\x83\xbe Add Layer"});
        cases.push_back({std::make_unique<Action::DeleteLayer>(0, Vantor::System::RemovedRoot{}), "\xef\x87\xb8 Delete Layer"});
        cases.push_back({std::make_unique<Action::DeleteCanvas>(0, Vantor::System::RemovedRoot{}), "\xef\x87\xb8 Delete Canvas"});
        cases.push_back({std::make_unique<Action::RenameEntity>(0, "a", "b"), "\xef\x95\xb3 Rename Entity"});
        cases.push_back({std::make_unique<Action::CreateMultipleEntities>(std::vector<EntityID>{}), "\xef\x83\xaa Paste Entity"});
        cases.push_back({std::make_unique<Action::CreateEntity>(0), "\xef\x83\xbe Create Entity"});
        cases.push_back({std::make_unique<Action::DeleteEntity>(Vantor::System::RemovedEntities{}, 0), "\xef\x85\x86 Delete Entity"});
        cases.push_back({std::make_unique<Action::MoveEntity>(0, 0, 0, 0, 0), "\xef\x82\xb2 Move Entity"});
        cases.push_back({std::make_unique<Action::CreatePrefab>("p"), "\xef\x83\xbe" "Create Prefab"});
        cases.push_back({std::make_unique<Action::DeletePrefab>(Action::PrefabEntry{}, "p"), "\xef\x85\x86" "Delete Prefab"});
        cases.push_back({std::make_unique<Action::RenamePrefab>("a", "b", "c"), "\xef\x95\xb3 Rename Prefab"});
        cases.push_back({std::make_unique<Action::CreateBlueprint>(0), "\xef\x83\xbe" "Create Blueprint"});
        cases.push_back({std::make_unique<Action::DeleteBlueprint>(nullptr, 0), "\xef\x85\x86" "Delete Blueprint"});
        cases.push_back({std::make_unique<Action::RenameBlueprint>(0, "a", "b"), "\xef\x95\xb3 Rename Blueprint"});
        cases.push_back({std::make_unique<Action::CreateAnimationGroup>(0), "\xef\x83\xbe" "Create Animation Group"});
        cases.push_back({std::make_unique<Action::DeleteAnimationGroup>(Action::AnimationGroupEntry{}, 0), "\xef\x85\x86" "Delete Animation Group"});
        cases.push_back({std::make_unique<Action::RenameAnimationGroup>(0, "a", "b"), "\xef\x95\xb3 Rename Animation Group"});
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Expected);
            EXPECT_EQ(c.Made->Description, c.Expected);
        }
    }

    class EditActionTest : public EditorSceneTest
    {
    protected:
        // Asserts exactly one action is on the stack, so callers must push onto an empty stack or
        // clear it first. A fatal failure here returns only from this helper, not from the test.
        // SCOPED_TRACE labels failures with the phase.
        void UndoRedo(const std::function<void()>& afterUndo, const std::function<void()>& afterRedo)
        {
            ASSERT_EQ(Stack().UndoList.size(), 1u);
            Stack().Undo();
            {
                SCOPED_TRACE("after undo");
                afterUndo();
            }
            Stack().Redo();
            {
                SCOPED_TRACE("after redo");
                afterRedo();
            }
        }
    };

    // With New_Layer already present, the added layer must be named New_Layer_1 and appended. Undo
    // also deletes its entity, and redo restores the same ID at index 1.
    TEST_F(EditActionTest, AddLayerAppendsAUniqueLayerAndUndoTakesItOut)
    {
        const EntityID first = AddLayer("New_Layer");
        HierarchyWindow::AddLayer();
        ASSERT_EQ(Pool().Layers.size(), 2u);
        const EntityID added = Pool().Layers[1];
        EXPECT_EQ(Name(added), "New_Layer_1");

        UndoRedo([&] { EXPECT_EQ(Pool().Layers, std::vector<EntityID>{first}); EXPECT_FALSE(Pool().HasEntity(added)); },
                 [&] { EXPECT_EQ(Pool().Layers, (std::vector<EntityID>{first, added})); });
    }

    // Deleting layer index 1 (B) removes B with b1, b2 and deep. The selection expected afterwards
    // is {a, deep}: B and b1 are taken out and the rest keep their order. The action holds a
    // snapshot while the layer is deleted, gives it up when undo rebuilds the tree and takes one
    // again on redo.
    TEST_F(EditActionTest, DeleteLayerDeselectsItAndItsChildrenAndUndoBringsTheTreeBack)
    {
        const EntityID a = LayerWith("A", {});
        const EntityID b = LayerWith("B", {"b1", "b2"});
        const EntityID b1 = Children(b)[0];
        const EntityID deep = Pool().CreateEntity(b1, kEnd, "deep");
        Selection() = {b1, a, deep, b};

        HierarchyWindow::DeleteLayer(1);
        EXPECT_EQ(Pool().Layers, std::vector<EntityID>{a});
        EXPECT_FALSE(Pool().HasEntity(b1));
        EXPECT_EQ(Selection(), (std::vector<EntityID>{a, deep}));
        auto* action = dynamic_cast<Action::DeleteLayer*>(Stack().UndoList.back().get());
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->Snapshot.has_value());

        UndoRedo(
            [&] {
                EXPECT_EQ(Pool().Layers, (std::vector<EntityID>{a, b}));
                EXPECT_EQ(ChildNames(b), (std::vector<std::string>{"b1", "b2"}));
                EXPECT_EQ(Children(b1), std::vector<EntityID>{deep});
                EXPECT_FALSE(action->Snapshot.has_value());
            },
            [&] {
                EXPECT_EQ(Pool().Layers, std::vector<EntityID>{a});
                EXPECT_FALSE(Pool().HasEntity(deep));
                EXPECT_TRUE(action->Snapshot.has_value());
            });
    }

    // Deleting index 0 changes only Canvases. Index 5 is out of range and pushes nothing, so the
    // stack still holds the single delete action.
    TEST_F(EditActionTest, DeleteCanvasWorksOnTheCanvasList)
    {
        const EntityID first = AddCanvas("First");
        const EntityID second = AddCanvas("Second");
        Pool().CreateEntity(second, kEnd, "Button");
        HierarchyWindow::DeleteCanvas(0);
        EXPECT_EQ(Pool().Canvases, std::vector<EntityID>{second});
        UndoRedo([&] { EXPECT_EQ(Pool().Canvases, (std::vector<EntityID>{first, second})); },
                 [&] { EXPECT_EQ(Pool().Canvases, std::vector<EntityID>{second}); });
        HierarchyWindow::DeleteCanvas(5);
        EXPECT_EQ(Stack().UndoList.size(), 1u);
    }

    // Renaming to the current name pushes nothing. Renaming Sphere to its sibling's name yields
    // Cube_1 with one action, and undo restores Sphere.
    TEST_F(EditActionTest, RenamingToATakenNameGivesTheNextUniqueNameWithOneAction)
    {
        const EntityID layer = LayerWith("Layer", {"Cube", "Sphere"});
        const EntityID sphere = Children(layer)[1];

        HierarchyWindow::RenameEntity(Pool(), sphere, "Sphere");
        EXPECT_TRUE(Stack().UndoList.empty());

        HierarchyWindow::RenameEntity(Pool(), sphere, "Cube");
        EXPECT_EQ(Name(sphere), "Cube_1");
        UndoRedo([&] { EXPECT_EQ(Name(sphere), "Sphere"); }, [&] { EXPECT_EQ(Name(sphere), "Cube_1"); });
    }

    // On a layer, AddEntity at the end index appends "Entity". On entity A at index 0 it inserts
    // first as Entity_1, because Entity is taken. "Later" is created outside the stack, so undo
    // removes only Entity_1 and redo puts it back ahead of Later.
    TEST_F(EditActionTest, AddEntityAppendsOnALayerOrGoesFirstAsAChild)
    {
        const EntityID layer = LayerWith("Layer", {"A", "B"});
        const EntityID a = Children(layer)[0];
        HierarchyWindow::AddEntity(layer, Children(layer).size());
        EXPECT_EQ(ChildNames(layer), (std::vector<std::string>{"A", "B", "Entity"}));
        HierarchyWindow::AddEntity(a, 0);
        Pool().CreateEntity(a, kEnd, "Later");
        EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"Entity_1", "Later"}));

        Stack().Undo();
        EXPECT_EQ(ChildNames(a), std::vector<std::string>{"Later"});
        Stack().Redo();
        EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"Entity_1", "Later"}));
    }

    // Deleting B clears it from the selection. Undo restores it at index 1 with its child, and the
    // snapshot behaves as for layers.
    TEST_F(EditActionTest, DeleteEntityTakesTheSubtreeOutAndUndoPutsItBackInPlace)
    {
        const EntityID layer = LayerWith("Layer", {"A", "B", "C"});
        const EntityID b = Children(layer)[1];
        const EntityID child = Pool().CreateEntity(b, kEnd, "child");
        Selection() = {b};

        HierarchyWindow::DeleteEntity(b);
        EXPECT_TRUE(Selection().empty());
        EXPECT_EQ(ChildNames(layer), (std::vector<std::string>{"A", "C"}));
        auto* action = dynamic_cast<Action::DeleteEntity*>(Stack().UndoList.back().get());
        ASSERT_NE(action, nullptr);

        UndoRedo(
            [&] {
                EXPECT_EQ(ChildNames(layer), (std::vector<std::string>{"A", "B", "C"}));
                EXPECT_EQ(Children(b), std::vector<EntityID>{child});
                EXPECT_FALSE(action->Snapshot.has_value());
            },
            [&] {
                EXPECT_FALSE(Pool().HasEntity(b));
                EXPECT_FALSE(Pool().HasEntity(child));
                EXPECT_TRUE(action->Snapshot.has_value());
            });
    }

    TEST_F(EditActionTest, MovesUndoToTheOldPlaceAndRefusedMovesPushNothing)
    {
        struct Case
        {
            const char* What;
            int Entity;       // index among A, B, C, D (D is below B)
            int NewParent;    // -1 the layer, else index among A, B, C, D
            // Insert index within the new parent's children: 3 on A, B, C puts A last, and 0 puts
            // C first.
            uint64_t Position;
            // Whether MoveEntityTo must report a move and push an action. The refused cases are
            // the same place, onto itself and onto its own child.
            bool Moves;
            std::vector<std::string> LayerAfter;
        };
        const std::vector<Case> cases = {
            {"A after C", 0, -1, 3, true, {"B", "C", "A"}},
            {"C to the front", 2, -1, 0, true, {"C", "A", "B"}},
            {"A under B", 0, 1, 0, true, {"B", "C"}},
            {"D out to the layer", 3, -1, 1, true, {"A", "D", "B", "C"}},
            {"A where it is", 0, -1, 0, false, {"A", "B", "C"}},
            {"B under itself", 1, 1, 0, false, {"A", "B", "C"}},
            {"B under its child", 1, 3, 0, false, {"A", "B", "C"}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.What);
            // Each case builds a fresh, uniquely named layer and clears the stack, so undo sees
            // only this move.
            Stack().Clear();
            const EntityID layer = LayerWith("Layer" + std::string(c.What), {"A", "B", "C"});
            std::vector<EntityID> ids = Children(layer);
            // D is created under B outside the stack and becomes index 3 in ids.
            ids.push_back(Pool().CreateEntity(ids[1], kEnd, "D"));
            const EntityID entity = ids[c.Entity];
            const EntityID oldParent = Parent(entity);
            const auto& siblings = Children(oldParent);
            // The entity's current index among its parent's children, passed so the action can put
            // it back there.
            const uint64_t oldPosition = std::find(siblings.begin(), siblings.end(), entity) - siblings.begin();
            const EntityID newParent = c.NewParent < 0 ? layer : ids[c.NewParent];

            EXPECT_EQ(HierarchyWindow::MoveEntityTo({oldPosition, oldParent, entity}, newParent, c.Position), c.Moves);
            EXPECT_EQ(ChildNames(layer), c.LayerAfter);
            if (!c.Moves)
            {
                EXPECT_TRUE(Stack().UndoList.empty());
                continue;
            }
            Stack().Undo();
            EXPECT_EQ(ChildNames(layer), (std::vector<std::string>{"A", "B", "C"}));
            // Also confirms undo returns D under B in the case that moved it out.
            EXPECT_EQ(ChildNames(ids[1]), std::vector<std::string>{"D"});
            Stack().Redo();
            EXPECT_EQ(ChildNames(layer), c.LayerAfter);
            EXPECT_EQ(Stack().UndoList.back()->Description, "\xef\x82\xb2 Move Entity");
        }
    }

    // The canvas already has a child named Button, so AddButton must name the new one Button_1 and
    // place it at index 0. Every template field on Transform, Sprite, Button and Text is then
    // checked.
    TEST_F(EditActionTest, AButtonOnACanvasComesWithItsTemplateComponents)
    {
        const EntityID canvas = AddCanvas("Canvas");
        Pool().CreateEntity(canvas, kEnd, "Button");
        HierarchyWindow::AddButton(canvas);
        const EntityID button = Children(canvas)[0];
        EXPECT_EQ(Name(button), "Button_1");
        EXPECT_EQ(Stack().UndoList.size(), 1u);

        const auto* transform = Get<Vantor::ECS::Transform>(button);
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(transform->Translation, (vek::Vector3<float>{300.0f, 300.0f, 0.0f}));
        EXPECT_EQ(transform->Scale, (vek::Vector3<float>{350.0f, 100.0f, 0.0f}));
        EXPECT_TRUE(transform->InScreenSpace);

        const auto* sprite = Get<Vantor::ECS::Sprite>(button);
        ASSERT_NE(sprite, nullptr);
        ASSERT_EQ(sprite->Frames.size(), 1u);
        EXPECT_EQ(sprite->Frames[0].FrameDuration, 100.0f);
        EXPECT_EQ(sprite->Frames[0].Colour, (vek::Vector4<float>{1.0f, 1.0f, 1.0f, 1.0f}));
        EXPECT_EQ(sprite->Frames[0].TexMin, (vek::Vector2<float>{0.0f, 0.0f}));
        EXPECT_EQ(sprite->Frames[0].TexMax, (vek::Vector2<float>{1.0f, 1.0f}));
        EXPECT_FALSE(sprite->Frames[0].Flipped);
        using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;
        EXPECT_EQ(sprite->Material, Materials::Get("DEFAULT"));
        EXPECT_EQ(sprite->CurrentFrame, 0u);

        const auto* state = Get<Vantor::ECS::Button>(button);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->state, 0);
        EXPECT_EQ(state->Scale, (vek::Vector3<float>{1.0f, 1.0f, 1.0f}));

        const auto* text = Get<Vantor::ECS::Text>(button);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->font, "res/Fonts/Boogaloo.ttf");
        EXPECT_EQ(text->String, "Hello World!");
        EXPECT_EQ(text->Offset, (vek::Vector3<float>{-160.0f, -20.0f, 0.0f}));
        EXPECT_EQ(text->Scale, (vek::Vector3<float>{60.0f, 60.0f, 0.0f}));

        // Undo removes only the new button. Redo must restore it with the same ID and with its
        // components.
        Stack().Undo();
        EXPECT_EQ(ChildNames(canvas), std::vector<std::string>{"Button"});
        Stack().Redo();
        EXPECT_EQ(Children(canvas)[0], button);
        EXPECT_NE(Get<Vantor::ECS::Text>(button), nullptr);
    }

    // InstantiatePrefab takes a layer index. Layer 0 gets the instance appended as Orc_1 because a
    // child named Orc exists. Index 3 has no layer and pushes nothing, leaving one action.
    TEST_F(EditActionTest, APrefabDroppedOnALayerBecomesItsLastChild)
    {
        const EntityID layer = LayerWith("Layer", {"Orc"});
        Vantor::g_PrefabManager->CreatePrefab(std::string("Orc"));
        const Vantor::ECS::Entity* prefab = Vantor::g_PrefabManager->GetPrefab("Orc");
        ASSERT_NE(prefab, nullptr);
        HierarchyWindow::InstantiatePrefab(0, *prefab);
        ASSERT_EQ(ChildNames(layer), (std::vector<std::string>{"Orc", "Orc_1"}));
        const EntityID instance = Children(layer)[1];
        EXPECT_EQ(Parent(instance), layer);
        UndoRedo([&] { EXPECT_FALSE(Pool().HasEntity(instance)); }, [&] { EXPECT_EQ(Children(layer)[1], instance); });
        HierarchyWindow::InstantiatePrefab(3, *prefab);
        EXPECT_EQ(Stack().UndoList.size(), 1u);
    }

    // CreatePrefab's undo takes the entry out of the manager, and redo restores the same template
    // ID.
    TEST_F(EditActionTest, PrefabEntriesLeaveAndReturnWhole)
    {
        auto& prefabs = *Vantor::g_PrefabManager;
        const std::string name = prefabs.CreatePrefab(std::string("Bat"));
        const EntityID template_ = prefabs.GetPrefab(name)->ID;
        Stack().Push(std::make_unique<Action::CreatePrefab>(name));
        UndoRedo([&] { EXPECT_FALSE(prefabs.HasPrefab(name)); },
                 [&] { ASSERT_TRUE(prefabs.HasPrefab(name)); EXPECT_EQ(prefabs.GetPrefab(name)->ID, template_); });

        // A name given to another prefab meanwhile: the held one is released.
        Stack().Undo();
        prefabs.CreatePrefab(std::string("Bat"));
        const EntityID other = prefabs.GetPrefab("Bat")->ID;
        // When the name was reused meanwhile, redo keeps the new prefab and destroys the held
        // template, so one fewer entity is living.
        const uint32_t living = Living();
        Stack().Redo();
        EXPECT_EQ(prefabs.GetPrefab("Bat")->ID, other);
        EXPECT_EQ(Living(), living - 1);

        Stack().Clear();
        // The entry is extracted from the map and handed to the action, which holds it while the
        // prefab is deleted; undo puts back the same template.
        Stack().Push(std::make_unique<Action::DeletePrefab>(prefabs.Prefabs.extract("Bat"), "Bat"));
        UndoRedo([&] { EXPECT_EQ(prefabs.GetPrefab("Bat")->ID, other); }, [&] { EXPECT_FALSE(prefabs.HasPrefab("Bat")); });

        Stack().Clear();
        prefabs.CreatePrefab(std::string("Rat"));
        prefabs.CreatePrefab(std::string("Mouse"));
        // RenamePrefab returns the name actually given, which differs from Mouse because Mouse is
        // taken. Undo brings Rat back and frees the given name.
        const std::string given = prefabs.RenamePrefab("Rat", "Mouse");
        Stack().Push(std::make_unique<Action::RenamePrefab>(given, "Mouse", "Rat"));
        UndoRedo([&] { EXPECT_TRUE(prefabs.HasPrefab("Rat")); EXPECT_FALSE(prefabs.HasPrefab(given)); },
                 [&] { EXPECT_FALSE(prefabs.HasPrefab("Rat")); EXPECT_TRUE(prefabs.HasPrefab(given)); });
    }

    TEST_F(EditActionTest, BlueprintEntriesLeaveAndReturnWhole)
    {
        auto& blueprints = *Vantor::g_BlueprintManager;
        const Vantor::BlueprintID id = 7;
        // Inserted straight into the manager under ID 7. The pointer comparisons below show undo
        // and redo move the same object rather than build a new one.
        blueprints.Blueprints.emplace(id, std::make_unique<Vantor::Blueprint>(id, "Walker"));
        const Vantor::Blueprint* held = blueprints.GetBlueprint(id);
        Stack().Push(std::make_unique<Action::CreateBlueprint>(id));
        UndoRedo([&] { EXPECT_EQ(blueprints.GetBlueprint(id), nullptr); },
                 [&] { EXPECT_EQ(blueprints.GetBlueprint(id), held); });

        Stack().Clear();
        // ExtractBlueprint returns a pair whose second member the action takes over.
        Stack().Push(std::make_unique<Action::DeleteBlueprint>(blueprints.ExtractBlueprint(id).second, id));
        UndoRedo([&] { EXPECT_EQ(blueprints.GetBlueprint(id), held); }, [&] { EXPECT_EQ(blueprints.GetBlueprint(id), nullptr); });

        // Undo returns the blueprint so the rename has something to act on. Clear then drops the
        // delete action, so UndoRedo sees only the rename.
        Stack().Undo();
        Stack().Clear();
        blueprints.RenameBlueprint(id, "Runner");
        Stack().Push(std::make_unique<Action::RenameBlueprint>(id, "Runner", "Walker"));
        UndoRedo([&] { EXPECT_EQ(blueprints.GetBlueprint(id)->Name, "Walker"); },
                 [&] { EXPECT_EQ(blueprints.GetBlueprint(id)->Name, "Runner"); });
    }

    // Same create, delete and rename pattern as blueprints, using an ID issued by the animation
    // manager.
    TEST_F(EditActionTest, AnimationGroupEntriesLeaveAndReturnWhole)
    {
        auto& groups = *Vantor::System::g_AnimationManager;
        const Vantor::AnimationGroupID id = groups.CreateAnimationGroup("Walk");
        const Vantor::AnimationGroup* held = groups.GetAnimationGroup(id);
        Stack().Push(std::make_unique<Action::CreateAnimationGroup>(id));
        UndoRedo([&] { EXPECT_EQ(groups.GetAnimationGroup(id), nullptr); },
                 [&] { EXPECT_EQ(groups.GetAnimationGroup(id), held); });

        Stack().Clear();
        Stack().Push(std::make_unique<Action::DeleteAnimationGroup>(groups.ExtractAnimationGroup(id), id));
        UndoRedo([&] { EXPECT_EQ(groups.GetAnimationGroup(id), held); }, [&] { EXPECT_EQ(groups.GetAnimationGroup(id), nullptr); });

        Stack().Undo();
        Stack().Clear();
        groups.RenameAnimationGroup(id, "Run");
        Stack().Push(std::make_unique<Action::RenameAnimationGroup>(id, "Run", "Walk"));
        UndoRedo([&] { EXPECT_EQ(groups.GetAnimationGroup(id)->Name, "Walk"); },
                 [&] { EXPECT_EQ(groups.GetAnimationGroup(id)->Name, "Run"); });
    }

    // Each action is built and called directly, without a stack. CreateEntity's redo has no
    // snapshot, DeleteLayer's undo runs after its snapshot is reset, and CreatePrefab's redo has a
    // name with no held entry. Each must log a critical message and leave the hierarchy unchanged.
    // The expected messages differ in spacing and must match exactly.
    TEST_F(EditActionTest, APutBackWithoutItsSnapshotLogsTheCorruptedStackAndChangesNothing)
    {
        const EntityID layer = LayerWith("Layer", {"A"});
        VantorTest::Log().Clear();
        Action::CreateEntity create(Children(layer)[0]);
        create.Redo();
        Action::DeleteLayer deleted(0, Vantor::System::RemovedRoot{});
        deleted.Snapshot.reset();
        deleted.Undo();
        Action::CreatePrefab prefab("none");
        prefab.Redo();
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical),
                  (std::vector<std::string>{"Assertion Failed:  Redo Stack Corrupted.",
                                            "Assertion Failed:  Undo Stack Corrupted.",
                                            "Assertion Failed: Redo Stack Corrupted."}));
        EXPECT_EQ(ChildNames(layer), std::vector<std::string>{"A"});
    }

    TEST_F(EditActionTest, ChangingTheSceneOrProjectClearsUndoSelectionAndClipboard)
    {
        const EntityID layer = LayerWith("Layer", {"A"});
        // Leaves two undone adds in RedoList, a one-entity selection and a clipboard copy.
        auto fill = [&] {
            HierarchyWindow::AddEntity(layer, 0);
            Stack().Undo();
            HierarchyWindow::AddEntity(layer, 0);
            Stack().Undo();
            Selection() = {Children(layer)[0]};
            UI::g_Clipboard->Copy();
        };
        fill();
        // The current scene has not changed, so nothing is reset.
        UI::FollowCurrentScene();
        EXPECT_FALSE(Stack().RedoList.empty());

        auto& project = *Vantor::System::g_ProjectManager->CurrentProject;
        // Passed the current pool, so the layer and its entities stay usable for the second fill.
        auto other = std::make_unique<Vantor::System::Scene>("Other", &Pool());
        project.CurrentScene = other.get();
        project.Scenes.emplace("Other", std::move(other));
        UI::FollowCurrentScene();
        EXPECT_TRUE(Stack().UndoList.empty());
        EXPECT_TRUE(Stack().RedoList.empty());
        EXPECT_TRUE(Selection().empty());
        EXPECT_TRUE(UI::g_Clipboard->CopiedIds.empty());

        fill();
        // Dropping the project must clear redo, selection and clipboard just as a scene switch
        // does.
        Vantor::System::g_ProjectManager->CurrentProject.reset();
        UI::FollowCurrentScene();
        EXPECT_TRUE(Stack().RedoList.empty());
        EXPECT_TRUE(Selection().empty());
        EXPECT_TRUE(UI::g_Clipboard->CopiedIds.empty());
    }
}
