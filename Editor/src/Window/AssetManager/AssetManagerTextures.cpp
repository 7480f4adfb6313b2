/*
 * Draws the asset manager's texture and material sections: side-bar lists, image grids with
 * preview windows, texture import, a modal that creates materials, and editor tabs for material
 * values and maps. Textures come from three ResourceManager registries: plain textures, slices of
 * sparse bindless texture arrays, and materials. The preview open flags and zoom levels live in
 * one function-local state that lasts for the program's run, while the material editor tabs and
 * the name typed for a new material are window members. Importing copies a chosen file outside the
 * project into its "res" folder before loading it as a slice and adding its name to the project.
 */
#include <algorithm>
#include <map>
#include <string>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "Interface/IconGlyphs.h"
#include "Interface/ItemProbe.h"
#include "Interface/Payloads.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/OpenGL/Texture.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Log.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Utilities/FileSystem.h"
#include "Vantor/Utilities/FileUtilities.h"
#include "Window/AssetManager/AssetManagerWindow.h"
#include "Window/AssetManager/AssetWidgets.h"

namespace fs = std::filesystem;

namespace UI
{
    namespace
    {
        using Textures = Vantor::System::ResourceManager<gv::Texture, std::string>;
        using Slices = Vantor::System::ResourceManager<gv::SBTexture2D, std::string>;
        using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;

        // The texture previews' state for the program's run: the open flags
        // and one zoom per kind of texture. Slices of one texture array share
        // its GL name, so their flags are kept by name.
        struct PreviewState
        {
            // Keyed by GL texture name, and an entry is created as closed the first time a texture
            // is drawn.
            std::map<uint32_t, bool> TextureOpen;
            std::map<std::string, bool> SliceOpen;
            // One zoom per kind, so resizing one texture's preview resizes every open texture
            // preview of that kind.
            float TextureZoom = 1.0f;
            float SliceZoom = 1.0f;
        };

        PreviewState& Previews()
        {
            // Built on first call and kept until the program exits, so the flags outlive any one
            // window frame.
            static PreviewState state;
            return state;
        }

        uint32_t SliceTextureId(const gv::SBTexture2D& slice)
        {
            // A slice without a container yields 0.
            return slice.container ? slice.container->texture : 0;
        }

        // The preview window of a texture, with its own open flag.
        void ShowPreview(const std::string& name, uint32_t id, bool& open, float& zoom)
        {
            // The window title is the file name alone, and ImGui identifies windows by title, so
            // two files of the same name in different folders share one preview window.
            const std::string title = UI::GetFileName(name);
            // The title-bar close button clears open; End below runs whether or not Begin returned
            // true, as ImGui requires.
            if (ImGui::Begin(title.c_str(), &open))
            {
                if (ImGui::BeginPopupContextItem())
                {
                    if (Assets::MenuItem("Close Image"))
                        open = !open;
                    ImGui::EndPopup();
                }
                // Zoom runs from 0 to 100, so the image goes from nothing up to 10000 pixels
                // square.
                ImGui::SliderFloat("Size", &zoom, 0.0f, 100.0f, "%.3f");
                Probe::Item("Size");
                // The size is 100 pixels times the zoom, e.g. 2.5 gives 250 by 250; the swapped V
                // coordinates flip the image vertically to show an OpenGL texture upright.
                ImGui::Image(Assets::TextureId(id), ImVec2(100.0f * zoom, 100.0f * zoom), ImVec2(0.0f, 1.0f),
                             ImVec2(1.0f, 0.0f));
            }
            ImGui::End();
        }

        // The side-bar list of a registry: an image glyph and the file name of each key.
        template <typename Registry>
        void ListFileNames(const Registry& registry)
        {
            ImGui::Indent(25.0f);
            for (const auto& entry : registry)
            {
                ImGui::TextUnformatted(ICON_F1C5);
                ImGui::SameLine();
                // Only the file name part of each key is shown, and the click result is ignored.
                Assets::Selectable(UI::GetFileName(entry.first).c_str(), false);
            }
            ImGui::Unindent(25.0f);
        }

