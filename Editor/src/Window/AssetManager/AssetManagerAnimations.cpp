/*
 * Draws the animation parts of the asset manager: a side-bar list and a grid of animation groups,
 * each with a context menu to edit, rename or delete it, and a modal editor for one group's
 * animations and their sprite-sheet frames. Both lists walk a snapshot of ids and names, because
 * their menus can remove or rename a group mid-walk. Creating, deleting and renaming each push an
 * action onto the action stack. The editor's state lives on the window between frames: the edited
 * group id, the chosen animation and frame, the strides and the sheet counts derived from them.
 */
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Action/ActionStack.h"
#include "Action/Actions.h"
#include "Interface/IconGlyphs.h"
#include "Interface/ItemProbe.h"
#include "Interface/Payloads.h"
#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/Log.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Window/AssetManager/AssetManagerWindow.h"
#include "Window/AssetManager/AssetWidgets.h"
#include "Window/DrawComponent/DragWidgets.h"

namespace UI
{
    namespace
    {
        using Vantor::AnimationGroupID;
        using Vantor::System::g_AnimationManager;
        using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;

        // Width of the label column; every editor row puts its widget at this x.
        constexpr float s_LabelColumn = 80.0f;

        // The ids and names of the groups, taken before a walk whose menus
        // may take a group out of the map or rename it.
        std::vector<std::pair<AnimationGroupID, std::string>> Groups()
        {
            // Copies are taken so the walk holds no iterator into the manager's map.
            std::vector<std::pair<AnimationGroupID, std::string>> groups;
            // Without an animation manager the list is empty and nothing is drawn.
            if (g_AnimationManager)
                for (const auto& [id, group] : g_AnimationManager->AnimationGroups)
                    groups.emplace_back(id, group.Name);
            return groups;
        }

        Vantor::AnimationGroup* GroupOf(int32_t id)
        {
            const auto groupId = static_cast<AnimationGroupID>(id);
            // Null when there is no manager or the id names no group; the editor then closes
            // itself.
            return g_AnimationManager && g_AnimationManager->HasAnimationGroup(groupId)
                       ? g_AnimationManager->GetAnimationGroup(groupId)
                       : nullptr;
        }

        uint32_t FinalColourTexture()
        {
            const auto& renderer = gv::g_RenderController;
            // Id 0 when there is no renderer or no viewport texture yet.
            return renderer && renderer->viewportTexture ? renderer->viewportTexture->id : 0;
        }

        // A row of the editor: the label, then the widget at the label column's end.
        void RowLabel(const char* label)
        {
            ImGui::TextUnformatted(label);
            Assets::SpaceTo(s_LabelColumn);
        }

        // "name##index", the label of a list entry.
        std::string EntryLabel(const std::string& name, size_t index)
        {
            // The "##index" suffix keeps entries with the same name distinct, so ImGui tells them
            // apart.
            return name + "##" + std::to_string(index);
        }

        // The name of the animation at the index; the empty text for a group
        // without animations, nothing for an index past them.
        std::string PreviewOf(const std::vector<Vantor::Animation>& animations, uint64_t index, const char* empty)
        {
            if (index < animations.size())
                return animations[index].Name;
            // Example: three animations with index 5 give an empty preview; no animations at all
            // give the passed text, such as " EMPTY ".
            return animations.empty() ? std::string(empty) : std::string();
        }

