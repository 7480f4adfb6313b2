/*
 * Draws the asset manager window each frame: a side bar whose section labels choose which kind of
 * asset to show, and a content area that shows the chosen section inside a tab bar. Scene
 * creation, import, start-scene choice, loading, deletion and renaming are all started from
 * context menus. The UI::Assets helpers wrap ImGui widgets so that each widget is also reported to
 * the item probe. Renames and deletions span several frames through member state: a popup sets
 * renameState or deleteSceneModalOpen, and later calls to Show draw the field or modal until it
 * commits or closes.
 */
#include "Window/AssetManager/AssetManagerWindow.h"

#include <string>
#include <string_view>
#include <system_error>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "Interface/IconGlyphs.h"
#include "Interface/ItemProbe.h"
#include "Interface/Payloads.h"
#include "Platform/OpenGL/Texture.h"
#include "Vantor/GameState.h"
#include "Vantor/Log.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Utilities/FileSystem.h"
#include "Vantor/Utilities/FileUtilities.h"
#include "Window/AssetManager/AssetWidgets.h"

namespace fs = std::filesystem;

namespace UI::Assets
{
    Vantor::System::Project* CurrentProject()
    {
        const auto& manager = Vantor::System::g_ProjectManager;
        // A missing project manager is treated the same as having no open project, so callers only
        // need to check for null.
        return manager ? manager->CurrentProject.get() : nullptr;
    }

    bool MenuItem(const char* label, const char* shortcut, bool enabled)
    {
        // Passing false for the selected state means the item never shows a check mark.
        const bool chosen = ImGui::MenuItem(label, shortcut, false, enabled);
        Probe::Item(label);
        return chosen;
    }

    bool Button(const char* label, const ImVec2& size)
    {
        const bool pressed = ImGui::Button(label, size);
        Probe::Item(label);
        return pressed;
    }

    bool Selectable(const char* label, bool selected, ImGuiSelectableFlags flags)
    {
        const bool clicked = ImGui::Selectable(label, selected, flags);
        Probe::Item(label);
        return clicked;
    }

    bool TabItem(const char* label, bool* open)
    {
        const bool selected = ImGui::BeginTabItem(label, open);
        // The "#tab" suffix keeps the probe name distinct from a side-bar item with the same
        // label. For example, the side-bar "Scenes" selectable and the "Scenes#tab" tab are
        // reported separately.
        Probe::Item(std::string(label) + "#tab");
        return selected;
    }

    void SpacedSeparator(float height)
    {
        ImGui::Dummy(ImVec2(0.0f, height));
        ImGui::Separator();
        ImGui::Dummy(ImVec2(0.0f, height));
    }

    void SpaceTo(float x)
    {
        ImGui::SameLine();
        // x is in window-local coordinates, so items placed with the same x line up in a column
        // from row to row.
        ImGui::SetCursorPosX(x);
    }

    bool IsInsideFolder(const std::string& path, const std::string& folder)
    {
        // This is a plain text prefix test. For example, folder "P/Sounds/" matches
        // "P/Sounds/a.wav" because compare(0, 9, folder) is 0. An empty folder gives false, since
        // every string starts with the empty string.
        return !folder.empty() && path.compare(0, folder.size(), folder) == 0;
    }

    bool CopyIntoProject(const fs::path& source, const fs::path& target)
    {
        using Vantor::Utilities::FileSave;
        std::error_code error;
        // The error_code overload reports failures without throwing. If the folder cannot be made,
        // the copy is never tried and the result counts as CannotOpen with that error's message.
        fs::create_directories(target.parent_path(), error);
        const FileSave copied = error ? FileSave::CannotOpen
                                      : Vantor::Utilities::CopyWholeFile(source, target, "AssetManagerWindow", &error);
        // Only CannotOpen is warned about here. Any result other than Done still returns false.
        if (copied == FileSave::CannotOpen)
            VANTOR_CORE_WARN("AssetManagerWindow - Unable to copy {0} to {1}: {2}", source.string(), target.string(),
                             error.message());
        return copied == FileSave::Done;
    }
}

namespace UI
{
    namespace
    {
        using Vantor::System::Project;
        using Vantor::System::Scene;

        uint32_t LoadIcon(const char* path)
        {
            gv::Texture* texture = Vantor::System::ResourceManager<gv::Texture, std::string>::Load(path);
            // A failed load gives 0, which the header treats as "no icon".
            return texture ? texture->id : 0;
        }

        bool IsPlaying()
        {
            const auto& states = Vantor::System::g_GameStateMachine;
            // A missing state machine counts as not playing, which leaves the scene menu items
            // enabled.
            return states && states->State == Vantor::System::GameStateMachine::Playing;
        }

