#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Vantor/Events/EventListener.h"

namespace Vantor
{
    class Event;

    // Holds the listeners of one event type id and offers them its events.
    class IEventHandler
    {
    public:
        // Stores a copy of the listener.
        virtual void AddListener(const IEventListener& listener) = 0;
        // Removes every listener of the entity.
        virtual void RemoveListener(uint32_t entity) = 0;
        // Offers the event to every listener, in registration order.
        virtual void Dispatch(const Event& event) = 0;
        virtual bool IsEmpty() const = 0;
        virtual ~IEventHandler() = default;
    };

    namespace Detail
    {
        // The copy a handler of T keeps of a registered listener: node id and
        // entity, and for key handlers the key or button code.
        template <typename T>
        T CopyListener(const IEventListener& listener)
        {
            if constexpr (std::is_same_v<T, InputEventListener>)
            {
                uint8_t code = 0;
                if (const auto* input = dynamic_cast<const InputEventListener*>(&listener))
                    code = input->GetCode();
                else if (const auto* mouse = dynamic_cast<const MouseEventListener*>(&listener))
                    code = mouse->GetCode();
                return T(listener.GetNodeID(), listener.GetEntity(), code);
            }
            else if constexpr (std::is_same_v<T, MouseEventListener>)
            {
                uint8_t code = 0;
                if (const auto* mouse = dynamic_cast<const MouseEventListener*>(&listener))
                    code = mouse->GetCode();
                else if (const auto* input = dynamic_cast<const InputEventListener*>(&listener))
                    code = input->GetCode();
                return T(listener.GetNodeID(), listener.GetEntity(), code);
            }
            else
            {
                return T(listener.GetNodeID(), listener.GetEntity());
            }
        }
    }

    // Listener copies of one kind, held by value in registration order.
    //
    // A script run by a listener may register or remove listeners of this very
    // handler while it dispatches. The rule: a dispatch offers its event to the
    // listeners present when it began, in order; one removed before its turn
    // is skipped, one added during the dispatch first sees the next event.
    // Removals during a dispatch only mark the listeners; they are erased when
    // the outermost dispatch ends, so positions stay valid meanwhile. Each
    // listener runs from a copy, so the sequence may grow under it.
    template <typename T>
    class EventHandler : public IEventHandler
    {
    public:
        void AddListener(const IEventListener& listener) override
        {
            m_Listeners.push_back({Detail::CopyListener<T>(listener), false});
        }

        void RemoveListener(uint32_t entity) override
        {
            if (m_DispatchDepth > 0)
            {
                for (Slot& slot : m_Listeners)
                {
                    if (!slot.Removed && slot.Listener.GetEntity() == entity)
                    {
                        slot.Removed = true;
                        m_HasRemoved = true;
                    }
                }
                return;
            }
            std::erase_if(m_Listeners, [entity](const Slot& slot) { return slot.Listener.GetEntity() == entity; });
        }

        void Dispatch(const Event& event) override
        {
            const std::size_t count = m_Listeners.size();
            DispatchGuard guard(*this);
            for (std::size_t i = 0; i < count; ++i)
            {
                if (m_Listeners[i].Removed)
                    continue;
                T listener = m_Listeners[i].Listener;
                listener.OnEvent(event);
            }
        }

        bool IsEmpty() const override
        {
            return std::all_of(m_Listeners.begin(), m_Listeners.end(), [](const Slot& slot) { return slot.Removed; });
        }

    private:
        struct Slot
        {
            T Listener;
            bool Removed = false;
        };

        // Counts nested dispatches; the outermost one erases the marked
        // listeners when it ends.
        struct DispatchGuard
        {
            explicit DispatchGuard(EventHandler& handler) : Handler(handler) { ++Handler.m_DispatchDepth; }
            ~DispatchGuard()
            {
                if (--Handler.m_DispatchDepth == 0 && Handler.m_HasRemoved)
                {
                    std::erase_if(Handler.m_Listeners, [](const Slot& slot) { return slot.Removed; });
                    Handler.m_HasRemoved = false;
                }
            }
            DispatchGuard(const DispatchGuard&) = delete;
            DispatchGuard& operator=(const DispatchGuard&) = delete;

            EventHandler& Handler;
        };

        std::vector<Slot> m_Listeners;
        uint32_t m_DispatchDepth = 0;
        bool m_HasRemoved = false;
    };
}