        // The image button and its "Open Image" menu, shared by both kinds.
        void TextureItem(const std::string& name, uint32_t icon, bool& open, float& zoom, uint32_t previewId)
        {
            const float width = ImGui::GetColumnWidth();
            // The button fills the column: a column 120 wide gives a 110 by 120 button, and the
            // flipped V coordinates match the preview.
            ImGui::ImageButton(Assets::TextureId(icon), ImVec2(width - 10.0f, width), ImVec2(0.0f, 1.0f),
                               ImVec2(1.0f, 0.0f), 2, ImVec4(0.0f, 0.0f, 0.0f, 0.0f), ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
            Probe::Item(name + "#image");
            if (ImGui::BeginPopupContextItem())
            {
                if (Assets::MenuItem("Open Image"))
                    open = true;
                ImGui::EndPopup();
            }
            // The preview is drawn from inside the grid walk, so it only shows while the grid is
            // drawn.
            if (open)
                ShowPreview(name, previewId, open, zoom);
            ImGui::TextWrapped("%s", UI::GetFileName(name).c_str());
            // Each item ends by moving to the next grid column.
            ImGui::NextColumn();
        }
    }

    // ------------------------------------------------------------------ textures

    void AssetManagerWindow::ShowTextures()
    {
        ShowSectionLabel("Textures", TexturesSection, texturesOpen, [this] {
            if (Assets::MenuItem(" Load Texture "))
                ImportTextures();
        });
        if (texturesOpen)
            ListFileNames(Slices::Registry());
    }

    void AssetManagerWindow::ImportTextures()
    {
        chosenTexturePaths = Vantor::Utilities::OpenFileDialog(
            {{"PNG (*.png)", "*.png"}, {"JPEG (*.jpg)", "*.jpg"}, {"BMP (*.bmp)", "*.bmp"}, {"All Files (*.*)", "*.*"}});
        Vantor::System::Project* project = Assets::CurrentProject();
        // Without a project or with an empty folder, folder stays empty and every file is loaded
        // from where it lies.
        const std::string folder =
            project && !project->Folder.empty() ? Vantor::Utilities::NormalizeFolder(project->Folder.string()) : "";
        for (const fs::path& chosen : chosenTexturePaths)
        {
            std::string path = Vantor::Utilities::NormalizePath(chosen.string());
            if (!folder.empty() && !Assets::IsInsideFolder(path, folder))
            {
                const fs::path resources = fs::path(folder) / "res";
                const fs::path copy = resources / chosen.filename();
                if (!Assets::CopyIntoProject(chosen, copy))
                    continue;
                path = Vantor::Utilities::NormalizePath(copy.string());
            }
            // Whether the path was already registered is read before Load, which may add an entry
            // for it.
            const bool known = Slices::Get(path) != nullptr;
            const gv::SBTexture2D* texture = Slices::Load(path);
            if (!texture || !texture->container)
            {
                // A file that could not be decoded leaves a slice-less entry
                // behind: a new one is dropped, so that it is neither listed
                // nor added. One made earlier may be in use and stays.
                if (!known)
                    Slices::Registry().erase(path);
                continue;
            }
            const std::string file = UI::GetFileName(path);
            // The project gets only the file name, and only once.
            if (project && project->IsNewTexture(file))
                project->AddTexture(file);
        }
        // The chosen paths are only needed during this import and are cleared afterwards.
        chosenTexturePaths.clear();
    }

    void AssetManagerWindow::ShowTextureGrid()
    {
        PreviewState& previews = Previews();
        BeginGrid();
        for (const auto& [name, texture] : Textures::Registry())
        {
            // Cube maps are left out of the grid.
            if (!texture || texture->type == gv::TextureType::CubeMap)
                continue;
            ImGui::PushID(static_cast<int>(texture->id));
            // The button shows the texture itself, and its preview uses the same GL name.
            TextureItem(name, texture->id, previews.TextureOpen[texture->id], previews.TextureZoom, texture->id);
            ImGui::PopID();
        }
        for (const auto& [name, slice] : Slices::Registry())
        {
            if (!slice)
                continue;
            // Slices share their container's GL name, so the registry name gives each one its own
            // ID scope.
            ImGui::PushID(name.c_str());
            // Slices show the generic image icon, and the preview shows the container's texture,
            // or 0 when there is none.
            TextureItem(name, imageIcon, previews.SliceOpen[name], previews.SliceZoom, SliceTextureId(*slice));
            ImGui::PopID();
        }
        ImGui::Columns(1);
    }

