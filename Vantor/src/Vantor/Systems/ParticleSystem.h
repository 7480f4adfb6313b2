#pragma once

#include <random>

#include "Vantor/ECS/System.h"
#include "Vantor/ECS/Types.h"

namespace Vantor::ECS
{
    struct ParticleEmitter;
    struct Transform;

    // Turns particle emitters into particles: every frame it advances each
    // active, unpaused emitter's burst and continuous-emission timers and
    // emits the particles that are due into the particle manager's world.
    class ParticleSystem : public System
    {
    public:
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;
    };

    // Creates one particle of the emitter: its entity with a Sprite and a
    // Transform in the particle world and its record in the particle manager's
    // list. False, with nothing created, when there is no particle world or it
    // cannot hold another entity.
    bool EmitParticle(ParticleEmitter& emitter, const Transform& transform, EntityID emitterEntity);

    // The particle system's own random engine, seeded once from the system's
    // random device; emission draws from it (the emitter shapes from theirs).
    std::mt19937& ParticleSystemRandom();
}
