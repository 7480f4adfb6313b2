/*
 * Checks the editor clipboard on a scene built by EditorSceneTest. Copy records the shared
 * selection as it stands. Paste reduces that list to roots whose ancestors were not also copied,
 * duplicates each root's subtree under a parent at an index, and pushes one undoable action. Each
 * test arranges a layer of named children, then compares child names, log lines and the undo list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Action/Actions.h"
#include "Window/HierarchyWindow/HierarchyWindow.h"
#include "editor_ui/EditorSceneTest.h"

namespace
{
    using namespace EditorTest;

    class ClipboardTest : public EditorSceneTest
    {
    protected:
        // SetUp creates this global clipboard, so each test starts with an empty one.
        UI::Clipboard& Clipboard() { return *UI::g_Clipboard; }
    };

    TEST_F(ClipboardTest, CopyWithNothingSelectedKeepsTheLastCopyAndLogsNothing)
    {
        // Seeds an earlier copy marked as pruned, so the test can show that an empty selection
        // leaves both alone.
        Clipboard().CopiedIds = {5, 6};
        Clipboard().Pruned = true;
        VantorTest::Log().Clear();
        Clipboard().Copy();
        EXPECT_EQ(Clipboard().CopiedIds, (std::vector<EntityID>{5, 6}));
        EXPECT_TRUE(Clipboard().Pruned);
        EXPECT_TRUE(VantorTest::Log().Messages().empty());

        // Copy keeps the selection's order, here 9 before 3, and clears Pruned so the next Paste
        // reduces the list again.
        Selection() = {9, 3};
        Clipboard().Copy();
        EXPECT_EQ(Clipboard().CopiedIds, (std::vector<EntityID>{9, 3}));
        EXPECT_FALSE(Clipboard().Pruned);
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::info), std::vector<std::string>{"Entities Copied"});
    }

    TEST_F(ClipboardTest, PasteDuplicatesEachSubtreeOnceInCopyOrderAtThePosition)
    {
        const EntityID layer = LayerWith("Layer", {"A", "B", "P"});
        const EntityID a = Children(layer)[0];
        const EntityID b = Children(layer)[1];
        const EntityID p = Children(layer)[2];
        // Child and Grand hang under A, so selecting them beside A must not produce extra copies.
        const EntityID child = Pool().CreateEntity(a, kEnd, "Child");
        const EntityID grandChild = Pool().CreateEntity(child, kEnd, "Grand");
        Pool().CreateEntity(p, kEnd, "Existing");

        // The grandchild and the child go with A; B keeps its place after A.
        Selection() = {grandChild, a, b, child};
        Clipboard().Copy();
        VantorTest::Log().Clear();
        // Index 0 of P puts the duplicates ahead of Existing.
        Clipboard().Paste(p, 0);

        // Paste rewrote the list: grandChild and child are dropped because their ancestor A is
        // copied, and A, B keep their selection order.
        EXPECT_EQ(Clipboard().CopiedIds, (std::vector<EntityID>{a, b}));
        EXPECT_TRUE(Clipboard().Pruned);
        EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"A_1", "B_1", "Existing"}));
        const EntityID copyOfA = Children(p)[0];
        ASSERT_EQ(ChildNames(copyOfA), std::vector<std::string>{"Child_1"});
        EXPECT_EQ(ChildNames(Children(copyOfA)[0]), std::vector<std::string>{"Grand_1"});
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::info), std::vector<std::string>{"Entities Pasted"});

        // Both subtrees are one CreateMultipleEntities action, whose Entities are the two new
        // roots in order.
        ASSERT_EQ(Stack().UndoList.size(), 1u);
        auto* paste = dynamic_cast<UI::Action::CreateMultipleEntities*>(Stack().UndoList.back().get());
        ASSERT_NE(paste, nullptr);
        EXPECT_EQ(paste->Entities, (std::vector<EntityID>{Children(p)[0], Children(p)[1]}));
        EXPECT_EQ(paste->Description, "\xef\x83\xaa Paste Entity");

        // A second paste: the reduced list again, new duplicates, one more action.
        Clipboard().Paste(layer, 1);
        // Index 1 places A_2 and B_2 between A and B; each further duplicate raises the name
        // suffix by one.
        EXPECT_EQ(ChildNames(layer), (std::vector<std::string>{"A", "A_2", "B_2", "B", "P"}));
        EXPECT_EQ(Stack().UndoList.size(), 2u);
    }

    TEST_F(ClipboardTest, UndoAndRedoOfAPasteRestoreBothRootsInPlace)
    {
        const EntityID layer = LayerWith("Layer", {"A", "B", "P"});
        const EntityID p = Children(layer)[2];
        Pool().CreateEntity(p, kEnd, "X");
        Pool().CreateEntity(p, kEnd, "Y");
        Selection() = {Children(layer)[0], Children(layer)[1]};
        Clipboard().Copy();
        Clipboard().Paste(p, 1);
        const std::vector<EntityID> pasted = Children(p);
        ASSERT_EQ(ChildNames(p), (std::vector<std::string>{"X", "A_1", "B_1", "Y"}));

        Stack().Undo();
        EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"X", "Y"}));
        Stack().Redo();
        // Redo brings back the same ids in the same slots, not fresh duplicates.
        EXPECT_EQ(Children(p), pasted);
        auto* paste = dynamic_cast<UI::Action::CreateMultipleEntities*>(Stack().UndoList.back().get());
        ASSERT_NE(paste, nullptr);
        // After redo the action holds no snapshots.
        EXPECT_TRUE(paste->Snapshots.empty());
    }

    TEST_F(ClipboardTest, CopiedIdsThatLeftTheSceneAreSkippedWithAWarning)
    {
        const EntityID layer = LayerWith("Layer", {"A", "B"});
        const EntityID a = Children(layer)[0];
        const EntityID b = Children(layer)[1];
        Selection() = {a, b};
        Clipboard().Copy();
        Selection().clear();
        UI::HierarchyWindow::DeleteEntity(a);
        // Clearing the stack drops the delete action, so A cannot be restored by undo.
        Stack().Clear(); // the deleted entity is gone for good

        VantorTest::Log().Clear();
        Clipboard().Paste(layer, 0);
        EXPECT_EQ(ChildNames(layer), (std::vector<std::string>{"B_1", "B"}));
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
                  std::vector<std::string>{"Clipboard::Paste - Copied entity " + std::to_string(a)
                                           + " is no longer in the scene"});
        // The stale id costs only a warning; B alone is pasted, still as one action.
        EXPECT_EQ(Stack().UndoList.size(), 1u);

        UI::HierarchyWindow::DeleteEntity(b);
        Stack().Clear();
        // With every copied id gone, nothing is pasted, no action is pushed and the copied list
        // ends up empty.
        Clipboard().Paste(layer, 0);
        EXPECT_EQ(ChildNames(layer), std::vector<std::string>{"B_1"});
        EXPECT_TRUE(Stack().UndoList.empty());
        EXPECT_TRUE(Clipboard().CopiedIds.empty());
    }
}
