#pragma once

#include <cstdint>
#include <unordered_map>

#include "Vantor/Core.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Events/EventHandler.h"
#include "Vantor/Events/EventListener.h"
#include "Vantor/Log.h"

namespace Vantor
{
    // Routes each event to the handler of the type id it is dispatched under.
    // Every id from 9 to 37 has its own handler.
    class EventManager
    {
    public:
        // Registers the handlers of all type ids.
        void RegisterHandlers();

        // Creates an empty handler of T for the type id; an id that already
        // has one keeps it.
        template <typename T>
        void RegisterHandler(int32_t type)
        {
            auto handler = CreateScope<EventHandler<T>>();
            if (!Handlers.try_emplace(type, std::move(handler)).second)
                VANTOR_CORE_WARN("EventManager::RegisterHandler<T> - Handler is already registered");
        }

        // Takes the listener over: the handler of the type id keeps a copy and
        // the listener object itself is destroyed.
        void RegisterListener(int32_t type, Scope<IEventListener> listener);

        // Removes the entity's listeners from every handler it registered with.
        void RemoveListeners(uint32_t entity);

        // Offers the event to the listeners of the type id. The sender keeps
        // the event and destroys it afterwards; the owning form does that here.
        void Dispatch(int32_t type, const Event& event);
        void Dispatch(int32_t type, Scope<Event> event);

        // Entity id -> type id, one entry per registered listener; never shrinks.
        std::unordered_multimap<uint32_t, int32_t> ListenerIndex;
        // Type id -> its handler.
        std::unordered_map<int32_t, Scope<IEventHandler>> Handlers;
    };

    extern Scope<EventManager> g_EventManager;
}
