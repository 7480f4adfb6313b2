/*
 * Reads and writes the stored JSON records of the engine's components. Each record's plain fields
 * are listed in one field-list template that runs with JsonReader to fill a record and with
 * JsonWriter to write a const one, so both sides use the same keys in the same order. Each reader
 * is an operator& overload that opens an object, runs the field list, and then handles what a
 * plain member cannot: kinds chosen from names or numbers, variant alternatives made before their
 * object is read, and names resolved against the material, sound, animation and blueprint
 * registries. A name that resolves to nothing is kept in the record's Unresolved field, and the
 * matching Serialize function writes it back, so a save keeps it. Some writers write their own key
 * and others write only the object, leaving the key to their caller.
 */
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

// Each stored record's fields are listed once, in file order, by a template
// that both the reader (Archive = JsonReader, a record to fill) and the writer
// (Archive = JsonWriter, a const record) run. Keys, kinds and fallbacks that
// need more than a plain member stay written out in the reader and writer.
namespace Vantor::Audio
{
    namespace
    {
        // Definition is SoundDefinition for the reader and const SoundDefinition for the writer.
        // Although it sits in an unnamed namespace, SerializeSoundDefinition below still reaches
        // it as Audio::SoundDefinitionFields, because the whole translation unit can see it.
        template <typename Archive, typename Definition>
        void SoundDefinitionFields(Archive& archive, Definition& definition)
        {
            archive.Member("Volume", definition.Volume);
            archive.Member("Pitch", definition.Pitch);
            archive.Member("FadeIn", definition.FadeIn);
            archive.Member("FadeOut", definition.FadeOut);
            archive.Member("Position", definition.Position);
            archive.Member("MinDistance", definition.MinDistance);
            archive.Member("MaxDistance", definition.MaxDistance);
            archive.Member("IsMute", definition.IsMute);
            archive.Member("IsLooped", definition.IsLooped);
            archive.Member("ByPassOnFilters", definition.ByPassOnFilters);
            archive.Member("PlayOnAwake", definition.PlayOnAwake);
        }
    }

    // Reads one object in the order that SerializeSoundDefinition writes its members.
    JsonReader& operator&(JsonReader& reader, SoundDefinition& definition)
    {
        reader.StartObject();
        SoundDefinitionFields(reader, definition);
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
            // An empty name looks up the fallback instead: "" with "DEFAULT" asks the registry for
            // "DEFAULT".
            gv::Material* material = MaterialRegistry::Get(name.empty() ? fallback : name);
            // The file's name is kept only when the lookup failed. For example, "Rock" with no
            // registered material gives null and unresolved "Rock". An empty name whose fallback
            // is also missing leaves unresolved empty, so nothing is kept.
            unresolved = material != nullptr ? std::string() : name;
            return material;
        }

        // "Material" as a save writes it: the registered material's name, else
        // the unresolved name read from the file, else nothing.
        void WriteMaterialName(JsonWriter& writer, const gv::Material* material, const std::string& unresolved)
        {
            // With no material and no kept name, no "Material" key is written, and the next read
            // resolves the fallback again.
            if (material == nullptr && unresolved.empty())
                return;
            writer.Key("Material");
            // A registered material's current name takes precedence over a name kept from the
            // file.
            writer.String(material != nullptr ? MaterialRegistry::GetName(material) : unresolved);
        }

