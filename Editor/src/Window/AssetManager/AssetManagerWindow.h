#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Vantor/Animation/Animation.h"
#include "Window/Window.h"

namespace Vantor
{
    class Blueprint;
}

namespace Vantor::ECS
{
    class Entity;
}

namespace Vantor::System
{
    class Project;
    class Scene;
}

namespace gv
{
    class Material;
}

namespace UI
{
    // Browses and edits the assets of the open project: a side bar with one
    // section per kind of asset and a content area with the chosen section's
    // grid of icons, plus the modal popups the sections open.
    class AssetManagerWindow : public Window
    {
    public:
        // What the content area shows (selectedSection).
        enum Section : int32_t
        {
            NoSection = 0,
            ScenesSection = 1,
            TexturesSection = 2,
            PrefabsSection = 3,
            MaterialsSection = 4,
            AudioSection = 5,
            BlueprintsSection = 6,
            AnimationsSection = 7,
        };

        // The shared state of the in-place rename fields.
        enum RenameStates : int64_t
        {
            RenameRequested = 0,
            RenameEditing = 1,
            RenameIdle = 2,
        };

        // The sound player's states.
        enum PlayerStates : int64_t
        {
            PlayerLoad = 0,
            PlayerBadFile = 1,
            PlayerStopped = 2,
            PlayerPlaying = 3,
            PlayerPaused = 4,
        };

        // A material with an editor tab.
        struct MaterialEditor
        {
            std::string Name;
            bool Open = true;
        };

        AssetManagerWindow() : Window("AssetManager") {}

        // Loads the asset icons.
        void Init() override;
        void Show() override;
        void Shutdown() override;

        // ------------------------------------------------------------ scenes
        void ShowScenes();
        void ShowContent();
        void ShowSceneGrid();
        void ShowSceneItemPopup(Vantor::System::Scene& scene);
        void ShowSceneRenameField(const std::string& name);
        // Commits the scene rename in progress.
        void RenameScene();
        void ShowDeleteSceneModal();

        // ------------------------------------------- blueprints and prefabs
        void ShowBlueprints();
        void ShowBlueprintGrid();
        void ShowBlueprintItemPopup(Vantor::Blueprint& blueprint);
        void ShowBlueprintRenameField(Vantor::Blueprint& blueprint, uint32_t id);
        void CreateBlueprint();
        void RenameBlueprint(Vantor::Blueprint& blueprint, uint32_t id);
        void ShowPrefabs();
        void ShowPrefabGrid();
        void ShowPrefabItemPopup(Vantor::ECS::Entity& prefab);
        void ShowPrefabRenameField(Vantor::ECS::Entity& prefab);
        void CreateEmptyPrefab();
        void RenamePrefab(Vantor::ECS::Entity& prefab);

        // ------------------------------------------------- animation groups
        void ShowAnimations();
        void ShowAnimationGrid();
        void ShowAnimationItemPopup(uint32_t id, const std::string& name);
        void ShowAnimationRenameField(uint32_t id, const std::string& name);
        void RenameAnimationGroup(uint32_t id, const std::string& name);
        void ShowAnimationGroupEditor();
        void ShowAnimationEditor(Vantor::Animation& animation);
        // A frame whose rectangle is sprite-sheet cell n (counted from the top
        // left, row by row) of the strides; its other values are the defaults.
        Vantor::AnimationFrame SheetCell(uint64_t n) const;
        void ComputeSheetCounts();

        // ------------------------------------------------- textures, materials
        void ShowTextures();
        // Imports image files chosen in the file dialog into the project.
        void ImportTextures();
        void ShowTextureGrid();
        void ShowMaterials();
        void ShowMaterialFileCreateButton();
        void ShowMaterialContent();
        void ShowMaterialGrid();
        void ShowMaterialEditor(MaterialEditor& editor);
        void ShowAddMapMenu(const char* label, gv::Material& material);

