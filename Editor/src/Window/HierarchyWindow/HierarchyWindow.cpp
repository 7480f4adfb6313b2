/*
 * Draws the scene hierarchy: the current scene's canvases, then its layers, each as a root row
 * with its children as a tree. Menu commands, inline renames and drag-and-drop become edits of the
 * entity pool that push undo actions onto the global action stack, and the selection is the global
 * selected-entity list. A rename runs in two states: a menu sets the target and state 1, the next
 * row drawn for it copies the name into the field and moves to state 2, and state 2 commits on
 * Enter or when the field stops being active. A dragged row fills one shared MoveRecord whose
 * address is the payload, and the Insert After and Insert Under targets hand it to MoveEntityTo.
 * Child lists are read anew at every index because a row's command can change the tree mid-frame.
 */
#include "Window/HierarchyWindow/HierarchyWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <imgui_internal.h>

#include "Action/ActionStack.h"
#include "Action/Actions.h"
#include "Entity/Clipboard.h"
#include "Entity/EditingState.h"
#include "Entity/Selection.h"
#include "Vantor/Graphics/Material.h"
#include "Interface/EditorAssert.h"
#include "Interface/IconGlyphs.h"
#include "Interface/ItemProbe.h"
#include "Interface/Payloads.h"
#include "Kits/Docking/Docking.h"
#include "Vantor/ECS/Components/Button.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Text.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Log.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Scene/Scene.h"

namespace UI
{
    namespace
    {
        using Vantor::ECS::EntityID;
        using Vantor::System::EntityPool;

        // Height of the spacer dummies between rows.
        constexpr float s_RowSpacer = 0.25f;
        // Distance from the content region's right edge at which a row's insert targets begin.
        constexpr float s_TargetsFromRight = 55.0f;
        // Text colour of rows whose entity is inactive.
        constexpr ImU32 s_InactiveText = 0xff777777;

        std::vector<EntityID>& Selection()
        {
            static std::vector<EntityID> none;
            // Without a global selection a function-local list is returned, so callers need no
            // null test.
            return g_SelectedEntities ? *g_SelectedEntities : none;
        }

        bool IsSelected(EntityID entity)
        {
            const auto& selection = Selection();
            return std::find(selection.begin(), selection.end(), entity) != selection.end();
        }

        void Deselect(EntityID entity)
        {
            // Removes every occurrence of the entity.
            std::erase(Selection(), entity);
        }

        const Vantor::ECS::Meta* MetaOf(EntityPool& pool, EntityID entity)
        {
            // Null for an id the pool does not hold or for an entity without Meta.
            return pool.HasEntity(entity) ? pool.GetEntity(entity).GetComponent<Vantor::ECS::Meta>() : nullptr;
        }

        size_t ChildCount(EntityPool& pool, EntityID entity)
        {
            const Vantor::ECS::Meta* meta = MetaOf(pool, entity);
            return meta ? meta->children.size() : 0;
        }

        // The child at the index, read anew: a row drawn before may have changed the list.
        EntityID ChildAt(EntityPool& pool, EntityID entity, size_t index)
        {
            const Vantor::ECS::Meta* meta = MetaOf(pool, entity);
            // Past the end of the list the result is NULL_ENTITY.
            return meta && index < meta->children.size() ? meta->children[index] : Vantor::ECS::NULL_ENTITY;
        }

        void Tooltip(const char* text)
        {
            // Shown only for the item drawn just before, and only while it is hovered; text wraps
            // at 35 font sizes.
            if (!ImGui::IsItemHovered())
                return;
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
            ImGui::TextUnformatted(text);
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }

        bool MenuItem(const char* label, const char* shortcut = nullptr, bool enabled = true)
        {
            // Never drawn as checked; a disabled item cannot be chosen.
            const bool chosen = ImGui::MenuItem(label, shortcut, false, enabled);
            Probe::Item(label);
            return chosen;
        }

