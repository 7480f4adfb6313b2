#pragma once

// A headless interface for the editor windows' tests: an interface context of
// its own with a built font atlas (no display, no GPU), a frame runner, input
// through this interface version's IO (mouse position and buttons, keys,
// modifiers, characters), the rectangles of the items the editor's widgets
// report (by window and label) so that tests can click them, and queries of
// the draw data and of the windows' state.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "Interface/ItemProbe.h"

struct ImGuiWindow;

namespace VantorTest
{
    // One reported item of the last frame: the top-level window it was drawn
    // in, its label and its rectangle in screen pixels.
    struct ItemRect
    {
        std::string Window;
        std::string Label;
        ImVec2 Min;
        ImVec2 Max;
        bool Disabled = false;

        ImVec2 Centre() const { return ImVec2((Min.x + Max.x) * 0.5f, (Min.y + Max.y) * 0.5f); }
    };

    class InterfaceRig : public UI::Probe::Recorder
    {
    public:
        using Body = std::function<void()>;

        // Makes the context current (the one current before comes back at the
        // end). editorFonts: the editor's text font with the icon font merged
        // in, as the editor loads them; otherwise the built-in font.
        explicit InterfaceRig(bool editorFonts = true, ImVec2 display = ImVec2(1280.0f, 720.0f));
        ~InterfaceRig() override;
        InterfaceRig(const InterfaceRig&) = delete;
        InterfaceRig& operator=(const InterfaceRig&) = delete;

        // One interface frame of the given length: new frame, the body, render.
        // The items of the frame replace those of the frame before.
        ImDrawData* Frame(const Body& body, float seconds = 1.0f / 60.0f);
        // Frames until the windows have settled their sizes (auto-fitting
        // takes a couple of frames).
        void Settle(const Body& body, int frames = 3);

        // Input for the next frame.
        void MoveMouse(ImVec2 position);
        void SetMouseButton(int button, bool down);
        void SetKey(ImGuiKey key, bool down);
        void SetCtrl(bool down);
        void SetShift(bool down);
        void Type(const char* utf8);

        // Compound gestures, each over the frames it needs. The item is looked
        // up in the last frame; false when it was not there.
        bool Click(std::string_view window, std::string_view label, const Body& body, int button = 0);
        bool ClickAt(ImVec2 position, const Body& body, int button = 0);
        bool DoubleClick(std::string_view window, std::string_view label, const Body& body);
        // Types a value into a drag or slider: Ctrl-click turns it into a text
        // field, the text replaces its content and Enter ends the edit.
        bool EnterValue(std::string_view window, std::string_view label, const char* text, const Body& body);
        // Drags the item onto a point and drops it there, running whileHeld
        // once the drag is over the point, before the release.
        bool DragTo(std::string_view window, std::string_view label, ImVec2 target, const Body& body,
                    const std::function<void()>& whileHeld = {});
        // Presses a key for one frame and releases it in the next.
        void PressKey(ImGuiKey key, const Body& body);

        // The items reported in the last frame.
        const std::vector<ItemRect>& Items() const { return m_Items; }
        // The first item of the label in the window (any window for an empty name), or null.
        const ItemRect* FindItem(std::string_view window, std::string_view label) const;
        size_t CountItems(std::string_view window, std::string_view label) const;
        // Every item of the label in the window, in the order they were drawn.
        std::vector<ItemRect> FindItems(std::string_view window, std::string_view label) const;

        // The interface library's window of that name, or null when none was ever begun.
        ImGuiWindow* FindWindow(const char* name) const;
        // Whether a window of that name was begun in the last frame.
        bool WindowShown(const char* name) const;
        // The draw data of the last frame.
        ImDrawData* DrawData() const;

        ImGuiContext* Context() const { return m_Context; }

        void Record(std::string_view window, std::string_view label, float minX, float minY, float maxX,
                    float maxY, bool disabled) override;

    private:
        ImGuiContext* m_Context = nullptr;
        ImGuiContext* m_Previous = nullptr;
        UI::Probe::Recorder* m_PreviousRecorder = nullptr;
        std::vector<ItemRect> m_Items;
    };
}
