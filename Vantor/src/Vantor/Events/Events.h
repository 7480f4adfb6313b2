#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Events/Event.h"
#include "Vantor/Math/Vek.h"

// The engine's event classes. The type id a sender dispatches under decides
// which listeners see an event; it is usually, but not always, the class's own
// id (held keys go out as KeyPressedEvent under KeyHeldEventType, lasting
// collisions as CollisionTrigger under CollisionStayEventType).
namespace Vantor
{
    // A held key: a KeyPressedEvent with repeat count 1, once per update.
    inline constexpr int32_t KeyHeldEventType = 14;
    // A lasting trigger overlap: a CollisionTrigger on every collision pass.
    inline constexpr int32_t CollisionStayEventType = 25;

    // Play begins or ends, a frame ticks.
    class GameEvent : public Event
    {
    };

    class BeginPlayEvent : public GameEvent
    {
    public:
        VANTOR_EVENT_CLASS(9, "BEGINPLAY")
    };

    class EndPlayEvent : public GameEvent
    {
    public:
        VANTOR_EVENT_CLASS(10, "ENDPLAY")
    };

    class OnTickEvent : public GameEvent
    {
    public:
        VANTOR_EVENT_CLASS(11, "ONTICK")
    };

    // A keyboard key, by its virtual-key code.
    class KeyEvent : public Event
    {
    public:
        explicit KeyEvent(uint8_t keyCode) : KeyCode(keyCode) {}

        uint8_t KeyCode = 0;
    };

    class KeyPressedEvent : public KeyEvent
    {
    public:
        KeyPressedEvent(uint8_t keyCode, int32_t repeatCount) : KeyEvent(keyCode), RepeatCount(repeatCount) {}
        VANTOR_EVENT_CLASS(12, "KEYPRESSED")
        std::string ToString() const override;

        // 0 for the press itself, 1 for the per-frame held event.
        int32_t RepeatCount = 0;
    };

    class KeyReleasedEvent : public KeyEvent
    {
    public:
        explicit KeyReleasedEvent(uint8_t keyCode) : KeyEvent(keyCode) {}
        VANTOR_EVENT_CLASS(13, "KEYRELEASED")
        std::string ToString() const override;
    };

    // A mouse button (0 left, 1 right) at a position in the view's reference
    // resolution, origin at its lower-left corner.
    class MouseButtonEvent : public Event
    {
    public:
        MouseButtonEvent(uint8_t button, float x, float y) : Button(button), X(x), Y(y) {}

        uint8_t Button = 0;
        float X = 0.0f;
        float Y = 0.0f;
    };

    class MouseButtonPressedEvent : public MouseButtonEvent
    {
    public:
        MouseButtonPressedEvent(uint8_t button, float x, float y, int32_t flags = 0)
            : MouseButtonEvent(button, x, y), Flags(flags)
        {
        }
        VANTOR_EVENT_CLASS(15, "MOUSEBUTTONPRESSED")
        std::string ToString() const override;

        int32_t Flags = 0; // always 0
    };

    class MouseButtonReleasedEvent : public MouseButtonEvent
    {
    public:
        MouseButtonReleasedEvent(uint8_t button, float x, float y) : MouseButtonEvent(button, x, y) {}
        VANTOR_EVENT_CLASS(16, "MOUSEBUTTONRELEASED")
        std::string ToString() const override;
    };

    class MouseButtonHeldEvent : public MouseButtonEvent
    {
    public:
        MouseButtonHeldEvent(uint8_t button, float x, float y, float deltaX, float deltaY)
            : MouseButtonEvent(button, x, y), DeltaX(deltaX), DeltaY(deltaY)
        {
        }
        VANTOR_EVENT_CLASS(17, "MOUSEBUTTONHELD")
        std::string ToString() const override;

        // Cursor movement since the previous frame, in screen pixels (y down).
        float DeltaX = 0.0f;
        float DeltaY = 0.0f;
    };

    // Two colliders touch; Entity is the one the event reports.
    class CollisionEvents : public Event
    {
    public:
        CollisionEvents(uint32_t entity, uint32_t otherEntity) : Entity(entity), OtherEntity(otherEntity) {}

