/*
 * Builds the debug text of key and mouse button events: the class label followed by the code cast
 * to a single character. A code outside the printable range therefore appears as a raw byte.
 */
#include "Vantor/Events/Events.h"

namespace Vantor
{
    // The key and button codes are written as one character each.

    std::string KeyPressedEvent::ToString() const
    {
        std::string text = "KeyPressedEvent: ";
        text += static_cast<char>(KeyCode);
        text += " (";
        // The repeat count is written in decimal: 0 for a fresh press, 1 for the per-frame held
        // event.
        text += std::to_string(RepeatCount);
        text += " repeats)";
        return text;
    }

    std::string KeyReleasedEvent::ToString() const
    {
        std::string text = "KeyReleasedEvent: ";
        text += static_cast<char>(KeyCode);
        return text;
    }

    std::string MouseButtonPressedEvent::ToString() const
    {
        std::string text = "MouseButtonPressedEvent: ";
        text += static_cast<char>(Button);
        return text;
    }

    std::string MouseButtonReleasedEvent::ToString() const
    {
        std::string text = "MouseButtonReleasedEvent: ";
        text += static_cast<char>(Button);
        return text;
    }

    std::string MouseButtonHeldEvent::ToString() const
    {
        std::string text = "MouseButtonHeldEvent: ";
        text += static_cast<char>(Button);
        return text;
    }
}
