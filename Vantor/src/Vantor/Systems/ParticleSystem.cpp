/*
 * Emits particles from ParticleEmitter components into the world held by g_ParticleManager.
 * OnUpdate walks the system's entities and runs two timers per emitter: a burst timer, which fires
 * random-sized bursts, and an emission timer, which fires EmissionRate particles per interval.
 * Both go through EmitParticle. It creates a Sprite and Transform entity for each particle and
 * appends a Particle record that carries the emitter's settings. All randomness comes from one
 * shared engine, which ParticleSystemRandom creates on first use. Nothing is cleared when play
 * begins or ends.
 */
#include "Vantor/Systems/ParticleSystem.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/ParticleEmitter.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/EmitterShape.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/ECS/ParticleRandom.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Systems/SpriteSystem.h"

namespace Vantor::ECS
{
    std::mt19937& ParticleSystemRandom()
    {
        // A function-local static, so SeededEngine runs only on the first call and every later
        // emission continues the same sequence.
        static std::mt19937 engine = SeededEngine();
        return engine;
    }

    bool EmitParticle(ParticleEmitter& emitter, const Transform& transform, EntityID emitterEntity)
    {
        // Both checks run before an entity is created, so a missing manager or world leaves
        // nothing half made.
        if (!g_ParticleManager || !g_ParticleManager->World)
            return false;
        ParticleManager& manager = *g_ParticleManager;
        ECSManager& world = *manager.World;
        const EntityID entity = world.CreateEntity();
        if (entity == NULL_ENTITY)
            return false;

        // The default material is written back into the emitter, so later particles of this
        // emitter reuse it without this check.
        if (!emitter.Material)
            emitter.Material = manager.DefaultMaterial;

        std::mt19937& random = ParticleSystemRandom();
        const float variance = emitter.Variance;
        const vek::Vector3<float> spread{variance, variance, variance};
        // The spread is the same variance on every axis. With variance 0.5 and offset zero, a
        // sample at (1,2,3) places the particle at (1.5,2.5,3.5).
        const vek::Vector3<float> position = SampleEmitterPosition(emitter.Shape, transform) + emitter.Offset + spread;

        vek::Vector3<float> rotation = emitter.Rotation;
        if (emitter.RandomiseRotation)
        {
            const float r1 = RandomUnit(random);
            const float r2 = RandomUnit(random) - 0.5f;
            // This scales the emitter's rotation by variance times two draws rather than adding to
            // it. With variance 2, r1 0.5 and r2 0.25, the rotation becomes Rotation times 0.25.
            rotation = emitter.Rotation * (variance * r1 * r2);
        }
        // With size over lifetime the particle starts at StartSize and keeps EndSize for later;
        // otherwise it keeps the emitter's Scale.
        const vek::Vector3<float> size = emitter.EnableSizeOverLifetime ? emitter.StartSize : emitter.Scale;
        // The blended colour tints the single sprite frame and is also stored as the particle's
        // start colour.
        const vek::Vector4<float> colour = LerpColour(emitter.StartColour1, emitter.StartColour2, RandomUnit(random));

        Sprite sprite;
        sprite.Frames.push_back(AnimationFrame{100.0f, colour, {0.0f, 0.0f}, {1.0f, 1.0f}, false});
        sprite.Material = emitter.Material;
        world.AddComponent<Sprite>(entity, std::move(sprite));

        Transform placed;
        placed.Translation = position;
        placed.Rotation = rotation;
        placed.Scale = size;
        world.AddComponent<Transform>(entity, placed);

        // A gravity well pulls towards the emitter as it stands now.
        if (static_cast<AttractorType>(emitter.Attractor.index()) == AttractorType::GRAVITY_WELL)
            GetParameters(emitter.Attractor).Origin = transform.GetGlobalPosition() + emitter.Offset;

        vek::Vector3<float> direction = SampleEmitterDirection(emitter.Shape, emitter.Velocity);
        const float u1 = RandomUnit(random);
        const float u2 = RandomUnit(random);
        // Worked value: with variance 2, u1 1 and u2 1, the jitter is (5.5 - 5) * 2 * 1 = 1, added
        // to every axis of the direction.
        const float jitter = (5.5f * u1 - 5.0f) * variance * u2;
        direction += vek::Vector3<float>{jitter, jitter, jitter};

        Particle& particle = manager.Particles.emplace_back();
        particle.emitterEntity = emitterEntity;
        particle.entity = entity;
        particle.colourOverLife = emitter.EnableColor;
        particle.spin = emitter.RandomiseRotation;
        particle.speed = emitter.Speed;
        particle.startColour = colour;
        particle.endColour = emitter.EndColour;
        particle.position = position;
        // The velocity holds only the jittered direction; the emitter's Speed is stored apart in
        // speed.
        particle.velocity = direction;
        particle.spinRate = rotation;
        particle.startSize = size;
        particle.sizeOverLife = emitter.EnableSizeOverLifetime;
        particle.endSize = emitter.EndSize;
        particle.age = 0.0f;
        particle.lifetime = emitter.LifeTime;
        particle.gravityModifier = emitter.gravityModifier;
        particle.noise = emitter.EnableNoise;
        particle.noiseStrength = emitter.NoiseStrength;
        particle.noiseFrequency = emitter.NoiseFrequency;
        particle.noiseOctaves = emitter.NoiseOctaves;
        particle.attractor = emitter.Attractor;
        particle.attractorType = emitter.CurrentAttractor;
        return true;
    }

