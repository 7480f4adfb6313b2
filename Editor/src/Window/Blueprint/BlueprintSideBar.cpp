/*
 * Lists the global and local variables of a blueprint window, with add menus, value editors and
 * right-click rename and delete, and turns a variable dropped on a canvas into a getter or setter
 * node. Rename and delete run across frames as a small state machine kept in PendingAction. A menu
 * choice marks the request, WalkVariables shows a name field or collects the name, and the list's
 * owner applies deletions and any entered rename only after its walk, since both change the map
 * being walked. Dragging stores the variable's type and name in DraggedVariable; the drop target
 * only raises VariablePopupRequest, and AddSetVarPopup reads DraggedVariable to build the node.
 */
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "Interface/EditorAssert.h"
#include "Interface/ItemProbe.h"
#include "Interface/Payloads.h"
#include "Kits/NodeCanvas/NodeCanvas.h"
#include "Vantor/Blueprint/Blueprint.h"
#include "Vantor/Blueprint/Graph/IGraph.h"
#include "Vantor/Blueprint/Node/VariableNode.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/Log.h"
#include "Vantor/Utilities/EnumNames.h"
#include "Window/Blueprint/BlueprintRenderer.h"

// The variables side bar of a blueprint window and the getter and setter
// popup of its canvases.
namespace UI
{
    namespace
    {
        using Vantor::PinType;
        using Action = BlueprintRenderer::PendingVariableAction;

        // The variable icon, U+F810.
        constexpr const char* kVariableIcon = "\xef\xa0\x90";

        // Calls create(zero) with the zero of each value type a variable can
        // be created with, in menu order.
        template <typename Create>
        void ForEachValueType(Create&& create)
        {
            // Each call instantiates the caller's generic lambda with a different value type, and
            // this order becomes the order of the add menu's items.
            create(false);
            create(uint8_t{0});
            create(int32_t{0});
            create(int64_t{0});
            create(0.0f);
            create(std::string());
            create(vek::Vector2<float>(0.0f, 0.0f));
            create(vek::Vector3<float>(0.0f, 0.0f, 0.0f));
            create(vek::Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
        }

        // The pin type's enum name, used as the menu label, as the new variable's name and as the
        // value editor's label.
        std::string TypeName(PinType type) { return std::string(Vantor::EnumName(type)); }

        void VariableIcon(PinType type)
        {
            // Draws the variable glyph tinted with the colour of its pin type.
            ImGui::TextColored(BlueprintRenderer::GetPinColour(type), "%s", kVariableIcon);
        }

        // Whether the pending action is of that kind and concerns this variable:
        // its name and scope, and for a local one the blueprint whose window chose it.
        bool Concerns(const Action& action, int32_t kind, const std::string& name, bool local,
                      Vantor::BlueprintID blueprint)
        {
            // For a global the blueprint is not compared, since the global list is the same in
            // every window. Example: a rename chosen for the local "Speed" of blueprint 3 does not
            // concern the local "Speed" of blueprint 5.
            return action.Kind == kind && action.Name == name && action.Local == local
                   && (!local || action.Blueprint == blueprint);
        }

        // Local and Blueprint are left as they were; once Kind is Idle, no Concerns check for a
        // request kind matches.
        void EndAction(Action& action)
        {
            action.Kind = Action::Idle;
            action.Name.clear();
            action.NewName.clear();
        }

        // The "Add ... Variable" menu: each type's item makes a variable of
        // that type, named after it, when the button goes down over it.
        template <typename Create>
        void AddVariableMenu(const char* label, Create&& create)
        {
            // The result is kept so the menu is probed even when it is closed.
            const bool open = ImGui::BeginMenu(label, true);
            Probe::Item(label);
            if (!open)
                return;
            ForEachValueType([&create](auto zero) {
                // A temporary VariableData is built only to read the type its zero value gets;
                // that type's name labels the item and names the new variable.
                const std::string name = TypeName(Vantor::VariableData(zero).Type);
                ImGui::MenuItem(name.c_str(), nullptr, false, true);
                Probe::Item(name);
                // Creation reacts to the mouse press over the item, not to MenuItem's own return
                // value.
                if (ImGui::IsItemHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left))
                    create(zero, name);
            });
            ImGui::EndMenu();
        }

