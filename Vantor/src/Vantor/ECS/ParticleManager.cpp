#include "Vantor/ECS/ParticleManager.h"

#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Systems/SpriteSystem.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"

namespace Vantor::ECS
{
    Scope<ParticleManager> g_ParticleManager;

    void ParticleManager::Init()
    {
        World = CreateScope<ECSManager>();
        World->SetTraceECS(false);

        World->RegisterComponent<Meta>();
        World->RegisterComponent<Transform>();
        World->RegisterComponent<Health>();
        World->RegisterComponent<Sprite>();

        World->RegisterSystem<SpriteSystem>();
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
        // Particles whose life has run out leave the list; the others keep their order.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < Particles.size(); ++i)
        {
            Particle& particle = Particles[i];
            particle.age += dt;
            if (particle.age >= particle.lifetime)
            {
                if (World)
                    World->DestroyEntity(particle.entity);
                continue;
            }
            if (kept != i)
                Particles[kept] = Particles[i];
            ++kept;
        }
        Particles.resize(kept);
    }

    void ParticleManager::Clear()
    {
        if (World)
            for (const Particle& particle : Particles)
                World->DestroyEntity(particle.entity);
        Particles.clear();
    }
}
