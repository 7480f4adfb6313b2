#include "Vantor/Events/EventManager.h"

namespace Vantor
{
    Scope<EventManager> g_EventManager;

    void EventManager::RegisterHandlers()
    {
        for (int32_t type : {9, 10, 11})
            RegisterHandler<GameEventListener>(type);
        for (int32_t type : {36, 37, 35})
            RegisterHandler<GameplayEventListener>(type);
        // Mouse buttons share the key handlers: a mouse listener is kept as a
        // key listener with the same code.
        for (int32_t type : {12, 13, 14, 15, 16, 17, 18, 22, 23, 19, 20, 21})
            RegisterHandler<InputEventListener>(type);
        for (int32_t type : {28, 30, 29, 31, 32, 33, 34})
            RegisterHandler<UIListener>(type);
        for (int32_t type : {24, 25, 26, 27})
            RegisterHandler<CollisionListener>(type);
    }

    void EventManager::RegisterListener(int32_t type, Scope<IEventListener> listener)
    {
        auto handler = Handlers.find(type);
        if (handler == Handlers.end())
        {
            VANTOR_CORE_WARN("EventManager::RegisterListener - Event type {0} is not registered", type);
            return;
        }
        if (!listener)
            return;
        ListenerIndex.emplace(listener->GetEntity(), type);
        handler->second->AddListener(*listener);
    }

    void EventManager::RemoveListeners(uint32_t entity)
    {
        auto [first, last] = ListenerIndex.equal_range(entity);
        if (first == last)
            VANTOR_CORE_WARN("EventManager::RemoveListeners - entity {0} is not a listener!", entity);
        for (auto entry = first; entry != last; ++entry)
        {
            auto handler = Handlers.find(entry->second);
            if (handler != Handlers.end())
                handler->second->RemoveListener(entity);
        }
    }

    void EventManager::Dispatch(int32_t type, const Event& event)
    {
        auto handler = Handlers.find(type);
        if (handler == Handlers.end())
        {
            VANTOR_CORE_WARN("EventManager::Dispatch - Event type {0} is not registered", type);
            return;
        }
        handler->second->Dispatch(event);
    }

    void EventManager::Dispatch(int32_t type, Scope<Event> event)
    {
        if (event)
            Dispatch(type, *event);
    }
}