        // Edits the components of a vector value on one line.
        template <size_t N>
        void EditComponents(const char* id, std::array<float*, N> components)
        {
            // The components are separate members while InputFloatN needs one array, so they are
            // copied out, edited and written back only when the input reports a change.
            float values[N];
            for (size_t i = 0; i < N; ++i)
                values[i] = *components[i];
            bool changed = false;
            if constexpr (N == 2)
                changed = ImGui::InputFloat2(id, values, "%.6f");
            else if constexpr (N == 3)
                changed = ImGui::InputFloat3(id, values, "%.6f");
            else
                changed = ImGui::InputFloat4(id, values, "%.6f");
            Probe::Item(id);
            if (changed)
                for (size_t i = 0; i < N; ++i)
                    *components[i] = values[i];
        }
    }

    void BlueprintRenderer::ShowSideBar(Vantor::Blueprint& blueprint)
    {
        // The width follows the splitter; a height of -10 leaves 10 px of the region free below
        // the side bar.
        ImGui::BeginChild("##NodeEditorSideBar", ImVec2(SideBarWidth, -10.0f), false, ImGuiWindowFlags_MenuBar);
        const bool globals = ImGui::CollapsingHeader("Global Variables");
        Probe::Item("Global Variables");
        if (globals)
        {
            ImGui::Dummy(ImVec2(0.0f, 0.25f));
            // Globals are listed only when a variable manager exists; the add menu is still shown,
            // and its callback checks the manager again.
            if (Vantor::g_VariableManager)
                ShowGlobalVariables(*Vantor::g_VariableManager, Vantor::g_VariableManager->GlobalVariables);
            ImGui::Dummy(ImVec2(0.0f, 0.25f));
            ImGui::Separator();
            ShowAddGlobalVariableMenu();
            ImGui::Dummy(ImVec2(0.0f, 0.25f));
        }
        const bool locals = ImGui::CollapsingHeader("Local Variables");
        Probe::Item("Local Variables");
        if (locals)
        {
            ImGui::Dummy(ImVec2(0.0f, 0.25f));
            // Locals come from this window's blueprint, so each window lists only its own.
            ShowLocalVariables(blueprint, blueprint.Variables);
            ImGui::Dummy(ImVec2(0.0f, 0.25f));
            ImGui::Separator();
            ShowAddLocalVariableMenu(blueprint);
            ImGui::Dummy(ImVec2(0.0f, 0.25f));
        }
        ImGui::EndChild();
    }

    void BlueprintRenderer::ShowAddGlobalVariableMenu()
    {
        AddVariableMenu("Add Global Variable", [](auto zero, const std::string& name) {
            if (Vantor::g_VariableManager)
                Vantor::g_VariableManager->CreateGlobalVariable(zero, name);
        });
    }

    void BlueprintRenderer::ShowAddLocalVariableMenu(Vantor::Blueprint& blueprint)
    {
        // The blueprint is captured by reference; the callback runs inside this call, while the
        // blueprint is in use.
        AddVariableMenu("Add Local Variable",
                        [&blueprint](auto zero, const std::string& name) { blueprint.CreateVariable(zero, name); });
    }

    template <typename Map, typename NameField>
    std::vector<std::string> BlueprintRenderer::WalkVariables(Map& variables, bool local, Vantor::BlueprintID blueprint,
                                                              NameField&& nameField)
    {
        // Names to delete are returned rather than deleted here, since erasing from variables
        // would break this loop.
        std::vector<std::string> deleted;
        for (auto& [name, variable] : variables)
        {
            // Null entries are skipped and get no row.
            if (!variable)
                continue;
            // A variable being renamed shows only its name field in place of its row.
            if (Concerns(PendingAction, Action::Renaming, name, local, blueprint))
            {
                ImGui::PushID(name.c_str());
                nameField(name, *variable);
                ImGui::PopID();
                // The user has left the field: the rename ends.
                if (PendingAction.Kind == Action::Renaming && !ImGui::IsItemActive())
                    EndAction(PendingAction);
                continue;
            }
            // A variable marked for deletion is collected and not drawn this frame; the action
            // ends at once, so the name is collected only once.
            if (Concerns(PendingAction, Action::DeleteRequested, name, local, blueprint))
            {
                deleted.push_back(name);
                EndAction(PendingAction);
                continue;
            }
            ImGui::PushID(name.c_str());
            // On the first frame after Rename is chosen, the name field replaces the row, and
            // ShowNameField then moves the action to Renaming.
            if (Concerns(PendingAction, Action::RenameRequested, name, local, blueprint))
                nameField(name, *variable);
            else
                ShowVariableRow(name, *variable, local, blueprint);
            ImGui::PopID();
        }
        return deleted;
    }

