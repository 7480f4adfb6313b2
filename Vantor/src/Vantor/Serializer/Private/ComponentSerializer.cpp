#include "Vantor/Serializer/Public/ComponentSerializer.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <variant>

#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Log.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonWriter.h"
#include "Vantor/Utilities/EnumNames.h"

namespace Vantor::Audio
{
    JsonReader& operator&(JsonReader& reader, SoundDefinition& definition)
    {
        reader.StartObject();
        reader.Member("Volume", definition.Volume);
        reader.Member("Pitch", definition.Pitch);
        reader.Member("FadeIn", definition.FadeIn);
        reader.Member("FadeOut", definition.FadeOut);
        reader.Member("Position", definition.Position);
        reader.Member("MinDistance", definition.MinDistance);
        reader.Member("MaxDistance", definition.MaxDistance);
        reader.Member("IsMute", definition.IsMute);
        reader.Member("IsLooped", definition.IsLooped);
        reader.Member("ByPassOnFilters", definition.ByPassOnFilters);
        reader.Member("PlayOnAwake", definition.PlayOnAwake);
        return reader.EndObject();
    }
}

namespace Vantor::ECS
{
    namespace
    {
        using MaterialRegistry = System::ResourceManager<gv::Material, std::string>;

        // The registered material named by a file (the fallback for an empty
        // name), or null; a name that names none is kept for the next save.
        gv::Material* ResolveMaterial(const std::string& name, const char* fallback, std::string& unresolved)
        {
            gv::Material* material = MaterialRegistry::Get(name.empty() ? fallback : name);
            unresolved = material != nullptr ? std::string() : name;
            return material;
        }

        // "Material" as a save writes it: the registered material's name, else
        // the unresolved name read from the file, else nothing.
        void WriteMaterialName(JsonWriter& writer, const gv::Material* material, const std::string& unresolved)
        {
            if (material == nullptr && unresolved.empty())
                return;
            writer.Key("Material");
            writer.String(material != nullptr ? MaterialRegistry::GetName(material) : unresolved);
        }

        // The sprite reader. A health bar as a save writes one that has no
        // frames and no material (no material, no frames, current frame 0)
        // stays without both, so that the next save writes it unchanged.
        JsonReader& ReadSprite(JsonReader& reader, Sprite& sprite, bool healthBar)
        {
            reader.StartObject();
            std::string material;
            reader.Member("Material", material);
            reader.Vector("Frames", sprite.Frames);
            const bool noFrames = sprite.Frames.empty();
            reader.Member("CurrentFrame", sprite.CurrentFrame);
            reader.Member("FrameTimer", sprite.FrameTimer);
            const bool absentBar = healthBar && noFrames && material.empty() && sprite.CurrentFrame == 0;
            if (noFrames && !absentBar)
                sprite.Frames.emplace_back();
            // The sprite system draws Frames[CurrentFrame]: an index from a file
            // must name one of the frames.
            if (sprite.CurrentFrame >= std::max<size_t>(sprite.Frames.size(), 1))
            {
                VANTOR_CORE_WARN("Sprite operator& - CurrentFrame {0} is out of range ({1} frames), using 0",
                                 sprite.CurrentFrame, sprite.Frames.size());
                sprite.CurrentFrame = 0;
            }
            if (absentBar)
            {
                sprite.Material = nullptr;
                sprite.UnresolvedMaterial.clear();
            }
            else
                sprite.Material = ResolveMaterial(material, "DEFAULT", sprite.UnresolvedMaterial);
            return reader.EndObject();
        }

        template <typename E>
        JsonReader& ReadNumberedKind(JsonReader& reader, E& value)
        {
            int number = static_cast<int>(value);
            reader & number;
            value = static_cast<E>(number);
            return reader;
        }

        // The attractor's parameters, whichever kind it holds.
        AttractorParameters& Parameters(AttractorVariant& attractor)
        {
            return std::visit([](AttractorParameters& parameters) -> AttractorParameters& { return parameters; },
                              attractor);
        }

        const AttractorParameters& Parameters(const AttractorVariant& attractor)
        {
            return std::visit(
                [](const AttractorParameters& parameters) -> const AttractorParameters& { return parameters; },
                attractor);
        }
    }

