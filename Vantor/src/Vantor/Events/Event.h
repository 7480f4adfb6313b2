#pragma once

#include <cstdint>
#include <string>

namespace Vantor
{
    // Base of every engine event. An event is short-lived: its sender creates
    // it, hands it to the event manager's handler of the chosen type id and
    // destroys it right after.
    class Event
    {
    public:
        virtual ~Event() = default;

        // The class's own type id (a constant per class).
        virtual int32_t GetEventType() const = 0;
        // The class's name text (a constant per class, static storage).
        virtual const char* GetName() const = 0;
        virtual std::string ToString() const { return GetName(); }
    };
}

// Gives a concrete event class its type id and name text.
#define VANTOR_EVENT_CLASS(typeId, nameText)                                                        \
    static constexpr int32_t StaticType = typeId;                                                   \
    static constexpr const char* StaticName = nameText;                                             \
    int32_t GetEventType() const override { return StaticType; }                                    \
    const char* GetName() const override { return StaticName; }