    void BlueprintRenderer::ShowGlobalVariables(Vantor::VariableManager& manager,
                                                std::unordered_map<std::string, Vantor::Ref<Vantor::VariableData>>& variables)
    {
        // Deletions are applied after the walk, then at most one entered rename; here TakeRename
        // hands over only a global rename.
        const std::vector<std::string> deleted =
            WalkVariables(variables, false, Vantor::NULL_BLUEPRINT, [&](const std::string& name, Vantor::VariableData& variable) {
                ShowGlobalVariableName(manager, name, variable);
            });
        for (const std::string& name : deleted)
            manager.DeleteVariable(name);
        if (std::optional<EnteredRename> rename = TakeRename(false, Vantor::NULL_BLUEPRINT))
            manager.RenameVariable(rename->From, rename->To);
    }

    void BlueprintRenderer::ShowLocalVariables(Vantor::Blueprint& blueprint,
                                               std::unordered_map<std::string, Vantor::Scope<Vantor::VariableData>>& variables)
    {
        const std::vector<std::string> deleted =
            WalkVariables(variables, true, blueprint.ID, [&](const std::string& name, Vantor::VariableData& variable) {
                ShowLocalVariableName(blueprint, name, variable);
            });
        for (const std::string& name : deleted)
            blueprint.DeleteVariable(name);
        // Only a rename entered for this blueprint is applied here; a local rename from another
        // window waits for that window's list.
        if (std::optional<EnteredRename> rename = TakeRename(true, blueprint.ID))
            blueprint.RenameVariable(rename->From, rename->To);
    }

    std::optional<BlueprintRenderer::EnteredRename> BlueprintRenderer::TakeRename(bool local,
                                                                                 Vantor::BlueprintID blueprint)
    {
        // Example: a rename entered for a local of blueprint 3 is kept when blueprint 5's list
        // asks, and is handed over and cleared by std::exchange when blueprint 3's list asks.
        if (!m_EnteredRename || m_EnteredRename->Local != local || (local && m_EnteredRename->Blueprint != blueprint))
            return std::nullopt;
        return std::exchange(m_EnteredRename, std::nullopt);
    }

    void BlueprintRenderer::ShowVariableRow(const std::string& name, Vantor::VariableData& variable, bool local,
                                            Vantor::BlueprintID blueprint)
    {
        const char* scope = local ? "local" : "global";
        // The tree node has no visible label; its id joins name and scope, so a global and a local
        // with the same name get separate rows and context menus.
        const std::string rowId = fmt::format("##tree{}{}", name, scope);
        const bool open = ImGui::TreeNodeEx(rowId.c_str(), ImGuiTreeNodeFlags_SpanAvailWidth
                                                               | ImGuiTreeNodeFlags_FramePadding
                                                               | ImGuiTreeNodeFlags_OpenOnArrow
                                                               | ImGuiTreeNodeFlags_OpenOnDoubleClick
                                                               | ImGuiTreeNodeFlags_AllowItemOverlap);
        Probe::Item(rowId);
        // The right-click menu is bound to the row through the same id.
        if (ImGui::BeginPopupContextItem(rowId.c_str()))
        {
            const std::string rename = fmt::format("Rename##{}{}", name, scope);
            if (ImGui::MenuItem(rename.c_str(), ""))
            {
                PendingAction.Kind = PendingVariableAction::RenameRequested;
                PendingAction.Name = name;
                // NewName starts as the current name, so the field opens already filled with it.
                PendingAction.NewName = name;
                PendingAction.Local = local;
                PendingAction.Blueprint = blueprint;
            }
            Probe::Item(rename);
            const std::string remove = fmt::format("Delete##{}{}", name, scope);
            if (ImGui::MenuItem(remove.c_str(), ""))
            {
                // Only the request is recorded; WalkVariables collects the name on that list's
                // next walk, and the list's owner deletes it.
                PendingAction.Kind = PendingVariableAction::DeleteRequested;
                PendingAction.Name = name;
                PendingAction.Local = local;
                PendingAction.Blueprint = blueprint;
            }
            Probe::Item(remove);
            ImGui::EndPopup();
        }
        // The row is also the drag source that starts a variable drop onto a canvas.
        VariableDragSource(name, variable, local);

        ImGui::SameLine();
        VariableIcon(variable.Type);
        ImGui::SameLine();
        ImGui::TextUnformatted(name.c_str());

        // The value editor shows only while the tree node is expanded; TreePop pairs with the
        // TreeNodeEx that returned true.
        if (open)
        {
            ShowVariableValueEditor(variable);
            ImGui::TreePop();
        }
    }

