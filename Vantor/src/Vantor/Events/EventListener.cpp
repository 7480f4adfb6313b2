/*
 * Decides for each kind of listener whether an event concerns it. It casts the event to the class
 * that kind expects and compares an entity or a code, and on a match runs the listener's node
 * script through the global script manager. OnEvent is called by a handler's dispatch on a copy of
 * the stored listener, so nothing a listener changes in itself outlasts the call.
 */
#include "Vantor/Events/EventListener.h"

#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Events/Events.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"

namespace Vantor
{
    // An event of a class the listener does not expect matches nothing.

    void EventListener::RunScript() const
    {
        // When no script manager exists, a matched event runs nothing and reports nothing.
        if (NodeScript::g_NodeScriptManager)
            NodeScript::g_NodeScriptManager->RunScript(m_Entity, m_NodeID);
    }

    void GameEventListener::OnEvent(const Event&) { RunScript(); }

    void GameplayEventListener::OnEvent(const Event& event)
    {
        const auto* gameplay = dynamic_cast<const GameplayEvent*>(&event);
        if (gameplay && gameplay->Entity == m_Entity)
            RunScript();
    }

    void CollisionListener::OnEvent(const Event& event)
    {
        const auto* collision = dynamic_cast<const CollisionEvents*>(&event);
        if (collision && collision->Entity == m_Entity)
            RunScript();
    }

    void InputEventListener::OnEvent(const Event& event)
    {
        // A key handler's copy may come from a mouse listener, so both key events and mouse button
        // events are compared with the one stored code.
        if (const auto* key = dynamic_cast<const KeyEvent*>(&event))
        {
            if (key->KeyCode == m_Code)
                RunScript();
        }
        else if (const auto* mouse = dynamic_cast<const MouseButtonEvent*>(&event))
        {
            if (mouse->Button == m_Code)
                RunScript();
        }
    }

    void MouseEventListener::OnEvent(const Event& event)
    {
        const auto* mouse = dynamic_cast<const MouseButtonEvent*>(&event);
        if (mouse && mouse->Button == m_Code)
            RunScript();
    }

    // While the scene shows a canvas, only a button inside the topmost one
    // (the last of the list, not the canvas itself) reacts.
    static bool IsUnderTopmostCanvas(uint32_t entity)
    {
        const System::EntityPool* pool = System::g_EntityPool.get();
        if (!pool || pool->Canvases.empty())
            return true;
        return pool->IsChildOfParent(entity, pool->Canvases.back());
    }

    void UIListener::OnEvent(const Event& event)
    {
        const auto* button = dynamic_cast<const UIButtonEvent*>(&event);
        // The entity is compared first, so the entity pool is read only for events about this
        // listener's own button.
        if (button && button->Entity == m_Entity && IsUnderTopmostCanvas(m_Entity))
            RunScript();
    }
}
