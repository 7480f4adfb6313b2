#pragma once

// The small routines every gameplay system shares: typed access to the
// global script variables, sound cues, prefab spawns under the scene's first
// layer, random numbers, clip starts, placement at a world position, the
// deletion queue and the camera shake.
//
// Everything the game's content must provide (a variable, a sound, a prefab,
// an entity the code holds by id) is looked up first; what is missing or of
// another type is reported once per name and the step goes on without it.

#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "Vantor/Blueprint/Utilities/VariableData.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"

namespace Vantor::ECS
{
    class ComponentManager;
    struct Animator;
    struct Transform;

    // ------------------------------------------------------ global variables

    namespace Detail
    {
        // The global variable when it exists and holds `type`; null otherwise.
        // A variable of another type is reported once per name.
        VariableData* GlobalVariable(const std::string& name, PinType type);

        template <typename T>
        constexpr PinType PinTypeOf()
        {
            if constexpr (std::is_same_v<T, bool>)
                return PinType::Bool;
            else if constexpr (std::is_same_v<T, int32_t>)
                return PinType::Int;
            else if constexpr (std::is_same_v<T, float>)
                return PinType::Float;
            else
            {
                static_assert(std::is_same_v<T, vek::Vector3<float>>, "a gameplay variable type");
                return PinType::vec3;
            }
        }
    }

    // The global variable's value, or null when it is absent or holds another
    // type (reported once per name).
    template <typename T>
    T* GlobalValue(const std::string& name)
    {
        VariableData* variable = Detail::GlobalVariable(name, Detail::PinTypeOf<T>());
        return variable ? std::get_if<T>(&variable->Value) : nullptr;
    }

    // Writes the global variable when it exists with T's type.
    template <typename T>
    void SetGlobal(const std::string& name, const T& value)
    {
        if (T* slot = GlobalValue<T>(name))
            *slot = value;
    }

    // A Bool global's value; `absent` when it does not exist (or is no Bool).
    bool GlobalFlag(const std::string& name, bool absent = false);

    // ------------------------------------------------------------ sound cues

    // Plays the registered sound with the cue's settings (the volume given,
    // pitch 1, maximum distance 500, everything else 0 or false); returns the
    // channel id, or -1 when the name is not registered (reported once per
    // name; an empty name silently).
    int64_t PlayCue(const std::string& name, float volume);

    // --------------------------------------------------------------- prefabs

    // The first layer of the scene, or NULL_ENTITY (reported once) without one.
    EntityID FirstLayer();

    // Whether the entity pool holds the id; false for NULL_ENTITY and -1.
    bool IsLive(EntityID entity);
    inline bool IsLive(int32_t entity) { return IsLive(static_cast<EntityID>(entity)); }

    // Queues a live entity for deletion at the end of the frame; other ids
    // are ignored.
    void QueueForDeletion(EntityID entity);
    inline void QueueForDeletion(int32_t entity) { QueueForDeletion(static_cast<EntityID>(entity)); }

    namespace Detail
    {
        // A fresh instance of a prefab that exists, else an empty handle.
        Entity InstancePrefab(const std::string& name);
        // Adds a copy of the instance under the first layer; its id or NULL_ENTITY.
        EntityID AddCopyToFirstLayer(const Entity& instance);
        // Moves the instance under the first layer; its id or NULL_ENTITY.
        EntityID MoveToFirstLayer(Entity& instance);
    }

    // The prefab spawn: when the prefab exists, an instance is made, `setup`
    // fills its components, and a copy of it is added under the scene's first
    // layer; the instance is then destroyed. Returns the copy's id, or
    // NULL_ENTITY when the prefab (or the layer) is missing.
    template <typename Setup>
    EntityID SpawnPrefab(const std::string& name, Setup&& setup)
    {
        Entity instance = Detail::InstancePrefab(name);
        if (instance.ID == NULL_ENTITY)
            return NULL_ENTITY;
        std::forward<Setup>(setup)(instance);
        return Detail::AddCopyToFirstLayer(instance);
    }
    EntityID SpawnPrefab(const std::string& name);

    // The effect spawn: as SpawnPrefab, but the instance itself is moved under
    // the first layer (appended to its children).
    template <typename Setup>
    EntityID SpawnPrefabByMove(const std::string& name, Setup&& setup)
    {
        Entity instance = Detail::InstancePrefab(name);
        if (instance.ID == NULL_ENTITY)
            return NULL_ENTITY;
        std::forward<Setup>(setup)(instance);
        return Detail::MoveToFirstLayer(instance);
    }

    // Adds a circle collider of radius 0.5 (MISC, no offset, no trigger) to a
    // prefab template that has no Collision, keeping the template disabled.
    void EnsurePrefabCollision(Entity& prefab);
    // Adds a default Animator to a prefab template that has none, keeping the
    // template disabled.
    void EnsurePrefabAnimator(Entity& prefab);

    // --------------------------------------------------------------- random

    // The gameplay source files that draw random numbers, each from an engine
    // of its own, and the blueprints' Random nodes, which share one.
    enum class RandomSource : int32_t
    {
        Common, // the shared routines
        Boss1Phase1,
        Boss1Phase2,
        Boss2Phase1,
        Boss2Phase2,
        Boss2System,
        Boss3Phase1,
        Boss3Phase2,
        Boss3Phase3,
        Boss3System,
        Blueprint, // every Random node of every blueprint
        Count,
    };

    // The Mersenne-Twister engine of a source file (the shared routines' by
    // default), seeded once from the system's random device.
    std::mt19937& GameplayRandom(RandomSource source = RandomSource::Common);
    // Seeds every gameplay engine from one number, each with its source
    // besides, so that a game can be played again draw for draw.
    void SeedGameplayRandom(uint32_t seed);
    // A uniform float in [0, 1) made of 24 random bits of the engine.
    float RandomUnit(std::mt19937& engine);
    // A float uniform in [min(a, b), max(a, b)).
    float RandomFloat(float a, float b);
    // A point uniform in the disc of the radius; (0, 0) for a radius <= 0.
    vek::Vector2<float> RandomPointInDisc(float radius);
    // A point uniform in the unit disc other than (0, 0), so that callers may
    // divide by its length.
    vek::Vector2<float> RandomUnitDiscPoint();

    // ------------------------------------------------------- entities, clips

    // The clip start: current and next clip := clip, frame 0, playing, and the
    // finished flag as given.
    void StartClip(Animator& animator, uint64_t clip, bool finished);
    // The same with the playback speed set.
    void StartClip(Animator& animator, uint64_t clip, bool finished, float speed);

    // Moves the local translation so that the world position becomes the
    // target, and marks the transform dirty.
    void PlaceAt(Transform& transform, const vek::Vector3<float>& target);

    // The entity of the player's nav agent (the last PLAYER agent by id), or
    // 0 when there is none, as the navigation system chooses it.
    EntityID PlayerAgent(ComponentManager& components);

    // ---------------------------------------------------------------- camera

    // The camera shake driven by a timer: x gains FractalNoise(1, 7t, 0, 4)
    // and y FractalNoise(10, 7t, 0, 4), each times 0.26666668.
    void ShakeCamera(float timer);

    // Forgets which names were reported, so that a new test or play reports
    // them again.
    void ResetGameplayWarnings();
}
