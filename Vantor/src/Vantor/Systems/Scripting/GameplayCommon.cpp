/*
 * Shared helpers for the scripting systems. They cover typed global script variables, sound cues,
 * prefab spawning under the entity pool's first layer, and random engines per source. They also
 * start clips, place transforms, find the player's nav agent and shake the camera. Warnings for
 * wrongly typed variables, unregistered sounds and a missing layer are logged once per name
 * through static report sets, which ResetGameplayWarnings empties.
 */
#include "Vantor/Systems/Scripting/GameplayCommon.h"

#include <array>
#include <unordered_set>

#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundDefinition.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/ParticleAttractor.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Log.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/Utilities/EnumNames.h"

namespace Vantor::ECS
{
    namespace
    {
        // What was reported already: each kind of report once per name.
        enum ReportKind
        {
            kVariable,
            kSound,
            kLayer,
            kReportKinds,
        };

        std::unordered_set<std::string>* Reported()
        {
            // The function-local static builds one set per report kind on first use, and it lives
            // as long as the program.
            static std::unordered_set<std::string> names[kReportKinds];
            return names;
        }

        // True the first time the name is seen for the kind; no allocation
        // once it has been seen.
        bool FirstReport(ReportKind kind, const std::string& name)
        {
            std::unordered_set<std::string>& names = Reported()[kind];
            if (names.count(name))
                return false;
            names.insert(name);
            return true;
        }
    }

    void ResetGameplayWarnings()
    {
        // After this call each warning can be logged once more.
        for (int kind = 0; kind < kReportKinds; ++kind)
            Reported()[kind].clear();
    }

    // ------------------------------------------------------ global variables

    VariableData* Detail::GlobalVariable(const std::string& name, PinType type)
    {
        if (!g_VariableManager)
            return nullptr;
        // A missing variable gives null with no warning. A wrongly typed one gives null, with a
        // warning only the first time for that name.
        VariableData* variable = g_VariableManager->GetGlobalVariable(name);
        if (!variable || variable->Type == type)
            return variable;
        if (FirstReport(kVariable, name))
            VANTOR_CORE_WARN("Gameplay - global variable {0} is {1}, not {2}", name, EnumName(variable->Type),
                             EnumName(type));
        return nullptr;
    }

    bool GlobalFlag(const std::string& name, bool absent)
    {
        const bool* value = GlobalValue<bool>(name);
        // absent is the answer whenever no bool value is found under the name.
        return value ? *value : absent;
    }

    // ------------------------------------------------------------ sound cues

    int64_t PlayCue(const std::string& name, float volume)
    {
        // -1 means no sound was started: the name is empty, the audio globals are missing, or the
        // name is not registered.
        if (name.empty() || !Audio::g_SoundManager || !Audio::g_AudioEngine)
            return -1;
        auto found = Audio::g_SoundManager->SoundIDs.find(name);
        if (found == Audio::g_SoundManager->SoundIDs.end())
        {
            if (FirstReport(kSound, name))
                VANTOR_CORE_WARN("Gameplay - sound {0} is not registered", name);
            return -1;
        }
        Audio::SoundDefinition definition;
        definition.Volume = volume;
        definition.Pitch = 1.0f;
        // Every cue uses pitch 1 and a maximum distance of 500, and only the volume comes from the
        // caller.
        definition.MaxDistance = 500.0f;
        return Audio::g_AudioEngine->PlaySound(found->second, definition);
    }

    // --------------------------------------------------------------- prefabs

    EntityID FirstLayer()
    {
        if (!Vantor::System::g_EntityPool || Vantor::System::g_EntityPool->Layers.empty())
        {
            // The layer warning uses one fixed key, so it is logged once until the next reset.
            if (FirstReport(kLayer, std::string()))
                VANTOR_CORE_WARN("Gameplay - the scene has no layer");
            return NULL_ENTITY;
        }
        return Vantor::System::g_EntityPool->Layers.front();
    }

    bool IsLive(EntityID entity)
    {
        // NULL_ENTITY and a missing pool both count as not live.
        return entity != NULL_ENTITY && Vantor::System::g_EntityPool && Vantor::System::g_EntityPool->HasEntity(entity);
    }

    void QueueForDeletion(EntityID entity)
    {
        // Ids that are not live are ignored, so callers can pass cleared or stale ids.
        if (IsLive(entity))
            Vantor::System::g_EntityPool->MarkForDeletion(entity);
    }

    Entity Detail::InstancePrefab(const std::string& name)
    {
        // The layer is checked before instantiating, so nothing is created when there is no layer
        // to hold it. An empty Entity is returned instead.
        if (!g_PrefabManager || !g_PrefabManager->HasPrefab(name) || FirstLayer() == NULL_ENTITY)
            return Entity();
        return g_PrefabManager->Instantiate(name);
    }

    EntityID Detail::AddCopyToFirstLayer(const Entity& instance)
    {
        const EntityID layer = FirstLayer();
        if (layer == NULL_ENTITY)
            return NULL_ENTITY;
        // The instance is copied, and the caller's Entity stays intact.
        return Vantor::System::g_EntityPool->AddEntityCopy(layer, instance);
    }

    EntityID Detail::MoveToFirstLayer(Entity& instance)
    {
        const EntityID layer = FirstLayer();
        if (layer == NULL_ENTITY)
            return NULL_ENTITY;
        // The instance is moved into the pool, so the caller's Entity must not be used afterwards.
        return Vantor::System::g_EntityPool->AddEntity(layer, static_cast<uint64_t>(-1), std::move(instance));
    }

    EntityID SpawnPrefab(const std::string& name)
    {
        // The spawn uses a callback that does nothing.
        return SpawnPrefab(name, [](Entity&) {});
    }

