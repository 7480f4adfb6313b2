/*
 * Tests the Blueprints and Prefabs sections of the asset manager window by driving its menus and
 * grid through the rig that AssetManagerTest provides. Each test then checks the global blueprint
 * and prefab managers and the action stack. The fixture builds the global blueprint renderer and
 * the selected-prefab list before the base SetUp and releases them after the base TearDown, so
 * both exist for the whole life of the base fixture. The helpers reduce manager contents and
 * recorded actions to plain names and descriptions that the assertions can compare.
 */
#include <algorithm>
#include <set>

#include "Action/Actions.h"
#include "Entity/Selection.h"
#include "Vantor/Blueprint/Blueprint.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Window/Blueprint/BlueprintRenderer.h"
#include "editor_assets/AssetManagerTest.h"
#include "support/TestSupport.h"

namespace
{
    using namespace AssetTest;
    using Vantor::g_BlueprintManager;
    using Vantor::g_PrefabManager;

    class ScriptAssetTest : public AssetManagerTest
    {
    protected:
        void SetUp() override
        {
            UI::g_BlueprintRenderer = Vantor::CreateScope<UI::BlueprintRenderer>();
            UI::g_SelectedPrefabs = Vantor::CreateScope<std::vector<std::string>>();
            AssetManagerTest::SetUp();
        }

        void TearDown() override
        {
            AssetManagerTest::TearDown();
            UI::g_BlueprintRenderer.reset();
            UI::g_SelectedPrefabs.reset();
        }

        // A set ignores map order and collapses repeats. Two blueprints both named "Blueprint"
        // would give a set of fewer elements and fail an equality check against three names.
        static std::set<std::string> BlueprintNames()
        {
            std::set<std::string> names;
            for (const auto& [id, blueprint] : g_BlueprintManager->Blueprints)
                names.insert(blueprint->Name);
            return names;
        }

        // Prefabs are keyed by name, so the keys alone give the listed names.
        static std::set<std::string> PrefabNames()
        {
            std::set<std::string> names;
            for (const auto& [name, prefab] : g_PrefabManager->Prefabs)
                names.insert(name);
            return names;
        }

        // Kept in UndoList order. The tests treat back() as the newest action, so "Delete Prefab"
        // sits after "Delete Blueprint" when the prefab is deleted second.
        std::vector<std::string> Descriptions()
        {
            std::vector<std::string> descriptions;
            for (const auto& action : Stack().UndoList)
                descriptions.push_back(action->Description);
            return descriptions;
        }

        static Vantor::BlueprintID IdOf(const std::string& name) { return g_BlueprintManager->GetBlueprintID(name); }

        // Renames the grid item through its menu and the rename field.
        void Rename(const std::string& item, const char* text)
        {
            // ASSERT_EQ in a void helper only returns from the helper. The calling test goes on,
            // and its later checks then report the failure.
            ChooseFromItemMenu(item, ICON_F044 " Rename");
            ASSERT_EQ(Window.renameState, UI::AssetManagerWindow::RenameEditing);
            ReplaceText(text);
        }
    };
}

TEST_F(ScriptAssetTest, ThreeCreatedBlueprintsHaveDistinctNamesAndUndoableActions)
{
    // The base name is taken first, and each later creation adds the next free number: Blueprint,
    // Blueprint1, Blueprint2.
    for (int i = 0; i < 3; ++i)
        ChooseFromSectionMenu("Blueprints", "Create Blueprint");
    EXPECT_EQ(BlueprintNames(), (std::set<std::string>{"Blueprint", "Blueprint1", "Blueprint2"}));
    // Each creation records exactly one action, so three creations leave three identical
    // descriptions.
    EXPECT_EQ(Descriptions(), std::vector<std::string>(3, ICON_F0FE "Create Blueprint"));
    for (const auto& [id, blueprint] : g_BlueprintManager->Blueprints)
    {
        SCOPED_TRACE(blueprint->Name);
        EXPECT_EQ(blueprint->ID, id);
        // A freshly created blueprint holds exactly one graph, and the map key must match the
        // blueprint's own ID.
        ASSERT_EQ(blueprint->Graphs.size(), 1u);
    }
    // Undo removes only the newest creation, Blueprint2, and leaves the other two.
    Stack().Undo();
    EXPECT_EQ(BlueprintNames(), (std::set<std::string>{"Blueprint", "Blueprint1"}));
}