        // A combo over the group's animations with the preview text; choosing
        // one makes its index the chosen one, which is shown selected.
        void AnimationCombo(const char* id, const std::string& preview,
                            const std::vector<Vantor::Animation>& animations, uint64_t& chosen)
        {
            const bool open = ImGui::BeginCombo(id, preview.c_str());
            // The probe calls run whether or not the combo opened, so the item is recorded each
            // frame.
            Probe::Item(id);
            Probe::Item(preview);
            // A closed combo must not reach EndCombo, so the return comes before it.
            if (!open)
                return;
            for (size_t i = 0; i < animations.size(); ++i)
            {
                ImGui::PushID(static_cast<int>(i));
                // Picking an entry writes its index straight into the caller's variable, such as
                // the group's entry animation.
                if (Assets::Selectable(EntryLabel(animations[i].Name, i).c_str(), i == chosen))
                    chosen = i;
                if (i == chosen)
                    ImGui::SetItemDefaultFocus();
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
    }

    // Maps a cell number to its texture rectangle on a sheet read left to right and top to bottom,
    // with V counted up from the bottom. Example: strides 0.25 and 0.5 give 4 columns; cell 5 is
    // column 1, row 1, so TexMin is (0.25, 0) and TexMax is (0.5, 0.5).
    Vantor::AnimationFrame AssetManagerWindow::SheetCell(uint64_t n) const
    {
        // A column count of 0 is raised to 1, which keeps the modulo and division defined.
        const uint64_t columns = std::max<uint64_t>(sheetColumns, 1);
        const auto column = static_cast<float>(n % columns);
        const auto row = static_cast<float>(n / columns);
        Vantor::AnimationFrame frame;
        frame.TexMin = {column * animationStrides[0], 1.0f - (row + 1.0f) * animationStrides[1]};
        frame.TexMax = {(column + 1.0f) * animationStrides[0], 1.0f - row * animationStrides[1]};
        return frame;
    }

    void AssetManagerWindow::ComputeSheetCounts()
    {
        // The counts are how many whole strides fit in the unit texture. Example: a stride of 0.3
        // gives floor(3.33) = 3.
        sheetColumns = static_cast<uint32_t>(std::floor(1.0f / animationStrides[0]));
        sheetRows = static_cast<uint32_t>(std::floor(1.0f / animationStrides[1]));
        sheetCountsComputed = true;
    }

    // ----------------------------------------------------------------- section

    void AssetManagerWindow::ShowAnimations()
    {
        // The lambda fills the section's context menu; a new group is created at once and the
        // action records its id.
        ShowSectionLabel("Animations", AnimationsSection, animationsOpen, [] {
            if (Assets::MenuItem("Create Animation") && g_AnimationManager)
            {
                const AnimationGroupID id = g_AnimationManager->CreateAnimationGroup("AnimationGroup");
                Action::PushAction<Action::CreateAnimationGroup>(id);
            }
        });
        if (!animationsOpen)
            return;
        ImGui::Indent(25.0f);
        // Iterates a fresh snapshot, since Delete or Rename in the popup changes the manager's
        // map.
        for (const auto& [id, name] : Groups())
        {
            ImGui::TextUnformatted(ICON_F008);
            ImGui::SameLine();
            // The group id scopes the selectable and its popup, so two groups with one name keep
            // separate popups.
            ImGui::PushID(static_cast<int>(id));
            Assets::Selectable(name.c_str(), false);
            ShowAnimationItemPopup(id, name);
            ImGui::PopID();
        }
        ImGui::Unindent(25.0f);
    }

    void AssetManagerWindow::ShowAnimationGrid()
    {
        BeginGrid();
        for (const auto& [id, name] : Groups())
        {
            // Column 0 is the start of a grid row, so a separator goes above each row.
            if (ImGui::GetColumnIndex() == 0)
                ImGui::Separator();
            ImGui::PushID(static_cast<int>(id));
            GridButton(animationIcon, name);
            if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceAllowNullID))
            {
                const AnimationGroupID dragged = id;
                // ImGui copies the payload, so the local id may go out of scope after this call.
                ImGui::SetDragDropPayload(Payload::AddAnimation, &dragged, sizeof(dragged));
                ImGui::Text(ICON_F1C6 "%s", name.c_str());
                ImGui::EndDragDropSource();
            }
            ShowAnimationItemPopup(id, name);
            ImGui::PopID();
            // Called after PopID, so the rename field is not scoped by the group id.
            ShowAnimationRenameField(id, name);
            ImGui::NextColumn();
        }
        ImGui::Columns(1);
    }