    JsonReader& operator&(JsonReader& reader, AgentType& value)
    {
        return ReadNumberedKind(reader, value);
    }

    JsonReader& operator&(JsonReader& reader, AttractorType& value)
    {
        return ReadNumberedKind(reader, value);
    }

    JsonReader& operator&(JsonReader& reader, EmitterShape& value)
    {
        return ReadNumberedKind(reader, value);
    }

    // ---- Readers ---------------------------------------------------------

    JsonReader& operator&(JsonReader& reader, Transform& transform)
    {
        reader.StartObject();
        reader.Member("Translation", transform.Translation);
        reader.Member("Rotation", transform.Rotation);
        reader.Member("Scale", transform.Scale);
        reader.Member("InScreenSpace", transform.InScreenSpace);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Sprite& sprite) { return ReadSprite(reader, sprite, false); }

    JsonReader& operator&(JsonReader& reader, Health& health)
    {
        reader.StartObject();
        reader.Member("CurrentHealth", health.CurrentHealth);
        reader.Member("MaxHealth", health.MaxHealth);
        reader.Member("Regen", health.Regen);
        reader.Member("ShowHealthBar", health.ShowHealthBar);
        reader.Member("CantTouchThis", health.CantTouchThis);
        reader.Member("Transform", health.barTransform);
        reader.Member("Sprite", health.barSprite,
                      [](JsonReader& bar, Sprite& sprite) { ReadSprite(bar, sprite, true); });
        reader.Member("ToggleColour");
        reader & health.ToggleColour;
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Meta& meta)
    {
        reader.StartObject();
        reader.Member("Active", meta.Active);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Collision& collision)
    {
        reader.StartObject();
        std::string shape;
        std::string entityType;
        reader.Member("Shape", shape);
        reader.Member("EntityType", entityType);

        if (std::optional<ShapeID> kind = EnumCast<ShapeID>(shape))
        {
            collision.Shape = *kind;
            switch (*kind)
            {
            case ShapeID::SID_AABB: collision.Collider = AABBShape{}; break;
            case ShapeID::SID_CIRCLE: collision.Collider = CircleShape{}; break;
            case ShapeID::SID_POLYGON: collision.Collider = PolygonShape{}; break;
            default: break; // END keeps the collider
            }
        }
        else
            VANTOR_CORE_WARN("Collision operator& - Invalid shape type.");

        if (std::optional<EntityType> side = EnumCast<EntityType>(entityType))
            collision.EntityType = *side;
        else
            VANTOR_CORE_WARN("Collision operator& - Invalid entity type.");

        reader.Member("isInvulnerable", collision.isInvulnerable);

        reader.Member("Collider");
        reader.StartObject();
        std::visit(
            [&reader](auto& collider) {
                using T = std::decay_t<decltype(collider)>;
                if constexpr (std::is_same_v<T, AABBShape>)
                {
                    reader.Member("Extents");
                    reader & collider.Extents;
                }
                else if constexpr (std::is_same_v<T, CircleShape>)
                    reader.Member("Radius", collider.Radius);
                else
                {
                    reader.Vector("Vertices", collider.Vertices);
                    reader.Member("Centroid");
                    reader & collider.Centroid;
                    reader.Member("Offset");
                    reader & collider.Offset;
                    reader.Member("Rotation", collider.Rotation);
                }
            },
            collision.Collider);
        reader.EndObject();

        reader.Member("Offset");
        reader & collision.Offset;
        reader.Member("IsTrigger", collision.IsTrigger);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, RigidBody& body)
    {
        reader.StartObject();
        reader.Member("Position", body.Position);
        reader.Member("Prev Posiiton", body.PrevPosition);
        reader.Member("Velocity", body.Velocity);
        reader.Member("Acceleration", body.Acceleration);
        reader.Member("Accumulated Force", body.AccumulatedForce);
        reader.Member("Mass", body.Mass);
        reader.Member("InvMass", body.InvMass);
        reader.Member("Restitution", body.Restitution);
        reader.Member("Friction", body.Friction);
        reader.Member("Damping", body.Damping);
        reader.Member("Gravity", body.Gravity);
        reader.Member("IsStatic", body.IsStatic);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, ParticleEmitter& emitter)
    {
        reader.StartObject();
        reader.Member("Paused", emitter.Paused);
        reader.Member("RandomiseRotation", emitter.RandomiseRotation);
        reader.Member("EmissionRate", emitter.EmissionRate);
        reader.Member("Variance", emitter.Variance);
        reader.Member("Interval", emitter.Interval);
        reader.Member("BurstInterval", emitter.BurstInterval);
        reader.Member("LoopBurst", emitter.LoopBurst);
        reader.Member("BurstCycle", emitter.BurstCycle);
        reader.Member("MinBurstParticleCount", emitter.MinBurstParticleCount);
        reader.Member("MaxBurstParticleCount", emitter.MaxBurstParticleCount);
        reader.Member("LifeTime", emitter.LifeTime);
        reader.Member("Offset", emitter.Offset);
        reader.Member("Speed", emitter.Speed);
        reader.Member("Force", emitter.Force);
        reader.Member("Velocity", emitter.Velocity);
        reader.Member("Rotation", emitter.Rotation);
        reader.Member("Scale", emitter.Scale);
        reader.Member("EndSize", emitter.EndSize);
        reader.Member("StartSize", emitter.StartSize);
        reader.Member("StartColour1", emitter.StartColour1);
        reader.Member("StartColour2", emitter.StartColour2);
        reader.Member("EndColour", emitter.EndColour);
        reader.Member("SeparateAxes", emitter.SeparateAxes);
        reader.Member("NoiseStrengtgh", emitter.NoiseStrength);
        reader.Member("NoiseFrequency", emitter.NoiseFrequency);
        reader.Member("NoiseOctaves", emitter.NoiseOctaves);
        reader.Member("EnableNoise", emitter.EnableNoise);
        reader.Member("EnableColor", emitter.EnableColor);
        reader.Member("EnableBurst", emitter.EnableBurst);
        reader.Member("EnableSizeOverLifetime", emitter.EnableSizeOverLifetime);
        // The object holds these two keys twice; the first occurrence is read again.
        reader.Member("StartSize", emitter.StartSize);
        reader.Member("EndSize", emitter.EndSize);
        reader.Member("CurrentAttractor", emitter.CurrentAttractor);
        reader.Member("CurrentType", emitter.CurrentType);

        // The kinds select the alternatives read below; a number outside the
        // kinds falls back to the first kind, and the stored kind follows the
        // alternative actually made so that both always agree.
        emitter.Attractor = MakeAttractor(emitter.CurrentAttractor);
        emitter.Shape = MakeEmitterShape(emitter.CurrentType);
        const auto attractorKind = static_cast<AttractorType>(emitter.Attractor.index());
        if (attractorKind != emitter.CurrentAttractor)
        {
            VANTOR_CORE_WARN("ParticleEmitter operator& - Invalid attractor type {0}",
                             static_cast<int>(emitter.CurrentAttractor));
            emitter.CurrentAttractor = attractorKind;
        }
        const auto shapeKind = static_cast<EmitterShape>(emitter.Shape.index());
        if (shapeKind != emitter.CurrentType)
        {
            VANTOR_CORE_WARN("ParticleEmitter operator& - Invalid emitter shape {0}",
                             static_cast<int>(emitter.CurrentType));
            emitter.CurrentType = shapeKind;
        }

        std::string material;
        reader.Member("Material", material);
        emitter.Material = ResolveMaterial(material, "PARTICLE_DEFAULT", emitter.UnresolvedMaterial);

        reader.Member("EnableAttractor", emitter.EnableAttractor);
        AttractorParameters& attractor = Parameters(emitter.Attractor);
        reader.Member("Attractor");
        reader.StartObject();
        reader.Member("Limits");
        reader.StartArray();
        for (AttractorLimit& limit : attractor.Limits)
        {
            reader.StartObject();
            reader.Member(limit.Name.c_str(), limit.Range);
            reader.EndObject();
        }
        reader.EndArray();
        reader.Member("Delay", attractor.Delay);
        reader.Member("Origin", attractor.Origin);
        reader.EndObject();

        reader.Member("EnableShape", emitter.EnableShape);
        reader.Member("Shape");
        reader.StartObject();
        std::visit(
            [&reader](auto& shape) {
                using T = std::decay_t<decltype(shape)>;
                if constexpr (std::is_same_v<T, EmitterPoint>)
                {
                    reader.Member("MinRange", shape.MinRange);
                    reader.Member("MaxRange", shape.MaxRange);
                }
                else if constexpr (std::is_same_v<T, EmitterBox>)
                {
                    reader.Member("MinRange", shape.MinRange);
                    reader.Member("MaxRange", shape.MaxRange);
                    reader.Member("MinPoint", shape.MinPoint);
                    reader.Member("MaxPoint", shape.MaxPoint);
                }
                else if constexpr (std::is_same_v<T, EmitterSphere>)
                {
                    reader.Member("Radius", shape.Radius);
                    reader.Member("RadiusRange", shape.RadiusRange);
                    reader.Member("Randomizer", shape.Randomizer);
                    reader.Member("EmitFromCentre", shape.EmitFromCentre);
                }
                else if constexpr (std::is_same_v<T, EmitterCone>)
                {
                    reader.Member("EmitFromSpawnOnly", shape.EmitFromSpawnOnly);
                    reader.Member("Radius", shape.Radius);
                    reader.Member("Angle", shape.Angle);
                    reader.Member("RadiusRange", shape.RadiusRange);
                    reader.Member("HeightRange", shape.HeightRange);
                    reader.Member("Randomizer", shape.Randomizer);
                }
                else
                {
                    reader.Member("EmitFromEdge", shape.EmitFromEdge);
                    reader.Member("Radius", shape.Radius);
                    reader.Member("Arc", shape.Arc);
                    reader.Member("RandomiseDirection", shape.RandomiseDirection);
                }
            },
            emitter.Shape);
        reader.EndObject();
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, AudioSource& source)
    {
        reader.StartObject();
        std::string name;
        reader.Member("SoundName", name);
        const Audio::SoundManager* sounds = Audio::g_SoundManager.get();
        source.soundId = sounds && sounds->HasSound(name) ? sounds->GetSoundID(name) : -1;
        source.UnresolvedSound = source.soundId == -1 ? name : std::string();
        reader.Member("Sound Definition", source.SoundDefinition);
        reader.Member("IsActive", source.IsActive);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, AudioListener&)
    {
        reader.StartObject();
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, PointLightSource& light)
    {
        reader.StartObject();
        reader.Member("Offset");
        reader & light.Offset;
        reader.Member("Diffuse Color");
        reader & light.DiffuseColor;
        reader.Member("Radius", light.Radius);
        reader.Member("Intensity", light.Intensity);
        reader.Member("Cast Shadows", light.CastShadows);
        if (light.CastShadows)
            light.CreateShadowMap();
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, DirectionalLightSource& light)
    {
        reader.StartObject();
        reader.Member("Direction");
        reader & light.Direction;
        reader.Member("Diffuse Color");
        reader & light.DiffuseColor;
        reader.Member("Intensity", light.Intensity);
        reader.Member("Shadow Size", light.ShadowSize);
        reader.Member("Cast Shadows", light.CastShadows);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Text& text)
    {
        reader.StartObject();
        reader.Member("String", text.String);
        reader.Member("Offset", text.Offset);
        reader.Member("Scale", text.Scale);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Button& button)
    {
        reader.StartObject();
        reader.Member("Scale", button.Scale);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Animator& animator)
    {
        reader.StartObject();
        std::string name;
        reader.Member("Name", name);
        if (!name.empty())
        {
            animator.group = NULL_ANIMATION_GROUP;
            if (System::g_AnimationManager)
                for (const auto& [id, group] : System::g_AnimationManager->AnimationGroups)
                    if (group.Name == name)
                    {
                        animator.group = id;
                        break;
                    }
            animator.UnresolvedGroup = animator.group == NULL_ANIMATION_GROUP ? name : std::string();
        }
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, NavAgent& agent)
    {
        reader.StartObject();
        reader.Member("AgentType", agent.AgentType);
        reader.Member("Bounds", agent.Bounds);
        reader.Member("Offset", agent.Offset);
        reader.Vector("Waypoints", agent.Waypoints);
        reader.Member("Speed", agent.Speed);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Script& script)
    {
        reader.StartObject();
        std::string name;
        reader.Member("BlueprintName", name);
        script.blueprint = g_BlueprintManager ? g_BlueprintManager->GetBlueprintID(name) : NULL_BLUEPRINT;
        script.UnresolvedBlueprint = script.blueprint == NULL_BLUEPRINT ? name : std::string();
        return reader.EndObject();
    }

