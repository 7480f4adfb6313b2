#pragma once

#include <cstdint>

namespace Vantor
{
    class Event;

    // A listener names an entity and a node of that entity's blueprint; when
    // an event matches it, it runs that node's script.
    class IEventListener
    {
    public:
        virtual uint64_t GetNodeID() const = 0;
        virtual uint32_t GetEntity() const = 0;
        virtual void OnEvent(const Event& event) = 0;
        virtual ~IEventListener() = default;
    };

    // The data shared by every listener.
    class EventListener : public IEventListener
    {
    public:
        EventListener(uint64_t nodeID, uint32_t entity) : m_NodeID(nodeID), m_Entity(entity) {}

        uint64_t GetNodeID() const override { return m_NodeID; }
        uint32_t GetEntity() const override { return m_Entity; }
        void OnEvent(const Event&) override {}

    protected:
        // Runs the listener's node script for its entity.
        void RunScript() const;

        uint64_t m_NodeID = 0;
        uint32_t m_Entity = static_cast<uint32_t>(-1);
    };

    // Begin play, end play and tick: always runs.
    class GameEventListener : public EventListener
    {
    public:
        using EventListener::EventListener;
        void OnEvent(const Event& event) override;
    };

    // Dead, damaged, recovered: runs for events about its own entity.
    class GameplayEventListener : public EventListener
    {
    public:
        using EventListener::EventListener;
        void OnEvent(const Event& event) override;
    };

    // Collisions: runs when the event's (first) entity is its own.
    class CollisionListener : public EventListener
    {
    public:
        using EventListener::EventListener;
        void OnEvent(const Event& event) override;
    };

    // Keys (and, as the copies the mouse handlers keep, mouse buttons): runs
    // when the event's key or button code equals its code.
    class InputEventListener : public EventListener
    {
    public:
        InputEventListener(uint64_t nodeID, uint32_t entity, uint8_t code) : EventListener(nodeID, entity), m_Code(code) {}
        void OnEvent(const Event& event) override;

        uint8_t GetCode() const { return m_Code; }

    protected:
        uint8_t m_Code = 0;
    };

    // Mouse buttons: runs when the event's button code equals its code.
    class MouseEventListener : public EventListener
    {
    public:
        MouseEventListener(uint64_t nodeID, uint32_t entity, uint8_t code) : EventListener(nodeID, entity), m_Code(code) {}
        void OnEvent(const Event& event) override;

        uint8_t GetCode() const { return m_Code; }

    protected:
        uint8_t m_Code = 0;
    };

    // UI buttons: runs for events about its own entity, and while the scene
    // has canvases only when that entity lies below the topmost (last) one.
    class UIListener : public EventListener
    {
    public:
        using EventListener::EventListener;
        void OnEvent(const Event& event) override;
    };
}