        // The name as far as the buffer holds it, cut at a character boundary.
        template <size_t Size>
        void CopyName(char (&buffer)[Size], const std::string& name)
        {
            // Keeps at most Size - 1 bytes to leave room for the terminator. When the cut would
            // land on a UTF-8 continuation byte, it moves back to the lead byte, which is dropped
            // too. With Size 5 and the bytes a b c C3 A9, length starts at 4, byte 4 is the
            // continuation A9, so length falls to 3 and only abc is copied.
            size_t length = std::min(name.size(), Size - 1);
            while (length > 0 && length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
                --length;
            name.copy(buffer, length);
            buffer[length] = '\0';
        }

        void Spacer()
        {
            ImGui::Dummy(ImVec2(0.0f, s_RowSpacer));
        }

        void SaveScene()
        {
            // Saves the current project, and only when the project manager and a current project
            // exist.
            const auto& manager = Vantor::System::g_ProjectManager;
            if (manager && manager->CurrentProject)
                manager->CurrentProject->Save();
        }

        // A copy of the prefab's entity below the root, as its last child.
        void InstantiateUnder(EntityPool& pool, EntityID root, const Vantor::ECS::Entity& prefab)
        {
            Vantor::ECS::Entity clone = prefab.Clone();
            // A clone with the null id is dropped without adding anything.
            if (clone.ID == Vantor::ECS::NULL_ENTITY)
                return;
            // The copy gets a name that is unique in the pool, derived from the prefab's name.
            clone.Name = pool.GetUniqueName(prefab.Name);
            const EntityID id = pool.AddEntity(root, static_cast<uint64_t>(-1), std::move(clone));
            // An undo action is pushed only for an entity that was actually added.
            if (id != Vantor::ECS::NULL_ENTITY)
                Action::PushAction<Action::CreateEntity>(id);
        }

        // The pointer a payload of one pointer carries, or null (logged) for a payload of another size.
        template <typename T>
        const T* PayloadPointer(const ImGuiPayload* payload)
        {
            // The size is checked before any read, so a payload of another size is never copied.
            if (!EditorCheck(payload->DataSize == static_cast<int>(sizeof(const T*)), "Payload of a wrong size"))
                return nullptr;
            const T* pointer = nullptr;
            // memcpy reads the pointer without relying on the alignment of the payload buffer.
            std::memcpy(&pointer, payload->Data, sizeof(pointer));
            return pointer;
        }

        void PrefabDropTarget(EntityID root)
        {
            // Binds to the item drawn last, the row's group, and accepts only prefab payloads.
            if (!ImGui::BeginDragDropTarget())
                return;
            if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(Payload::AddPrefabToEntity))
            {
                EntityPool* pool = CurrentEntityPool();
                // Both the prefab pointer and the pool must be present for the copy to be made.
                if (const auto* prefab = PayloadPointer<Vantor::ECS::Entity>(payload); prefab && pool)
                    InstantiateUnder(*pool, root, *prefab);
            }
            ImGui::EndDragDropTarget();
        }
    }

    HierarchyWindow::MoveRecord& HierarchyWindow::DraggedRow()
    {
        // A single record for the process, so the pointer in a move payload stays valid for the
        // whole drag.
        static MoveRecord record;
        return record;
    }

    void HierarchyWindow::Init()
    {
        // The menu bar flag lets DrawBody's BeginMenuBar succeed.
        Flags |= ImGuiWindowFlags_MenuBar;
    }

    void HierarchyWindow::Shutdown() {}

    // ------------------------------------------------------------------ commands

    void HierarchyWindow::AddLayer()
    {
        EntityPool* pool = CurrentEntityPool();
        if (!pool)
            return;
        // The new layer is named from "New_Layer", made unique in the pool; a layer that comes out
        // with the null id is not added.
        Vantor::ECS::Entity layer(pool->GetUniqueName("New_Layer"));
        if (layer.ID == Vantor::ECS::NULL_ENTITY)
            return;
        pool->AddLayer(std::move(layer), static_cast<uint64_t>(-1));
        // The layer goes in at position -1, and the undo action records the last layer index.
        Action::PushAction<Action::AddLayer>(pool->Layers.size() - 1);
    }