    // ---- Writers ---------------------------------------------------------

    void SerializeTransform(JsonWriter& writer, const Transform& transform)
    {
        writer.Key("Transform");
        writer.StartObject();
        writer.Key("Translation");
        WriteVector3(writer, transform.Translation);
        writer.Key("Rotation");
        WriteVector3(writer, transform.Rotation);
        writer.Key("Scale");
        WriteVector3(writer, transform.Scale);
        writer.Key("InScreenSpace");
        writer.Bool(transform.InScreenSpace);
        writer.EndObject();
    }

    void SerializeSprite(JsonWriter& writer, const Sprite& sprite)
    {
        writer.Key("Sprite");
        writer.StartObject();
        WriteMaterialName(writer, sprite.Material, sprite.UnresolvedMaterial);
        SerializeAnimationFrames(writer, sprite.Frames);
        writer.Key("CurrentFrame");
        writer.Uint64(sprite.CurrentFrame);
        writer.Key("FrameTimer");
        writer.Double(sprite.FrameTimer);
        writer.EndObject();
    }

    void SerializeHealth(JsonWriter& writer, const Health& health)
    {
        writer.StartObject();
        writer.Key("CurrentHealth");
        writer.Double(health.CurrentHealth);
        writer.Key("MaxHealth");
        writer.Double(health.MaxHealth);
        writer.Key("Regen");
        writer.Double(health.Regen);
        writer.Key("ShowHealthBar");
        writer.Bool(health.ShowHealthBar);
        writer.Key("CantTouchThis");
        writer.Double(health.CantTouchThis);
        SerializeTransform(writer, health.barTransform);
        SerializeSprite(writer, health.barSprite);
        writer.Key("ToggleColour");
        WriteVector4(writer, health.ToggleColour);
        writer.EndObject();
    }

