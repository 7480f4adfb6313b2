/*
 * Maps each event type id to a handler of one listener kind, records the type ids each entity
 * registered under, and forwards each event to the handler of the id it is dispatched under.
 * RegisterHandlers must run first: a listener or event whose id has no handler is dropped with a
 * warning.
 */
#include "Vantor/Events/EventManager.h"

#include "Vantor/Events/Events.h"

namespace Vantor
{
    Scope<EventManager> g_EventManager;

    void EventManager::RegisterHandlers()
    {
        for (int32_t type : {BeginPlayEvent::StaticType, EndPlayEvent::StaticType, OnTickEvent::StaticType})
            RegisterHandler<GameEventListener>(type);
        for (int32_t type : {OnDamagedEvent::StaticType, OnRecoveredEvent::StaticType, OnDeadEvent::StaticType})
            RegisterHandler<GameplayEventListener>(type);
        // Mouse buttons share the key handlers: a mouse listener is kept as a
        // key listener with the same code. Ids 18 to 23 have no sender of
        // their own but take listeners like the others.
        for (int32_t type : {KeyPressedEvent::StaticType, KeyReleasedEvent::StaticType, KeyHeldEventType,
                             MouseButtonPressedEvent::StaticType, MouseButtonReleasedEvent::StaticType,
                             MouseButtonHeldEvent::StaticType, 18, 22, 23, 19, 20, 21})
            RegisterHandler<InputEventListener>(type);
        // Id 31 has no event class; its handler is kept with the button ones.
        for (int32_t type : {UIButtonPressedEvent::StaticType, UIButtonReleasedEvent::StaticType,
                             UIButtonHeldEvent::StaticType, 31, UIButtonHoverEnterEvent::StaticType,
                             UIButtonHoverEvent::StaticType, UIButtonHoverExitEvent::StaticType})
            RegisterHandler<UIListener>(type);
        // Ids 24 to 27 all take collision listeners; 25 is the id that lasting overlaps are sent
        // under.
        for (int32_t type : {CollisionTrigger::StaticType, CollisionStayEventType, 26, CollisionHit::StaticType})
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
        // The type id is checked before the pointer, so an unknown id warns even for a null
        // listener. In every case the passed object is destroyed on return, and only the handler's
        // copy remains.
        if (!listener)
            return;
        // One index entry is added per call, so an entity registered twice under one id makes
        // RemoveListeners ask that handler twice. The second call finds nothing left to remove.
        ListenerIndex.emplace(listener->GetEntity(), type);
        handler->second->AddListener(*listener);
    }

    void EventManager::RemoveListeners(uint32_t entity)
    {
        auto [first, last] = ListenerIndex.equal_range(entity);
        if (first == last)
            VANTOR_CORE_WARN("EventManager::RemoveListeners - entity {0} is not a listener!", entity);
        // Each recorded type id is looked up again; an id whose handler is missing is skipped
        // without a warning.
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
        // A null event is ignored. A non-null one is destroyed when this parameter goes out of
        // scope, after every listener has seen it.
        if (event)
            Dispatch(type, *event);
    }
}
