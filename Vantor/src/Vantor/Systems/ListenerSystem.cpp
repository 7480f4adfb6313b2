/*
 * Each update places the audio engine's 3D listener at the global position of the first entity in
 * the system's set, if that entity has both a Transform and an AudioListener. Nothing happens
 * without an engine, a sound system or any entity.
 */
#include "Vantor/Systems/ListenerSystem.h"

#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/AudioListener.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void ListenerSystem::OnBeginPlay(ComponentManager& components) {}

    void ListenerSystem::OnEndPlay(ComponentManager& components) {}

    void ListenerSystem::OnUpdate(float dt, ComponentManager& components)
    {
        if (!Audio::g_AudioEngine || !Audio::g_AudioEngine->SoundSystem || Entities.empty())
            return;
        // The listener is the entity with the lowest id; the others are ignored.
        const EntityID first = *Entities.begin();
        const Transform* transform = components.ReadComponent<Transform>(first);
        if (!transform || !components.GetComponent<AudioListener>(first))
            return;
        const vek::Vector3<float> global = transform->GetGlobalPosition();
        const Platform::AudioLayer::Vector position{global.x, global.y, global.z};
        const Platform::AudioLayer::Vector forward{0.0f, 0.0f, 1.0f};
        const Platform::AudioLayer::Vector up{0.0f, 1.0f, 0.0f};
        // Listener 0 faces +Z with +Y up whatever the entity's rotation, and is given no velocity
        // (null).
        Audio::g_AudioEngine->SoundSystem->set3DListenerAttributes(0, &position, nullptr, &forward, &up);
    }

    void ListenerSystem::OnRender(float dt, ComponentManager& components) {}

    void ListenerSystem::OnEvent(Event& event)
    {
        static_cast<void>(event.GetEventType());
    }
}