    void SerializePolygon(JsonWriter& writer, const PolygonShape& polygon)
    {
        writer.Key("Vertices");
        writer.StartArray();
        for (const vek::Vector2<float>& vertex : polygon.Vertices)
            WriteVector2(writer, vertex);
        writer.EndArray();
        writer.Key("Centroid");
        WriteVector2(writer, polygon.Centroid);
        writer.Key("Offset");
        WriteVector2(writer, polygon.Offset);
        writer.Key("Rotation");
        writer.Double(polygon.Rotation);
    }

    void SerializeCollision(JsonWriter& writer, const Collision& collision)
    {
        writer.StartObject();
        writer.Key("Shape");
        writer.String(EnumName(collision.Shape));
        writer.Key("EntityType");
        writer.String(EnumName(collision.EntityType));
        writer.Key("isInvulnerable");
        writer.Bool(collision.isInvulnerable);
        writer.Key("Collider");
        writer.StartObject();
        std::visit(
            [&writer](const auto& collider) {
                using T = std::decay_t<decltype(collider)>;
                if constexpr (std::is_same_v<T, AABBShape>)
                {
                    writer.Key("Extents");
                    WriteVector2(writer, collider.Extents);
                }
                else if constexpr (std::is_same_v<T, CircleShape>)
                {
                    writer.Key("Radius");
                    writer.Double(collider.Radius);
                }
                else
                    SerializePolygon(writer, collider);
            },
            collision.Collider);
        writer.EndObject();
        writer.Key("Offset");
        WriteVector3(writer, collision.Offset);
        writer.Key("IsTrigger");
        writer.Bool(collision.IsTrigger);
        writer.EndObject();
    }

