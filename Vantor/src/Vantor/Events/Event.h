#pragma once

namespace Vantor
{
    // Base of every engine event.
    class Event
    {
    public:
        virtual ~Event() = default;
    };
}