TEST_F(ScriptAssetTest, ThreeCreatedPrefabsHaveDistinctNames)
{
    // Taken before the creations so the check below counts only what they leave alive.
    const uint32_t living = Living();
    for (int i = 0; i < 3; ++i)
        ChooseFromSectionMenu("Prefabs", "Create Empty Prefab");
    EXPECT_EQ(PrefabNames(), (std::set<std::string>{"Prefab", "Prefab1", "Prefab2"}));
    EXPECT_EQ(Descriptions(), std::vector<std::string>(3, ICON_F0FE "Create Prefab"));
    // Only the three templates are left: the temporary entities went.
    EXPECT_EQ(Living(), living + 3);
    const Vantor::ECS::Entity* prefab = g_PrefabManager->GetPrefab("Prefab1");
    ASSERT_NE(prefab, nullptr);
    // An empty prefab still carries both a Transform and a Meta component.
    EXPECT_NE(prefab->GetComponent<Vantor::ECS::Transform>(), nullptr);
    EXPECT_NE(prefab->GetComponent<Vantor::ECS::Meta>(), nullptr);
}

TEST_F(ScriptAssetTest, UndoOfADeleteRestoresTheItemUnderItsName)
{
    ChooseFromSectionMenu("Blueprints", "Create Blueprint");
    ChooseFromSectionMenu("Prefabs", "Create Empty Prefab");
    // Captured before the delete so the restore can be checked by the same ID, not only by name.
    const Vantor::BlueprintID id = IdOf("Blueprint");

    OpenSection("Blueprints");
    ChooseFromItemMenu("Blueprint", ICON_F1F8 " Delete");
    EXPECT_EQ(g_BlueprintManager->GetBlueprint(id), nullptr);
    OpenSection("Prefabs");
    ChooseFromItemMenu("Prefab", ICON_F1F8 " Delete");
    EXPECT_FALSE(g_PrefabManager->HasPrefab("Prefab"));
    EXPECT_EQ(Descriptions().back(), ICON_F146 "Delete Prefab");
    EXPECT_EQ(Descriptions()[Descriptions().size() - 2], ICON_F146 "Delete Blueprint");

    // Undo runs newest first: the prefab comes back before the blueprint.
    Stack().Undo();
    EXPECT_TRUE(g_PrefabManager->HasPrefab("Prefab"));
    Stack().Undo();
    ASSERT_NE(g_BlueprintManager->GetBlueprint(id), nullptr);
    EXPECT_EQ(g_BlueprintManager->GetBlueprint(id)->Name, "Blueprint");

    // A new creation after an undo clears the redo list.
    ChooseFromSectionMenu("Prefabs", "Create Empty Prefab");
    EXPECT_FALSE(Stack().CanRedo());
}

TEST_F(ScriptAssetTest, ABlueprintRenameRecordsOnlyAChangedAcceptedName)
{
    ChooseFromSectionMenu("Blueprints", "Create Blueprint");
    ChooseFromSectionMenu("Blueprints", "Create Blueprint");
    OpenSection("Blueprints");
    const Vantor::BlueprintID id = IdOf("Blueprint");
    struct Row
    {
        const char* Typed;
        const char* Expected;
        bool Recorded;
    };
    // The first four typed names are refused with no action: the unchanged name, an empty name,
    // one with a backslash, and ".". "Blueprint1" collides with the second blueprint and is stored
    // with a further suffix as "Blueprint11". "Enemy" is taken as typed.
    const Row rows[] = {
        {.Typed = "Blueprint", .Expected = "Blueprint", .Recorded = false},
        {.Typed = "", .Expected = "Blueprint", .Recorded = false},
        {.Typed = "a\\b", .Expected = "Blueprint", .Recorded = false},
        {.Typed = ".", .Expected = "Blueprint", .Recorded = false},
        {.Typed = "Blueprint1", .Expected = "Blueprint11", .Recorded = true},
        {.Typed = "Enemy", .Expected = "Enemy", .Recorded = true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Typed);
        // Set directly rather than undone, so every row starts from "Blueprint" without adding to
        // the stack. Settle lets the grid show that label before Rename looks for it.
        g_BlueprintManager->GetBlueprint(id)->Name = "Blueprint";
        Rig.Settle(Body);
        const size_t before = Stack().UndoList.size();
        Rename("Blueprint", row.Typed);
        EXPECT_EQ(g_BlueprintManager->GetBlueprint(id)->Name, row.Expected);
        // The rename field returns to idle whether the typed name was accepted or refused.
        EXPECT_EQ(Window.renameState, UI::AssetManagerWindow::RenameIdle);
        // Comparing against the size taken before this row isolates the one action, if any, that
        // this rename recorded.
        ASSERT_EQ(Stack().UndoList.size(), before + (row.Recorded ? 1 : 0));
        if (row.Recorded)
        {
            const auto* action = dynamic_cast<UI::Action::RenameBlueprint*>(Stack().UndoList.back().get());
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->NewName, row.Expected);
            EXPECT_EQ(action->OldName, "Blueprint");
            EXPECT_EQ(action->Description, ICON_F573 " Rename Blueprint");
        }
    }
}

