#pragma once

// The entity object of layer and prefab files: "Name", then one member per
// stored component the entity has, in a fixed order. The reader fills an
// existing handle, adding every stored component the object names that the
// entity lacks; the writer writes the name and the components. Opening and
// closing the entity object and "Children" belong to the callers.

#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/Serializer/Public/ComponentSerializer.h"
#include "Vantor/Serializer/Public/GameplaySerializer.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonWriter.h"

namespace Vantor::ECS
{
    // The member key of each stored component.
    template <typename T>
    struct ComponentKey;

#define VANTOR_COMPONENT_KEY(Type, Text)                \
    template <>                                         \
    struct ComponentKey<Type>                           \
    {                                                   \
        static constexpr const char* Name = Text;       \
    };
    VANTOR_COMPONENT_KEY(Transform, "Transform")
    VANTOR_COMPONENT_KEY(Sprite, "Sprite")
    VANTOR_COMPONENT_KEY(Health, "Health")
    VANTOR_COMPONENT_KEY(Meta, "Meta")
    VANTOR_COMPONENT_KEY(Collision, "Collision")
    VANTOR_COMPONENT_KEY(RigidBody, "RigidBody")
    VANTOR_COMPONENT_KEY(ParticleEmitter, "ParticleEmitter")
    VANTOR_COMPONENT_KEY(AudioSource, "Audio Source")
    VANTOR_COMPONENT_KEY(AudioListener, "Audio Listener")
    VANTOR_COMPONENT_KEY(PointLightSource, "Point Light Source")
    VANTOR_COMPONENT_KEY(DirectionalLightSource, "Directional Light Source")
    VANTOR_COMPONENT_KEY(Text, "Text")
    VANTOR_COMPONENT_KEY(Button, "Button")
    VANTOR_COMPONENT_KEY(Animator, "Animator")
    VANTOR_COMPONENT_KEY(NavAgent, "NavAgent")
    VANTOR_COMPONENT_KEY(Script, "Script")
    VANTOR_COMPONENT_KEY(Boss1, "Boss1")
    VANTOR_COMPONENT_KEY(Boss2, "Boss2")
    VANTOR_COMPONENT_KEY(Boss3, "Boss3")
    VANTOR_COMPONENT_KEY(Projectile, "Projectile")
    VANTOR_COMPONENT_KEY(Minion, "Minion")
    VANTOR_COMPONENT_KEY(Marker, "Marker")
    VANTOR_COMPONENT_KEY(PlayerDead, "PlayerDead")
    VANTOR_COMPONENT_KEY(Player, "Player")
    VANTOR_COMPONENT_KEY(Boss1Dead, "Boss1Dead")
    VANTOR_COMPONENT_KEY(Boss2Dead, "Boss2Dead")
    VANTOR_COMPONENT_KEY(Boss3Dead, "Boss3Dead")
    VANTOR_COMPONENT_KEY(GameEnding, "GameEnding")
#undef VANTOR_COMPONENT_KEY

    template <typename T>
    bool Entity::DeserializeComponent(Vantor::JsonReader& reader, bool present)
    {
        const char* key = ComponentKey<T>::Name;
        if (T* existing = GetComponent<T>())
            return reader.Member(key, *existing);
        if (!present)
            return false;
        AddComponent<T>(T{});
        T* added = GetComponent<T>();
        if (added == nullptr)
            return false; // an empty handle takes no component (reported)
        return reader.Member(key, *added);
    }

    template <typename T>
    bool Entity::SerializeComponent(Vantor::JsonWriter& writer)
    {
        if (GetComponent<T>() == nullptr)
            return false;
        writer.Key(ComponentKey<T>::Name);
        writer.StartObject();
        writer.EndObject();
        return true;
    }

    // Fills the handle's entity from the entity object the reader is inside.
    // Every entity read that has a NavAgent is appended to the navigation
    // grid's agent list.
    JsonReader& operator&(JsonReader& reader, Entity& entity);
    // Writes "Name" and the members of the components the entity has into the
    // object the writer is inside.
    JsonWriter& operator&(JsonWriter& writer, Entity& entity);
}