    namespace
    {
        // Takes the root at the position out with its subtree; the root and
        // its direct children leave the selection.
        std::optional<Vantor::System::RemovedRoot> TakeRootOut(EntityPool& pool, std::vector<EntityID>& roots,
                                                               uint64_t position)
        {
            // A position past the end, or a root the pool lacks, gives nothing, and the caller
            // pushes no action.
            if (position >= roots.size() || !pool.HasEntity(roots[position]))
                return std::nullopt;
            const EntityID root = roots[position];
            Deselect(root);
            if (const Vantor::ECS::Meta* meta = MetaOf(pool, root))
                for (EntityID child : meta->children)
                    Deselect(child);
            // The record keeps the root and its former index for the undo action; the root leaves
            // the list before MoveEntityOut moves its subtree into the record.
            Vantor::System::RemovedRoot removed;
            removed.Root = root;
            removed.Index = position;
            roots.erase(roots.begin() + static_cast<std::ptrdiff_t>(position));
            pool.MoveEntityOut(root, removed.Entities);
            return removed;
        }
    }

    void HierarchyWindow::DeleteLayer(uint64_t position)
    {
        EntityPool* pool = CurrentEntityPool();
        if (!pool)
            return;
        // The removed record is moved into the delete action.
        if (auto removed = TakeRootOut(*pool, pool->Layers, position))
            Action::PushAction<Action::DeleteLayer>(position, std::move(*removed));
    }

    void HierarchyWindow::DeleteCanvas(uint64_t position)
    {
        EntityPool* pool = CurrentEntityPool();
        if (!pool)
            return;
        if (auto removed = TakeRootOut(*pool, pool->Canvases, position))
            Action::PushAction<Action::DeleteCanvas>(position, std::move(*removed));
    }

    void HierarchyWindow::AddEntity(EntityID parent, uint64_t position)
    {
        EntityPool* pool = CurrentEntityPool();
        // A parent without Meta gets no child, so nothing is created.
        if (!pool || !MetaOf(*pool, parent))
            return;
        // The new entity is named from "Entity", made unique, and goes in at the given position
        // under the parent.
        const EntityID id = pool->CreateEntity(parent, position, pool->GetUniqueName("Entity"));
        if (id != Vantor::ECS::NULL_ENTITY)
            Action::PushAction<Action::CreateEntity>(id);
    }

    void HierarchyWindow::DeleteEntity(EntityID entity)
    {
        EntityPool* pool = CurrentEntityPool();
        const Vantor::ECS::Meta* meta = pool ? MetaOf(*pool, entity) : nullptr;
        // An entity without Meta, or whose Meta parent is not in the pool, is not deleted.
        if (!meta || !pool->HasEntity(meta->parent))
            return;
        // Only the entity itself leaves the selection before its subtree is moved out into the
        // undo action.
        Deselect(entity);
        Action::PushAction<Action::DeleteEntity>(pool->MoveEntitiesOut(entity), entity);
    }

    void HierarchyWindow::AddButton(EntityID canvas)
    {
        EntityPool* pool = CurrentEntityPool();
        if (!pool || !MetaOf(*pool, canvas))
            return;
        // The button becomes the canvas's first child.
        const EntityID id = pool->CreateEntity(canvas, 0, pool->GetUniqueName("Button"));
        if (id == Vantor::ECS::NULL_ENTITY)
            return;
        // The undo action is pushed before the components below are added and the transform is
        // set.
        Action::PushAction<Action::CreateEntity>(id);

        Vantor::ECS::Entity& button = pool->GetEntity(id);
        // A Transform, when present, is placed in screen space at 300, 300 with a 350 by 100 scale
        // and flagged dirty.
        if (auto* transform = button.GetComponent<Vantor::ECS::Transform>())
        {
            transform->Translation = {300.0f, 300.0f, 0.0f};
            transform->Scale = {350.0f, 100.0f, 0.0f};
            transform->InScreenSpace = true;
            transform->dirty = true;
        }
        Vantor::ECS::Sprite sprite;
        // The sprite gets one default frame and the material registered as DEFAULT.
        sprite.Frames.push_back(Vantor::AnimationFrame{});
        sprite.Material = Vantor::System::ResourceManager<gv::Material, std::string>::Get("DEFAULT");
        button.AddComponent(std::move(sprite));
        button.AddComponent(Vantor::ECS::Button{});
        Vantor::ECS::Text text;
        // The text sits at offset -160, -20 with a scale of 60.
        text.Offset = {-160.0f, -20.0f, 0.0f};
        text.Scale = {60.0f, 60.0f, 0.0f};
        button.AddComponent(std::move(text));
    }

