#pragma once

// The texts that one interface frame draws, in drawing order, up to the end
// of the first window that is not a child window (a sub-window, popup or
// tooltip): the interface's log takes them down and hands them over as
// clipboard text when that window ends.

#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "support/InterfaceRig.h"

namespace EditorTest
{
    inline std::string LoggedText(VantorTest::InterfaceRig& rig, const VantorTest::InterfaceRig::Body& body)
    {
        std::string text;
        ImGuiIO& io = rig.Context()->IO;
        const auto previousFn = io.SetClipboardTextFn;
        void* previousData = io.ClipboardUserData;
        io.ClipboardUserData = &text;
        io.SetClipboardTextFn = [](void* data, const char* logged) { *static_cast<std::string*>(data) = logged; };
        rig.Frame([&] {
            ImGui::LogToClipboard();
            body();
            ImGui::LogFinish();
        });
        io.SetClipboardTextFn = previousFn;
        io.ClipboardUserData = previousData;
        return text;
    }
}