TEST_F(ScriptAssetTest, APrefabRenameRecordsTheNewName)
{
    ChooseFromSectionMenu("Prefabs", "Create Empty Prefab");
    OpenSection("Prefabs");
    Rename("Prefab", "Crate");
    EXPECT_EQ(PrefabNames(), std::set<std::string>{"Crate"});
    // Two actions: the creation and the rename.
    ASSERT_EQ(Stack().UndoList.size(), 2u);
    const auto* action = dynamic_cast<UI::Action::RenamePrefab*>(Stack().UndoList.back().get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->CurrentName, "Crate");
    EXPECT_EQ(action->OldName, "Prefab");

    // Typing the current name, and a name with a parent-folder part, both leave the name and the
    // stack unchanged.
    Rename("Crate", "Crate");
    Rename("Crate", "../Crate");
    EXPECT_EQ(PrefabNames(), std::set<std::string>{"Crate"});
    EXPECT_EQ(Stack().UndoList.size(), 2u);
    // The one recorded rename is undone, bringing back the original name.
    Stack().Undo();
    EXPECT_EQ(PrefabNames(), std::set<std::string>{"Prefab"});
}

TEST_F(ScriptAssetTest, EditTwiceOpensOneBlueprintWithOneEventGraph)
{
    ChooseFromSectionMenu("Blueprints", "Create Blueprint");
    OpenSection("Blueprints");
    const Vantor::BlueprintID id = IdOf("Blueprint");
    ChooseFromItemMenu("Blueprint", ICON_F044 " Edit");
    ChooseFromItemMenu("Blueprint", ICON_F044 " Edit");
    // A second Edit of an open blueprint adds neither a second entry nor a second graph tab.
    EXPECT_EQ(UI::g_BlueprintRenderer->OpenBlueprints, std::vector<uint32_t>{id});
    EXPECT_EQ(UI::g_BlueprintRenderer->OpenGraphs[id], std::vector<std::string>{"Event Graph"});
}

TEST_F(ScriptAssetTest, PrefabsAreSelectedFromTheListAndTheirMenu)
{
    ChooseFromSectionMenu("Prefabs", "Create Empty Prefab");
    ChooseFromSectionMenu("Prefabs", "Create Empty Prefab");
    OpenSection("Prefabs");
    // A plain click in the list replaces the selection with that one prefab.
    ASSERT_TRUE(Rig.Click(kWindow, "Prefab1", Body));
    EXPECT_EQ(*UI::g_SelectedPrefabs, std::vector<std::string>{"Prefab1"});
    // Edit from the menu appends to the selection, and repeating it does not add the name twice.
    ChooseFromItemMenu("Prefab", "Edit##Prefabs");
    ChooseFromItemMenu("Prefab", "Edit##Prefabs");
    EXPECT_EQ(*UI::g_SelectedPrefabs, (std::vector<std::string>{"Prefab1", "Prefab"}));
    // Clicking an already selected prefab removes it from the selection.
    ASSERT_TRUE(Rig.Click(kWindow, "Prefab1", Body));
    EXPECT_EQ(*UI::g_SelectedPrefabs, std::vector<std::string>{"Prefab"});
    ChooseFromItemMenu("Prefab", "Deselect##Prefabs");
    EXPECT_TRUE(UI::g_SelectedPrefabs->empty());
}

TEST_F(ScriptAssetTest, TheSideBarMenusDeleteAndUndoBringsBack)
{
    for (int i = 0; i < 3; ++i)
        ChooseFromSectionMenu("Blueprints", "Create Blueprint");
    OpenSection("Blueprints");
    const Vantor::BlueprintID id = IdOf("Blueprint1");
    // A right click on the grid item opens its menu, and Delete is then found by its label alone.
    ASSERT_TRUE(Rig.Click(kWindow, "Blueprint1", Body, ImGuiMouseButton_Right));
    ASSERT_TRUE(Rig.Click("", ICON_F1F8 " Delete", Body));
    Rig.Settle(Body);
    EXPECT_EQ(BlueprintNames(), (std::set<std::string>{"Blueprint", "Blueprint2"}));
    Stack().Undo();
    ASSERT_NE(g_BlueprintManager->GetBlueprint(id), nullptr);
    EXPECT_EQ(g_BlueprintManager->GetBlueprint(id)->Name, "Blueprint1");
}
