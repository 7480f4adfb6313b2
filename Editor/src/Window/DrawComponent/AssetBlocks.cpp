/*
 * Draws the inspector blocks of the sprite, animator, script and audio-source components from the
 * shared rows in BlockRows. Each visit draws a collapsing header, bound to the open flag, and
 * returns at once while the header is closed. The sprite block keeps its sheet settings in the
 * process-wide state from Blocks(). The strides there give the sheet's column and row counts, and
 * an index picks the cell whose texture rectangle is written into the sprite's current frame. The
 * animator and script blocks take a group or blueprint from a combo or from a dropped id payload.
 * The audio block edits the source's sound definition in place, inside two tree nodes.
 */
#include "Window/DrawComponent/DrawComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include <imgui.h>

#include "Editor.h"
#include "Interface/IconGlyphs.h"
#include "Interface/ItemProbe.h"
#include "Interface/Payloads.h"
#include "Platform/OpenGL/Texture.h"
#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/AudioSource.h"
#include "Vantor/ECS/Components/Script.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Window/DrawComponent/DragWidgets.h"
#include "Window/DrawComponent/BlockRows.h"

namespace UI::DrawComponent
{
    namespace
    {
        using namespace Rows;
        using MaterialRegistry = Vantor::System::ResourceManager<gv::Material, std::string>;

        // This path is the registry key that is looked up, and also the file that is loaded when
        // the key is absent.
        constexpr const char* s_MaterialIcon = "../res/icons/MaterialIcon.png";
        // Side of a picker cell in pixels. It also serves as the column width when the window
        // width is divided into columns.
        constexpr float s_PickerCell = 75.0f;

        // The cell counts of the sheet from its strides; at least one each.
        void CountCells(BlockState& state)
        {
            // Example: a stride of 0.25 gives floor(4) = 4 cells, and 0.3 gives floor(3.33) = 3. A
            // stride can never make a count below 1, so SetCell never divides by zero.
            state.SheetColumns = std::max(1, static_cast<int>(std::floor(1.0f / state.SheetStrides[0])));
            state.SheetRows = std::max(1, static_cast<int>(std::floor(1.0f / state.SheetStrides[1])));
            // Once set, counts are recomputed only after an edit of the strides.
            state.SheetCountsKnown = true;
        }

        // The texture rectangle of the sheet cell, cells numbered row by row
        // from the top left.
        void SetCell(const BlockState& state, Vantor::AnimationFrame& frame)
        {
            // Example: with 4 columns, index 6 gives column 2 and row 1. With strides of 0.25 that
            // is TexMin.x 0.5, TexMax.x 0.75, TexMin.y 1 - 2*0.25 = 0.5 and TexMax.y 0.75.
            const int column = state.SheetIndex % state.SheetColumns;
            const int row = state.SheetIndex / state.SheetColumns;
            const float strideX = state.SheetStrides[0];
            const float strideY = state.SheetStrides[1];
            frame.TexMin.x = static_cast<float>(column) * strideX;
            frame.TexMax.x = static_cast<float>(column + 1) * strideX;
            // Row 0 is the top of the sheet, so y is measured down from 1 and the minimum comes
            // from the row below.
            frame.TexMin.y = 1.0f - static_cast<float>(row + 1) * strideY;
            frame.TexMax.y = 1.0f - static_cast<float>(row) * strideY;
        }

        // Gives the texture id of the icon, or 0 when the icon can be neither found nor loaded.
        uint32_t MaterialIconTexture()
        {
            using TextureRegistry = Vantor::System::ResourceManager<gv::Texture, std::string>;
            // Looking the icon up first means the file is loaded once and then reused from the
            // registry.
            gv::Texture* icon = TextureRegistry::Get(s_MaterialIcon);
            if (!icon)
                icon = TextureRegistry::Load(s_MaterialIcon);
            return icon ? icon->id : 0;
        }

