/*
 * A headless Dear ImGui harness. Each rig creates its own context on a font atlas shared with the
 * other rigs, makes that context current, and attaches itself as the probe's recorder. The
 * destructor restores the previous recorder and context. Frame runs one ImGui frame around a body,
 * and during it the probe calls Record for each item drawn. The input helpers set IO fields and
 * then run frames, and the finders search the items recorded in the latest frame.
 */
#include "support/InterfaceRig.h"

#include <imgui_internal.h>

#include "support/TestSupport.h"

namespace VantorTest
{
    namespace
    {
        // A zero-terminated list holding one start–end pair, passed to both icon fonts.
        const ImWchar s_IconRanges[] = {0xE005, 0xF8FF, 0};

        // Font atlases are built once per program and shared by every rig.
        ImFontAtlas& BuiltAtlas(bool editorFonts)
        {
            // One static atlas per kind; IsBuilt skips the work on every call after the first.
            static ImFontAtlas editor, builtIn;
            ImFontAtlas& atlas = editorFonts ? editor : builtIn;
            if (atlas.IsBuilt())
                return atlas;
            if (editorFonts)
            {
                const std::string fonts = SourceDir() + "/Editor/res/fonts/";
                ImFontConfig icons;
                // MergeMode adds the icon glyphs to the text font loaded just before them, and
                // GlyphMinAdvanceX gives each icon at least 13 pixels of advance.
                icons.MergeMode = true;
                icons.GlyphMinAdvanceX = 13.0f;
                icons.GlyphRanges = s_IconRanges;
                atlas.AddFontFromFileTTF((fonts + "GOTHIC.ttf").c_str(), 16.0f);
                atlas.AddFontFromFileTTF((fonts + "fa-regular-400.ttf").c_str(), 13.0f, &icons, s_IconRanges);
                atlas.AddFontFromFileTTF((fonts + "fa-solid-900.ttf").c_str(), 13.0f, &icons, s_IconRanges);
            }
            else
            {
                atlas.AddFontDefault();
            }
            unsigned char* pixels = nullptr;
            int width = 0, height = 0;
            // Asking for the pixels builds the atlas. Any non-null texture id will do, because
            // nothing uploads or samples this texture.
            atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
            atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
            return atlas;
        }
    }

    InterfaceRig::InterfaceRig(bool editorFonts, ImVec2 display)
    {
        m_Previous = ImGui::GetCurrentContext();
        // Because the atlas is passed in, the context does not own it, so destroying the context
        // leaves the atlas for the next rig.
        m_Context = ImGui::CreateContext(&BuiltAtlas(editorFonts));
        ImGui::SetCurrentContext(m_Context);
        ImGuiIO& io = ImGui::GetIO();
        // No ini or log file is read or written.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = display;
        // Every interface key reads its own slot of the key array.
        for (int key = 0; key < ImGuiKey_COUNT; ++key)
            io.KeyMap[key] = key;
        // Attach returns the recorder that was attached before, which the destructor puts back.
        m_PreviousRecorder = UI::Probe::Attach(this);
    }

    InterfaceRig::~InterfaceRig()
    {
        // The recorder and context come back in the reverse of the constructor's order.
        UI::Probe::Attach(m_PreviousRecorder);
        ImGui::DestroyContext(m_Context);
        ImGui::SetCurrentContext(m_Previous);
    }

    ImDrawData* InterfaceRig::Frame(const Body& body, float seconds)
    {
        ImGui::SetCurrentContext(m_Context);
        ImGui::GetIO().DeltaTime = seconds;
        // Items are cleared before each frame, so the finders only see what the latest frame
        // recorded.
        m_Items.clear();
        ImGui::NewFrame();
        // With an empty body, the frame is an empty one.
        if (body)
            body();
        ImGui::Render();
        return ImGui::GetDrawData();
    }

    void InterfaceRig::Settle(const Body& body, int frames)
    {
        for (int i = 0; i < frames; ++i)
            Frame(body);
    }

    void InterfaceRig::MoveMouse(ImVec2 position) { m_Context->IO.MousePos = position; }
    void InterfaceRig::SetMouseButton(int button, bool down) { m_Context->IO.MouseDown[button] = down; }
    void InterfaceRig::SetKey(ImGuiKey key, bool down) { m_Context->IO.KeysDown[m_Context->IO.KeyMap[key]] = down; }
    void InterfaceRig::SetCtrl(bool down) { m_Context->IO.KeyCtrl = down; }
    void InterfaceRig::SetShift(bool down) { m_Context->IO.KeyShift = down; }
    void InterfaceRig::Type(const char* utf8) { m_Context->IO.AddInputCharactersUTF8(utf8); }

    bool InterfaceRig::ClickAt(ImVec2 position, const Body& body, int button)
    {
        // One frame hovers the position before the press, then one frame each for the press and
        // the release. The trailing 0.5 s frame keeps the next click from pairing with this one.
        // The function always returns true.
        MoveMouse(position);
        Frame(body);
        SetMouseButton(button, true);
        Frame(body);
        SetMouseButton(button, false);
        Frame(body);
        // A pause longer than a double click's, so that the next click is a click of its own.
        Frame(body, 0.5f);
        return true;
    }