    void SerializeRigidBody(JsonWriter& writer, const RigidBody& body)
    {
        writer.StartObject();
        writer.Key("Position");
        WriteVector3(writer, body.Position);
        writer.Key("Prev Posiiton");
        WriteVector3(writer, body.PrevPosition);
        writer.Key("Velocity");
        WriteVector3(writer, body.Velocity);
        writer.Key("Acceleration");
        WriteVector3(writer, body.Acceleration);
        writer.Key("Accumulated Force");
        WriteVector3(writer, body.AccumulatedForce);
        writer.Key("Mass");
        writer.Double(body.Mass);
        writer.Key("InvMass");
        writer.Double(body.InvMass);
        writer.Key("Restitution");
        writer.Double(body.Restitution);
        writer.Key("Friction");
        writer.Double(body.Friction);
        writer.Key("Damping");
        writer.Double(body.Damping);
        writer.Key("Gravity");
        writer.Bool(body.Gravity);
        writer.Key("IsStatic");
        writer.Bool(body.IsStatic);
        writer.EndObject();
    }

    void SerializeAttractorLimit(JsonWriter& writer, const AttractorLimit& limit)
    {
        writer.Key(limit.Name);
        WriteVector2(writer, limit.Range);
    }

    void SerializeAttractor(JsonWriter& writer, const AttractorVariant& attractor)
    {
        const AttractorParameters& parameters = Parameters(attractor);
        writer.StartObject();
        writer.Key("Limits");
        writer.StartArray();
        for (const AttractorLimit& limit : parameters.Limits)
        {
            writer.StartObject();
            SerializeAttractorLimit(writer, limit);
            writer.EndObject();
        }
        writer.EndArray();
        writer.Key("Delay");
        writer.Double(parameters.Delay);
        writer.Key("Origin");
        WriteVector3(writer, parameters.Origin);
        writer.EndObject();
    }

