/*
 * Runs the particles in an ECS world of their own. Init builds that world and the default particle
 * material, and Update moves every particle record once per frame and writes the result into the
 * entity's Transform and Sprite. Each frame a particle takes its heading from its attractor or
 * keeps its current one; the heading is scaled to the particle's speed, perturbed by noise, pulled
 * by gravity and integrated into position. Particles whose age reaches their lifetime have their
 * entities destroyed and their records erased after the loop. g_ParticleManager holds an instance,
 * and its Random engine serves the draws of all particles.
 */
#include "Vantor/ECS/ParticleManager.h"

#include <algorithm>
#include <cmath>

#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Log.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Systems/SpriteSystem.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"

namespace Vantor::ECS
{
    Scope<ParticleManager> g_ParticleManager;

    namespace
    {
        constexpr float kGravity = 9.8f;

        // The particle's heading for this frame scaled to its speed. A heading
        // without a direction (an attractor still waiting out its delay, or a
        // map giving no step) keeps the particle on its current course; with
        // no course either, it stands still.
        vek::Vector3<float> Steer(vek::Vector3<float> heading, const Particle& particle)
        {
            auto length = [](const vek::Vector3<float>& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); };
            float l = length(heading);
            // The negated comparison also catches NaN, since NaN fails l > 0. Example: heading (3,
            // 4, 0) with speed 10 has length 5 and becomes (6, 8, 0).
            if (!(l > 0.0f) || !std::isfinite(l))
            {
                heading = particle.velocity;
                l = length(heading);
                if (!(l > 0.0f) || !std::isfinite(l))
                    return {0.0f, 0.0f, 0.0f};
            }
            return heading / l * particle.speed;
        }
    }

    void ParticleManager::Init()
    {
        World = CreateScope<ECSManager>();
        World->SetTraceECS(false);

        World->RegisterComponent<Meta>();
        World->RegisterComponent<Transform>();
        World->RegisterComponent<Health>();
        World->RegisterComponent<Sprite>();

        World->RegisterSystem<SpriteSystem>();
        // The SpriteSystem takes the entities that hold both a Transform and a Sprite.
        Signature signature;
        signature.set(World->GetComponentType<Transform>());
        signature.set(World->GetComponentType<Sprite>());
        World->SetSystemMask<SpriteSystem>(signature);

        // The particles' own material, with the engine's three default textures.
        using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;
        using Textures = Vantor::System::ResourceManager<gv::SBTexture2D, std::string>;
        DefaultMaterial = Materials::Create("PARTICLE_DEFAULT");
        DefaultMaterial->AlbedoMap = Textures::Load("../res/white.png");
        DefaultMaterial->EmissiveMap = Textures::Load("../res/black.png");
        DefaultMaterial->NormalMap = Textures::Load("../res/blue.png");
    }

    void ParticleManager::Update(float dt)
    {
        if (Particles.empty())
            return;

        // The arrays are found once per frame; each particle then costs one
        // look-up in each.
        ComponentArray<Transform>* transforms = nullptr;
        ComponentArray<Sprite>* sprites = nullptr;
        // Without a world, or with a component type not registered, the pointer stays null and the
        // per-particle writes to that component are skipped.
        if (World)
        {
            ComponentManager& components = World->GetComponentManager();
            if (components.IsRegistered<Transform>())
                transforms = components.GetComponentArray<Transform>();
            if (components.IsRegistered<Sprite>())
                sprites = components.GetComponentArray<Sprite>();
        }

        // Cleared rather than reallocated each frame.
        m_Dying.clear();
        for (Particle& particle : Particles)
        {
            // Where in its life the particle stood before this frame.
            const float t = std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f);
            particle.age += dt;
            // With dt of 0 or more, a particle whose lifetime is 0 or less dies on its first
            // update.
            if (particle.age >= particle.lifetime)
            {
                m_Dying.push_back(particle.entity);
                continue;
            }

            // Without an attractor the current velocity is the heading, so Steer only rescales it
            // to the particle's speed.
            vek::Vector3<float> heading = particle.velocity;
            if (particle.attractorType != AttractorType::NONE)
                heading = AttractorStep(particle.attractor, particle.position, dt, Random);
            particle.velocity = Steer(heading, particle);

            if (particle.noise)
            {
                // A noisy particle uses three draws per frame, in this order, from the shared
                // engine.
                const float r1 = RandomUnit(Random);
                const float r2 = RandomUnit(Random);
                const float r3 = RandomUnit(Random);
                const vek::Vector3<float>& v = particle.velocity;
                const float n = FractalNoise(v.x + r1 * particle.noiseFrequency, v.y + r2 * particle.noiseFrequency,
                                             v.z + r3 * particle.noiseFrequency, particle.noiseOctaves) *
                                particle.noiseStrength;
                // The same noise value is added to all three components, so the push is always
                // along (1, 1, 1) or its opposite.
                particle.velocity += vek::Vector3<float>{n, n, n};
            }

            // Gravity and noise are applied after steering, so they change this frame's motion. On
            // the next frame Steer scales the velocity back to speed.
            particle.velocity.y -= kGravity * particle.gravityModifier * dt;
            // Position advances with the already updated velocity.
            particle.position += particle.velocity * dt;

            if (Transform* transform = transforms ? transforms->GetData(particle.entity) : nullptr)
            {
                transform->Translation = particle.position;
                if (particle.spin)
                    transform->Rotation += particle.spinRate;
                if (particle.sizeOverLife)
                    transform->Scale = particle.startSize * (1.0f - t) + particle.endSize * t;
                transform->UpdateModelMatrix();
            }

            if (particle.colourOverLife)
                if (Sprite* sprite = sprites ? sprites->GetData(particle.entity) : nullptr)
                    if (!sprite->Frames.empty())
                        sprite->Frames.front().Colour = LerpColour(particle.startColour, particle.endColour, t);
        }

        if (m_Dying.empty())
            return;
        // The dead leave in one stable pass instead of one search and shift
        // per kill: the same order of the survivors, in linear time.
        if (World)
            for (EntityID entity : m_Dying)
                World->DestroyEntity(entity);
        // Uses the same test as the loop, so exactly the particles in m_Dying are erased. Without
        // a world their records are still removed.
        std::erase_if(Particles, [](const Particle& particle) { return particle.age >= particle.lifetime; });
    }

    void ParticleManager::KillParticle(EntityID entity)
    {
        // Finds the first record that carries the entity; erase keeps the order of the records
        // that remain.
        const auto found = std::find_if(Particles.begin(), Particles.end(),
                                        [entity](const Particle& particle) { return particle.entity == entity; });
        if (found == Particles.end())
        {
            VANTOR_CORE_WARN("ParticleManager::KillParticle unable to kill particle{0}", entity);
            return;
        }
        Particles.erase(found);
        if (World)
            World->DestroyEntity(entity);
    }

    void ParticleManager::Clear()
    {
        // Entities are destroyed before the list is cleared, while their ids can still be read
        // from the records.
        if (World)
            for (const Particle& particle : Particles)
                World->DestroyEntity(particle.entity);
        Particles.clear();
    }
}
