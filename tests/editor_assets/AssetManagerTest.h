#pragma once

// A test base for the asset manager window: an open project in a fresh
// temporary folder, the window drawn through the headless interface, file
// dialogs answered by the test, and sound systems that mix only on request.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <imgui.h>

#include "Interface/IconGlyphs.h"
#include "Platform/Audio/AudioLayer.h"
#include "Platform/FileDialog.h"
#include "Window/AssetManager/AssetManagerWindow.h"
#include "editor_ui/EditorSceneTest.h"
#include "support/InterfaceRig.h"

namespace AssetTest
{
    namespace fs = std::filesystem;
    using VantorTest::InterfaceRig;

    inline constexpr const char* kWindow = "Asset Manager";

    // Sound systems made while this lives keep their mix in memory and mix
    // nothing until a test sets their clock.
    class QuietSound
    {
    public:
        QuietSound() : m_Saved(Vantor::Platform::AudioLayer::GetSystemOptions())
        {
            Vantor::Platform::AudioLayer::SetSystemOptions({.Capture = true, .ManualClock = 0});
        }
        ~QuietSound() { Vantor::Platform::AudioLayer::SetSystemOptions(m_Saved); }

    private:
        Vantor::Platform::AudioLayer::SystemOptions m_Saved;
    };

    class AssetManagerTest : public EditorTest::EditorSceneTest
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        Vantor::System::Project& Project() { return *Vantor::System::g_ProjectManager->CurrentProject; }

        // Answers every file or folder dialog with the paths, keeping the requests.
        void Answer(std::vector<fs::path> paths);

        // Clicks a side-bar section label.
        void OpenSection(const char* label);
        // Right-clicks the grid item's icon and chooses the menu item.
        void ChooseFromItemMenu(const std::string& item, const char* menuItem);
        // Right-clicks a side-bar label and chooses the menu item.
        void ChooseFromSectionMenu(const char* section, const char* menuItem);
        // Replaces all text of the focused field by the text.
        void SetText(const char* text);
        // The same, then Enter.
        void ReplaceText(const char* text);
        // Clicks a text field and replaces its text (without Enter).
        void TypeInto(const char* label, const char* text);

        // A file of the given bytes, with its folders.
        static void WriteFile(const fs::path& path, const std::string& bytes = "x");
        // A mono 16-bit PCM WAV file of that many frames at the rate.
        static void WriteWav(const fs::path& path, uint32_t frames, uint32_t rate);

        QuietSound Quiet;
        UI::AssetManagerWindow Window;
        InterfaceRig Rig;
        InterfaceRig::Body Body;
        fs::path Folder;
        std::vector<Vantor::Platform::DialogRequest> Requests;
    };
}