    void HierarchyWindow::RenameEntity(EntityPool& pool, EntityID entity, const std::string& typedName)
    {
        if (!pool.HasEntity(entity))
            return;
        Vantor::ECS::Entity& handle = pool.GetEntity(entity);
        // Typing the current name again changes nothing and pushes no action.
        if (typedName == handle.Name)
            return;
        std::string oldName = handle.Name;
        // The applied name is made unique in the pool and may differ from the typed one; the
        // action gets both the applied and the old name.
        std::string newName = pool.GetUniqueName(typedName);
        pool.RenameEntity(entity, newName);
        Action::PushAction<Action::RenameEntity>(entity, std::move(newName), std::move(oldName));
    }

    void HierarchyWindow::InstantiatePrefab(uint64_t layerPosition, const Vantor::ECS::Entity& prefab)
    {
        EntityPool* pool = CurrentEntityPool();
        // The position must name an existing layer with Meta.
        if (!pool || layerPosition >= pool->Layers.size() || !MetaOf(*pool, pool->Layers[layerPosition]))
            return;
        InstantiateUnder(*pool, pool->Layers[layerPosition], prefab);
    }

    bool HierarchyWindow::MoveEntityTo(const MoveRecord& dragged, EntityID newParent, uint64_t newPosition)
    {
        // A drop at the row's own parent and position is not a move and records nothing.
        if (newParent == dragged.Parent && newPosition == dragged.Position)
            return false;
        EntityPool* pool = CurrentEntityPool();
        if (!pool || !pool->HasEntity(dragged.Entity) || !pool->HasEntity(newParent))
            return false;
        // The undo action, carrying the old and new parent and position, is pushed only when the
        // pool accepted the move.
        if (!pool->MoveEntity(dragged.Entity, newParent, newPosition))
            return false;
        Action::PushAction<Action::MoveEntity>(dragged.Entity, dragged.Parent, dragged.Position, newParent,
                                               newPosition);
        return true;
    }

    // ------------------------------------------------------------------- drawing

    void HierarchyWindow::Show()
    {
        FollowCurrentScene();
        ShowFramed(Name.c_str(), false, [this] { DrawBody(); });
    }

    void HierarchyWindow::DrawBody()
    {
        // The dock space id comes from a fixed string, so it is the same every frame and the scene
        // window stays docked in it.
        DockSpaceId = ImGui::GetID("HierarchyWindowDockSpace");
        Docking::DockSpace(DockSpaceId);

        // The extra frame padding applies to the menu bar only.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 5.0f));
        if (ImGui::BeginMenuBar())
        {
            if (ImGui::BeginMenu(ICON_F067))
            {
                if (MenuItem(ICON_F0C7 " Save Scene"))
                    SaveScene();
                ImGui::EndMenu();
            }
            ImGui::TextUnformatted(ICON_F002);
            // This field and the one below both edit the same Filter.
            Filter.Draw("##HierarchySearchMenu");
            ImGui::EndMenuBar();
        }
        ImGui::PopStyleVar();

        ImGui::TextUnformatted(ICON_F002);
        ImGui::SameLine();
        Filter.Draw("##HierarchySearch");

        // Nothing below the search field is drawn without a current scene and its pool.
        Vantor::System::Scene* scene = CurrentScene();
        if (scene && scene->EntityPool)
            DrawSceneTree(*scene, *scene->EntityPool);
    }