    void SerializeEmitterShape(JsonWriter& writer, const EmitterShapeVariant& shape)
    {
        writer.StartObject();
        std::visit(
            [&writer](const auto& alternative) {
                using T = std::decay_t<decltype(alternative)>;
                auto number = [&writer](const char* key, float value) {
                    writer.Key(key);
                    writer.Double(value);
                };
                auto flag = [&writer](const char* key, bool value) {
                    writer.Key(key);
                    writer.Bool(value);
                };
                auto vector = [&writer](const char* key, const vek::Vector3<float>& value) {
                    writer.Key(key);
                    WriteVector3(writer, value);
                };
                if constexpr (std::is_same_v<T, EmitterPoint>)
                {
                    vector("MinRange", alternative.MinRange);
                    vector("MaxRange", alternative.MaxRange);
                }
                else if constexpr (std::is_same_v<T, EmitterBox>)
                {
                    vector("MinRange", alternative.MinRange);
                    vector("MaxRange", alternative.MaxRange);
                    vector("MinPoint", alternative.MinPoint);
                    vector("MaxPoint", alternative.MaxPoint);
                }
                else if constexpr (std::is_same_v<T, EmitterSphere>)
                {
                    number("Radius", alternative.Radius);
                    number("RadiusRange", alternative.RadiusRange);
                    number("Randomizer", alternative.Randomizer);
                    flag("EmitFromCentre", alternative.EmitFromCentre);
                }
                else if constexpr (std::is_same_v<T, EmitterCone>)
                {
                    flag("EmitFromSpawnOnly", alternative.EmitFromSpawnOnly);
                    number("Radius", alternative.Radius);
                    number("Angle", alternative.Angle);
                    number("RadiusRange", alternative.RadiusRange);
                    number("HeightRange", alternative.HeightRange);
                    number("Randomizer", alternative.Randomizer);
                }
                else
                {
                    flag("EmitFromEdge", alternative.EmitFromEdge);
                    number("Radius", alternative.Radius);
                    number("Arc", alternative.Arc);
                    flag("RandomiseDirection", alternative.RandomiseDirection);
                }
            },
            shape);
        writer.EndObject();
    }

