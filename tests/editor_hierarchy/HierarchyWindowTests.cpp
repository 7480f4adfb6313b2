#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "Interface/IconGlyphs.h"
#include "Window/HierarchyWindow/HierarchyWindow.h"
#include "editor_ui/EditorSceneTest.h"
#include "support/InterfaceRig.h"

// The hierarchy window driven through the headless interface. This program
// runs as its own test entry, apart from the other editor tests.
namespace
{
    using namespace EditorTest;
    using VantorTest::InterfaceRig;

    constexpr const char* kSceneWindow = "Level###HierarchyScene";

    class HierarchyWindowTest : public EditorSceneTest
    {
    protected:
        void SetUp() override
        {
            EditorSceneTest::SetUp();
            Window.Init();
            Layer = LayerWith("Layer", {"A", "B", "C"});
            Rows = Children(Layer);
            Body = [this] {
                ImGui::SetNextWindowPos(ImVec2(700.0f, 0.0f));
                ImGui::SetNextWindowSize(ImVec2(400.0f, 200.0f));
                ImGui::SetWindowPos(kSceneWindow, ImVec2(0.0f, 0.0f));
                ImGui::SetWindowSize(kSceneWindow, ImVec2(500.0f, 500.0f));
                Window.Show();
            };
            Rig.Settle(Body);
        }

        static std::string RowLabel(EntityID id)
        {
            return std::string(ICON_F1B2 " ") + Name(id) + "###" + std::to_string(id);
        }

        void ClickRow(EntityID id, bool ctrl)
        {
            Rig.SetCtrl(ctrl);
            ASSERT_TRUE(Rig.Click(kSceneWindow, RowLabel(id), Body));
            Rig.SetCtrl(false);
        }

        // Right-clicks the scene window below its rows.
        void OpenWindowMenu()
        {
            const ImGuiWindow* scene = Rig.FindWindow(kSceneWindow);
            ASSERT_NE(scene, nullptr);
            Rig.ClickAt(ImVec2(scene->Pos.x + 40.0f, scene->Pos.y + scene->Size.y - 40.0f), Body, ImGuiMouseButton_Right);
        }

        UI::HierarchyWindow Window;
        InterfaceRig Rig;
        InterfaceRig::Body Body;
        EntityID Layer = 0;
        std::vector<EntityID> Rows;
    };
}

TEST_F(HierarchyWindowTest, APlainClickSelectsOneRowAndCtrlClickTogglesRows)
{
    ASSERT_TRUE(Rig.WindowShown(kSceneWindow));
    ClickRow(Rows[0], false);
    EXPECT_EQ(Selection(), std::vector<EntityID>{Rows[0]});
    ClickRow(Rows[2], true);
    EXPECT_EQ(Selection(), (std::vector<EntityID>{Rows[0], Rows[2]}));
    ClickRow(Rows[0], true);
    EXPECT_EQ(Selection(), std::vector<EntityID>{Rows[2]});
    ClickRow(Rows[1], false);
    EXPECT_EQ(Selection(), std::vector<EntityID>{Rows[1]});
}

TEST_F(HierarchyWindowTest, UndoAndRedoAreDisabledWithEmptyListsAndEmptyTheSelection)
{
    OpenWindowMenu();
    const VantorTest::ItemRect* undo = Rig.FindItem("", ICON_F0E2 " Undo");
    const VantorTest::ItemRect* redo = Rig.FindItem("", ICON_F01E " Redo");
    const VantorTest::ItemRect* canvas = Rig.FindItem("", ICON_F7FA " Add Canvas");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(undo->Disabled);
    EXPECT_TRUE(redo->Disabled);
    EXPECT_TRUE(canvas->Disabled);
    EXPECT_FALSE(Rig.FindItem("", ICON_F65E " Add Layer")->Disabled);

    // Add a layer from the menu, then undo it from the menu.
    ASSERT_TRUE(Rig.Click("", ICON_F65E " Add Layer", Body));
    ASSERT_EQ(Pool().Layers.size(), 2u);
    EXPECT_EQ(Name(Pool().Layers[1]), "New_Layer");
    Selection() = {Rows[0]};
    OpenWindowMenu();
    ASSERT_NE(Rig.FindItem("", ICON_F0E2 " Undo"), nullptr);
    EXPECT_FALSE(Rig.FindItem("", ICON_F0E2 " Undo")->Disabled);
    ASSERT_TRUE(Rig.Click("", ICON_F0E2 " Undo", Body));
    EXPECT_EQ(Pool().Layers, std::vector<EntityID>{Layer});
    EXPECT_TRUE(Selection().empty());
}

TEST_F(HierarchyWindowTest, RenamingFromTheEntityMenuCommitsOnceOnEnter)
{
    ASSERT_TRUE(Rig.Click(kSceneWindow, RowLabel(Rows[1]), Body, ImGuiMouseButton_Right));
    ASSERT_TRUE(Rig.Click("", ICON_F573 "  Rename", Body));
    Rig.Settle(Body, 2);
    EXPECT_EQ(Window.NameEditState, 2);
    EXPECT_EQ(Window.NameEditTarget, Rows[1]);

    Rig.SetCtrl(true);
    Rig.PressKey(ImGuiKey_A, Body);
    Rig.SetCtrl(false);
    Rig.Type("A");
    Rig.Frame(Body);
    Rig.PressKey(ImGuiKey_Enter, Body);
    Rig.Settle(Body);

    EXPECT_EQ(Window.NameEditState, 0);
    EXPECT_EQ(Name(Rows[1]), "A_1");
    ASSERT_EQ(Stack().UndoList.size(), 1u);
    EXPECT_EQ(Stack().UndoList.back()->Description, ICON_F573 " Rename Entity");
}

TEST_F(HierarchyWindowTest, ShowsEveryKindOfRowWithoutAnInterfaceAssertion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto everything = [this] {
        const EntityID canvas = AddCanvas("Canvas");
        UI::HierarchyWindow::AddButton(canvas);
        const EntityID nested = Pool().CreateEntity(Rows[0], kEnd, "Nested");
        Get<Vantor::ECS::Meta>(nested)->Active = false;
        Selection() = {nested, Rows[2]};
        Pool().GetEntity(Layer).Expanded = true;
        Window.NameEditState = 1;
        Window.NameEditTarget = Rows[2];
        Rig.Settle(Body, 4);
        // A right-click on a row opens its menu, then the window's menu.
        Rig.Click(kSceneWindow, RowLabel(Rows[0]), Body, ImGuiMouseButton_Right);
        OpenWindowMenu();
        Rig.Settle(Body);
        std::_Exit(Rig.WindowShown(kSceneWindow) ? 0 : 1);
    };
    EXPECT_EXIT(everything(), ::testing::ExitedWithCode(0), "");
}
