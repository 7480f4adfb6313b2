#pragma once

#include <string_view>

namespace UI::Probe
{
    // Receives the rectangle of every item that the editor's widgets report,
    // with the name of the window drawing it. Tests attach one to find and
    // click widgets; the program attaches none.
    class Recorder
    {
    public:
        virtual ~Recorder() = default;
        // The rectangle in screen pixels; disabled: the item takes no input.
        virtual void Record(std::string_view window, std::string_view label, float minX, float minY, float maxX,
                            float maxY, bool disabled) = 0;
    };

    // The attached recorder (none by default); returns the one attached before.
    Recorder* Attach(Recorder* recorder);

    // Reports the item submitted last under the label; nothing happens while no
    // recorder is attached.
    void Item(std::string_view label);
}