        uint32_t Entity = static_cast<uint32_t>(-1);
        uint32_t OtherEntity = static_cast<uint32_t>(-1);
    };

    class CollisionTrigger : public CollisionEvents
    {
    public:
        using CollisionEvents::CollisionEvents;
        VANTOR_EVENT_CLASS(24, "COLLISIONENTER")
    };

    class CollisionHit : public CollisionEvents
    {
    public:
        CollisionHit(uint32_t entity, uint32_t otherEntity, vek::Vector3<float> hitLocation = {},
                     vek::Vector3<float> hitNormal = {})
            : CollisionEvents(entity, otherEntity), HitLocation(hitLocation), HitNormal(hitNormal)
        {
        }
        VANTOR_EVENT_CLASS(27, "COLLISIONHIT")

        vek::Vector3<float> HitLocation;
        vek::Vector3<float> HitNormal;
    };

    // Something happened to an entity's health.
    class GameplayEvent : public Event
    {
    public:
        explicit GameplayEvent(uint32_t entity) : Entity(entity) {}

        uint32_t Entity = static_cast<uint32_t>(-1);
    };

    class OnDeadEvent : public GameplayEvent
    {
    public:
        using GameplayEvent::GameplayEvent;
        VANTOR_EVENT_CLASS(35, "ONDEAD")
    };

    class OnDamagedEvent : public GameplayEvent
    {
    public:
        using GameplayEvent::GameplayEvent;
        VANTOR_EVENT_CLASS(36, "ONDAMAGED")
    };

    class OnRecoveredEvent : public GameplayEvent
    {
    public:
        using GameplayEvent::GameplayEvent;
        VANTOR_EVENT_CLASS(37, "ONRECOVERED")
    };

    // A UI button's entity is hovered or used.
    class UIButtonEvent : public Event
    {
    public:
        explicit UIButtonEvent(uint32_t entity) : Entity(entity) {}

        uint32_t Entity = static_cast<uint32_t>(-1);
    };

    class UIButtonInputEvent : public UIButtonEvent
    {
    public:
        explicit UIButtonInputEvent(uint32_t entity, uint8_t value = 1) : UIButtonEvent(entity), Value(value) {}

        uint8_t Value = 1; // always 1
    };

    class UIButtonPressedEvent : public UIButtonInputEvent
    {
    public:
        explicit UIButtonPressedEvent(uint32_t entity, int32_t flags = 0) : UIButtonInputEvent(entity), Flags(flags) {}
        VANTOR_EVENT_CLASS(28, "UIBUTTONPRESSED")

        int32_t Flags = 0; // always 0
    };

    class UIButtonHeldEvent : public UIButtonInputEvent
    {
    public:
        UIButtonHeldEvent(uint32_t entity, float deltaX, float deltaY)
            : UIButtonInputEvent(entity), DeltaX(deltaX), DeltaY(deltaY)
        {
        }
        VANTOR_EVENT_CLASS(29, "UIBUTTONHELD")

        // Cursor movement since the previous frame.
        float DeltaX = 0.0f;
        float DeltaY = 0.0f;
    };

    class UIButtonReleasedEvent : public UIButtonInputEvent
    {
    public:
        explicit UIButtonReleasedEvent(uint32_t entity) : UIButtonInputEvent(entity) {}
        VANTOR_EVENT_CLASS(30, "UIBUTTONRELEASED")
    };

    class UIButtonHoverEnterEvent : public UIButtonEvent
    {
    public:
        using UIButtonEvent::UIButtonEvent;
        VANTOR_EVENT_CLASS(32, "UIBUTTONHOVERENTER")
    };

    class UIButtonHoverEvent : public UIButtonEvent
    {
    public:
        using UIButtonEvent::UIButtonEvent;
        VANTOR_EVENT_CLASS(33, "UIBUTTONHOVER")
    };

    class UIButtonHoverExitEvent : public UIButtonEvent
    {
    public:
        using UIButtonEvent::UIButtonEvent;
        VANTOR_EVENT_CLASS(34, "UIBUTTONHOVEREXIT")
    };
}