    namespace
    {
        // Emits up to `count` particles; false once the particle world is full.
        bool Emit(int32_t count, ParticleEmitter& emitter, const Transform& transform, EntityID entity)
        {
            for (int32_t i = 0; i < count; ++i)
                if (!EmitParticle(emitter, transform, entity))
                    return false;
            return true;
        }

        // Particles per burst: inclusive between the two bounds, whichever is larger.
        int32_t BurstSize(const ParticleEmitter& emitter)
        {
            const auto [low, high] = std::minmax(emitter.MinBurstParticleCount, emitter.MaxBurstParticleCount);
            return std::uniform_int_distribution<int32_t>(low, high)(ParticleSystemRandom());
        }
    }

    void ParticleSystem::OnBeginPlay(ComponentManager& components) {}

    void ParticleSystem::OnEndPlay(ComponentManager& components) {}

    void ParticleSystem::OnUpdate(float dt, ComponentManager& components)
    {
        // Once the particle world holds no more entities, emission stops for
        // the rest of the frame; the timers still run.
        bool room = true;
        for (EntityID entity : Entities)
        {
            if (!IsEntityActive(entity, components))
                continue;
            ParticleEmitter* emitter = components.GetComponent<ParticleEmitter>(entity);
            const Transform* transform = components.ReadComponent<Transform>(entity);
            if (!emitter || !transform || emitter->Paused)
                continue;

            // Bursting is idle when it is disabled or after BurstCycle bursts. With LoopBurst the
            // count returns to 0 and bursting resumes on the next frame, with the timer starting
            // from 0. Without LoopBurst it stays idle.
            if (!emitter->EnableBurst || (emitter->BurstCycle != 0 && emitter->burstCount >= emitter->BurstCycle))
            {
                if (emitter->LoopBurst)
                    emitter->burstCount = 0;
            }
            else
            {
                emitter->burstTimer += dt;
                // With BurstCycle 0 a burst fires on every frame that reaches here. Otherwise a
                // burst fires once the timer passes BurstInterval. With BurstCycle 3, bursts raise
                // the count to 1, 2 and 3, and the next frame takes the idle branch above.
                if (emitter->BurstCycle == 0 || emitter->burstTimer > emitter->BurstInterval)
                {
                    // Without a cycle limit the count only grows; it stops short of overflowing.
                    if (emitter->burstCount < std::numeric_limits<int32_t>::max())
                        ++emitter->burstCount;
                    // Timers reset to zero rather than subtracting the interval, and they reset
                    // even when there is no room. The particles that were due are then dropped,
                    // not carried over.
                    emitter->burstTimer = 0.0f;
                    const int32_t count = BurstSize(*emitter);
                    if (room)
                        room = Emit(count, *emitter, *transform, entity);
                }
            }

            emitter->emissionTimer += dt;
            if (emitter->emissionTimer > emitter->Interval)
            {
                // Example: with Interval 0.5 and dt 0.3, the timer reads 0.3, then 0.6, which
                // fires and resets to 0; the 0.1 above the interval is lost.
                emitter->emissionTimer = 0.0f;
                if (room)
                    room = Emit(emitter->EmissionRate, *emitter, *transform, entity);
            }
        }
    }

    void ParticleSystem::OnRender(float dt, ComponentManager& components) {}

    void ParticleSystem::OnEvent(Event& event) {}
}