        // The sprite reader. A health bar as a save writes one that has no
        // frames and no material (no material, no frames, current frame 0)
        // stays without both, so that the next save writes it unchanged.
        JsonReader& ReadSprite(JsonReader& reader, Sprite& sprite, bool healthBar)
        {
            reader.StartObject();
            // The name goes into a local first, because whether it is resolved depends on the
            // frames read after it.
            std::string material;
            reader.Member("Material", material);
            reader.Vector("Frames", sprite.Frames);
            // Records emptiness before the placeholder frame below can be added.
            const bool noFrames = sprite.Frames.empty();
            reader.Member("CurrentFrame", sprite.CurrentFrame);
            reader.Member("FrameTimer", sprite.FrameTimer);
            // Only a health bar can be absent. The case matches what SerializeSprite writes for a
            // bar with no material, no frames and CurrentFrame 0: no "Material" key, no frames and
            // a zero index.
            const bool absentBar = healthBar && noFrames && material.empty() && sprite.CurrentFrame == 0;
            // Every other sprite gets one default frame, so that Frames[CurrentFrame] always
            // exists; an absent bar keeps zero frames.
            if (noFrames && !absentBar)
                sprite.Frames.emplace_back();
            // The sprite system draws Frames[CurrentFrame]: an index from a file
            // must name one of the frames.
            if (sprite.CurrentFrame >= std::max<size_t>(sprite.Frames.size(), 1))
            {
                // The max with 1 lets index 0 pass for the zero-frame absent bar. For example, 3
                // frames and CurrentFrame 5 warns and resets the index to 0, while 3 frames and
                // CurrentFrame 2 passes unchanged.
                VANTOR_CORE_WARN("Sprite operator& - CurrentFrame {0} is out of range ({1} frames), using 0",
                                 sprite.CurrentFrame, sprite.Frames.size());
                sprite.CurrentFrame = 0;
            }
            if (absentBar)
            {
                // An absent bar gets no material, not even the fallback, so WriteMaterialName
                // writes no key for it and the round trip is unchanged.
                sprite.Material = nullptr;
                sprite.UnresolvedMaterial.clear();
            }
            else
                sprite.Material = ResolveMaterial(material, "DEFAULT", sprite.UnresolvedMaterial);
            // A plain sprite with an empty name resolves "DEFAULT"; an unknown name leaves
            // Material null and keeps the name.
            return reader.EndObject();
        }

        // ---- Field lists -------------------------------------------------

        template <typename Archive, typename T>
        void TransformFields(Archive& archive, T& transform)
        {
            // Also used for the health bar's transform, which SerializeHealth writes through
            // SerializeTransform.
            archive.Member("Translation", transform.Translation);
            archive.Member("Rotation", transform.Rotation);
            archive.Member("Scale", transform.Scale);
            archive.Member("InScreenSpace", transform.InScreenSpace);
        }

        // The plain values in front of the health bar.
        template <typename Archive, typename T>
        void HealthFields(Archive& archive, T& health)
        {
            // Both sides follow these with the bar's "Transform" and "Sprite" and then
            // "ToggleColour", in that order.
            archive.Member("CurrentHealth", health.CurrentHealth);
            archive.Member("MaxHealth", health.MaxHealth);
            archive.Member("Regen", health.Regen);
            archive.Member("ShowHealthBar", health.ShowHealthBar);
            archive.Member("CantTouchThis", health.CantTouchThis);
        }

        template <typename Archive, typename T>
        void MetaFields(Archive& archive, T& meta)
        {
            archive.Member("Active", meta.Active);
        }

        // The collider object of each shape kind.
        template <typename Archive, typename T>
        void ColliderFields(Archive& archive, T& collider)
        {
            using Shape = std::remove_const_t<T>;
            // Shape strips const so the one template serves the writer's const alternatives and
            // the reader's mutable ones. The last branch takes every other alternative, such as
            // the PolygonShape that SerializePolygon passes.
            if constexpr (std::is_same_v<Shape, AABBShape>)
                archive.RequiredMember("Extents", collider.Extents);
            else if constexpr (std::is_same_v<Shape, CircleShape>)
                archive.Member("Radius", collider.Radius);
            else
            {
                // The polygon's members are read and written in this order by both the Collision
                // reader and writer.
                archive.Vector("Vertices", collider.Vertices);
                archive.RequiredMember("Centroid", collider.Centroid);
                archive.RequiredMember("Offset", collider.Offset);
                archive.Member("Rotation", collider.Rotation);
            }
        }

        template <typename Archive, typename T>
        void RigidBodyFields(Archive& archive, T& body)
        {
            // The keys, spaces included, are the stored ones. Reader and writer share them, so
            // renaming one changes the file format on both sides.
            archive.Member("Position", body.Position);
            archive.Member("Prev Posiiton", body.PrevPosition);
            archive.Member("Velocity", body.Velocity);
            archive.Member("Acceleration", body.Acceleration);
            archive.Member("Accumulated Force", body.AccumulatedForce);
            archive.Member("Mass", body.Mass);
            archive.Member("InvMass", body.InvMass);
            archive.Member("Restitution", body.Restitution);
            archive.Member("Friction", body.Friction);
            archive.Member("Damping", body.Damping);
            archive.Member("Gravity", body.Gravity);
            archive.Member("IsStatic", body.IsStatic);
        }

