#pragma once

// The one list of the component types: their ids, how files store them and
// which ones an entity copy takes.

#include "Vantor/ECS/Components/Components.h"

namespace Vantor::ECS
{
    // Whether an entity copy takes the component (see Entity's copy assignment).
    inline constexpr bool kCopied = true;
    inline constexpr bool kKept = false;
    // The slot of a component that layer and prefab files never store.
    inline constexpr int kNotStored = -1;

    // Every component type of the main world, in id order (Script is 0,
    // GameEnding 29): registration walks it top to bottom. Each row gives
    //   - the member key of the component in an entity object of a layer or
    //     prefab file ("" when never stored);
    //   - its slot among the stored members: readers and writers go through
    //     the stored components by slot, so files keep their member order;
    //   - whether an entity copy takes it (a copy gets a fresh Meta; records
    //     that mark a unique role stay with the original).
    // Adding a component type touches this list and the record's own file.
#define VANTOR_COMPONENT_TYPES(X)                                                 \
    X(Script, "Script", 15, kCopied)                                              \
    X(Meta, "Meta", 3, kKept)                                                     \
    X(Transform, "Transform", 0, kCopied)                                         \
    X(Health, "Health", 2, kCopied)                                               \
    X(Sprite, "Sprite", 1, kCopied)                                               \
    X(ParticleEmitter, "ParticleEmitter", 6, kCopied)                             \
    X(RigidBody, "RigidBody", 5, kCopied)                                         \
    X(Collision, "Collision", 4, kCopied)                                         \
    X(AudioSource, "Audio Source", 7, kCopied)                                    \
    X(AudioListener, "Audio Listener", 8, kKept)                                  \
    X(DirectionalLightSource, "Directional Light Source", 10, kCopied)            \
    X(PointLightSource, "Point Light Source", 9, kCopied)                         \
    X(SpotlightSource, "", kNotStored, kKept)                                     \
    X(Text, "Text", 11, kCopied)                                                  \
    X(NavAgent, "NavAgent", 14, kCopied)                                          \
    X(Animator, "Animator", 13, kCopied)                                          \
    X(Button, "Button", 12, kCopied)                                              \
    X(Boss1, "Boss1", 16, kKept)                                                  \
    X(Boss2, "Boss2", 17, kKept)                                                  \
    X(Boss3, "Boss3", 18, kKept)                                                  \
    X(Projectile, "Projectile", 19, kCopied)                                      \
    X(Skill, "", kNotStored, kCopied)                                             \
    X(Minion, "Minion", 20, kCopied)                                              \
    X(Marker, "Marker", 21, kKept)                                                \
    X(PlayerDead, "PlayerDead", 22, kKept)                                        \
    X(Player, "Player", 23, kKept)                                                \
    X(Boss1Dead, "Boss1Dead", 24, kKept)                                          \
    X(Boss2Dead, "Boss2Dead", 25, kKept)                                          \
    X(Boss3Dead, "Boss3Dead", 26, kKept)                                          \
    X(GameEnding, "GameEnding", 27, kKept)

    // The member key and slot of each component type, from the list above.
    template <typename T>
    struct ComponentKey;

#define VANTOR_COMPONENT_KEY(Type, Key, StoredSlot, Copy) \
    template <>                                           \
    struct ComponentKey<Type>                             \
    {                                                     \
        static constexpr const char* Name = Key;          \
        static constexpr int Slot = StoredSlot;           \
        static constexpr bool Copied = Copy;              \
    };
    VANTOR_COMPONENT_TYPES(VANTOR_COMPONENT_KEY)
#undef VANTOR_COMPONENT_KEY

    // Calls f.template operator()<T>() for every component type in id order.
    template <typename F>
    void ForEachComponentType(F&& f)
    {
#define VANTOR_VISIT_COMPONENT(Type, Key, Slot, Copy) f.template operator()<Type>();
        VANTOR_COMPONENT_TYPES(VANTOR_VISIT_COMPONENT)
#undef VANTOR_VISIT_COMPONENT
    }
}
