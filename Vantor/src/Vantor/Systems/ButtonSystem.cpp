/*
 * Runs a hover and press state machine for screen-space buttons and reports each change as an
 * event through the global event manager. Each update turns the cursor's y into the buttons'
 * upward axis. If the cursor lies outside the viewport's reference size, no button changes state
 * that frame. Otherwise each active button with a screen-space transform is hit-tested against a
 * rectangle around its global position. Its state then moves from IDLE to HOVERED to PRESSED and
 * back, by at most one step per update.
 */
#include "Vantor/Systems/ButtonSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Button.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/Events/Events.h"
#include "Vantor/IO/InputManager.h"

namespace Vantor::ECS
{
    namespace
    {
        void Send(int32_t type, const Event& event)
        {
            if (g_EventManager)
                g_EventManager->Dispatch(type, event);
        }

        template <typename E, typename... Args>
        void Send(EntityID entity, Args... args)
        {
            Send(E::StaticType, E(entity, args...));
        }

        // Held carries the cursor movement since the previous frame.
        void SendHeld(EntityID entity)
        {
            // Callers must have checked g_MouseState first, as OnUpdate does before any button is
            // handled.
            const Vantor::System::MouseState& mouse = *Vantor::System::g_MouseState;
            const glm::vec2 movement = mouse.CursorPosition - mouse.PreviousCursorPosition;
            Send<UIButtonHeldEvent>(entity, movement.x, movement.y);
        }
    }

    void ButtonSystem::OnBeginPlay(ComponentManager& components) {}

    void ButtonSystem::OnEndPlay(ComponentManager& components) {}

    void ButtonSystem::OnUpdate(float dt, ComponentManager& components)
    {
        if (!Vantor::System::g_MouseState || !Vantor::System::g_ViewportRect)
            return;
        const glm::vec2 cursor = Vantor::System::InputManager::GetMousePosition();
        const float width = Vantor::System::g_ViewportRect->ReferenceWidth;
        const float height = Vantor::System::g_ViewportRect->ReferenceHeight;
        // The buttons' y axis runs upwards.
        const float x = cursor.x;
        // With a reference height of 720, a cursor at y 100 from the top becomes 620.
        const float y = height - cursor.y;
        // Buttons keep their state while the cursor is off the viewport, so a press started inside
        // stays PRESSED until the cursor comes back.
        if (x < 0.0f || x > width || y < 0.0f || y > height)
            return;
        const bool down = Vantor::System::g_MouseState->LeftButton;

        for (EntityID entity : Entities)
        {
            const Meta* meta = components.GetComponent<Meta>(entity);
            const Transform* transform = components.ReadComponent<Transform>(entity);
            Button* button = components.GetComponent<Button>(entity);
            if (!meta || !meta->Active || !transform || !transform->InScreenSpace || !button)
                continue;

            // Half sizes multiply the parent, button and transform scales: parentScale 1, button
            // Scale 200 and transform Scale 0.5 give a half width of 50, so the hit area spans 50
            // either side of the centre.
            const float halfWidth = transform->parentScale.x * button->Scale.x * (0.5f * transform->Scale.x);
            const float halfHeight = transform->parentScale.y * button->Scale.y * (0.5f * transform->Scale.y);
            const vek::Vector3<float> centre = transform->GetGlobalPosition();
            const bool inside = centre.x - halfWidth <= x && x <= centre.x + halfWidth &&
                                centre.y - halfHeight <= y && y <= centre.y + halfHeight;

            switch (static_cast<ButtonState>(button->state))
            {
            case ButtonState::IDLE:
                // Entering sends HoverEnter and then Hover in the same update; a button already
                // held down as the cursor arrives still needs the next update to become PRESSED.
                if (inside)
                {
                    button->state = static_cast<int32_t>(ButtonState::HOVERED);
                    Send<UIButtonHoverEnterEvent>(entity);
                    Send<UIButtonHoverEvent>(entity);
                }
                break;
            case ButtonState::HOVERED:
                if (!inside)
                {
                    Send<UIButtonHoverExitEvent>(entity);
                    button->state = static_cast<int32_t>(ButtonState::IDLE);
                    break;
                }
                Send<UIButtonHoverEvent>(entity);
                if (down)
                {
                    // The press sends Pressed with 0 and the first Held event in the same update.
                    Send<UIButtonPressedEvent>(entity, 0);
                    SendHeld(entity);
                    button->state = static_cast<int32_t>(ButtonState::PRESSED);
                }
                break;
            case ButtonState::PRESSED:
                if (!inside)
                {
                    // Dragged off: the press is dropped without a release.
                    button->state = static_cast<int32_t>(ButtonState::IDLE);
                    break;
                }
                Send<UIButtonHoverEvent>(entity);
                if (down)
                {
                    SendHeld(entity);
                }
                else
                {
                    // Releasing over the button sends Released and goes back to HOVERED, not IDLE.
                    Send<UIButtonReleasedEvent>(entity);
                    button->state = static_cast<int32_t>(ButtonState::HOVERED);
                }
                break;
            default:
                break;
            }
        }
    }

    void ButtonSystem::OnRender(float dt, ComponentManager& components) {}

    void ButtonSystem::OnEvent(Event& event) {}
}