        // The emitter's plain values, up to its two kinds.
        template <typename Archive, typename T>
        void ParticleEmitterFields(Archive& archive, T& emitter)
        {
            // On reading, these values are filled before the emitter's attractor and shape
            // alternatives are made, because those depend on the last two kinds.
            archive.Member("Paused", emitter.Paused);
            archive.Member("RandomiseRotation", emitter.RandomiseRotation);
            archive.Member("EmissionRate", emitter.EmissionRate);
            archive.Member("Variance", emitter.Variance);
            archive.Member("Interval", emitter.Interval);
            archive.Member("BurstInterval", emitter.BurstInterval);
            archive.Member("LoopBurst", emitter.LoopBurst);
            archive.Member("BurstCycle", emitter.BurstCycle);
            archive.Member("MinBurstParticleCount", emitter.MinBurstParticleCount);
            archive.Member("MaxBurstParticleCount", emitter.MaxBurstParticleCount);
            archive.Member("LifeTime", emitter.LifeTime);
            archive.Member("Offset", emitter.Offset);
            archive.Member("Speed", emitter.Speed);
            archive.Member("Force", emitter.Force);
            archive.Member("Velocity", emitter.Velocity);
            archive.Member("Rotation", emitter.Rotation);
            archive.Member("Scale", emitter.Scale);
            archive.Member("EndSize", emitter.EndSize);
            archive.Member("StartSize", emitter.StartSize);
            archive.Member("StartColour1", emitter.StartColour1);
            archive.Member("StartColour2", emitter.StartColour2);
            archive.Member("EndColour", emitter.EndColour);
            archive.Member("SeparateAxes", emitter.SeparateAxes);
            archive.Member("NoiseStrengtgh", emitter.NoiseStrength);
            archive.Member("NoiseFrequency", emitter.NoiseFrequency);
            archive.Member("NoiseOctaves", emitter.NoiseOctaves);
            archive.Member("EnableNoise", emitter.EnableNoise);
            archive.Member("EnableColor", emitter.EnableColor);
            archive.Member("EnableBurst", emitter.EnableBurst);
            archive.Member("EnableSizeOverLifetime", emitter.EnableSizeOverLifetime);
            // The object holds these two keys twice; the first occurrence is read again.
            archive.Member("StartSize", emitter.StartSize);
            archive.Member("EndSize", emitter.EndSize);
            // When reading, these two kinds go through ReadNumberedKind. operator& then uses them
            // to choose which attractor and shape alternatives to make.
            archive.Member("CurrentAttractor", emitter.CurrentAttractor);
            archive.Member("CurrentType", emitter.CurrentType);
        }

        // The shape object of each emitter shape kind.
        template <typename Archive, typename T>
        void EmitterShapeFields(Archive& archive, T& shape)
        {
            using Shape = std::remove_const_t<T>;
            // Each shape kind has its own member set; the final branch serves every alternative
            // not named above.
            if constexpr (std::is_same_v<Shape, EmitterPoint>)
            {
                archive.Member("MinRange", shape.MinRange);
                archive.Member("MaxRange", shape.MaxRange);
            }
            else if constexpr (std::is_same_v<Shape, EmitterBox>)
            {
                archive.Member("MinRange", shape.MinRange);
                archive.Member("MaxRange", shape.MaxRange);
                archive.Member("MinPoint", shape.MinPoint);
                archive.Member("MaxPoint", shape.MaxPoint);
            }
            else if constexpr (std::is_same_v<Shape, EmitterSphere>)
            {
                archive.Member("Radius", shape.Radius);
                archive.Member("RadiusRange", shape.RadiusRange);
                archive.Member("Randomizer", shape.Randomizer);
                archive.Member("EmitFromCentre", shape.EmitFromCentre);
            }
            else if constexpr (std::is_same_v<Shape, EmitterCone>)
            {
                archive.Member("EmitFromSpawnOnly", shape.EmitFromSpawnOnly);
                archive.Member("Radius", shape.Radius);
                archive.Member("Angle", shape.Angle);
                archive.Member("RadiusRange", shape.RadiusRange);
                archive.Member("HeightRange", shape.HeightRange);
                archive.Member("Randomizer", shape.Randomizer);
            }
            else
            {
                archive.Member("EmitFromEdge", shape.EmitFromEdge);
                archive.Member("Radius", shape.Radius);
                archive.Member("Arc", shape.Arc);
                archive.Member("RandomiseDirection", shape.RandomiseDirection);
            }
        }