    void SerializeParticleEmitter(JsonWriter& writer, const ParticleEmitter& emitter)
    {
        auto number = [&writer](const char* key, float value) {
            writer.Key(key);
            writer.Double(value);
        };
        auto integer = [&writer](const char* key, int value) {
            writer.Key(key);
            writer.Int(value);
        };
        auto flag = [&writer](const char* key, bool value) {
            writer.Key(key);
            writer.Bool(value);
        };
        auto vector3 = [&writer](const char* key, const vek::Vector3<float>& value) {
            writer.Key(key);
            WriteVector3(writer, value);
        };
        auto vector4 = [&writer](const char* key, const vek::Vector4<float>& value) {
            writer.Key(key);
            WriteVector4(writer, value);
        };

        writer.StartObject();
        flag("Paused", emitter.Paused);
        flag("RandomiseRotation", emitter.RandomiseRotation);
        integer("EmissionRate", emitter.EmissionRate);
        number("Variance", emitter.Variance);
        number("Interval", emitter.Interval);
        number("BurstInterval", emitter.BurstInterval);
        flag("LoopBurst", emitter.LoopBurst);
        integer("BurstCycle", emitter.BurstCycle);
        integer("MinBurstParticleCount", emitter.MinBurstParticleCount);
        integer("MaxBurstParticleCount", emitter.MaxBurstParticleCount);
        number("LifeTime", emitter.LifeTime);
        vector3("Offset", emitter.Offset);
        number("Speed", emitter.Speed);
        vector3("Force", emitter.Force);
        vector3("Velocity", emitter.Velocity);
        vector3("Rotation", emitter.Rotation);
        vector3("Scale", emitter.Scale);
        vector3("EndSize", emitter.EndSize);
        vector3("StartSize", emitter.StartSize);
        vector4("StartColour1", emitter.StartColour1);
        vector4("StartColour2", emitter.StartColour2);
        vector4("EndColour", emitter.EndColour);
        flag("SeparateAxes", emitter.SeparateAxes);
        number("NoiseStrengtgh", emitter.NoiseStrength);
        number("NoiseFrequency", emitter.NoiseFrequency);
        integer("NoiseOctaves", emitter.NoiseOctaves);
        flag("EnableNoise", emitter.EnableNoise);
        flag("EnableColor", emitter.EnableColor);
        flag("EnableBurst", emitter.EnableBurst);
        flag("EnableSizeOverLifetime", emitter.EnableSizeOverLifetime);
        vector3("StartSize", emitter.StartSize);
        vector3("EndSize", emitter.EndSize);
        integer("CurrentAttractor", static_cast<int>(emitter.CurrentAttractor));
        integer("CurrentType", static_cast<int>(emitter.CurrentType));
        WriteMaterialName(writer, emitter.Material, emitter.UnresolvedMaterial);
        flag("EnableAttractor", emitter.EnableAttractor);
        writer.Key("Attractor");
        SerializeAttractor(writer, emitter.Attractor);
        flag("EnableShape", emitter.EnableShape);
        writer.Key("Shape");
        SerializeEmitterShape(writer, emitter.Shape);
        writer.EndObject();
    }

    void SerializeSoundDefinition(JsonWriter& writer, const Vantor::Audio::SoundDefinition& definition)
    {
        writer.Key("Sound Definition");
        writer.StartObject();
        writer.Key("Volume");
        writer.Double(definition.Volume);
        writer.Key("Pitch");
        writer.Double(definition.Pitch);
        writer.Key("FadeIn");
        writer.Double(definition.FadeIn);
        writer.Key("FadeOut");
        writer.Double(definition.FadeOut);
        writer.Key("Position");
        WriteVector3(writer, definition.Position);
        writer.Key("MinDistance");
        writer.Double(definition.MinDistance);
        writer.Key("MaxDistance");
        writer.Double(definition.MaxDistance);
        writer.Key("IsMute");
        writer.Bool(definition.IsMute);
        writer.Key("IsLooped");
        writer.Bool(definition.IsLooped);
        writer.Key("ByPassOnFilters");
        writer.Bool(definition.ByPassOnFilters);
        writer.Key("PlayOnAwake");
        writer.Bool(definition.PlayOnAwake);
        writer.EndObject();
    }

