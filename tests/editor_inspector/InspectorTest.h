#pragma once

// A test base for the inspector: the editor's scene objects, a layer with the
// entity "Hero" selected, the Inspector drawn through the headless interface,
// and helpers that find a sub-window and click its buttons, menus and fields.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Entity/Selection.h"
#include "Gizmo/GizmoState.h"
#include "Interface/ItemProbe.h"
#include "Vantor/ECS/ECSManager.h"
#include "Window/DrawComponent/DrawComponent.h"
#include "Window/Inspector/InspectorWindow.h"
#include "editor_ui/EditorSceneTest.h"
#include "editor_ui/LoggedText.h"
#include "support/InterfaceRig.h"

namespace InspectorTest
{
    using namespace EditorTest;
    using VantorTest::InterfaceRig;

    // A value typed into a row and the field it must land in.
    struct TypedRow
    {
        std::string Id;
        std::string Typed;
        float Expected;
        std::function<float()> Stored;
    };

    class InspectorFixture : public EditorSceneTest
    {
    protected:
        void SetUp() override
        {
            EditorSceneTest::SetUp();
            UI::g_SelectedPrefabs = Vantor::CreateScope<std::vector<std::string>>();
            UI::g_GizmoState = Vantor::CreateScope<UI::GizmoState>();
            UI::DrawComponent::Blocks() = {};
            Layer = AddLayer("Layer");
            Hero = Pool().CreateEntity(Layer, VantorTest::kEnd, "Hero");
            Selection() = {Hero};
            Body = [this] {
                ImGui::SetNextWindowPos(ImVec2(1000.0f, 0.0f));
                ImGui::SetNextWindowSize(ImVec2(200.0f, 100.0f));
                for (const std::string& label : m_Placed)
                {
                    ImGui::SetWindowPos(label.c_str(), ImVec2(0.0f, 0.0f));
                    ImGui::SetWindowSize(label.c_str(), ImVec2(700.0f, 1900.0f));
                }
                Window.Show();
            };
            Place(Hero);
        }

        void TearDown() override
        {
            UI::g_SelectedPrefabs.reset();
            UI::g_GizmoState.reset();
            EditorSceneTest::TearDown();
        }

        // The label of an entity's or prefab's sub-window.
        static std::string SubWindow(EntityID id, const std::string& name)
        {
            const std::string number = std::to_string(id);
            return name + ": " + number + "###" + number;
        }
        static std::string SubWindow(EntityID id) { return SubWindow(id, Name(id)); }

        // Lays the entity's sub-window over the left of the screen and settles it.
        void Place(EntityID id, const std::string& name = {})
        {
            m_Placed.push_back(SubWindow(id, name.empty() ? Name(id) : name));
            Rig.Settle(Body);
        }

        // Clicks the close button at the right end of a component's header.
        bool CloseBlock(const std::string& window, const char* header)
        {
            const VantorTest::ItemRect* item = Rig.FindItem(window, header);
            if (!item)
                return false;
            const ImGuiStyle& style = Rig.Context()->Style;
            const float size = Rig.Context()->FontSize;
            const ImVec2 centre(item->Max.x - style.FramePadding.x - size * 0.5f,
                                item->Min.y + style.FramePadding.y + size * 0.5f);
            return Rig.ClickAt(centre, Body);
        }

        // Opens the "Add Component(s)" menu of the sub-window and clicks the
        // item, then clicks an empty place: the item acts as the button goes
        // down, and the component it adds can push the menu away from the
        // mouse before the button comes up, which leaves the menu open.
        bool AddFromMenu(const std::string& window, const char* item)
        {
            if (!Rig.Click(window, "Add Component(s)", Body) || !Rig.Click("", item, Body))
                return false;
            Rig.ClickAt(ImVec2(1100.0f, 60.0f), Body);
            return true;
        }

        // Opens a combo and clicks one of its items.
        bool Choose(const std::string& window, const char* combo, const char* item)
        {
            if (!Rig.Click(window, combo, Body))
                return false;
            return Rig.Click("", item, Body);
        }

        // The texts drawn in one frame up to the end of the first sub-window.
        std::string ShownText(const InterfaceRig::Body& body = {}) { return LoggedText(Rig, body ? body : Body); }

        // Replaces the text of a text or number field: click, select all,
        // type, Enter.
        void TypeInto(const std::string& window, const char* field, const char* text)
        {
            ASSERT_TRUE(Rig.Click(window, field, Body));
            Rig.SetCtrl(true);
            Rig.PressKey(ImGuiKey_A, Body);
            Rig.SetCtrl(false);
            Rig.Type(text);
            Rig.Frame(Body);
            Rig.PressKey(ImGuiKey_Enter, Body);
        }

        // Types each row's value into its drag or slider and checks the field
        // right after.
        void ExpectTyped(const std::string& window, const std::vector<TypedRow>& rows)
        {
            for (const TypedRow& row : rows)
            {
                SCOPED_TRACE(row.Id + " <- " + row.Typed);
                ASSERT_TRUE(Rig.EnterValue(window, row.Id, row.Typed.c_str(), Body));
                EXPECT_FLOAT_EQ(row.Stored(), row.Expected);
            }
        }

        // A window "Source" beside the inspector with a button that can be
        // dragged, offering a payload of the type with the value's bytes.
        template <typename T>
        static void DragSource(const char* button, const char* type, const T& value)
        {
            ImGui::SetNextWindowPos(ImVec2(1000.0f, 300.0f));
            ImGui::Begin("Source");
            ImGui::Button(button);
            UI::Probe::Item(button);
            if (ImGui::BeginDragDropSource())
            {
                ImGui::SetDragDropPayload(type, &value, sizeof(T));
                ImGui::EndDragDropSource();
            }
            ImGui::End();
        }

        // Offers the value from the "Source" window and drops it on the
        // field of the window; false when the field is not shown.
        template <typename T>
        bool DropOn(const std::string& window, const char* field, const char* type, const T& value)
        {
            const InterfaceRig::Body body = [&] {
                Body();
                DragSource("Offer", type, value);
            };
            Rig.Settle(body);
            const VantorTest::ItemRect* target = Rig.FindItem(window, field);
            return target && Rig.DragTo("Source", "Offer", target->Centre(), body);
        }

        // Whether the main world's system of class S holds the entity.
        template <typename S>
        static bool InSystem(EntityID id)
        {
            for (const Vantor::ECS::System* system : Vantor::ECS::g_ECSManager->GetSystems())
                if (dynamic_cast<const S*>(system))
                    return system->Entities.contains(id);
            ADD_FAILURE() << "no such system";
            return false;
        }

        template <typename T>
        static void Give(EntityID id, T component = {})
        {
            Vantor::ECS::g_ECSManager->AddComponent<T>(id, std::move(component));
        }

        UI::InspectorWindow Window;
        InterfaceRig Rig{true, ImVec2(1280.0f, 2000.0f)};
        InterfaceRig::Body Body;
        EntityID Layer = 0;
        EntityID Hero = 0;

    private:
        std::vector<std::string> m_Placed;
    };
}