        template <typename Archive, typename T>
        void PointLightFields(Archive& archive, T& light)
        {
            // When the point light reader finishes these members, it makes a shadow map if
            // CastShadows is set.
            archive.RequiredMember("Offset", light.Offset);
            archive.RequiredMember("Diffuse Color", light.DiffuseColor);
            archive.Member("Radius", light.Radius);
            archive.Member("Intensity", light.Intensity);
            archive.Member("Cast Shadows", light.CastShadows);
        }

        template <typename Archive, typename T>
        void DirectionalLightFields(Archive& archive, T& light)
        {
            archive.RequiredMember("Direction", light.Direction);
            archive.RequiredMember("Diffuse Color", light.DiffuseColor);
            archive.Member("Intensity", light.Intensity);
            archive.Member("Shadow Size", light.ShadowSize);
            archive.Member("Cast Shadows", light.CastShadows);
        }

        template <typename Archive, typename T>
        void TextFields(Archive& archive, T& text)
        {
            archive.Member("String", text.String);
            archive.Member("Offset", text.Offset);
            archive.Member("Scale", text.Scale);
        }

        template <typename Archive, typename T>
        void ButtonFields(Archive& archive, T& button)
        {
            archive.Member("Scale", button.Scale);
        }

        template <typename Archive, typename T>
        void NavAgentFields(Archive& archive, T& agent)
        {
            archive.Member("AgentType", agent.AgentType);
            archive.Member("Bounds", agent.Bounds);
            archive.Member("Offset", agent.Offset);
            archive.Vector("Waypoints", agent.Waypoints);
            archive.Member("Speed", agent.Speed);
        }

        // The kind is stored as its number. No range check is made here, so a number outside the
        // enumerators is cast as it stands. For example, a stored 7 becomes static_cast<E>(7), and
        // the ParticleEmitter reader then corrects its two kinds.
        template <typename E>
        JsonReader& ReadNumberedKind(JsonReader& reader, E& value)
        {
            // The number starts from the current value, so the value passed in is what is cast
            // back if the read leaves number unchanged.
            int number = static_cast<int>(value);
            reader & number;
            value = static_cast<E>(number);
            return reader;
        }

        // The attractor's parameters, whichever kind it holds.
        AttractorParameters& Parameters(AttractorVariant& attractor)
        {
            // This compiles only because every alternative of AttractorVariant binds to
            // AttractorParameters&. Limits, Delay and Origin are therefore reached the same way
            // whatever the kind.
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

    // The numbered enumerations are all read through ReadNumberedKind.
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
        TransformFields(reader, transform);
        return reader.EndObject();
    }

    // false: a plain sprite with no frames always gets its placeholder frame.
    JsonReader& operator&(JsonReader& reader, Sprite& sprite) { return ReadSprite(reader, sprite, false); }