    void BlueprintRenderer::ShowVariableValueEditor(Vantor::VariableData& variable)
    {
        ImGui::TextColored(GetPinColour(variable.Type), "%s", TypeName(variable.Type).c_str());
        ImGui::SameLine();
        // The value is edited in place; a value of another alternative than its
        // type says has no editor.
        auto& value = variable.Value;
        // Only the types handled below get an editor; any other type shows just its label.
        switch (variable.Type)
        {
        case PinType::Bool:
            if (bool* flag = std::get_if<bool>(&value))
            {
                if (ImGui::BeginCombo("##specialCombo", *flag ? "true" : "false"))
                {
                    if (ImGui::Selectable("true", *flag))
                        *flag = true;
                    Probe::Item("true");
                    if (ImGui::Selectable("false", !*flag))
                        *flag = false;
                    Probe::Item("false");
                    ImGui::EndCombo();
                }
                Probe::Item("##specialCombo");
            }
            break;
        case PinType::Byte:
            if (uint8_t* byte = std::get_if<uint8_t>(&value))
            {
                // A step of 1 adds +/- buttons that change the byte by one; no fast step is given.
                const uint8_t step = 1;
                ImGui::InputScalar("##specialUInt8", ImGuiDataType_U8, byte, &step, nullptr, "%u");
                Probe::Item("##specialUInt8");
            }
            break;
        case PinType::Int:
            if (int32_t* number = std::get_if<int32_t>(&value))
            {
                // A step of 1 adds +/- buttons that change the value by one.
                const int32_t step = 1;
                ImGui::InputScalar("##specialInt", ImGuiDataType_S32, number, &step, nullptr, "%i");
                Probe::Item("##specialInt");
            }
            break;
        case PinType::Int64:
            if (int64_t* number = std::get_if<int64_t>(&value))
            {
                const int64_t step = 1;
                ImGui::InputScalar("##specialInt64", ImGuiDataType_S64, number, &step, nullptr, "%lld");
                Probe::Item("##specialInt64");
            }
            break;
        case PinType::Float:
            if (float* number = std::get_if<float>(&value))
            {
                // A step of 1.0 gives +/- buttons, and a fast step of 0 turns the fast step off.
                ImGui::InputFloat("##specialFloat", number, 1.0f, 0.0f, "%f");
                Probe::Item("##specialFloat");
            }
            break;
        case PinType::String:
            if (std::string* text = std::get_if<std::string>(&value))
            {
                ImGui::InputText("##specialString", text, ImGuiInputTextFlags_EnterReturnsTrue);
                Probe::Item("##specialString");
            }
            break;
        case PinType::vec2:
            if (auto* vector = std::get_if<vek::Vector2<float>>(&value))
                EditComponents<2>("##specialVec2", {&vector->x, &vector->y});
            break;
        case PinType::vec3:
            if (auto* vector = std::get_if<vek::Vector3<float>>(&value))
                EditComponents<3>("##specialVec3", {&vector->x, &vector->y, &vector->z});
            break;
        case PinType::vec4:
            if (auto* vector = std::get_if<vek::Vector4<float>>(&value))
                EditComponents<4>("##specialVec4", {&vector->x, &vector->y, &vector->z, &vector->w});
            break;
        default:
            break;
        }
    }

    void BlueprintRenderer::ShowNameField(const std::string& name, Vantor::VariableData& variable)
    {
        VariableIcon(variable.Type);
        ImGui::SameLine();
        // The first frame of a rename only focuses the field and moves the action to Renaming;
        // Enter is not read on that frame.
        if (PendingAction.Kind == PendingVariableAction::RenameRequested)
        {
            ImGui::SetKeyboardFocusHere();
            ImGui::InputText("##", &PendingAction.NewName);
            Probe::Item("##rename");
            PendingAction.Kind = PendingVariableAction::Renaming;
            return;
        }
        // On later frames the field filters out blanks, and Enter records the rename for the
        // owning list to apply after its walk.
        const bool entered = ImGui::InputText("##", &PendingAction.NewName,
                                              ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CharsNoBlank);
        Probe::Item("##rename");
        if (entered)
        {
            // From is the variable's current key and To the typed text; Local and Blueprint route
            // the rename to the list that must apply it.
            m_EnteredRename = EnteredRename{name, PendingAction.NewName, PendingAction.Local, PendingAction.Blueprint};
            EndAction(PendingAction);
            // Local is cleared here because EndAction leaves it; Blueprint keeps its value.
            PendingAction.Local = false;
        }
    }