    void AssetManagerWindow::ShowAnimationItemPopup(uint32_t id, const std::string& name)
    {
        // Attaches to the last drawn item, the selectable or the grid button.
        if (!ImGui::BeginPopupContextItem())
            return;
        if (Assets::MenuItem(ICON_F044 " Edit"))
        {
            // Opening the editor only sets these fields; ShowAnimationGroupEditor draws it on
            // later frames.
            editedGroupId = static_cast<int32_t>(id);
            animationEditorOpen = true;
        }
        Assets::SpacedSeparator();
        if (Assets::MenuItem(ICON_F044 " Rename "))
        {
            // The text being edited and the original name both start as the current name.
            animationRenameState = RenameRequested;
            animationRenameBuffer = name;
            animationRenameFrom = name;
        }
        // The group is taken out of the manager and handed, with its id, to the delete action.
        if (Assets::MenuItem(ICON_F1F8 " Delete ") && g_AnimationManager && g_AnimationManager->HasAnimationGroup(id))
            Action::PushAction<Action::DeleteAnimationGroup>(g_AnimationManager->ExtractAnimationGroup(id), id);
        ImGui::EndPopup();
    }

    void AssetManagerWindow::ShowAnimationRenameField(uint32_t id, const std::string& name)
    {
        // The callback runs when ShowRenameField commits the edit; it captures the id and old name
        // by value.
        ShowRenameField(name, animationRenameBuffer, animationRenameFrom, animationRenameState,
                        m_AnimationRenameFocusWait, true,
                        [this, id, name] { RenameAnimationGroup(id, name); });
    }

    void AssetManagerWindow::RenameAnimationGroup(uint32_t id, const std::string& name)
    {
        // The group may have been deleted while the field was open.
        if (!g_AnimationManager || !g_AnimationManager->HasAnimationGroup(id))
            return;
        if (Assets::IsUsableFileName(animationRenameBuffer))
        {
            // The manager returns the name it actually gave, which may differ from the one asked
            // for.
            const std::string result = g_AnimationManager->RenameAnimationGroup(id, animationRenameBuffer);
            // No action is pushed when the name stayed the same or the manager returned nothing.
            if (result != name && !result.empty())
                Action::PushAction<Action::RenameAnimationGroup>(id, result, name);
        }
        else
        {
            VANTOR_CORE_WARN("AssetManagerWindow - Refused animation group name \"{0}\"", animationRenameBuffer);
        }
        // Whether the name was accepted or refused, the rename state, both buffers and the edited
        // group are cleared.
        animationRenameState = RenameIdle;
        animationRenameBuffer.clear();
        animationRenameFrom.clear();
        editedGroupId = -1;
    }

    // ------------------------------------------------------------ group editor