        // Every material of the registry as an icon with its name; a click
        // gives it to the sprite. The window closes when it loses focus.
        void MaterialPicker(BlockState& state, Vantor::ECS::Sprite& sprite)
        {
            // The window's close button clears MaterialPickerOpen through the pointer.
            if (ImGui::Begin("Materials##SpriteMaterialPopup", &state.MaterialPickerOpen))
            {
                // As many 75-pixel columns as fit in the window, and at least one when it is
                // narrow.
                const int columns = std::max(1, static_cast<int>(ImGui::GetWindowWidth() / s_PickerCell));
                ImGui::Columns(columns, nullptr, false);
                // The numeric texture id is widened through intptr_t into ImTextureID's pointer
                // type.
                const ImTextureID icon = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(MaterialIconTexture()));
                for (const auto& [name, material] : MaterialRegistry::Registry())
                {
                    // A separator opens each new row of cells.
                    if (ImGui::GetColumnIndex() == 0)
                        ImGui::Separator();
                    // Every button shares the same icon and size, so the material name in the id
                    // scope keeps their ids apart.
                    const std::string scope = name + "##SpriteMatName";
                    ImGui::PushID(scope.c_str());
                    // The sprite takes the registry's raw pointer; the unique pointer in the
                    // registry keeps ownership.
                    if (ImGui::ImageButton(icon, ImVec2(s_PickerCell, s_PickerCell)))
                        sprite.Material = material.get();
                    Probe::Item(scope);
                    ImGui::TextWrapped("%s", MaterialFileName(material.get()).c_str());
                    ImGui::PopID();
                    ImGui::NextColumn();
                }
                ImGui::Columns(1);
                ImGui::Separator();
            }
            // Checked for the picker window itself, between its Begin and End.
            if (!ImGui::IsWindowFocused())
                state.MaterialPickerOpen = false;
            // End is called whether or not Begin returned true, as ImGui requires.
            ImGui::End();
        }