    void BlueprintRenderer::ShowGlobalVariableName(Vantor::VariableManager&, const std::string& name,
                                                   Vantor::VariableData& variable)
    {
        // The manager is unused, so global and local variables share the same name field.
        ShowNameField(name, variable);
    }

    void BlueprintRenderer::ShowLocalVariableName(Vantor::Blueprint&, const std::string& name,
                                                  Vantor::VariableData& variable)
    {
        ShowNameField(name, variable);
    }

    void BlueprintRenderer::VariableDragSource(const std::string& name, const Vantor::VariableData& variable, bool local)
    {
        if (!ImGui::BeginDragDropSource(0))
            return;
        // Example: a variable Speed gives "<its type name>:Speed". The scope is kept apart in
        // DraggedVariableScope for AddSetVarPopup.
        DraggedVariable = TypeName(variable.Type) + ":" + name;
        DraggedVariableScope = local ? "Local" : "Global";
        const std::string* dragged = &DraggedVariable;
        // The payload is the address of DraggedVariable, copied by value into ImGui's payload. Its
        // size is therefore that of a pointer, and the string itself stays in this renderer.
        ImGui::SetDragDropPayload(Payload::AddVariableNode, &dragged, sizeof(dragged));
        ImGui::TextUnformatted(name.c_str());
        ImGui::EndDragDropSource();
    }

    void BlueprintRenderer::VariableDropTarget()
    {
        if (!ImGui::BeginDragDropTarget())
            return;
        // Only a payload of pointer size is accepted. The pointer itself is never read; the popup
        // uses DraggedVariable directly.
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(Payload::AddVariableNode))
            if (EditorCheck(payload->DataSize == sizeof(std::string*), "payload->DataSize == sizeof(std::string*)"))
                VariablePopupRequest = true;
        ImGui::EndDragDropTarget();
    }

    void BlueprintRenderer::AddSetVarPopup(Vantor::IGraph& graph)
    {
        // A request opens the modal at the mouse and saves the mouse position in screen space for
        // the new node.
        if (VariablePopupRequest)
        {
            ImGui::OpenPopup("###AddSetVar");
            ImGui::SetNextWindowPos(ImGui::GetMousePos(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
            // '###' makes the popup's id depend only on "AddSetVar", so the title can show the
            // dragged variable while OpenPopup and BeginPopupModal still refer to the same popup.
            VariablePopupTitle = DraggedVariable + "###AddSetVar";
            PopupPosition = ImGui::GetMousePos();
        }
        if (!ImGui::BeginPopupModal(VariablePopupTitle.c_str(), nullptr,
                                    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize))
            return;
        // Both kinds share one loop, and the kind's first letter picks the menu label.
        for (const char* kind : {"Getter:", "Setter:"})
        {
            const char* item = kind[0] == 'G' ? "Get Variable" : "Set Variable";
            const bool chosen = ImGui::MenuItem(item);
            Probe::Item(item);
            if (!chosen)
                continue;
            // The node's spec is scope + kind + DraggedVariable. Example: "Local" + "Getter:" +
            // "<type name>:Speed".
            Vantor::Scope<Vantor::Node> node =
                Vantor::VariableNode::CreateNode(DraggedVariableScope + kind + DraggedVariable);
            // A node that cannot be built is logged and skipped, and the graph is left unchanged.
            if (!node)
            {
                VANTOR_CORE_WARN("Unable to create Variable node");
                continue;
            }
            // The saved screen position is converted to canvas space, so the node appears where
            // the variable was dropped.
            NodeCanvas::SetNodePosition(node->ID, NodeCanvas::ScreenToCanvas(PopupPosition));
            graph.AddNode(std::move(node));
        }
        // The request is cleared only once the modal is open; if BeginPopupModal fails, the next
        // frame opens the popup again.
        VariablePopupRequest = false;
        ImGui::EndPopup();
    }
}