    void SerializeAudioSource(JsonWriter& writer, const AudioSource& source)
    {
        writer.Key("Audio Source");
        writer.StartObject();
        const std::string* name = source.UnresolvedSound.empty() ? nullptr : &source.UnresolvedSound;
        if (Audio::g_AudioEngine)
        {
            auto found = Audio::g_AudioEngine->Sounds.find(source.soundId);
            if (found != Audio::g_AudioEngine->Sounds.end() && found->second)
                name = &found->second->Entry.SoundName;
        }
        if (name != nullptr)
        {
            writer.Key("SoundName");
            writer.String(*name);
        }
        SerializeSoundDefinition(writer, source.SoundDefinition);
        writer.Key("IsActive");
        writer.Bool(source.IsActive);
        writer.EndObject();
    }

    void SerializePointLightSource(JsonWriter& writer, const PointLightSource& light)
    {
        writer.StartObject();
        writer.Key("Offset");
        WriteVector3(writer, light.Offset);
        writer.Key("Diffuse Color");
        WriteVector3(writer, light.DiffuseColor);
        writer.Key("Radius");
        writer.Double(light.Radius);
        writer.Key("Intensity");
        writer.Double(light.Intensity);
        writer.Key("Cast Shadows");
        writer.Bool(light.CastShadows);
        writer.EndObject();
    }

    void SerializeDirectionalLightSource(JsonWriter& writer, const DirectionalLightSource& light)
    {
        writer.StartObject();
        writer.Key("Direction");
        WriteVector3(writer, light.Direction);
        writer.Key("Diffuse Color");
        WriteVector3(writer, light.DiffuseColor);
        writer.Key("Intensity");
        writer.Double(light.Intensity);
        writer.Key("Shadow Size");
        writer.Double(light.ShadowSize);
        writer.Key("Cast Shadows");
        writer.Bool(light.CastShadows);
        writer.EndObject();
    }

    void SerializeText(JsonWriter& writer, const Text& text)
    {
        writer.Key("Text");
        writer.StartObject();
        writer.Key("String");
        writer.String(text.String);
        writer.Key("Offset");
        WriteVector3(writer, text.Offset);
        writer.Key("Scale");
        WriteVector3(writer, text.Scale);
        writer.EndObject();
    }

    void SerializeAnimator(JsonWriter& writer, const Animator& animator)
    {
        writer.Key("Animator");
        writer.StartObject();
        const std::string* name = animator.UnresolvedGroup.empty() ? nullptr : &animator.UnresolvedGroup;
        if (System::g_AnimationManager)
            if (const AnimationGroup* group = System::g_AnimationManager->GetAnimationGroup(animator.group))
                name = &group->Name;
        if (name != nullptr)
        {
            writer.Key("Name");
            writer.String(*name);
        }
        writer.EndObject();
    }

    void SerializeNavAgent(JsonWriter& writer, const NavAgent& agent)
    {
        writer.StartObject();
        writer.Key("AgentType");
        writer.Int(static_cast<int>(agent.AgentType));
        writer.Key("Bounds");
        WriteVector2(writer, agent.Bounds);
        writer.Key("Offset");
        WriteVector3(writer, agent.Offset);
        writer.Key("Waypoints");
        writer.StartArray();
        for (const vek::Vector3<float>& point : agent.Waypoints)
            WriteVector3(writer, point);
        writer.EndArray();
        writer.Key("Speed");
        writer.Double(agent.Speed);
        writer.EndObject();
    }

    void SerializeScript(JsonWriter& writer, const Script& script)
    {
        writer.Key("Script");
        writer.StartObject();
        const std::string* name = script.UnresolvedBlueprint.empty() ? nullptr : &script.UnresolvedBlueprint;
        if (g_BlueprintManager)
            if (const Blueprint* blueprint = g_BlueprintManager->GetBlueprint(script.blueprint))
                name = &blueprint->Name;
        if (name != nullptr)
        {
            writer.Key("BlueprintName");
            writer.String(*name);
        }
        writer.EndObject();
    }
}
