/*
 * Draws the audio parts of the asset manager: a side-bar list of imported sound files with an
 * import menu, a grid of those files, and a "Sounds" tab that lists registered sounds, edits the
 * selected one's stored entry in place, registers new ones through a modal and plays them back.
 * Importing copies WAV files that lie outside the project folder into its Sounds folder, then adds
 * the resulting paths to the sound manager's file list. Registering hands an entry to the audio
 * engine, and the sound manager maps the name to the id it returns. The player is a state machine
 * kept on the window (state, channel id, play time, volume) and moved on once per drawn frame.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "Interface/IconGlyphs.h"
#include "Interface/ItemProbe.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/Log.h"
#include "Vantor/Project/Project.h"
#include "Vantor/Utilities/FileSystem.h"
#include "Vantor/Utilities/FileUtilities.h"
#include "Window/AssetManager/AssetManagerWindow.h"
#include "Window/AssetManager/AssetWidgets.h"

namespace fs = std::filesystem;

namespace UI
{
    namespace
    {
        using Vantor::Audio::g_AudioEngine;
        using Vantor::Audio::g_SoundManager;
        namespace Layer = Vantor::Platform::AudioLayer;

        // Colour of the cross that marks invalid input in the registration modal.
        const ImVec4 s_MarkColour(255.0f / 255.0f, 131.0f / 255.0f, 130.0f / 255.0f, 224.0f / 255.0f);

        bool IsRegistered(const std::string& name)
        {
            // False when there is no sound manager.
            return g_SoundManager && g_SoundManager->HasSound(name);
        }

        // The stored entry of a registered sound, for editing in place.
        Vantor::Audio::SoundEntry* EntryOf(const std::string& name)
        {
            // The name is checked as registered before SoundIDs.at, so the lookup finds it.
            if (!g_AudioEngine || !IsRegistered(name))
                return nullptr;
            auto found = g_AudioEngine->Sounds.find(g_SoundManager->SoundIDs.at(name));
            // Null also when the engine has no entry for the id or holds a null pointer for it.
            return found != g_AudioEngine->Sounds.end() && found->second ? &found->second->Entry : nullptr;
        }

        Vantor::Audio::ChannelInstance* ChannelOf(int64_t channelId)
        {
            // A channel id of -1, or one that has ended, gives whatever FindChannel returns for
            // it; every caller checks for null.
            return g_AudioEngine ? g_AudioEngine->FindChannel(channelId) : nullptr;
        }

        // Seconds of the sound the channel plays; 0 without one.
        float PlayingLength(int64_t channelId)
        {
            // Every layer call must succeed; any failure, or no current sound, gives a length of
            // 0.
            Vantor::Audio::ChannelInstance* channel = ChannelOf(channelId);
            Layer::Sound sound;
            uint32_t milliseconds = 0;
            if (!channel || channel->Channel.getCurrentSound(&sound) != Layer::Result::OK || !sound ||
                sound.getLength(&milliseconds, Layer::kTimeUnitMS) != Layer::Result::OK)
                return 0.0f;
            // Milliseconds to seconds. Example: 2500 ms gives 2.5.
            return static_cast<float>(milliseconds) * 0.001f;
        }

        void StopChannel(int64_t channelId)
        {
            if (Vantor::Audio::ChannelInstance* channel = ChannelOf(channelId))
                channel->StopRequested = true;
        }

        void TogglePaused(int64_t channelId)
        {
            Vantor::Audio::ChannelInstance* channel = ChannelOf(channelId);
            if (!channel)
                return;
            bool paused = false;
            // The read result is ignored; if the read fails, paused stays false and the channel
            // gets paused.
            channel->Channel.getPaused(&paused);
            channel->Channel.setPaused(!paused);
        }

        void RedMark(const char* tooltip)
        {
            ImGui::SameLine();
            ImGui::TextColored(s_MarkColour, ICON_F00D);
            Probe::Item(tooltip);
            if (!ImGui::IsItemHovered())
                return;
            ImGui::BeginTooltip();
            // Tooltip text wraps at 35 font sizes.
            ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
            ImGui::TextUnformatted(tooltip);
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
    }

    // --------------------------------------------------------------- side bar

    void AssetManagerWindow::ShowAudio()
    {
        ShowSectionLabel("Audio", AudioSection, audioOpen, [this] {
            if (Assets::MenuItem("Import Audio"))
                ImportAudio();
        });
        if (!audioOpen || !g_SoundManager)
            return;
        ImGui::Indent(25.0f);
        // Only the file name part of each stored path is shown.
        for (const std::string& file : g_SoundManager->SoundFiles)
            ImGui::TextUnformatted(UI::GetFileName(file).c_str());
        ImGui::Unindent(25.0f);
    }

    void AssetManagerWindow::ImportAudio()
    {
        // The chosen paths are kept on the window as well as imported.
        chosenAudioPaths = ChooseWavFiles();
        ImportWavFiles(chosenAudioPaths);
    }

    std::vector<fs::path> AssetManagerWindow::ChooseWavFiles()
    {
        return Vantor::Utilities::OpenFileDialog({{"WAV (*.wav)", "*.wav"}});
    }

    std::vector<fs::path> AssetManagerWindow::ImportWavFiles(const std::vector<fs::path>& chosen)
    {
        std::vector<fs::path> listed;
        Vantor::System::Project* project = Assets::CurrentProject();
        // Without a project, or with an empty project folder, the folder stays empty and every
        // chosen file is listed where it is.
        const std::string folder =
            project && !project->Folder.empty() ? Vantor::Utilities::NormalizeFolder(project->Folder.string()) : "";
        for (const fs::path& path : chosen)
        {
            fs::path file = path;
            // Example: with project folder Proj, a chosen Music/a.wav outside it becomes
            // Proj/Sounds/a.wav; a file already inside Proj is listed as chosen.
            if (!folder.empty() && !Assets::IsInsideFolder(Vantor::Utilities::NormalizePath(path.string()), folder))
            {
                const fs::path sounds = fs::path(folder) / "Sounds";
                const fs::path target = sounds / path.filename();
                std::error_code error;
                const bool present = fs::exists(target, error);
                // If the existence check fails, the file is warned about and skipped.
                if (error)
                    VANTOR_CORE_WARN("AssetManagerWindow - Unable to copy {0} to {1}: {2}", path.string(),
                                     target.string(), error.message());
                // A file of that name already there is kept.
                if (error || (!present && !Assets::CopyIntoProject(path, target)))
                    continue;
                file = target;
            }
            if (g_SoundManager)
                g_SoundManager->AddSoundFile(file.string());
            // The returned list holds the paths as added, project copies included, so callers can
            // select them.
            listed.push_back(file);
        }
        return listed;
    }

    // ----------------------------------------------------------------- content

    void AssetManagerWindow::ShowSoundGrid()
    {
        // Fills the rest of the parent's area with a child region that has no border.
        ImGui::BeginChild("MaterialFiles", ImVec2(0.0f, 0.0f), false);
        BeginGrid();
        if (g_SoundManager)
        {
            for (const std::string& file : g_SoundManager->SoundFiles)
            {
                if (ImGui::GetColumnIndex() == 0)
                    ImGui::Separator();
                // The full path scopes each button, so equal file names in different folders stay
                // distinct.
                ImGui::PushID(file.c_str());
                GridButton(audioIcon, file);
                ImGui::PopID();
                ImGui::TextWrapped("%s", UI::GetFileName(file).c_str());
                ImGui::NextColumn();
            }
        }
        ImGui::Columns(1);
        ImGui::Separator();
        ImGui::EndChild();
    }

    void AssetManagerWindow::ShowSoundManager()
    {
        if (Assets::TabItem("Audio"))
        {
            ShowSoundGrid();
            ImGui::EndTabItem();
        }
        // Leaving here when the Sounds tab is not selected pairs with the EndTabItem at the end.
        if (!Assets::TabItem("Sounds"))
            return;

        if (ImGui::BeginChild("##SoundManagerSideBar", ImVec2(200.0f, -10.0f), true, ImGuiWindowFlags_MenuBar))
        {
            if (ImGui::BeginMenuBar())
            {
                const bool menu = ImGui::BeginMenu(ICON_F085);
                Probe::Item(ICON_F085);
                if (menu)
                {
                    if (Assets::MenuItem("Register New", "  "))
                        registerSoundOpen = true;
                    Assets::MenuItem("Deregister", nullptr, false);
                    Assets::MenuItem("Load Sound", nullptr, false);
                    Assets::SpacedSeparator();
                    Assets::MenuItem("Set Sound Resource folder", nullptr, false);
                    ImGui::EndMenu();
                }
                ImGui::EndMenuBar();
            }
            // Drawn inside the side-bar child, so its popup id belongs to this child.
            ShowRegisterSoundPopup();
            if (g_SoundManager)
                for (const std::string& name : g_SoundManager->SoundNames)
                    if (Assets::Selectable(name.c_str(), name == selectedSound, ImGuiSelectableFlags_SpanAllColumns))
                        selectedSound = name;
        }
        ImGui::EndChild();

        ImGui::SameLine();
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10.0f, 10.0f));
        if (ImGui::BeginChild("##SoundManager", ImVec2(0.0f, 0.0f), true))
        {
            // Nothing is drawn in the panel until the selection names a registered sound with a
            // stored entry.
            if (Vantor::Audio::SoundEntry* entry = EntryOf(selectedSound))
            {
                ImGui::TextUnformatted("Sound Name:");
                Assets::SpaceTo(100.0f);
                ImGui::TextUnformatted(entry->SoundName.c_str());
                ImGui::TextUnformatted("Filename");
                Assets::SpaceTo(100.0f);
                ImGui::TextUnformatted(UI::GetFileName(entry->FilePath.string()).c_str());

                const std::vector<std::string>& buses = g_SoundManager->BusNames;
                auto listed = std::find(buses.begin(), buses.end(), entry->SoundBus);
                // A bus that is not in the list shows as the first bus.
                size_t bus = listed != buses.end() ? static_cast<size_t>(listed - buses.begin()) : 0;
                ImGui::TextUnformatted("Audio Bus:");
                Assets::SpaceTo(100.0f);
                const bool open = ImGui::BeginCombo("##soundbuslist", bus < buses.size() ? buses[bus].c_str() : "");
                Probe::Item("##soundbuslist");
                if (open)
                {
                    for (size_t i = 0; i < buses.size(); ++i)
                    {
                        if (Assets::Selectable(buses[i].c_str(), i == bus))
                            bus = i;
                        if (i == bus)
                            ImGui::SetItemDefaultFocus();
                    }
                    ImGui::EndCombo();
                }
                // The chosen bus is written back every frame. Example: with buses Master and Music
                // and an empty bus on the entry, it becomes Master as soon as it is shown.
                if (bus < buses.size())
                    entry->SoundBus = buses[bus];

                // These widgets write straight into the engine's stored entry; no action is
                // recorded.
                ImGui::Checkbox("Preload Data##isPreloadedCheckbox", &entry->IsPreloaded);
                Probe::Item("Preload Data##isPreloadedCheckbox");
                Assets::SpacedSeparator();
                ShowSoundPlayer();
                Assets::SpacedSeparator();
                if (ImGui::RadioButton("2D", !entry->Is3D))
                    entry->Is3D = false;
                Probe::Item("2D");
                ImGui::SameLine();
                if (ImGui::RadioButton("3D", entry->Is3D))
                    entry->Is3D = true;
                Probe::Item("3D");
                ImGui::Checkbox("Loop##isLoopedCheckbox", &entry->IsLooped);
                Probe::Item("Loop##isLoopedCheckbox");
                ImGui::SameLine();
                ImGui::Checkbox("Stream##isStreamingCheckbox", &entry->IsStreaming);
                Probe::Item("Stream##isStreamingCheckbox");
            }
        }
        ImGui::PopStyleVar();
        ImGui::EndChild();
        ImGui::EndTabItem();
    }

    // ------------------------------------------------------------ registration

    void AssetManagerWindow::ShowRegisterSoundPopup()
    {
        constexpr const char* title = "Register Sound";
        // The flag drives the modal: the close button of BeginPopupModal clears it, and so does a
        // successful Register.
        if (registerSoundOpen && !ImGui::IsPopupOpen(title))
            ImGui::OpenPopup(title);
        ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
        if (!ImGui::BeginPopupModal(title, &registerSoundOpen, ImGuiWindowFlags_AlwaysAutoResize))
            return;

        ImGui::TextUnformatted("Sound Name:");
        ImGui::SameLine();
        ImGui::InputText("##soundname", &registrationName);
        Probe::Item("##soundname");
        // Both checks run each frame on the current text.
        const bool taken = IsRegistered(registrationName);
        const bool blank = FindFirstNonBlank() == -1;
        if (taken)
            RedMark("Soundname already exist!");
        else if (blank)
            RedMark("No blank soundnames");

        ImGui::TextUnformatted("Filename:       ");
        ImGui::SameLine();
        const std::string preview = UI::GetFileName(registrationFile);
        const bool open = ImGui::BeginCombo(" ", preview.c_str());
        Probe::Item("Filename");
        if (open)
        {
            if (g_SoundManager)
            {
                for (size_t i = 0; i < g_SoundManager->SoundFiles.size(); ++i)
                {
                    // Index IDs keep entries unique when two paths share a file name.
                    const std::string file = g_SoundManager->SoundFiles[i];
                    ImGui::PushID(static_cast<int>(i));
                    if (Assets::Selectable(UI::GetFileName(file).c_str(), false))
                        registrationFile = file;
                    ImGui::PopID();
                }
            }
            ImGui::EndCombo();
        }
        ImGui::SameLine();
        if (Assets::Button(ICON_F07C))
            for (const fs::path& file : ImportWavFiles(ChooseWavFiles()))
                registrationFile = file.string();

        ImGui::Dummy(ImVec2(0.0f, 5.0f));
        // The Register button is shown only when the name is new, not blank, and names a listed
        // file.
        if (!taken && !blank && IsSelectedSoundFileListed() && Assets::Button("Register"))
        {
            RegisterNewSound();
            ImGui::CloseCurrentPopup();
            registerSoundOpen = false;
        }
        // When the modal is closed, either way, the fields go back to their defaults for the next
        // opening.
        if (!registerSoundOpen)
        {
            registrationName = UntitledSound;
            registrationFile = NoFilename;
        }
        ImGui::EndPopup();
    }

    int64_t AssetManagerWindow::FindFirstNonBlank() const
    {
        // Index of the first character that is not whitespace. Example: "  a" gives 2; an empty or
        // all-blank name gives -1.
        const size_t position = registrationName.find_first_not_of(" \t\n\v\f\r");
        return position == std::string::npos ? -1 : static_cast<int64_t>(position);
    }

    bool AssetManagerWindow::IsSelectedSoundFileListed() const
    {
        return g_SoundManager && std::find(g_SoundManager->SoundFiles.begin(), g_SoundManager->SoundFiles.end(),
                                           registrationFile) != g_SoundManager->SoundFiles.end();
    }

    bool AssetManagerWindow::RegisterNewSound()
    {
        // Fails when either manager is missing or the name is taken; nothing is changed then.
        if (!g_SoundManager || !g_AudioEngine || IsRegistered(registrationName))
            return false;
        Vantor::Audio::SoundEntry entry;
        entry.FilePath = registrationFile;
        entry.SoundName = registrationName;
        // New sounds start on no bus, 2D, not looped, not streamed and preloaded.
        entry.SoundBus.clear();
        entry.Is3D = false;
        entry.IsLooped = false;
        entry.IsStreaming = false;
        entry.IsPreloaded = true;
        const int64_t id = g_AudioEngine->RegisterSound(std::move(entry));
        // The name maps to the engine's id, and the name is added to the side-bar list.
        g_SoundManager->SoundIDs[registrationName] = id;
        g_SoundManager->SoundNames.push_back(registrationName);
        return true;
    }

    // ------------------------------------------------------------------ player

    void AssetManagerWindow::ShowSoundPlayer()
    {
        if (!g_SoundManager || !g_AudioEngine)
            return;
        // Callers reach this only with a registered selection, so the lookup finds the name.
        const int64_t soundId = g_SoundManager->SoundIDs.at(selectedSound);
        // Labels without text still carry an id: an empty id at a window's
        // root is refused by the interface library.
        if (ImGui::BeginChild("##SoundPlayer", ImVec2(ImGui::GetColumnWidth() - 15.0f, 50.0f), false))
        {
            const float length = PlayingLength(channelId);
            // Example: 75 s played of a 200 s sound gives 0.375 and the text "1:15 / 3:20".
            const float fraction = length > 0.0f ? playTime / length : 0.0f;
            const int played = static_cast<int>(playTime);
            const int total = static_cast<int>(length);
            char overlay[64];
            std::snprintf(overlay, sizeof(overlay), "%i:%02i / %i:%02i", played / 60, played % 60, total / 60,
                          total % 60);
            ImGui::ProgressBar(fraction, ImVec2(-1.0f, 0.0f), overlay);
            Probe::Item(overlay);

            // A near-zero-width button that acts as a line starter before the controls.
            ImGui::Button("##PlayerSpacer", ImVec2(0.01f, 0.0f));
            ImGui::SameLine();
            switch (playerState)
            {
            case PlayerLoad:
                // On success, any old channel is asked to stop and the volume and time go back to
                // their defaults; on failure the player stays in the bad-file state.
                if (g_AudioEngine->LoadSound(soundId))
                {
                    StopChannel(channelId);
                    volume = 0.5f;
                    playTime = 0.0f;
                    playerState = PlayerStopped;
                }
                else
                {
                    playerState = PlayerBadFile;
                }
                break;
            case PlayerBadFile:
                ImGui::TextDisabled("Lousy file.");
                break;
            case PlayerStopped:
                // The displayed time stays at 0 while stopped.
                playTime = 0.0f;
                if (Assets::Button(ICON_F04B))
                {
                    Vantor::Audio::SoundDefinition settings{};
                    settings.Volume = volume;
                    settings.Pitch = 1.0f;
                    settings.MaxDistance = 500.0f;
                    // Playback uses the slider's volume, unit pitch and a maximum distance of 500;
                    // the returned id is kept for the other controls.
                    channelId = g_AudioEngine->PlaySound(soundId, settings);
                    playerState = PlayerPlaying;
                }
                ImGui::SameLine();
                ImGui::TextDisabled(ICON_F04C);
                ImGui::SameLine();
                ImGui::TextDisabled(ICON_F04D);
                break;
            case PlayerPlaying:
            {
                // Play time is counted from frame deltas, not read from the channel.
                playTime += ImGui::GetIO().DeltaTime;
                ImGui::TextDisabled(ICON_F04B);
                ImGui::SameLine();
                if (Assets::Button(ICON_F04C))
                {
                    TogglePaused(channelId);
                    playerState = PlayerPaused;
                }
                ImGui::SameLine();
                if (Assets::Button(ICON_F04D))
                {
                    StopChannel(channelId);
                    // Forgetting the channel id means the volume slider no longer reaches that
                    // channel.
                    channelId = -1;
                    playerState = PlayerStopped;
                }
                const Vantor::Audio::ChannelInstance* channel = ChannelOf(channelId);
                // A channel that vanished or stopped by itself, such as at the end of the sound,
                // sends the player back to stopped.
                if (!channel || channel->State == Vantor::Audio::ChannelInstance::Stopped)
                    playerState = PlayerStopped;
                break;
            }
            case PlayerPaused:
                // Paused time is not advanced, because only the playing state adds deltas.
                if (Assets::Button(ICON_F04B))
                {
                    TogglePaused(channelId);
                    playerState = PlayerPlaying;
                }
                ImGui::SameLine();
                ImGui::TextDisabled(ICON_F04C);
                ImGui::SameLine();
                if (Assets::Button(ICON_F04D))
                {
                    StopChannel(channelId);
                    playerState = PlayerStopped;
                }
                break;
            default:
                break;
            }
        }
        ImGui::EndChild();
        ImGui::SameLine();
        // The slider runs from 0 to 2; a change also goes to the live channel's definition if one
        // is found, clamped at 0.
        if (ImGui::VSliderFloat("##Volume", ImVec2(10.0f, 45.0f), &volume, 0.0f, 2.0f))
        {
            if (Vantor::Audio::ChannelInstance* channel = ChannelOf(channelId))
                channel->Definition.Volume = std::max(volume, 0.0f);
        }
        Probe::Item("Volume");
    }
}
