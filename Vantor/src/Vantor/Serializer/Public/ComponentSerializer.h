#pragma once

// File forms of the engine components stored in layer and prefab files. Every
// reader reads one opened member: it opens the object, reads its keys (a
// missing key warns and keeps the field), and closes it. Writers that write
// their own key say so; the others write the object after the caller's key.

#include "Vantor/Audio/SoundDefinition.h"
#include "Vantor/ECS/Components/Components.h"

namespace Vantor
{
    class JsonReader;
    class JsonWriter;
}

namespace Vantor::Audio
{
    // The eleven stored settings; `priority` is not stored.
    JsonReader& operator&(JsonReader& reader, SoundDefinition& definition);
}

namespace Vantor::ECS
{
    // Kinds stored as numbers.
    JsonReader& operator&(JsonReader& reader, AgentType& value);
    JsonReader& operator&(JsonReader& reader, AttractorType& value);
    JsonReader& operator&(JsonReader& reader, EmitterShape& value);

    JsonReader& operator&(JsonReader& reader, Transform& transform);
    // The frame list gets one default frame when it is empty; a CurrentFrame
    // outside the frames is reset to 0 (warned). "Material" names a registered
    // material; empty or missing means "DEFAULT", an unknown name none.
    JsonReader& operator&(JsonReader& reader, Sprite& sprite);
    JsonReader& operator&(JsonReader& reader, Health& health);
    JsonReader& operator&(JsonReader& reader, Meta& meta);
    // "Shape" and "EntityType" by name; a known shape resets the collider to
    // the default of that kind before "Collider" is read.
    JsonReader& operator&(JsonReader& reader, Collision& collision);
    JsonReader& operator&(JsonReader& reader, RigidBody& body);
    // The attractor and the shape are rebuilt with the defaults of their kinds
    // before their objects are read.
    JsonReader& operator&(JsonReader& reader, ParticleEmitter& emitter);
    // "SoundName" is looked up in the sound registry (-1 when not registered).
    JsonReader& operator&(JsonReader& reader, AudioSource& source);
    JsonReader& operator&(JsonReader& reader, AudioListener& listener);
    // A light that casts shadows gets its shadow map.
    JsonReader& operator&(JsonReader& reader, PointLightSource& light);
    JsonReader& operator&(JsonReader& reader, DirectionalLightSource& light);
    JsonReader& operator&(JsonReader& reader, Text& text);
    JsonReader& operator&(JsonReader& reader, Button& button);
    // "Name" names an animation group (-1 when none has it; empty keeps the group).
    JsonReader& operator&(JsonReader& reader, Animator& animator);
    JsonReader& operator&(JsonReader& reader, NavAgent& agent);
    // "BlueprintName" names a blueprint (-1 when none has it).
    JsonReader& operator&(JsonReader& reader, Script& script);

    // Key and object.
    void SerializeTransform(JsonWriter& writer, const Transform& transform);
    void SerializeSprite(JsonWriter& writer, const Sprite& sprite);
    void SerializeAudioSource(JsonWriter& writer, const AudioSource& source);
    void SerializeText(JsonWriter& writer, const Text& text);
    void SerializeAnimator(JsonWriter& writer, const Animator& animator);
    void SerializeScript(JsonWriter& writer, const Script& script);

    // Object only; the caller has written the key.
    void SerializeHealth(JsonWriter& writer, const Health& health);
    void SerializeMeta(JsonWriter& writer, const Meta& meta);
    void SerializeCollision(JsonWriter& writer, const Collision& collision);
    void SerializeRigidBody(JsonWriter& writer, const RigidBody& body);
    void SerializeParticleEmitter(JsonWriter& writer, const ParticleEmitter& emitter);
    void SerializePointLightSource(JsonWriter& writer, const PointLightSource& light);
    void SerializeDirectionalLightSource(JsonWriter& writer, const DirectionalLightSource& light);
    void SerializeButton(JsonWriter& writer, const Button& button);
    void SerializeNavAgent(JsonWriter& writer, const NavAgent& agent);

    // Sub-writers.
    void SerializeSoundDefinition(JsonWriter& writer, const Vantor::Audio::SoundDefinition& definition);
    void SerializePolygon(JsonWriter& writer, const PolygonShape& polygon);
    void SerializeAttractor(JsonWriter& writer, const AttractorVariant& attractor);
    void SerializeAttractorLimit(JsonWriter& writer, const AttractorLimit& limit);
    void SerializeEmitterShape(JsonWriter& writer, const EmitterShapeVariant& shape);
}