    bool InterfaceRig::Click(std::string_view window, std::string_view label, const Body& body, int button)
    {
        // The item's rectangle comes from the previous frame; when the item is missing, no frame
        // runs and the result is false.
        const ItemRect* item = FindItem(window, label);
        if (!item)
            return false;
        return ClickAt(item->Centre(), body, button);
    }

    bool InterfaceRig::DoubleClick(std::string_view window, std::string_view label, const Body& body)
    {
        const ItemRect* item = FindItem(window, label);
        if (!item)
            return false;
        MoveMouse(item->Centre());
        Frame(body);
        // Two press-and-release pairs in back-to-back frames, so ImGui counts the second press as
        // a double click.
        for (int click = 0; click < 2; ++click)
        {
            SetMouseButton(0, true);
            Frame(body);
            SetMouseButton(0, false);
            Frame(body);
        }
        Frame(body, 0.5f);
        return true;
    }

    bool InterfaceRig::EnterValue(std::string_view window, std::string_view label, const char* text,
                                  const Body& body)
    {
        const ItemRect* item = FindItem(window, label);
        if (!item)
            return false;
        const ImVec2 centre = item->Centre();
        // Holding Ctrl during the click puts an ImGui drag or slider widget into text entry, so
        // the typed text replaces its value and Enter confirms it.
        SetCtrl(true);
        MoveMouse(centre);
        Frame(body);
        SetMouseButton(0, true);
        Frame(body);
        SetMouseButton(0, false);
        SetCtrl(false);
        Frame(body);
        Type(text);
        Frame(body);
        PressKey(ImGuiKey_Enter, body);
        return true;
    }

    bool InterfaceRig::DragTo(std::string_view window, std::string_view label, ImVec2 target, const Body& body,
                              const std::function<void()>& whileHeld)
    {
        const ItemRect* item = FindItem(window, label);
        if (!item)
            return false;
        const ImVec2 start = item->Centre();
        MoveMouse(start);
        Frame(body);
        SetMouseButton(0, true);
        Frame(body);
        // Past the drag threshold first, so that the drag starts.
        const float threshold = m_Context->IO.MouseDragThreshold + 2.0f;
        MoveMouse(ImVec2(start.x + threshold, start.y + threshold));
        Frame(body);
        MoveMouse(target);
        Frame(body);
        // Two frames at the target while the button is still held, then whileHeld runs with the
        // drag still in progress.
        Frame(body);
        if (whileHeld)
            whileHeld();
        SetMouseButton(0, false);
        // Two frames after the release, so the drop and its effects show up in the recorded items
        // and the state.
        Frame(body);
        Frame(body);
        return true;
    }

    void InterfaceRig::PressKey(ImGuiKey key, const Body& body)
    {
        SetKey(key, true);
        Frame(body);
        SetKey(key, false);
        Frame(body);
    }

    const ItemRect* InterfaceRig::FindItem(std::string_view window, std::string_view label) const
    {
        // Returns the first match, and an empty window name matches every window. The pointer is
        // valid only until the next Frame clears m_Items.
        for (const ItemRect& item : m_Items)
            if (item.Label == label && (window.empty() || item.Window == window))
                return &item;
        return nullptr;
    }

    std::vector<ItemRect> InterfaceRig::FindItems(std::string_view window, std::string_view label) const
    {
        std::vector<ItemRect> found;
        for (const ItemRect& item : m_Items)
            if (item.Label == label && (window.empty() || item.Window == window))
                found.push_back(item);
        return found;
    }

    size_t InterfaceRig::CountItems(std::string_view window, std::string_view label) const
    {
        return FindItems(window, label).size();
    }

    ImGuiWindow* InterfaceRig::FindWindow(const char* name) const
    {
        // The rig's context is made current just for the lookup, and whichever context was current
        // before is restored.
        ImGuiContext* current = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(m_Context);
        ImGuiWindow* window = ImGui::FindWindowByName(name);
        ImGui::SetCurrentContext(current);
        return window;
    }

    bool InterfaceRig::WindowShown(const char* name) const
    {
        const ImGuiWindow* window = FindWindow(name);
        // Active holds only for a window that was submitted in the latest frame.
        return window && window->Active;
    }

    ImDrawData* InterfaceRig::DrawData() const
    {
        ImGuiContext* current = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(m_Context);
        ImDrawData* data = ImGui::GetDrawData();
        ImGui::SetCurrentContext(current);
        return data;
    }

    void InterfaceRig::Record(std::string_view window, std::string_view label, float minX, float minY, float maxX,
                              float maxY, bool disabled)
    {
        // Called by the probe while the body runs, in the order the items are drawn.
        m_Items.push_back(
            {std::string(window), std::string(label), ImVec2(minX, minY), ImVec2(maxX, maxY), disabled});
    }
}
