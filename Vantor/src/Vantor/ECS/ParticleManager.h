#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "Vantor/Core.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/ParticleAttractor.h"
#include "Vantor/ECS/ParticleRandom.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"

namespace gv
{
    class Material;
}

namespace Vantor::ECS
{
    // One live particle: its entity in the particle world and the state of its
    // flight. Records are copied by value, the attractor parameters with them.
    struct Particle
    {
        EntityID emitterEntity = NULL_ENTITY; // main-world entity whose emitter made it
        EntityID entity = NULL_ENTITY;        // the particle's own entity in the particle world
        float age = 0.0f;                     // seconds; the particle dies when it reaches lifetime
        float lifetime = 0.0f;
        bool colourOverLife = false; // blend the sprite colour from startColour to endColour
        bool spin = false;           // add spinRate to the rotation every frame
        float speed = 0.0f;          // length of the velocity after each steering step
        vek::Vector4<float> startColour{0.0f, 0.0f, 0.0f, 0.0f};
        vek::Vector4<float> endColour{0.0f, 0.0f, 0.0f, 0.0f};
        vek::Vector3<float> position{0.0f, 0.0f, 0.0f};
        vek::Vector3<float> velocity{0.0f, 0.0f, 0.0f}; // world units per second
        vek::Vector3<float> spinRate{0.0f, 0.0f, 0.0f}; // rotation added per frame
        vek::Vector3<float> startSize{0.0f, 0.0f, 0.0f};
        vek::Vector3<float> endSize{0.0f, 0.0f, 0.0f};
        bool sizeOverLife = false;
        float gravityModifier = 0.0f; // multiplier of the gravity 9.8
        bool noise = false;
        float noiseStrength = 0.0f;
        float noiseFrequency = 0.0f; // spread of the random offsets of the noise samples
        int32_t noiseOctaves = 0;
        AttractorVariant attractor{}; // the particle's own copy, with its own delay timer
        AttractorType attractorType = AttractorType::NONE; // NONE flies straight
    };

    // Keeps the particles in a second entity-component world of their own, in
    // which each particle is an entity with a Transform and a one-frame Sprite
    // drawn by that world's SpriteSystem, and beside it the list of their
    // records, in creation order.
    class ParticleManager
    {
    public:
        // Creates the particle world (replacing an earlier one) with the types
        // Meta, Transform, Health and Sprite and the SpriteSystem, and the
        // material "PARTICLE_DEFAULT" with the engine's three default images.
        void Init();
        // Moves every particle one frame (steering, noise, gravity, spin, size
        // and colour over life) and kills those whose life has run out.
        void Update(float dt);
        // Destroys every particle entity and empties the list.
        void Clear();
        // Removes the particle of the particle-world entity, keeping the order
        // of the others, and destroys the entity; an id no particle carries is
        // reported and changes nothing.
        void KillParticle(EntityID entity);

        std::vector<Particle> Particles;
        gv::Material* DefaultMaterial = nullptr;
        Scope<ECSManager> World;
        // Draws of the attractor coefficients and the noise offsets.
        std::mt19937 Random = SeededEngine();

    private:
        // The particles that die this frame, in list order; kept to reuse its storage.
        std::vector<EntityID> m_Dying;
    };

    extern Scope<ParticleManager> g_ParticleManager;
}