    void EnsurePrefabCollision(Entity& prefab)
    {
        if (prefab.ID == NULL_ENTITY || prefab.ReadComponent<Collision>())
            return;
        Collision collision;
        collision.Collider = CircleShape{ShapeID::SID_CIRCLE, 0.5f};
        collision.Shape = ShapeID::SID_CIRCLE;
        // A template lacking collision gets a radius 0.5 circle on the MISC side, added disabled.
        collision.EntityType = EntityType::MISC;
        prefab.AddComponentDisabled(std::move(collision));
    }

    void EnsurePrefabAnimator(Entity& prefab)
    {
        if (prefab.ID == NULL_ENTITY || prefab.GetComponent<Animator>())
            return;
        prefab.AddComponentDisabled(Animator{});
    }

    // --------------------------------------------------------------- random

    namespace
    {
        using Engines = std::array<std::mt19937, static_cast<size_t>(RandomSource::Count)>;

        Engines& AllEngines()
        {
            // The engines are created once, on first use, each seeded separately from
            // std::random_device.
            static Engines engines = [] {
                Engines made;
                std::random_device device;
                for (std::mt19937& engine : made)
                    engine.seed(device());
                return made;
            }();
            return engines;
        }
    }

    std::mt19937& GameplayRandom(RandomSource source)
    {
        const auto index = static_cast<size_t>(source);
        Engines& engines = AllEngines();
        // An index out of range falls back to engine 0.
        return engines[index < engines.size() ? index : 0];
    }

    void SeedGameplayRandom(uint32_t seed)
    {
        Engines& engines = AllEngines();
        for (size_t i = 0; i < engines.size(); ++i)
        {
            // Mixing the engine's index into the seed gives each engine its own sequence, and the
            // same seed reproduces all of them.
            std::seed_seq sequence{seed, static_cast<uint32_t>(i)};
            engines[i].seed(sequence);
        }
    }

    float RandomUnit(std::mt19937& engine)
    {
        // The top 24 bits of the 32-bit output are scaled by 2^-24, so the result lies in [0, 1).
        // The largest output gives 16777215 / 16777216, about 0.99999994.
        return static_cast<float>(engine() >> 8) * (1.0f / 16777216.0f);
    }

    float RandomFloat(float a, float b)
    {
        // The bounds are swapped when reversed, so RandomFloat(5, 1) draws from [1, 5).
        if (a > b)
            std::swap(a, b);
        return a + RandomUnit(GameplayRandom()) * (b - a);
    }

    vek::Vector2<float> RandomPointInDisc(float radius)
    {
        // A radius of zero or below returns the origin without drawing.
        if (radius <= 0.0f)
            return {0.0f, 0.0f};
        vek::Vector2<float> point;
        // Points are drawn in the bounding square and rejected outside the circle, so about 78.5
        // percent of draws are kept.
        do
        {
            point.x = RandomFloat(-radius, radius);
            point.y = RandomFloat(-radius, radius);
        } while (point.x * point.x + point.y * point.y > radius * radius);
        return point;
    }

    vek::Vector2<float> RandomUnitDiscPoint()
    {
        std::mt19937& engine = GameplayRandom();
        vek::Vector2<float> point;
        do
        {
            point.x = 2.0f * RandomUnit(engine) - 1.0f;
            point.y = 2.0f * RandomUnit(engine) - 1.0f;
        } while (point.x * point.x + point.y * point.y > 1.0f || (point.x == 0.0f && point.y == 0.0f));
        return point;
    }

    // ------------------------------------------------------- entities, clips

    void StartClip(Animator& animator, uint64_t clip, bool finished)
    {
        animator.currentAnimation = clip;
        animator.requestedAnimation = clip;
        animator.currentFrame = 0;
        // Both the current and requested clip are set, and the frame is rewound, so the clip
        // restarts even if it was already playing.
        animator.state = 1;
        animator.finished = finished;
    }

    void StartClip(Animator& animator, uint64_t clip, bool finished, float speed)
    {
        StartClip(animator, clip, finished);
        animator.speed = speed;
    }

    void PlaceAt(Transform& transform, const vek::Vector3<float>& target)
    {
        transform.dirty = true;
        // The move is by the difference from the global position, so parented transforms land
        // correctly. Global (1, 0, 0) with target (3, 0, 0) moves by (2, 0, 0).
        transform.MoveInWorld(target - transform.GetGlobalPosition());
    }

    EntityID PlayerAgent(ComponentManager& components)
    {
        // Entity 0 is returned when there is no agent array or no live PLAYER agent.
        EntityID player = 0;
        bool found = false;
        ComponentArray<NavAgent>* agents = components.GetComponentArray<NavAgent>();
        if (!agents)
            return player;
        for (uint32_t slot = 0; slot < agents->Size(); ++slot)
        {
            const EntityID entity = agents->EntityAt(slot);
            // When several live PLAYER agents exist, the largest id wins. With ids 4 and 9 the
            // result is 9.
            if (agents->Slot(slot).AgentType == AgentType::PLAYER && IsLive(entity) && (!found || entity > player))
            {
                player = entity;
                found = true;
            }
        }
        return player;
    }

    // ---------------------------------------------------------------- camera

    void ShakeCamera(float timer)
    {
        if (!Graphics::g_Camera)
            return;
        // The timer is sped up sevenfold. Each call adds noise of up to about 0.27 times the noise
        // value to the camera's y and x.
        const float t = timer * 7.0f;
        Graphics::g_Camera->Position.y += FractalNoise(10.0f, t, 0.0f, 4) * 0.26666668f;
        Graphics::g_Camera->Position.x += FractalNoise(1.0f, t, 0.0f, 4) * 0.26666668f;
    }
}