    // ----------------------------------------------------------------- materials

    void AssetManagerWindow::ShowMaterials()
    {
        ShowSectionLabel("Materials", MaterialsSection, materialsOpen, [this] { ShowMaterialFileCreateButton(); });
        if (materialsOpen)
            ListFileNames(Materials::Registry());
    }

    void AssetManagerWindow::ShowMaterialFileCreateButton()
    {
        if (Assets::Button("Create Material##Create"))
            ImGui::OpenPopup("Create Material");
        // The size is set before each frame's BeginPopupModal, so the modal stays 300 by 140 and
        // cannot be resized.
        ImGui::SetNextWindowSize(ImVec2(300.0f, 140.0f));
        if (!ImGui::BeginPopupModal("Create Material", nullptr, ImGuiWindowFlags_NoResize))
            return;
        ImGui::TextUnformatted("Name");
        Assets::SpaceTo(50.0f);
        ImGui::PushItemWidth(-1.0f);
        ImGui::PushID("Name");
        // imgui_stdlib's overload writes straight into the std::string, growing it as needed; the
        // empty label is made unique by the pushed "Name" ID.
        ImGui::InputText("", &newMaterialName);
        Probe::Item("Name");
        ImGui::PopID();
        ImGui::PopItemWidth();

        ImGui::Dummy(ImVec2(0.0f, 20.0f));
        // Half the free width less 5, so both buttons fit on one line: 290 free gives two buttons
        // 140 wide.
        const float width = ImGui::GetContentRegionAvail().x * 0.5f - 5.0f;
        // With an empty name the button does nothing and the modal stays open.
        if (Assets::Button("Create Material", ImVec2(width, 0.0f)) && !newMaterialName.empty())
        {
            if (gv::Material* base = Materials::Get("DEFAULT"))
            {
                Vantor::System::Project* project = Assets::CurrentProject();
                // A material of that name keeps its maps and is not listed twice.
                if (Materials::Get(newMaterialName))
                {
                    VANTOR_CORE_WARN("Unable to create material {0} - a material of that name exists.",
                                     newMaterialName);
                }
                else
                {
                    gv::Material* material = Materials::Create(newMaterialName);
                    // The new material points at the same map slices as "DEFAULT"; its other
                    // values are whatever Create gives it.
                    material->AlbedoMap = base->AlbedoMap;
                    material->EmissiveMap = base->EmissiveMap;
                    material->NormalMap = base->NormalMap;
                    // The project list is only extended when a project is open.
                    if (project)
                        project->Materials.push_back(newMaterialName);
                }
            }
            else
            {
                VANTOR_CORE_WARN("Unable to create material {0} - there is no default material to reference.",
                                 newMaterialName);
            }
            // On success and on either warning, the name is cleared and the modal closes.
            newMaterialName.clear();
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (Assets::Button("Close", ImVec2(width, 0.0f)))
        {
            newMaterialName.clear();
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }

    void AssetManagerWindow::ShowMaterialContent()
    {
        // The material tabs are only drawn while the side-bar section is open.
        if (!materialsOpen)
            return;
        if (Assets::TabItem("Materials"))
        {
            ShowMaterialGrid();
            ImGui::EndTabItem();
        }
        for (MaterialEditor& editor : materialEditors)
        {
            // The tab's close button clears editor.Open, and the closed editors are removed after
            // the loop so the vector is not changed while it is walked.
            if (Assets::TabItem(editor.Name.c_str(), &editor.Open))
            {
                ShowMaterialEditor(editor);
                ImGui::EndTabItem();
            }
        }
        std::erase_if(materialEditors, [](const MaterialEditor& editor) { return !editor.Open; });
    }

    void AssetManagerWindow::ShowMaterialGrid()
    {
        ImGui::BeginChild("MaterialFiles", ImVec2(0.0f, 0.0f), false);
        BeginGrid();
        for (const auto& [name, material] : Materials::Registry())
        {
            if (ImGui::GetColumnIndex() == 0)
                ImGui::Separator();
            ImGui::PushID(name.c_str());
            GridButton(materialIcon, name);
            if (ImGui::BeginPopupContextItem())
            {
                if (Assets::MenuItem("Edit"))
                {
                    // A structured binding is named through a reference for the
                    // lambda (clang refuses to capture one).
                    const std::string& materialName = name;
                    // At most one editor tab per material name; a second Edit does nothing.
                    const bool listed =
                        std::any_of(materialEditors.begin(), materialEditors.end(),
                                    [&](const MaterialEditor& editor) { return editor.Name == materialName; });
                    if (!listed)
                        materialEditors.push_back({name, true});
                }
                ImGui::EndPopup();
            }
            if (ImGui::BeginDragDropSource())
            {
                gv::Material* dragged = material.get();
                // The payload is the pointer value itself, copied by ImGui, so a drop target reads
                // a gv::Material* that stays valid only while the registry holds that material.
                ImGui::SetDragDropPayload(Payload::MaterialRef, &dragged, sizeof(dragged));
                ImGui::TextUnformatted(name.c_str());
                ImGui::EndDragDropSource();
            }
            ImGui::TextWrapped("%s", UI::GetFileName(name).c_str());
            ImGui::PopID();
            ImGui::NextColumn();
        }
        ImGui::Columns(1);
        ImGui::Separator();
        ImGui::EndChild();
    }

    void AssetManagerWindow::ShowMaterialEditor(MaterialEditor& editor)
    {
        // An editor whose material is no longer registered draws an empty tab.
        gv::Material* material = Materials::Get(editor.Name);
        if (!material)
            return;
        const std::string& name = editor.Name;
        // Two columns: the three map pickers on the left, the values on the right.
        ImGui::Columns(2, nullptr, true);
        ShowAddMapMenu("Albedo", *material);
        ShowAddMapMenu("Emissive", *material);
        ShowAddMapMenu("Normal", *material);
        ImGui::NextColumn();
        const auto drag = [&name](const char* label, float& value) {
            // The material name after "##" keeps the label visible but makes the ID unique, e.g.
            // "Roughness##Brick"; values drag in steps of 0.1 and stay within 0 to 1.
            const std::string id = label + name;
            ImGui::DragFloat(id.c_str(), &value, 0.1f, 0.0f, 1.0f, "%.3f");
            Probe::Item(id);
        };
        drag("Transparency##", material->Transparency);
        drag("Emissive##", material->Emissive);
        drag("Roughness##", material->Roughness);
        drag("Metalness##", material->Metalness);
        const auto check = [&name](const char* label, bool& value) {
            const std::string id = label + name;
            ImGui::Checkbox(id.c_str(), &value);
            Probe::Item(id);
        };
        check("Is Transparent##", material->IsTransparent);
        check("Cast Shadow##", material->CastShadow);
        ImGui::NextColumn();
        ImGui::Columns(1);
    }

    void AssetManagerWindow::ShowAddMapMenu(const char* label, gv::Material& material)
    {
        // A reference to the material's own pointer, so a pick below changes that material; any
        // label other than "Albedo" or "Emissive" edits the normal map.
        gv::SBTexture2D*& map = std::string_view(label) == "Albedo"     ? material.AlbedoMap
                                : std::string_view(label) == "Emissive" ? material.EmissiveMap
                                                                        : material.NormalMap;
        ImGui::TextUnformatted(label);
        Assets::SpaceTo(55.0f);
        ImGui::PushID(label);
        // The combo shows the current map's file name, or "Add Map" when none is set.
        const std::string preview = map ? UI::GetFileName(map->name) : std::string("Add Map");
        const bool open = ImGui::BeginCombo("", preview.c_str());
        // The probe is recorded whether or not the combo is open.
        Probe::Item(std::string(label) + "#map");
        if (open)
        {
            int index = 0;
            for (const auto& [name, slice] : Slices::Registry())
            {
                // An index ID keeps entries apart when two slices have the same file name in
                // different folders.
                ImGui::PushID(index++);
                if (Assets::Selectable(UI::GetFileName(name).c_str(), false))
                    map = slice.get();
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        ImGui::PopID();
    }
}