        // The project's "Scenes" folder exists; a failing query counts as absent.
        bool HasScenesFolder(const Project& project)
        {
            // Returning early keeps an empty Folder from turning "Scenes//" into a path resolved
            // against the working directory.
            if (project.Folder.empty())
                return false;
            std::error_code error;
            return fs::exists(project.Folder / "Scenes//", error) && !error;
        }

        void SceneDragSource(const std::string& name)
        {
            // Returns false unless a drag starting from the last drawn item is under way. The flag
            // still allows the drag when that item has no id.
            if (!ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceAllowNullID))
                return;
            // The payload includes the terminating null, so a receiver can read it as a C string.
            // For example, "Main" is sent as 5 bytes.
            ImGui::SetDragDropPayload(Payload::SceneRef, name.c_str(), name.size() + 1);
            // This text follows the cursor while the scene is being dragged.
            ImGui::Text(ICON_F1C6 "%s", name.c_str());
            ImGui::EndDragDropSource();
        }
    }

    void AssetManagerWindow::Init()
    {
        // The paths are relative to the working directory. Any icon that fails to load stays 0.
        jsonIcon = LoadIcon("../res/icons/JSONIcon.png");
        audioIcon = LoadIcon("../res/icons/AudioIcon.png");
        imageIcon = LoadIcon("../res/icons/IMGicon.png");
        materialIcon = LoadIcon("../res/icons/MaterialIcon.png");
    }

    void AssetManagerWindow::Shutdown() {}

    void AssetManagerWindow::Show()
    {
        // A closed window skips everything, including any pending modals.
        if (!Open)
            return;
        // The modals below are drawn even when Begin returns false, for example when the window is
        // collapsed. End is still called unconditionally, as ImGui requires.
        if (ImGui::Begin("Asset Manager", nullptr, Flags))
        {
            // A height of -10 leaves 10 pixels below the child. The menu-bar flag gives the side
            // bar its own bar for the gear menu.
            if (ImGui::BeginChild("##AssetManagerSideBar", ImVec2(sideBarWidth, -10.0f), true,
                                  ImGuiWindowFlags_MenuBar))
            {
                if (ImGui::BeginMenuBar())
                {
                    // The menu's result is stored and reported before branching, so the gear
                    // button is reported whether or not its menu is open.
                    const bool menu = ImGui::BeginMenu(ICON_F085);
                    Probe::Item(ICON_F085);
                    if (menu)
                    {
                        if (ImGui::BeginMenu("Options"))
                        {
                            // The sliders write straight into the members: side-bar width 150–500,
                            // 5–15 grid columns, font size 6–12.
                            ImGui::SliderFloat("Width", &sideBarWidth, 150.0f, 500.0f, "%.0f");
                            Probe::Item("Width");
                            ImGui::SliderInt("Items Per Row", &itemsPerRow, 5, 15, "%d");
                            Probe::Item("Items Per Row");
                            ImGui::SliderInt("Font Size", &fontSize, 6, 12, "%d");
                            Probe::Item("Font Size");
                            ImGui::EndMenu();
                        }
                        ImGui::EndMenu();
                    }
                    ImGui::EndMenuBar();
                }
                if (ImGui::TreeNodeEx("Assets", ImGuiTreeNodeFlags_DefaultOpen))
                {
                    // Each of these calls draws its own side-bar label, so this order is the order
                    // of sections in the side bar.
                    ShowScenes();
                    ShowTextures();
                    ShowMaterials();
                    ShowAudio();
                    ShowBlueprints();
                    ShowAnimations();
                    ShowPrefabs();
                    ImGui::TreePop();
                }
            }
            // EndChild is called whatever BeginChild returned, as ImGui requires for child
            // windows.
            ImGui::EndChild();
            ImGui::SameLine();
            // SameLine puts the content area to the right of the side bar.
            ShowContent();
        }

        // These flags persist across frames. Each modal is re-submitted every frame until its flag
        // clears.
        if (deleteSceneModalOpen)
            ShowDeleteSceneModal();
        if (cantDeleteScene)
        {
            constexpr const char* title = " Can't Delete Scene!";
            // Opening only when not already open keeps the popup from being reopened on each frame
            // while it shows.
            if (!ImGui::IsPopupOpen(title))
                ImGui::OpenPopup(title);
            // Passing the flag gives the modal a close button that sets it false, which stops this
            // block on later frames.
            if (ImGui::BeginPopupModal(title, &cantDeleteScene, ImGuiWindowFlags_AlwaysAutoResize))
            {
                ImGui::TextUnformatted(" Unable to delete this scene! ");
                ImGui::EndPopup();
            }
        }
        if (animationEditorOpen)
            ShowAnimationGroupEditor();
        ImGui::End();
    }

    // ---------------------------------------------------------------- patterns

    void AssetManagerWindow::CloseSections()
    {
        scenesOpen = texturesOpen = prefabsOpen = materialsOpen = audioOpen = blueprintsOpen = animationsOpen = false;
    }

    void AssetManagerWindow::ShowSectionLabel(const char* label, Section section, bool& open,
                                              const std::function<void()>& menu, const char* menuId)
    {
        ImGui::TextUnformatted(open ? ICON_F03A : ICON_F022);
        ImGui::SameLine();
        if (Assets::Selectable(label, open))
        {
            // open refers to one of the members that CloseSections clears, so its old value must
            // be read first. For example, with scenesOpen true, a click closes everything and then
            // sets open to !true = false. Without the saved value the section would reopen instead
            // of closing.
            const bool wasOpen = open;
            CloseSections();
            open = !wasOpen;
            selectedSection = section;
        }
        // The popup attaches to the selectable just drawn, so a right click on the label opens
        // this section's menu.
        if (ImGui::BeginPopupContextItem(menuId))
        {
            menu();
            ImGui::EndPopup();
        }
    }

    void AssetManagerWindow::BeginGrid()
    {
        // The grid is drawn without borders. Callers end it with Columns(1).
        ImGui::Columns(itemsPerRow, nullptr, false);
    }

    bool AssetManagerWindow::GridButton(uint32_t icon, const std::string& probeName)
    {
        const float width = ImGui::GetColumnWidth();
        // The button is the column width minus 10 wide and a full column width tall. The UVs run
        // from (0,1) to (1,0), which flips the image vertically. It has 2 pixels of padding, a
        // transparent background and an untinted image.
        const bool pressed = ImGui::ImageButton(Assets::TextureId(icon), ImVec2(width - 10.0f, width),
                                                ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f), 2,
                                                ImVec4(0.0f, 0.0f, 0.0f, 0.0f), ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
        Probe::Item(probeName + "#image");
        return pressed;
    }

    void AssetManagerWindow::ShowRenameField(const std::string& name, std::string& buffer, const std::string& from,
                                             int64_t& state, int& focusWait, bool enterReturns,
                                             const std::function<void()>& commit)
    {
        // With EnterReturnsTrue, InputText reports true only when Enter is pressed, not on each
        // edit.
        const ImGuiInputTextFlags flags = enterReturns ? ImGuiInputTextFlags_EnterReturnsTrue : 0;
        // Only the item whose name equals from gets a field. A request draws the field once with a
        // focus request and then moves to RenameEditing. Every other item shows plain text.
        if (state == RenameRequested && name == from)
        {
            // The same id as the editing field of the next frames: the focus
            // request lands on the item of that id a frame later.
            ImGui::PushID(name.c_str());
            ImGui::SetKeyboardFocusHere();
            ImGui::InputText("", &buffer, flags);
            Probe::Item(name + "#rename");
            ImGui::PopID();
            state = RenameEditing;
            // Until the focus has landed the field is not active yet, and
            // that is no leaving.
            focusWait = 2;
            return;
        }
        if (state == RenameEditing && name == from)
        {
            ImGui::PushID(name.c_str());
            ImGui::PushItemWidth(-1.0f);
            const bool changed = ImGui::InputText("", &buffer, flags);
            Probe::Item(name + "#rename");
            ImGui::PopItemWidth();
            const bool active = ImGui::IsItemActive();
            bool committed = false;
            // Without enterReturns, changed is true on every keystroke, so Enter must be checked
            // separately before committing.
            if (changed && (enterReturns || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter))))
            {
                commit();
                committed = true;
            }
            ImGui::PopID();
            // While the field is active the wait resets. Inactive frames first count the wait down
            // (2, then 1, then 0). After that, one more inactive frame without a commit counts as
            // leaving the field, and that also commits.
            if (active)
                focusWait = 0;
            else if (focusWait > 0)
                --focusWait;
            else if (!committed && state == RenameEditing)
                commit();
            return;
        }
        ImGui::PushID(name.c_str());
        ImGui::TextWrapped("%s", name.c_str());
        ImGui::PopID();
    }

    void AssetManagerWindow::ResetRename()
    {
        // RenameIdle stops every field from showing on later frames. The cleared strings let the
        // next rename start fresh.
        renameState = RenameIdle;
        renameBuffer.clear();
        renameFrom.clear();
        renamePath.clear();
    }

    // ------------------------------------------------------------------ content

    void AssetManagerWindow::ShowContent()
    {
        // When every section is closed, the content area falls back to showing nothing.
        if (!scenesOpen && !texturesOpen && !prefabsOpen && !materialsOpen && !audioOpen && !blueprintsOpen &&
            !animationsOpen)
            selectedSection = NoSection;
        if (ImGui::BeginChild("##AssetManagerTabs", ImVec2(0.0f, -10.0f), true))
        {
            // With AutoSelectNewTabs, a tab that appears for the first time becomes the selected
            // one.
            if (ImGui::BeginTabBar("Resources", ImGuiTabBarFlags_AutoSelectNewTabs))
            {
                // A section with a tab of its own shows its grid in it.
                const auto tab = [](bool open, const char* label, auto&& grid) {
                    // EndTabItem runs only when BeginTabItem returned true, as ImGui requires.
                    if (open && Assets::TabItem(label))
                    {
                        grid();
                        ImGui::EndTabItem();
                    }
                };
                // Only the selected section draws anything here. The last four sections draw
                // straight into the tab bar through their own functions.
                switch (selectedSection)
                {
                case ScenesSection:
                    tab(scenesOpen, "Scenes", [this] { ShowSceneGrid(); });
                    break;
                case TexturesSection:
                    tab(texturesOpen, "Textures", [this] { ShowTextureGrid(); });
                    break;
                case PrefabsSection:
                    tab(prefabsOpen, "Prefabs", [this] { ShowPrefabGrid(); });
                    break;
                case MaterialsSection:
                    ShowMaterialContent();
                    break;
                case AudioSection:
                    ShowSoundManager();
                    break;
                case BlueprintsSection:
                    ShowBlueprintGrid();
                    break;
                case AnimationsSection:
                    ShowAnimationGrid();
                    break;
                default:
                    break;
                }
                ImGui::EndTabBar();
            }
        }
        ImGui::EndChild();
    }

    // ------------------------------------------------------------------- scenes

    void AssetManagerWindow::ShowScenes()
    {
        Project* project = Assets::CurrentProject();
        // The Scenes section is hidden entirely when there is no project or the project has no
        // Scenes folder on disk.
        if (!project || !HasScenesFolder(*project))
            return;

        // The menu lambda runs within this call, so the project pointer fetched this frame is the
        // one it uses.
        ShowSectionLabel("Scenes", ScenesSection, scenesOpen, [project] {
            if (Assets::MenuItem(" Create Scene "))
                project->CreateScene("New_Scene");
            if (Assets::MenuItem(" Import Scene "))
            {
                const fs::path folder = Vantor::Utilities::OpenFolderDialog();
                // An empty result from the dialog imports nothing.
                if (!folder.empty())
                    project->ImportScene(folder);
            }
        });
        if (!scenesOpen)
            return;
        ImGui::Indent(25.0f);
        for (size_t i = 0; i < project->SceneNames.size(); ++i)
        {
            const std::string name = project->SceneNames[i];
            ImGui::TextUnformatted(ICON_F15B);
            ImGui::SameLine();
            // The selectable is never shown as selected and its click does nothing. It is here to
            // give the scene's context popup an item to attach to.
            Assets::Selectable(name.c_str(), false);
            auto scene = project->Scenes.find(name);
            // A name with no loaded Scene object, or a null one, gets no context menu.
            if (scene != project->Scenes.end() && scene->second)
                ShowSceneItemPopup(*scene->second);
        }
        ImGui::Unindent(25.0f);
    }

    void AssetManagerWindow::ShowSceneGrid()
    {
        Project* project = Assets::CurrentProject();
        if (!project)
            return;
        BeginGrid();
        for (size_t i = 0; i < project->SceneNames.size(); ++i)
        {
            const std::string name = project->SceneNames[i];
            // A separator starts every row of the grid.
            if (ImGui::GetColumnIndex() == 0)
                ImGui::Separator();
            // Every scene button uses the same icon, so pushing the name is what gives each item's
            // button, popup and rename field its own ids.
            ImGui::PushID(name.c_str());
            GridButton(jsonIcon, name);
            // The drag source attaches to the icon button just drawn.
            SceneDragSource(name);
            auto scene = project->Scenes.find(name);
            if (scene != project->Scenes.end() && scene->second)
                ShowSceneItemPopup(*scene->second);
            ShowSceneRenameField(name);
            ImGui::PopID();
            ImGui::NextColumn();
        }
        ImGui::Columns(1);
        ImGui::Separator();
    }

    void AssetManagerWindow::ShowSceneItemPopup(Scene& scene)
    {
        // The popup attaches to the last drawn item and opens on a right click.
        if (!ImGui::BeginPopupContextItem())
            return;
        Project* project = Assets::CurrentProject();
        Assets::SpacedSeparator();
        // While the game plays, only Delete and Rename stay enabled.
        const bool editable = !IsPlaying();
        if (Assets::MenuItem(ICON_F0F3 " Set As Start Scene", nullptr, editable) && project)
            project->BeginScene = &scene;
        if (Assets::MenuItem(ICON_F56F " Load ", nullptr, editable) && project)
            project->ChangeScene(scene.Name);
        Assets::SpacedSeparator();
        if (Assets::MenuItem(ICON_F1F8 " Delete"))
        {
            // The path is stored because the modal is drawn later in Show, outside this popup.
            deleteScenePath = scene.Path;
            // The start scene, matched by name, cannot be deleted. The user gets the "Can't Delete
            // Scene" popup instead.
            if (project && project->BeginScene && project->BeginScene->Name == scene.Name)
                cantDeleteScene = true;
            else
                deleteSceneModalOpen = true;
        }
        if (Assets::MenuItem(ICON_F044 " Rename"))
        {
            // The field only appears in ShowSceneGrid, for the item named renameFrom. A rename
            // picked from the side bar therefore shows its field in the scene grid.
            renamePath = scene.Path;
            renameState = RenameRequested;
            renameBuffer = scene.Name;
            renameFrom = scene.Name;
        }
        ImGui::EndPopup();
    }

    void AssetManagerWindow::ShowSceneRenameField(const std::string& name)
    {
        // Passing false makes the field report every edit, so ShowRenameField checks for Enter
        // itself. The scene rename uses the window's shared rename buffer, state and focus
        // counter.
        ShowRenameField(name, renameBuffer, renameFrom, renameState, m_RenameFocusWait, false, [this] { RenameScene(); });
    }

    void AssetManagerWindow::RenameScene()
    {
        Project* project = Assets::CurrentProject();
        std::string newName = Vantor::Utilities::ReplaceSpaces(renameBuffer);
        // An unchanged name, or no open project, renames nothing, but the edit still ends below.
        if (project && newName != renameFrom)
        {
            // The project refuses names that cannot be folder names, with its
            // own warning.
            if (project->HasScene(newName))
                newName = project->GetUniqueSceneName(newName);
            project->RenameScene(renamePath, newName);
        }
        // The reset always runs, so every commit ends the edit whether or not anything was
        // renamed.
        ResetRename();
    }

    void AssetManagerWindow::ShowDeleteSceneModal()
    {
        constexpr const char* title = ICON_F1F8 " Delete Selected Scene?";
        if (!ImGui::IsPopupOpen(title))
            ImGui::OpenPopup(title);
        if (ImGui::BeginPopupModal(title, &deleteSceneModalOpen, ImGuiWindowFlags_AlwaysAutoResize))
        {
            // Only the scene's file name is shown, not its whole path.
            const std::string file = UI::GetFileName(deleteScenePath.string());
            ImGui::Text(ICON_F15B " %s", file.c_str());
            ImGui::TextUnformatted("You cannot undo this action.");
            ImGui::Dummy(ImVec2(0.0f, 25.0f));
            // A spacer half the available width pushes the buttons into the right half of the
            // modal.
            ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x * 0.5f, 0.0f));
            ImGui::SameLine();
            const bool erase = Assets::Button("Delete");
            // Delete is made the default focus for when the modal appears.
            ImGui::SetItemDefaultFocus();
            if (erase)
            {
                Project* project = Assets::CurrentProject();
                // The scene that is currently loaded, matched by path, is never deleted. The modal
                // still closes.
                const bool current = project && project->CurrentScene && project->CurrentScene->Path == deleteScenePath;
                if (project && !current)
                    DeleteScene(*project);
                ImGui::CloseCurrentPopup();
            }
            ImGui::SameLine();
            if (Assets::Button("Cancel"))
                ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        // Once the popup has closed, whether by a button or the close box, the flag must clear.
        // Otherwise Show would open the modal again on the next frame.
        if (!ImGui::IsPopupOpen(title))
            deleteSceneModalOpen = false;
    }

    void AssetManagerWindow::DeleteScene(Project& project)
    {
        // The project removes the folder the scene holds, never whatever is
        // at its path, before it drops the scene.
        project.DeleteSceneAndFolder(deleteScenePath);
    }
}