    JsonReader& operator&(JsonReader& reader, Health& health)
    {
        reader.StartObject();
        HealthFields(reader, health);
        // The bar's transform is under "Transform", the key that SerializeTransform writes.
        reader.Member("Transform", health.barTransform);
        // The bar's sprite is read with healthBar set, so a bar saved without frames or material
        // stays without them.
        reader.Member("Sprite", health.barSprite,
                      [](JsonReader& bar, Sprite& sprite) { ReadSprite(bar, sprite, true); });
        reader.RequiredMember("ToggleColour", health.ToggleColour);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Meta& meta)
    {
        reader.StartObject();
        MetaFields(reader, meta);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Collision& collision)
    {
        reader.StartObject();
        std::string shape;
        std::string entityType;
        // Both kinds are read as names before any collider member, since the shape decides which
        // collider object follows.
        reader.Member("Shape", shape);
        reader.Member("EntityType", entityType);

        // An unknown name warns and keeps both Shape and Collider as they were.
        if (std::optional<ShapeID> kind = EnumCast<ShapeID>(shape))
        {
            collision.Shape = *kind;
            switch (*kind)
            {
            // A fresh alternative is assigned so that the collider's type matches the Shape read;
            // its values then come from the "Collider" object.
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

        // The collider object is read into whichever alternative Collision now holds. For example,
        // a circle shape reads only "Radius" from it.
        reader.Member("Collider");
        reader.StartObject();
        std::visit([&reader](auto& collider) { ColliderFields(reader, collider); }, collision.Collider);
        reader.EndObject();

        // The rest follows in the order that SerializeCollision writes it.
        reader.RequiredMember("Offset", collision.Offset);
        reader.Member("IsTrigger", collision.IsTrigger);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, RigidBody& body)
    {
        reader.StartObject();
        RigidBodyFields(reader, body);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, ParticleEmitter& emitter)
    {
        reader.StartObject();
        ParticleEmitterFields(reader, emitter);

        // The kinds select the alternatives read below; a number outside the
        // kinds falls back to the first kind, and the stored kind follows the
        // alternative actually made so that both always agree.
        emitter.Attractor = MakeAttractor(emitter.CurrentAttractor);
        emitter.Shape = MakeEmitterShape(emitter.CurrentType);
        // The variant's index is taken as the kind. For example, a file value of 9 that
        // MakeAttractor turns into its first kind gives index 0, so a warning is logged and
        // CurrentAttractor becomes 0.
        const auto attractorKind = static_cast<AttractorType>(emitter.Attractor.index());
        if (attractorKind != emitter.CurrentAttractor)
        {
            VANTOR_CORE_WARN("ParticleEmitter operator& - Invalid attractor type {0}",
                             static_cast<int>(emitter.CurrentAttractor));
            emitter.CurrentAttractor = attractorKind;
        }
        // The same check applies to the shape: the kind written on the next save is always that of
        // the alternative actually held.
        const auto shapeKind = static_cast<EmitterShape>(emitter.Shape.index());
        if (shapeKind != emitter.CurrentType)
        {
            VANTOR_CORE_WARN("ParticleEmitter operator& - Invalid emitter shape {0}",
                             static_cast<int>(emitter.CurrentType));
            emitter.CurrentType = shapeKind;
        }

        std::string material;
        reader.Member("Material", material);
        // An empty name resolves "PARTICLE_DEFAULT"; an unknown one leaves Material null and keeps
        // the name in UnresolvedMaterial.
        emitter.Material = ResolveMaterial(material, "PARTICLE_DEFAULT", emitter.UnresolvedMaterial);

        reader.Member("EnableAttractor", emitter.EnableAttractor);
        // A reference into the alternative just made, so the values read land in the emitter
        // itself.
        AttractorParameters& attractor = Parameters(emitter.Attractor);
        reader.Member("Attractor");
        reader.StartObject();
        reader.Member("Limits");
        reader.StartArray();
        // The loop walks the attractor's own Limits, so the count and the keys come from the kind
        // made, not from the file. Each array object is read under the limit's Name, the key that
        // SerializeAttractorLimit writes.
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
        // Read into the alternative made from CurrentType, so each shape kind reads its own
        // members.
        std::visit([&reader](auto& shape) { EmitterShapeFields(reader, shape); }, emitter.Shape);
        reader.EndObject();
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, AudioSource& source)
    {
        reader.StartObject();
        std::string name;
        reader.Member("SoundName", name);
        // The sound manager may not exist; without one, every name is unresolved.
        const Audio::SoundManager* sounds = Audio::g_SoundManager.get();
        // -1 stands for no sound, either because there is no manager or because the name is
        // unknown.
        source.soundId = sounds && sounds->HasSound(name) ? sounds->GetSoundID(name) : -1;
        // Only an unknown name is kept. An empty name kept as empty makes the writer omit
        // "SoundName".
        source.UnresolvedSound = source.soundId == -1 ? name : std::string();
        reader.Member("Sound Definition", source.SoundDefinition);
        reader.Member("IsActive", source.IsActive);
        return reader.EndObject();
    }

    // A listener stores no values: its object is opened and closed empty.
    JsonReader& operator&(JsonReader& reader, AudioListener&)
    {
        reader.StartObject();
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, PointLightSource& light)
    {
        reader.StartObject();
        PointLightFields(reader, light);
        // Made only when reading; writing never creates a shadow map.
        if (light.CastShadows)
            light.CreateShadowMap();
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, DirectionalLightSource& light)
    {
        reader.StartObject();
        DirectionalLightFields(reader, light);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Text& text)
    {
        reader.StartObject();
        TextFields(reader, text);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Button& button)
    {
        reader.StartObject();
        ButtonFields(reader, button);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Animator& animator)
    {
        reader.StartObject();
        std::string name;
        reader.Member("Name", name);
        // An absent or empty name leaves both group and UnresolvedGroup as they were.
        if (!name.empty())
        {
            // Reset before the search, so a name no group has leaves NULL_ANIMATION_GROUP.
            animator.group = NULL_ANIMATION_GROUP;
            if (System::g_AnimationManager)
                for (const auto& [id, group] : System::g_AnimationManager->AnimationGroups)
                    if (group.Name == name)
                    {
                        // The first group with that Name wins, because the loop stops there.
                        animator.group = id;
                        break;
                    }
            // The name is kept only when no group matched, so the next save writes it back.
            animator.UnresolvedGroup = animator.group == NULL_ANIMATION_GROUP ? name : std::string();
        }
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, NavAgent& agent)
    {
        reader.StartObject();
        NavAgentFields(reader, agent);
        return reader.EndObject();
    }

    JsonReader& operator&(JsonReader& reader, Script& script)
    {
        reader.StartObject();
        std::string name;
        reader.Member("BlueprintName", name);
        // Without a blueprint manager the script gets NULL_BLUEPRINT and keeps the name.
        script.blueprint = g_BlueprintManager ? g_BlueprintManager->GetBlueprintID(name) : NULL_BLUEPRINT;
        script.UnresolvedBlueprint = script.blueprint == NULL_BLUEPRINT ? name : std::string();
        return reader.EndObject();
    }

    // ---- Writers ---------------------------------------------------------

    void SerializeTransform(JsonWriter& writer, const Transform& transform)
    {
        // Writes its own key, as SerializeSprite, SerializeText, SerializeAnimator,
        // SerializeScript, SerializeAudioSource and SerializeSoundDefinition do. The other writers
        // leave the key to their caller.
        writer.Key("Transform");
        writer.StartObject();
        TransformFields(writer, transform);
        writer.EndObject();
    }

    void SerializeSprite(JsonWriter& writer, const Sprite& sprite)
    {
        writer.Key("Sprite");
        writer.StartObject();
        // Material first, then Frames, CurrentFrame and FrameTimer, the order that ReadSprite
        // reads.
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
        HealthFields(writer, health);
        SerializeTransform(writer, health.barTransform);
        // An absent bar, with no material, no kept name, no frames and CurrentFrame 0, is written
        // so that ReadSprite sees it as absent again.
        SerializeSprite(writer, health.barSprite);
        writer.RequiredMember("ToggleColour", health.ToggleColour);
        writer.EndObject();
    }

    void SerializePolygon(JsonWriter& writer, const PolygonShape& polygon)
    {
        // Writes only the polygon's members; the caller opens and closes the object.
        ColliderFields(writer, polygon);
    }

    void SerializeCollision(JsonWriter& writer, const Collision& collision)
    {
        // The order here (Shape, EntityType, isInvulnerable, Collider, Offset, IsTrigger) is the
        // order the Collision reader takes.
        writer.StartObject();
        writer.Key("Shape");
        // The kinds are written as their names, which the reader turns back with EnumCast.
        writer.String(EnumName(collision.Shape));
        writer.Key("EntityType");
        writer.String(EnumName(collision.EntityType));
        writer.Key("isInvulnerable");
        writer.Bool(collision.isInvulnerable);
        writer.Key("Collider");
        writer.StartObject();
        // The collider object's members follow the alternative held, as on reading.
        std::visit([&writer](const auto& collider) { ColliderFields(writer, collider); }, collision.Collider);
        writer.EndObject();
        writer.RequiredMember("Offset", collision.Offset);
        writer.Member("IsTrigger", collision.IsTrigger);
        writer.EndObject();
    }

    void SerializeRigidBody(JsonWriter& writer, const RigidBody& body)
    {
        writer.StartObject();
        RigidBodyFields(writer, body);
        writer.EndObject();
    }

    void SerializeAttractorLimit(JsonWriter& writer, const AttractorLimit& limit)
    {
        // The limit's own Name is the key, mirroring the reader's Member(limit.Name.c_str(),
        // limit.Range).
        writer.Key(limit.Name);
        WriteVector2(writer, limit.Range);
    }

    void SerializeAttractor(JsonWriter& writer, const AttractorVariant& attractor)
    {
        // Whatever the attractor's kind, only its shared parameters are written; the kind itself
        // travels as CurrentAttractor.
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
        std::visit([&writer](const auto& alternative) { EmitterShapeFields(writer, alternative); }, shape);
        writer.EndObject();
    }

    void SerializeParticleEmitter(JsonWriter& writer, const ParticleEmitter& emitter)
    {
        writer.StartObject();
        ParticleEmitterFields(writer, emitter);
        // Material, EnableAttractor, Attractor, EnableShape and Shape follow the plain fields,
        // matching the reader's order.
        WriteMaterialName(writer, emitter.Material, emitter.UnresolvedMaterial);
        writer.Member("EnableAttractor", emitter.EnableAttractor);
        writer.Key("Attractor");
        SerializeAttractor(writer, emitter.Attractor);
        writer.Member("EnableShape", emitter.EnableShape);
        writer.Key("Shape");
        SerializeEmitterShape(writer, emitter.Shape);
        writer.EndObject();
    }

    void SerializeSoundDefinition(JsonWriter& writer, const Vantor::Audio::SoundDefinition& definition)
    {
        writer.Key("Sound Definition");
        writer.StartObject();
        // The unnamed-namespace template of Vantor::Audio, shared with the SoundDefinition reader.
        Audio::SoundDefinitionFields(writer, definition);
        writer.EndObject();
    }

    void SerializeAudioSource(JsonWriter& writer, const AudioSource& source)
    {
        writer.Key("Audio Source");
        writer.StartObject();
        // The kept unresolved name is the default. A soundId the engine's Sounds map holds with a
        // non-null entry replaces it with that sound's current name.
        const std::string* name = source.UnresolvedSound.empty() ? nullptr : &source.UnresolvedSound;
        if (Audio::g_AudioEngine)
        {
            auto found = Audio::g_AudioEngine->Sounds.find(source.soundId);
            if (found != Audio::g_AudioEngine->Sounds.end() && found->second)
                name = &found->second->Entry.SoundName;
        }
        // With neither a sound nor a kept name, "SoundName" is omitted, and reading gives an empty
        // name and soundId -1.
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
        PointLightFields(writer, light);
        writer.EndObject();
    }

    void SerializeDirectionalLightSource(JsonWriter& writer, const DirectionalLightSource& light)
    {
        writer.StartObject();
        DirectionalLightFields(writer, light);
        writer.EndObject();
    }

    void SerializeText(JsonWriter& writer, const Text& text)
    {
        writer.Key("Text");
        writer.StartObject();
        TextFields(writer, text);
        writer.EndObject();
    }

    void SerializeAnimator(JsonWriter& writer, const Animator& animator)
    {
        writer.Key("Animator");
        writer.StartObject();
        // As with sounds, a group that GetAnimationGroup finds names the animator; otherwise the
        // kept name is written; with neither, "Name" is omitted and reading leaves the animator as
        // it was.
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
        NavAgentFields(writer, agent);
        writer.EndObject();
    }

    void SerializeScript(JsonWriter& writer, const Script& script)
    {
        writer.Key("Script");
        writer.StartObject();
        // A blueprint found by its id gives its current name; otherwise the kept name is written;
        // with neither, "BlueprintName" is omitted.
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

    void SerializeMeta(JsonWriter& writer, const Meta& meta)
    {
        writer.StartObject();
        MetaFields(writer, meta);
        writer.EndObject();
    }

    void SerializeButton(JsonWriter& writer, const Button& button)
    {
        writer.StartObject();
        ButtonFields(writer, button);
        writer.EndObject();
    }
}
