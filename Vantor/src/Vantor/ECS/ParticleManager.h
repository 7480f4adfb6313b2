#pragma once

#include <vector>

#include "Vantor/Core.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/Types.h"

namespace gv
{
    class Material;
}

namespace Vantor::ECS
{
    // One live particle: its entity in the particle world and its life.
    struct Particle
    {
        EntityID emitterEntity = NULL_ENTITY; // main-world entity whose emitter made it
        EntityID entity = NULL_ENTITY;        // the particle's own entity in the particle world
        float age = 0.0f;
        float lifetime = 0.0f;
    };

    // Keeps the particles in a second entity-component world of their own, in
    // which each particle is an entity with a Transform and a Sprite drawn by
    // that world's SpriteSystem.
    class ParticleManager
    {
    public:
        // Creates the particle world (replacing an earlier one) with the types
        // Meta, Transform, Health and Sprite and the SpriteSystem.
        void Init();
        // Ages every particle and kills those whose life has run out.
        void Update(float dt);
        // Destroys every particle entity and empties the list.
        void Clear();

        std::vector<Particle> Particles;
        gv::Material* DefaultMaterial = nullptr;
        Scope<ECSManager> World;
    };

    extern Scope<ParticleManager> g_ParticleManager;
}