        // Reads a 32-bit id from a payload of the type dropped on the last item.
        bool DroppedId(const char* type, uint32_t& id)
        {
            // This applies to the item drawn just before the call.
            if (!ImGui::BeginDragDropTarget())
                return false;
            bool dropped = false;
            // A payload of the wrong size is logged by ReadPayload and leaves id unchanged.
            if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(type))
                dropped = ReadPayload(*payload, &id, sizeof(id));
            ImGui::EndDragDropTarget();
            return dropped;
        }

        // A tree node closed at start with its label in the bold font.
        bool BoldTreeNode(const char* label)
        {
            // The font is pushed around the node's own label only, so the node's children use the
            // current font.
            ImGui::PushFont(g_BoldFont);
            const bool open = ImGui::TreeNode(label);
            Probe::Item(label);
            ImGui::PopFont();
            return open;
        }

        // A float typed as text, kept finite.
        void FloatField(const char* label, const char* id, float* value)
        {
            LabelColumn(label, ImVec2(100.0f, 0.0f));
            const float previous = *value;
            // ImGuiInputTextFlags_CharsScientific allows exponent input. The old value and a 0..0
            // range let KeepEdit keep the field finite without bounding it.
            if (ImGui::InputFloat(id, value, 0.0f, 0.0f, "%.3f", ImGuiInputTextFlags_CharsScientific))
                KeepEdit(*value, previous, 0.0f, 0.0f);
            Probe::Item(id);
        }
    }

    // Edits the sprite's material, the sheet cell of its current frame, and that frame's texture
    // rectangle, colour and horizontal flip.
    void visit(Vantor::ECS::Sprite& sprite, Vantor::ECS::EntityID, bool* open)
    {
        if (!Header("Sprite##SpriteHeader", open, true))
            return;
        BlockState& state = Blocks();
        // One label-column width is shared by every row of the block.
        const ImVec2 column(80.0f, 0.0f);

        LabelColumn(ICON_F1B3 " Material ", column);
        ImGui::PushItemWidth(-1.0f);
        // Only the file-name part is shown, and the text is empty when there is no material.
        ImGui::TextUnformatted(MaterialFileName(sprite.Material).c_str());
        // A translucent grey box over the name's rectangle marks the area that accepts a dropped
        // material.
        ImGui::GetWindowDrawList()->AddRectFilled(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                                  IM_COL32(117, 117, 117, 100));
        Probe::Item("##SpriteMaterial");
        // Binds to the name text drawn above.
        MaterialDropTarget(sprite.Material);

        ImGui::SameLine();
        // Vertical frame padding is 0 so the button is no taller than the text row it sits beside.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 0.0f));
        ImGui::AlignTextToFramePadding();
        if (ImGui::Button(ICON_F1CE "##SpriteShowMat"))
            state.MaterialPickerOpen = true;
        Probe::Item(ICON_F1CE "##SpriteShowMat");
        ImGui::PopStyleVar();
        // The picker is its own window and is drawn every frame while the flag stays set.
        if (state.MaterialPickerOpen)
            MaterialPicker(state, sprite);

        // On the first draw the counts come from the default strides.
        if (!state.SheetCountsKnown)
            CountCells(state);
        // Each stride is limited to 0.001..1, so 1/stride is finite and at least 1.
        if (LabelledDragScalarN(ICON_F008 " Strides ", "##SpriteStrides", column, state.SheetStrides, 0.001f, 0.001f,
                                1.0f, "%6f"))
            CountCells(state);

        // The rows below edit the current frame; a sprite without one has
        // nothing they could change.
        Vantor::AnimationFrame* frame =
            sprite.CurrentFrame < sprite.Frames.size() ? &sprite.Frames[sprite.CurrentFrame] : nullptr;

        LabelColumn(ICON_F008 " Index ", column);
        // Steps by 1, or by 5 with the fast step.
        if (ImGui::InputInt("##SpriteIndexxxx", &state.SheetIndex, 1, 5))
        {
            // Example: 4 columns by 3 rows limits the index to 0..11. The index lives in the
            // shared block state, not in the sprite, so every sprite shown starts from the same
            // index.
            state.SheetIndex = std::clamp(state.SheetIndex, 0, state.SheetColumns * state.SheetRows - 1);
            // Only an edit of the index writes the cell into the frame; a change of strides alone
            // leaves the frame as it is.
            if (frame)
                SetCell(state, *frame);
        }
        Probe::Item("##SpriteIndexxxx");

        if (frame)
        {
            LabelColumn("Min", column);
            ImGui::DragFloat2("##SpriteMin", &frame->TexMin.x, 1.0f, 0.0f, 0.0f, "%.3f");
            Probe::Item("##SpriteMin");
            LabelColumn("Max", column);
            ImGui::DragFloat2("##SpriteMax", &frame->TexMax.x, 1.0f, 0.0f, 0.0f, "%.3f");
            Probe::Item("##SpriteMax");

            ImGui::PushID("SpriteColorEdit");
            LabelColumn(ICON_F53F " Color ", column);
            // The label is a single space; PushID("SpriteColorEdit") keeps its id distinct.
            ImGui::ColorEdit4(" ", &frame->Colour.x, ImGuiColorEditFlags_PickerHueWheel | ImGuiColorEditFlags_AlphaBar);
            Probe::Item("##SpriteColour");
            ImGui::PopID();

            // Swapping the x bounds mirrors the texture horizontally, and a second press restores
            // it.
            if (ImGui::Button(ICON_F024 " Flip##SpriteFlip"))
                std::swap(frame->TexMin.x, frame->TexMax.x);
            Probe::Item(ICON_F024 " Flip##SpriteFlip");
        }
        // Pops the width pushed before the material row, which made every row fill the available
        // width.
        ImGui::PopItemWidth();
    }

    // Shows the id and name of the animator's group. A combo, or an AddAnimation payload dropped
    // on the combo, sets another group id.
    void visit(Vantor::ECS::Animator& animator, bool* open)
    {
        if (!Header("Animator##AnimatorHeader", open, false))
            return;
        auto* manager = Vantor::System::g_AnimationManager.get();
        // Without a manager, or with a group id the manager does not know, the preview reads NONE
        // and the id shown is NULL_ANIMATION_GROUP, whatever the component holds.
        const Vantor::AnimationGroup* current = manager ? manager->GetAnimationGroup(animator.group) : nullptr;
        const char* preview = current ? current->Name.c_str() : "NONE";
        const uint32_t shownId = current ? animator.group : Vantor::NULL_ANIMATION_GROUP;

        const ImVec2 column(120.0f, 0.0f);
        LabelColumn("Animation ID", column);
        ImGui::Text("%u", shownId);
        LabelColumn("Animation Name", column);
        const bool comboOpen = ImGui::BeginCombo("##AnimatorCombo", preview);
        Probe::Item("##AnimatorCombo");
        if (comboOpen)
        {
            for (const auto& [id, group] : manager->AnimationGroups)
            {
                // Appending "##" and the id keeps groups of the same name apart.
                const std::string label = group.Name + "##" + std::to_string(id);
                // The current group is matched by address, against the group held in the manager's
                // map.
                if (ComboItem(label.c_str(), current == &group))
                    animator.group = id;
            }
            ImGui::EndCombo();
        }
        uint32_t dropped = 0;
        // A dropped id is stored as it is; an id the manager does not know then shows as NONE on
        // the next draw.
        if (DroppedId(Payload::AddAnimation, dropped))
            animator.group = dropped;
    }

    // Shows the script's blueprint id and name. A combo, or an AddBlueprint payload dropped on the
    // combo, sets another blueprint id.
    void visit(Vantor::ECS::Script& script, bool* open)
    {
        if (!Header("Script##BPScriptHeader", open, false))
            return;
        auto* manager = Vantor::g_BlueprintManager.get();
        const Vantor::Blueprint* current = manager ? manager->GetBlueprint(script.blueprint) : nullptr;
        const std::string preview = current ? current->Name : "NONE";
        // An unknown blueprint shows the id as uint32 -1, which is 4294967295.
        const uint32_t shownId = current ? script.blueprint : static_cast<uint32_t>(-1);

        const ImVec2 column(120.0f, 0.0f);
        LabelColumn("Blueprint ID", column);
        ImGui::Text("%u", shownId);
        LabelColumn("Blueprint Name", column);
        const bool comboOpen = ImGui::BeginCombo("##ScriptBlueprint", preview.c_str());
        Probe::Item("##ScriptBlueprint");
        if (comboOpen)
        {
            const std::string scope = "##ScriptBlueprint_" + preview;
            for (const auto& [id, blueprint] : manager->Blueprints)
            {
                ImGui::PushID(scope.c_str());
                // The current blueprint is matched by the address of the manager's object.
                if (ComboItem(blueprint->Name.c_str(), blueprint.get() == current))
                    script.blueprint = id;
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        uint32_t dropped = 0;
        // As for the animator, a dropped id replaces the blueprint without a lookup.
        if (DroppedId(Payload::AddBlueprint, dropped))
            script.blueprint = dropped;
    }

    // Edits which sound the source plays and, in two tree nodes, the fields of its sound
    // definition in place.
    void visit(Vantor::ECS::AudioSource& source, bool* open)
    {
        if (!Header("Audio Source##AudioHeader", open, true))
            return;
        // The colour stays pushed until the end of the visit and is popped by the destructor.
        PlainDisabledText plain;
        Vantor::Audio::SoundDefinition& sound = source.SoundDefinition;
        const ImVec2 column(100.0f, 0.0f);

        if (BoldTreeNode("General Properties"))
        {
            // A sound id the audio engine does not know plays nothing either.
            const Vantor::Audio::SoundEntry* entry =
                Vantor::Audio::g_AudioEngine ? Vantor::Audio::g_AudioEngine->GetSoundEntry(source.soundId) : nullptr;
            // Items are matched to the current sound by name, so an item whose name matches the
            // current sound's shows as selected.
            const std::string preview = entry ? entry->SoundName : "No Sound";
            LabelColumn(ICON_F001 " Sound", column);
            const bool comboOpen = ImGui::BeginCombo(" ##AudioCombo", preview.c_str());
            Probe::Item(" ##AudioCombo");
            if (comboOpen)
            {
                const auto* sounds = Vantor::Audio::g_SoundManager.get();
                // With no sound manager the loop stops at once and the combo is empty.
                for (size_t index = 0; sounds && index < sounds->SoundNames.size(); ++index)
                {
                    const std::string& name = sounds->SoundNames[index];
                    // The index in the id keeps sounds of the same name apart.
                    const std::string label = name + "##" + std::to_string(index);
                    if (ComboItem(label.c_str(), name == preview))
                        source.soundId = sounds->GetSoundID(name);
                }
                ImGui::EndCombo();
            }
            // Textures are accepted here and change nothing.
            if (ImGui::BeginDragDropTarget())
            {
                ImGui::AcceptDragDropPayload(Payload::TextureRef);
                ImGui::EndDragDropTarget();
            }

            LabelledCheckbox(ICON_F6A9 " Mute", "##Audiois_mute", column, &sound.IsMute);
            LabelledCheckbox(ICON_F534 " Loop", "##Audiois_looping", column, &sound.IsLooped);
            LabelledCheckbox(ICON_F0B0 " Bypass Filters", "##Audiobypass_filters", column, &sound.ByPassOnFilters);
            // Rows::Checkbox takes the column as a width in pixels, unlike the Labelled rows,
            // which take an ImVec2.
            Checkbox("Play on Awake", "##Audioplay_on_awake", column.x, &sound.PlayOnAwake);
            ImGui::Separator();

            LabelColumn("Priority", column);
            // Edited through an int copy for the slider; the clamp keeps the cast back to uint8_t
            // within 0..255.
            int priority = sound.priority;
            if (ImGui::SliderInt("##AudioPriority", &priority, 0, 255, "%d", ImGuiSliderFlags_AlwaysClamp))
                sound.priority = static_cast<uint8_t>(std::clamp(priority, 0, 255));
            Probe::Item("##AudioPriority");
            LabelledSliderFloat(ICON_F028 " Volume", "##volume", column, &sound.Volume);
            LabelledSliderFloat("Pitch", "##AudioPitch", column, &sound.Pitch);
            // Fade times are typed as text and have no range.
            FloatField("Fade In (s)", "##AudioFadein", &sound.FadeIn);
            FloatField("Fade Out (s)", "##AudioFadeout", &sound.FadeOut);
            // TreePop runs only when the node was open, matching TreeNode.
            ImGui::TreePop();
        }
        if (BoldTreeNode("3D Sound Settings"))
        {
            ImGui::TextUnformatted("Only works if sound is 3D");
            FloatField("Min Distance", "##AudioMinDist", &sound.MinDistance);
            FloatField("Max Distance", "##AudioMaxDist", &sound.MaxDistance);
            ImGui::TreePop();
        }
        ImGui::Separator();
    }
}
