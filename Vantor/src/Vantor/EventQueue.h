#pragma once

#include <deque>
#include <functional>

#include "Vantor/Core.h"
#include "Vantor/Events/Event.h"

namespace Vantor
{
    // First-in, first-out queue of owned events, drained by the application.
    class EventQueue
    {
    public:
        void Push(Scope<Event> event) { m_Events.push_back(std::move(event)); }

        // Calls the handler on each event from front to back; each event is
        // destroyed and removed after its call.
        void Dispatch(const std::function<void(Scope<Event>&)>& handler)
        {
            while (!m_Events.empty())
            {
                handler(m_Events.front());
                m_Events.pop_front();
            }
            m_Events.shrink_to_fit();
        }

        std::size_t Size() const { return m_Events.size(); }

    private:
        std::deque<Scope<Event>> m_Events;
    };
}