    void HierarchyWindow::DrawSceneTree(Vantor::System::Scene& scene, EntityPool& pool)
    {
        // The title shows the scene's name; the part after "###" keeps the
        // window one and the same whatever the scene is called.
        const std::string title = scene.Name + "###HierarchyScene";
        // The scene window is docked into this window's dock space before it begins.
        Docking::SetNextWindowDock(DockSpaceId);
        if (ImGui::Begin(title.c_str(), nullptr, 0))
        {
            // A leaf header, open by default, serves only as the scene's title bar.
            ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_DefaultOpen);
            ImGui::BeginChild("SceneTree");

            // Canvases first, then layers; a prefab dropped on a row's group
            // becomes the last child of its canvas or layer.
            for (const bool canvas : {true, false})
            {
                // The list is taken anew for each group and its size is checked at every step,
                // since a row's command can add or remove roots.
                const std::vector<EntityID>& roots = canvas ? pool.Canvases : pool.Layers;
                for (uint64_t position = 0; position < roots.size(); ++position)
                {
                    ImGui::BeginGroup();
                    // A full-width dummy makes the group span the row, so the prefab drop target
                    // covers the whole width.
                    ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, s_RowSpacer));
                    // The id is read before the row is drawn, as a delete in the row shifts the
                    // list.
                    const EntityID root = roots[position];
                    const bool deleted = DrawRootRow(pool, canvas, position);
                    ImGui::EndGroup();
                    // After a delete, the rest of this group is skipped for the frame since
                    // positions have shifted; the other group is still drawn.
                    if (deleted)
                        break;
                    // The prefab target binds to the group just closed.
                    PrefabDropTarget(root);
                }
            }

            ImGui::Separator();
            ImGui::EndChild();
            WindowMenu(scene);
        }
        // End is called whether or not Begin returned true, as Dear ImGui requires.
        ImGui::End();
    }

    void HierarchyWindow::WindowMenu(const Vantor::System::Scene& scene)
    {
        const std::string menu = scene.Name + "WindowContextMenu";
        // The menu opens on a right-button release over the window or its children, and only when
        // no item is hovered, so row menus take precedence.
        if (ImGui::IsMouseReleased(ImGuiMouseButton_Right) && !ImGui::IsAnyItemHovered()
            && ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByPopup))
            ImGui::OpenPopup(menu.c_str());
        if (!ImGui::BeginPopup(menu.c_str()))
            return;

        if (MenuItem(ICON_F0C7 " Save Scene"))
            SaveScene();
        Spacer();
        if (MenuItem(ICON_F65E " Add Layer"))
            AddLayer();
        // Add Canvas is shown but always disabled.
        MenuItem(ICON_F7FA " Add Canvas", "", false);
        Spacer();
        const auto& stack = Action::g_ActionStack;
        // Undo and Redo are enabled only when the stack exists and has a step; the selection is
        // emptied before either runs.
        if (MenuItem(ICON_F0E2 " Undo", "   Ctrl+Z", stack && stack->CanUndo()))
        {
            Selection().clear();
            stack->Undo();
        }
        if (MenuItem(ICON_F01E " Redo", "   Ctrl+Shift+Z", stack && stack->CanRedo()))
        {
            Selection().clear();
            stack->Redo();
        }
        ImGui::EndPopup();
    }

    bool HierarchyWindow::DrawNameEdit(EntityPool& pool, EntityID entity, const char* glyph)
    {
        // Name edit states are 0 for none, 1 for starting and 2 for editing. Outside an edit of
        // this entity, false makes the caller draw its normal row.
        if (NameEditTarget != entity || (NameEditState != 1 && NameEditState != 2))
            return false;

        char label[48];
        // The label holds the entity id, so each entity's field has its own id.
        std::snprintf(label, sizeof(label), "##EntityRenameBox%u", entity);
        ImGui::PushID(static_cast<int>(entity));
        // First frame: keyboard focus is requested for the field drawn next, the current name is
        // copied in and remembered, and the state moves to 2. The glyph is not drawn in this
        // frame.
        if (NameEditState == 1)
        {
            ImGui::SetKeyboardFocusHere();
            CopyName(m_NameBuffer, pool.GetEntity(entity).Name);
            m_NameAtEditStart = m_NameBuffer;
            ImGui::InputText(label, m_NameBuffer, sizeof(m_NameBuffer));
            Probe::Item(label);
            NameEditState = 2;
        }
        else
        {
            ImGui::TextUnformatted(glyph);
            ImGui::SameLine();
            const bool entered = ImGui::InputText(label, m_NameBuffer, sizeof(m_NameBuffer),
                                                  ImGuiInputTextFlags_EnterReturnsTrue);
            Probe::Item(label);
            // The edit ends on Enter or as soon as the field is no longer active, for instance
            // after a click elsewhere.
            if (entered || !ImGui::IsItemActive())
            {
                // The state is reset before renaming, so the edit ends even when RenameEntity
                // changes nothing.
                NameEditState = 0;
                // An untouched field keeps the name, also one longer than the field holds.
                if (m_NameAtEditStart != m_NameBuffer)
                    RenameEntity(pool, entity, m_NameBuffer);
            }
        }
        ImGui::PopID();
        // True tells the caller the row was drawn as a name field.
        return true;
    }

    bool HierarchyWindow::DrawRootRow(EntityPool& pool, bool canvas, uint64_t position)
    {
        const std::vector<EntityID>& roots = canvas ? pool.Canvases : pool.Layers;
        const EntityID root = roots[position];
        // A root the pool lacks draws nothing and counts as not deleted.
        if (!pool.HasEntity(root))
            return false;
        Vantor::ECS::Entity& handle = pool.GetEntity(root);
        // The glyph shows the root's kind and whether it is expanded.
        const char* glyph = canvas ? (handle.Expanded ? ICON_F044 : ICON_F14B)
                                   : (handle.Expanded ? ICON_F07C : ICON_F07B);

        ImGui::PushID(static_cast<int>(root));
        // A near-zero-width button gives the row a height of 19 before the name.
        ImGui::Button("##empty", ImVec2(0.01f, 19.0f));
        ImGui::SameLine();
        if (!DrawNameEdit(pool, root, glyph))
        {
            const std::string label = std::string(glyph) + " " + handle.Name;
            // Clicking the root toggles Expanded; the row is highlighted while expanded.
            if (ImGui::Selectable(label.c_str(), handle.Expanded))
                handle.Expanded = !handle.Expanded;
            Probe::Item(label);
            // A true result means the root was deleted: its id scope is closed and neither its
            // targets nor its children are drawn.
            if (RootMenu(canvas, root, position))
            {
                ImGui::PopID();
                return true;
            }

            ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - s_TargetsFromRight);
            // A root's Insert After glyph is greyed and has no drop target; only Insert Under
            // accepts moves.
            ImGui::TextDisabled(ICON_F35A);
            Tooltip("Insert After");
            ImGui::SameLine();
            ImGui::PushID("InsertStart");
            ImGui::TextUnformatted(ICON_F358);
            Tooltip("Insert Under");
            Probe::Item("Insert Under");
            // A dragged entity dropped here becomes the root's first child.
            MoveEntityDropTarget(root, 0);
            ImGui::PopID();
        }
        Spacer();

        // The root is checked again and the child count read at every step, since a command in a
        // child row can change the tree.
        if (pool.HasEntity(root) && pool.GetEntity(root).Expanded)
            for (size_t index = 0; index < ChildCount(pool, root); ++index)
                DrawEntityRow(pool, ChildAt(pool, root, index), root, index);
        ImGui::PopID();
        return false;
    }

    bool HierarchyWindow::RootMenu(bool canvas, EntityID root, uint64_t position)
    {
        // The menu opens from the root's selectable, under separate ids for canvases and layers.
        if (!ImGui::BeginPopupContextItem(canvas ? "CanvasActions" : "LayerActions"))
            return false;

        EntityPool* pool = CurrentEntityPool();
        bool deleted = false;
        if (canvas)
        {
            if (MenuItem(ICON_F1B2 " Add Button") && pool)
            {
                // The root is expanded so the new child is visible at once.
                pool->GetEntity(root).Expanded = true;
                AddButton(root);
            }
            // Add Slider is always disabled.
            MenuItem(ICON_F1B2 " Add Slider", "", false);
        }
        else if (MenuItem(ICON_F1B2 " Add Entity") && pool)
        {
            pool->GetEntity(root).Expanded = true;
            // A new entity goes after the layer's last child.
            AddEntity(root, ChildCount(*pool, root));
        }
        const bool canPaste = g_Clipboard && !g_Clipboard->Empty();
        // Enabled only with a non-empty clipboard, so the call never meets a null clipboard;
        // pasted entities go first under the root.
        if (MenuItem(ICON_F0EA "  Paste Under", "   ", canPaste))
            g_Clipboard->Paste(root, 0);
        Spacer();
        ImGui::Separator();
        Spacer();
        if (MenuItem(canvas ? ICON_F573 " Rename Canvas" : ICON_F573 " Rename Layer"))
        {
            // From the next row drawn for this root, DrawNameEdit shows the name field.
            NameEditState = 1;
            NameEditTarget = root;
        }
        if (MenuItem(canvas ? ICON_F65D " Delete Canvas" : ICON_F65D " Delete Layer"))
        {
            // Roots are deleted by their position in the canvas or layer list.
            if (canvas)
                DeleteCanvas(position);
            else
                DeleteLayer(position);
            // The popup is closed and true is returned, so the caller stops drawing the removed
            // root.
            ImGui::CloseCurrentPopup();
            deleted = true;
        }
        ImGui::EndPopup();
        return deleted;
    }

    void HierarchyWindow::DrawEntityRow(EntityPool& pool, EntityID entity, EntityID parent, uint64_t position)
    {
        if (!pool.HasEntity(entity))
            return;
        Vantor::ECS::Entity& handle = pool.GetEntity(entity);
        // Everything after ### forms the ImGui id, so it depends only on the entity id and the
        // node keeps its open state across renames.
        const std::string label = std::string(ICON_F1B2 " ") + handle.Name + "###" + std::to_string(entity);

        ImGui::PushID(static_cast<int>(entity));
        ImGui::Button("##empty", ImVec2(0.01f, 19.0f));
        ImGui::SameLine();
        // While the entity is being renamed, only the field is drawn; its children are skipped
        // this frame.
        if (DrawNameEdit(pool, entity, ICON_F1B2))
        {
            ImGui::PopID();
            return;
        }

        const size_t children = ChildCount(pool, entity);
        // OpenOnArrow lets a click on the label select the entity without folding the node; nodes
        // start open, and an entity without children is a leaf.
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_SpanAvailWidth | ImGuiTreeNodeFlags_FramePadding
                                   | ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_DefaultOpen;
        if (IsSelected(entity))
            flags |= ImGuiTreeNodeFlags_Selected;
        if (children == 0)
            flags |= ImGuiTreeNodeFlags_Leaf;
        const Vantor::ECS::Meta* meta = MetaOf(pool, entity);
        const bool inactive = meta && !meta->Active;
        // The grey text of an inactive entity applies to its label only and is popped right after
        // the node.
        if (inactive)
            ImGui::PushStyleColor(ImGuiCol_Text, s_InactiveText);
        const bool open = ImGui::TreeNodeEx(label.c_str(), flags);
        if (inactive)
            ImGui::PopStyleColor();
        Probe::Item(label);
        // Read straight after the node, before other items become the last item.
        const bool active = ImGui::IsItemActive();
        const bool hovered = ImGui::IsItemHovered();

        // The drag source goes right after the node it drags.
        MoveRecord& dragged = DraggedRow();
        if (ImGui::BeginDragDropSource())
        {
            // Each frame of the drag rewrites the shared record with this row's position, parent
            // and id, and the payload carries only its address.
            dragged = {position, parent, entity};
            const MoveRecord* record = &dragged;
            ImGui::SetDragDropPayload(Payload::MoveEntity, &record, sizeof(record));
            ImGui::TextUnformatted(handle.Name.c_str());
            ImGui::EndDragDropSource();
        }
        const ImGuiPayload* payload = ImGui::GetDragDropPayload();
        // True while a move payload is in flight whose record names this entity; this row then
        // hides its own drop targets so it cannot be dropped relative to itself.
        const bool draggingThis = payload && payload->IsDataType(Payload::MoveEntity) && dragged.Entity == entity;

        if (EntityMenu(entity, parent, position))
        {
            // After a delete, the open node still needs its TreePop before leaving.
            if (open)
                ImGui::TreePop();
            ImGui::PopID();
            return;
        }

        if (active)
        {
            const ImGuiIO& io = ImGui::GetIO();
            // While the node is held, a line is drawn on the foreground from the press point to
            // the mouse.
            ImGui::GetForegroundDrawList()->AddLine(io.MouseClickedPos[ImGuiMouseButton_Left], io.MousePos,
                                                    ImGui::GetColorU32(ImGuiCol_Button), 4.0f);
        }

        // A click with Ctrl toggles the entity in the selection; a plain click makes it the only
        // selected entity. The press also selects a row that is then dragged.
        if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left))
        {
            std::vector<EntityID>& selection = Selection();
            if (ImGui::GetIO().KeyCtrl)
            {
                if (IsSelected(entity))
                    Deselect(entity);
                else
                    selection.push_back(entity);
            }
            else
            {
                selection.assign(1, entity);
            }
        }

        // A double click sets only the camera's position, to the entity's translation offset by 10
        // on y and 10 on z: an entity at 5, 0, 0 puts the camera at 5, 10, 10.
        if (hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && Vantor::Graphics::g_Camera)
            if (const auto* transform = pool.GetEntity(entity).GetComponent<Vantor::ECS::Transform>())
                Vantor::Graphics::g_Camera->Position = glm::vec3(transform->Translation.x, transform->Translation.y + 10.0f,
                                                                 transform->Translation.z + 10.0f);

        if (!draggingThis)
        {
            ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - s_TargetsFromRight);
            ImGui::PushID("AfterStart");
            ImGui::TextUnformatted(ICON_F35A);
            Tooltip("Insert After");
            Probe::Item("Insert After");
            // An entity dropped on Insert After becomes the next sibling, at position + 1 under
            // the same parent.
            MoveEntityDropTarget(parent, position + 1);
            ImGui::PopID();
            ImGui::SameLine();
            ImGui::PushID("InsertStart");
            ImGui::TextUnformatted(ICON_F358);
            Tooltip("Insert Under");
            Probe::Item("Insert Under");
            // An entity dropped on Insert Under becomes this entity's first child.
            MoveEntityDropTarget(entity, 0);
            ImGui::PopID();
        }

        if (open)
        {
            // The child count is read at every step, as a child row's command can change the list.
            for (size_t index = 0; index < ChildCount(pool, entity); ++index)
                DrawEntityRow(pool, ChildAt(pool, entity, index), entity, index);
            ImGui::TreePop();
        }
        ImGui::PopID();
    }

    bool HierarchyWindow::EntityMenu(EntityID entity, EntityID parent, uint64_t position)
    {
        if (!ImGui::BeginPopupContextItem("EntityActions"))
            return false;

        bool deleted = false;
        // The first item adds the entity to the selection or removes it, whichever applies.
        if (!IsSelected(entity))
        {
            if (MenuItem("Select", ""))
                Selection().push_back(entity);
        }
        else if (MenuItem("Deselect", ""))
        {
            Deselect(entity);
        }
        Spacer();
        Spacer();
        // A new child goes first under the entity; an inserted entity becomes the next sibling.
        if (MenuItem(ICON_F1AE "  Add Child Entity"))
            AddEntity(entity, 0);
        if (MenuItem(ICON_F1B2 "  Insert Entity After"))
            AddEntity(parent, position + 1);
        Spacer();
        // Copy is enabled only while something is selected.
        if (MenuItem(ICON_F0C5 "  Copy", "   ", !Selection().empty()) && g_Clipboard)
            g_Clipboard->Copy();
        const bool canPaste = g_Clipboard && !g_Clipboard->Empty();
        if (MenuItem(ICON_F0EA "  Paste Under", "   ", canPaste))
            g_Clipboard->Paste(entity, 0);
        // Paste After puts the clipboard's entities after this row under the same parent.
        if (MenuItem(ICON_F0EA "  Paste After", "   ", canPaste))
            g_Clipboard->Paste(parent, position + 1);
        Spacer();
        if (MenuItem(ICON_F573 "  Rename", "   Ctrl+R"))
        {
            NameEditState = 1;
            NameEditTarget = entity;
        }
        if (MenuItem(ICON_F1F8 "  Delete", "   Del"))
        {
            // Unlike DeleteEntity, which deselects only this entity, this empties the whole
            // selection first.
            Selection().clear();
            DeleteEntity(entity);
            ImGui::CloseCurrentPopup();
            // The true result makes the caller stop drawing this row and its children.
            deleted = true;
        }
        ImGui::EndPopup();
        return deleted;
    }

    void HierarchyWindow::MoveEntityDropTarget(EntityID newParent, uint64_t newPosition)
    {
        if (!ImGui::BeginDragDropTarget())
            return;
        // Only move payloads are accepted; MoveEntityTo ignores a drop at the dragged entity's own
        // place.
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(Payload::MoveEntity))
            if (const MoveRecord* record = PayloadPointer<MoveRecord>(payload))
                MoveEntityTo(*record, newParent, newPosition);
        ImGui::EndDragDropTarget();
    }
}