        // ------------------------------------------------------------- audio
        void ShowAudio();
        // The "Import Audio" menu item.
        void ImportAudio();
        void ShowSoundManager();
        void ShowSoundGrid();
        void ShowSoundPlayer();
        // Position of the first non-blank character of registrationName, or -1.
        int64_t FindFirstNonBlank() const;
        bool IsSelectedSoundFileListed() const;
        // Registers registrationName with registrationFile; false when the name is taken.
        bool RegisterNewSound();

        int32_t itemsPerRow = 10;
        int32_t fontSize = 10;
        float sideBarWidth = 250.0f;
        bool animationEditorOpen = false;
        bool cantDeleteScene = false;
        bool deleteSceneModalOpen = false;
        bool scenesOpen = false;
        bool texturesOpen = false;
        bool prefabsOpen = false;
        bool materialsOpen = false;
        bool audioOpen = false;
        bool blueprintsOpen = false;
        bool animationsOpen = false;
        bool registerSoundOpen = false;
        int32_t selectedSection = NoSection;
        std::string renameBuffer;
        std::string renameFrom;
        std::filesystem::path renamePath;
        int64_t renameState = RenameIdle;
        std::string selectedSound;
        int64_t playerState = PlayerLoad;
        int64_t channelId = -1;
        float playTime = 0.0f;
        float volume = 0.5f;
        std::filesystem::path deleteScenePath;
        std::vector<std::filesystem::path> chosenTexturePaths;
        std::string newMaterialName;
        std::vector<MaterialEditor> materialEditors;
        std::vector<std::filesystem::path> chosenAudioPaths;
        std::string animationRenameBuffer;
        std::string animationRenameFrom;
        int32_t editedGroupId = -1;
        int64_t animationRenameState = RenameIdle;
        uint64_t selectedFrame = 0;
        uint64_t selectedAnimation = 0;
        // Texture ids of the icons shown in the asset grids (0: none).
        uint32_t jsonIcon = 0;
        uint32_t audioIcon = 0;
        uint32_t imageIcon = 0;
        uint32_t materialIcon = 0;
        uint32_t animationIcon = 0;

        // The sound registration form, kept while the program runs.
        static inline const char* const UntitledSound = "Untitled Sound";
        static inline const char* const NoFilename = "No Filename Selected";
        std::string registrationName = UntitledSound;
        std::string registrationFile = NoFilename;

        // The sprite sheet of the animation editor, kept while the program
        // runs and shared by every animation: one cell's size in texture
        // coordinates, and the columns and rows it gives.
        float animationStrides[2] = {0.125f, 0.125f};
        uint32_t sheetColumns = 8;
        uint32_t sheetRows = 8;
        bool sheetCountsComputed = false;

    private:
        // The side-bar label of a section: a click opens or closes it and
        // closes every other one; a right click opens its menu.
        // menuId: the menu's popup id (by default the label's).
        void ShowSectionLabel(const char* label, Section section, bool& open, const std::function<void()>& menu,
                              const char* menuId = nullptr);
        // Closes every section.
        void CloseSections();
        // Starts a grid of itemsPerRow columns.
        void BeginGrid();
        // The icon button of a grid item.
        bool GridButton(uint32_t icon, const std::string& probeName);
        // The rename field pattern over the given state; commit runs when the
        // edit ends. enterReturns: the field reports only the Enter key.
        // focusWait: frames left until the field's focus request lands.
        void ShowRenameField(const std::string& name, std::string& buffer, const std::string& from, int64_t& state,
                             int& focusWait, bool enterReturns, const std::function<void()>& commit);
        void ResetRename();
        // Drops the scene of deleteScenePath from the project and its folder from the disk.
        void DeleteScene(Vantor::System::Project& project);
        // The WAV files chosen in the file dialog.
        std::vector<std::filesystem::path> ChooseWavFiles();
        // Copies the chosen files from outside the project into its "Sounds"
        // folder and lists them; returns the listed paths.
        std::vector<std::filesystem::path> ImportWavFiles(const std::vector<std::filesystem::path>& chosen);
        void ShowRegisterSoundPopup();

        int m_RenameFocusWait = 0;
        int m_AnimationRenameFocusWait = 0;
    };
}