    void AssetManagerWindow::ShowAnimationGroupEditor()
    {
        // When the group is gone, the same reset as after a rename is done and the editor flag is
        // dropped, so it is not drawn again.
        Vantor::AnimationGroup* group = GroupOf(editedGroupId);
        if (!group)
        {
            animationRenameState = RenameIdle;
            animationRenameBuffer.clear();
            animationRenameFrom.clear();
            editedGroupId = -1;
            animationEditorOpen = false;
            return;
        }

        // The popup id is the group name padded with spaces, so renaming the group changes the
        // popup's identity.
        const std::string title = " " + group->Name + " ";
        if (!ImGui::IsPopupOpen(title.c_str()))
            ImGui::OpenPopup(title.c_str());
        ImGui::SetNextWindowSize(ImVec2(500.0f, 725.0f));
        ImGui::PushStyleColor(ImGuiCol_PopupBg, ImVec4(0.21f, 0.21f, 0.21f, 1.0f));
        if (ImGui::BeginPopupModal(title.c_str(), nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar))
        {
            auto& animations = group->Animations;
            // Shows the renderer's viewport texture, flipped vertically by the swapped V
            // coordinates.
            ImGui::Image(Assets::TextureId(FinalColourTexture()), ImVec2(500.0f, 279.0f), ImVec2(0.0f, 1.0f),
                         ImVec2(1.0f, 0.0f));
            Assets::SpacedSeparator(2.5f);

            RowLabel(" Animation ");
            AnimationCombo("##AnimationName", PreviewOf(animations, selectedAnimation, " EMPTY "), animations,
                           selectedAnimation);
            ImGui::SameLine();
            if (Assets::Button(ICON_F067))
            {
                // New animations are appended; the frame choice goes back to the first frame.
                group->AddAnimation("NewAnimation");
                selectedFrame = 0;
            }
            if (!animations.empty())
            {
                ImGui::SameLine();
                // The index is checked again, since the chosen index can be left over from another
                // group.
                if (Assets::Button(ICON_F068) && selectedAnimation < animations.size())
                {
                    animations.erase(animations.begin() + static_cast<std::ptrdiff_t>(selectedAnimation));
                    // The entry animation keeps naming the same animation, or
                    // the nearest one when its own went.
                    if (group->EntryAnimation > selectedAnimation)
                        --group->EntryAnimation;
                    // Example: with animations A, B and C, the entry C at index 2 and C erased,
                    // the entry stays 2, which is past the two left, so it becomes 1 (B).
                    if (group->EntryAnimation >= animations.size())
                        group->EntryAnimation = animations.empty() ? 0 : animations.size() - 1;
                    // The selection moves to the previous animation, or stays at 0.
                    if (selectedAnimation > 0)
                        --selectedAnimation;
                }
            }

            RowLabel(" Default ");
            AnimationCombo("##DefaultAnimation", PreviewOf(animations, group->EntryAnimation, " NONE "), animations,
                           group->EntryAnimation);

            // No animation editor is drawn while the group has no animations or the index is out
            // of range.
            if (selectedAnimation < animations.size())
                ShowAnimationEditor(animations[selectedAnimation]);

            // Spacer five twelfths of the width wide, which pushes the two buttons toward the
            // middle.
            ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x * 5.0f / 12.0f, 0.0f));
            ImGui::SameLine();
            const bool accept = Assets::Button(ICON_F00C);
            ImGui::SameLine();
            const bool cancel = Assets::Button(ICON_F00D);
            // Accept and cancel both only close the popup; edits were written into the group as
            // they were made.
            if (accept || cancel)
            {
                selectedAnimation = 0;
                ImGui::CloseCurrentPopup();
            }
            ImGui::EndPopup();
        }
        ImGui::PopStyleColor();
        // Runs on the frame the modal is found closed, whichever button or path closed it, and
        // reloads the project camera.
        if (!ImGui::IsPopupOpen(title.c_str()))
        {
            if (Vantor::System::Project* project = Assets::CurrentProject())
                project->LoadCamera();
            animationEditorOpen = false;
        }
    }

    void AssetManagerWindow::ShowAnimationEditor(Vantor::Animation& animation)
    {
        // Edits the three offset components in place, starting from the x field.
        LabelledVec3Drag("Offset", "##AnimationOffset", ImVec2(s_LabelColumn, 0.0f), &animation.Offset.x, 1.0f);
        ImGui::PushID("AnimationFrames");

        RowLabel(" Material ");
        const std::string material =
            animation.Material ? Materials::GetName(animation.Material) : std::string("NO MATERIAL");
        // An empty label is allowed because the PushID above gives the combo its id.
        const bool materialsOpen = ImGui::BeginCombo("", material.c_str());
        Probe::Item("##AnimationMaterial");
        Probe::Item(material);
        if (materialsOpen)
        {
            size_t index = 0;
            // The animation keeps a plain pointer to the material that the registry entry holds.
            for (const auto& [name, cached] : Materials::Registry())
            {
                ImGui::PushID(name.c_str());
                // Entries are matched by name against the current material's name.
                const bool selected = name == material;
                if (Assets::Selectable(EntryLabel(name, index).c_str(), selected))
                    animation.Material = cached.get();
                if (selected)
                    ImGui::SetItemDefaultFocus();
                ImGui::PopID();
                ++index;
            }
            ImGui::EndCombo();
        }

        // Counts are worked out lazily on first use, then again whenever a stride is dragged.
        if (!sheetCountsComputed)
            ComputeSheetCounts();
        // Strides are clamped from 0.001 to 1, so at least one column and row fit.
        if (LabelledDragScalarN(ICON_F008 " Strides ", "##animationstrides", ImVec2(s_LabelColumn, 0.0f),
                                animationStrides, 0.001f, 0.001f, 1.0f, "%6f"))
            ComputeSheetCounts();

        ImGui::Text("%s %s ", ICON_F53F, " Start Colour ");
        ImGui::ColorEdit4(" ###StartColourAnimation", &animation.StartColour.x, ImGuiColorEditFlags_PickerHueWheel);
        ImGui::Text("%s %s ", ICON_F53F, " Mid Colour ");
        ImGui::ColorEdit4(" ###MidColourAnimation", &animation.EndColour.x, ImGuiColorEditFlags_PickerHueWheel);

        auto& frames = animation.Frames;
        if (!frames.empty())
        {
            ImGui::TextUnformatted(ICON_F008 " Frames ");
            ImGui::PushID("Animation Frame Slider");
            // The 64-bit selection is narrowed through uint32_t to fit the int slider.
            int frame = static_cast<int>(static_cast<uint32_t>(selectedFrame));
            if (ImGui::SliderInt("", &frame, 0, static_cast<int>(frames.size()) - 1, "%d"))
                selectedFrame = static_cast<uint64_t>(std::max(frame, 0));
            Probe::Item("##FrameSlider");
            ImGui::PopID();
            ImGui::SameLine();
            if (Assets::Button(ICON_F055))
            {
                // Another animation's choice may lie past this one's frames.
                const Vantor::AnimationFrame& source = frames[std::min<uint64_t>(selectedFrame, frames.size() - 1)];
                // The new frame uses the cell after the chosen one, and the selection moves to it,
                // though the frame goes on the end of the list. Example: with 4 columns and frame
                // 2 chosen, cell 3 is added and 3 becomes chosen.
                Vantor::AnimationFrame added = SheetCell(++selectedFrame);
                // Timing, colour and flip come from the frame the new one was made from; its
                // rectangle comes from the sheet.
                added.FrameDuration = source.FrameDuration;
                added.Colour = source.Colour;
                added.Flipped = source.Flipped;
                frames.push_back(added);
            }
            ImGui::SameLine();
            if (Assets::Button(ICON_F1F8) && selectedFrame < frames.size())
            {
                frames.erase(frames.begin() + static_cast<std::ptrdiff_t>(selectedFrame));
                if (selectedFrame > 0)
                    --selectedFrame;
            }
        }
        else if (Assets::Button("Create Frame", ImVec2(100.0f, 20.0f)))
        {
            // The first frame takes the cell of the current selection, which may be left over from
            // another animation.
            frames.push_back(SheetCell(selectedFrame));
        }

        if (!frames.empty())
        {
            // A selection past the frames, left over from another animation or a delete, falls
            // back to the first frame.
            if (selectedFrame >= frames.size())
                selectedFrame = 0;
            Vantor::AnimationFrame& shown = frames[selectedFrame];
            RowLabel("Min");
            ImGui::DragFloat2("##Animation_FrameMin", &shown.TexMin.x, 1.0f, 0.0f, 0.0f, "%.3f");
            Probe::Item("##Animation_FrameMin");
            RowLabel("Max");
            ImGui::DragFloat2("##Animation_FrameMax", &shown.TexMax.x, 1.0f, 0.0f, 0.0f, "%.3f");
            Probe::Item("##Animation_FrameMax");
            RowLabel("Duration");
            // Negative durations are raised to 0 after each drag.
            if (ImGui::DragFloat("##Animation_Duration", &shown.FrameDuration, 1.0f, 0.0f, 0.0f, "%.3f") &&
                shown.FrameDuration < 0.0f)
                shown.FrameDuration = 0.0f;
            Probe::Item("##Animation_Duration");
            ImGui::SameLine();
            // Copies the shown frame's duration to every frame of the animation.
            if (Assets::Button("ALL"))
                for (Vantor::AnimationFrame& other : frames)
                    other.FrameDuration = shown.FrameDuration;
            // Swapping the min and max x mirrors the frame horizontally; pressing it again undoes
            // it.
            if (Assets::Button(ICON_F024 " Flip ###Animation"))
                std::swap(shown.TexMin.x, shown.TexMax.x);
        }
        ImGui::PopID();
    }
}
