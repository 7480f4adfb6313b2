/*
 * Implements the shared fixture for the asset manager tests. SetUp builds on the editor scene
 * fixture: it makes a fresh project folder with a Scenes subfolder, points the current project at
 * it, and defines Body, which draws the window at a fixed place and size on every rig frame. The
 * remaining helpers turn clicks, menu choices and key presses into rig calls. The two file writers
 * create test assets on disk, including a small generated WAV file.
 */
#include "editor_assets/AssetManagerTest.h"

#include <fstream>

#include "Vantor/ProjectManager/ProjectManager.h"
#include "support/TestSupport.h"

namespace AssetTest
{
    void AssetManagerTest::SetUp()
    {
        EditorSceneTest::SetUp();
        // The folder is named after the running test, so the folders of different tests stay
        // apart.
        Folder = VantorTest::MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "Proj";
        fs::create_directories(Folder / "Scenes");
        Project().SetFolder(Folder);
        // A fixed position and size keep every item in the same place from frame to frame, so
        // clicks found in one frame still hit in the next.
        Body = [this] {
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(ImVec2(1200.0f, 680.0f));
            Window.Show();
        };
        // The window is laid out once before any test looks for its items.
        Rig.Settle(Body);
    }

    void AssetManagerTest::TearDown()
    {
        // The responder captures this fixture, so it is removed before the fixture goes away and
        // cannot answer a later test's dialogs.
        Vantor::Platform::SetDialogResponder({});
        EditorSceneTest::TearDown();
    }

    void AssetManagerTest::Answer(std::vector<fs::path> paths)
    {
        // The paths are captured by value; every request is recorded, and the same paths are
        // returned to every dialog.
        Vantor::Platform::SetDialogResponder([this, paths](const Vantor::Platform::DialogRequest& request) {
            Requests.push_back(request);
            return paths;
        });
    }

    void AssetManagerTest::OpenSection(const char* label)
    {
        ASSERT_TRUE(Rig.Click(kWindow, label, Body)) << label;
        Rig.Settle(Body);
    }

    void AssetManagerTest::ChooseFromItemMenu(const std::string& item, const char* menuItem)
    {
        // The "#image" suffix targets the item's icon; the menu item is then looked up in any
        // window, since the popup is a window of its own.
        ASSERT_TRUE(Rig.Click(kWindow, item + "#image", Body, ImGuiMouseButton_Right)) << item;
        ASSERT_TRUE(Rig.Click("", menuItem, Body)) << menuItem;
        Rig.Settle(Body);
    }

    void AssetManagerTest::ChooseFromSectionMenu(const char* section, const char* menuItem)
    {
        ASSERT_TRUE(Rig.Click(kWindow, section, Body, ImGuiMouseButton_Right)) << section;
        ASSERT_TRUE(Rig.Click("", menuItem, Body)) << menuItem;
        Rig.Settle(Body);
    }

    void AssetManagerTest::SetText(const char* text)
    {
        // Ctrl+A selects all the text and Backspace deletes it; the typed characters are only
        // taken in during the following frame.
        Rig.SetCtrl(true);
        Rig.PressKey(ImGuiKey_A, Body);
        Rig.SetCtrl(false);
        Rig.PressKey(ImGuiKey_Backspace, Body);
        Rig.Type(text);
        Rig.Frame(Body);
    }

    void AssetManagerTest::ReplaceText(const char* text)
    {
        SetText(text);
        Rig.PressKey(ImGuiKey_Enter, Body);
        Rig.Settle(Body);
    }

    void AssetManagerTest::TypeInto(const char* label, const char* text)
    {
        ASSERT_TRUE(Rig.Click("", label, Body)) << label;
        SetText(text);
    }

    void AssetManagerTest::WriteFile(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    void AssetManagerTest::WriteWav(const fs::path& path, uint32_t frames, uint32_t rate)
    {
        // Writes the value little-endian in the given number of bytes, as the WAV format requires.
        const auto word = [](std::string& out, uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        };
        // Each mono 16-bit frame takes 2 bytes, so 100 frames give 200 data bytes. The RIFF size
        // is 36 plus the data: 4 bytes for "WAVE", 24 for the fmt chunk and 8 for the data chunk
        // header.
        const uint32_t data = frames * 2;
        std::string wav = "RIFF";
        word(wav, 36 + data, 4);
        wav += "WAVEfmt ";
        word(wav, 16, 4);
        word(wav, 1, 2);        // PCM
        word(wav, 1, 2);        // mono
        word(wav, rate, 4);     // frames per second
        word(wav, rate * 2, 4); // bytes per second
        word(wav, 2, 2);        // bytes per frame
        word(wav, 16, 2);       // bits per sample
        wav += "data";
        word(wav, data, 4);
        for (uint32_t i = 0; i < frames; ++i)
            word(wav, (i * 37u) & 0x3FFF, 2);
        WriteFile(path, wav);
    }
}
