/*
 * Builds particle-emitter nodes from a kind table and gives each kind a flow script that writes
 * its one input into the target entity's ParticleEmitter. Every row comes from Setter, so all
 * kinds share the pin layout Flow, value, Target. EmitterSetter relies on that order when it binds
 * (value, target). MakeScript picks, per kind, how the value is written. The colour and size
 * writes also switch on the emitter's over-lifetime flags, so a blueprint change takes effect
 * without editing those flags separately.
 */
#include "Vantor/Blueprint/Node/ParticlesNode.h"

#include <variant>

#include "Vantor/Blueprint/Node/CastNode.h"
#include "Vantor/Blueprint/Node/ComponentNodes.h"
#include "Vantor/ECS/Components/ParticleEmitter.h"

namespace Vantor
{
    namespace
    {
        using Kind = ParticlesNode::Type;
        using ECS::ParticleEmitter;
        using Vec3 = vek::Vector3<float>;
        using Vec4 = vek::Vector4<float>;
        using namespace KindPins;

        // Every kind: Flow, the unnamed value, "Target"; then Flow.
        NodeKindRow Setter(const char* title, PinType value)
        {
            // Target comes after the value, which matches EmitterSetter's void(Value, uint32_t)
            // parameter order.
            return {title, {Flow, Unnamed(value), Target}, {Flow}};
        }

        // Nine rows, in the order of ParticlesNode::Type up to END. Each title names the kind it
        // builds.
        const NodeKindTable<ParticlesNode> s_Kinds{{
            Setter("Set Particle Emission Rate", PinType::Float),
            Setter("Set Particle Start Colour 1", PinType::vec4),
            Setter("Set Particle Start Colour 2", PinType::vec4),
            Setter("Set Particle End Colour", PinType::vec4),
            Setter("Set Emission Direction", PinType::vec3),
            Setter("Set Particle Speed", PinType::Float),
            Setter("Set Particle Start Size", PinType::vec3),
            Setter("Set Particle End Size", PinType::vec3),
            Setter("Set Emitter Radius", PinType::Float),
        }};

        // A flow script with inputs (value, target) that writes the value
        // into the target's emitter; a target without one is reported.
        template <typename Value, typename Write>
        Scope<NodeScript::INodeScript> EmitterSetter(Write write)
        {
            // The component is looked up on every run rather than at script creation. An emitter
            // added or removed later is therefore seen on the next run.
            return NodeScript::MakeNodeScript<void(Value, uint32_t)>([write](Value value, uint32_t target) {
                ParticleEmitter* emitter = FindComponent<ParticleEmitter>(target);
                if (!emitter)
                {
                    VANTOR_CORE_WARN("Particle Emitter missing from Entity {0}", target);
                    return;
                }
                // Only the write differs between kinds; the lookup and the warning are shared.
                write(*emitter, value);
            });
        }

        // A colour setter: all four channels, and colour over lifetime on.
        Scope<NodeScript::INodeScript> ColourSetter(Vec4 ParticleEmitter::*colour)
        {
            return EmitterSetter<Vec4>([colour](ParticleEmitter& emitter, const Vec4& value) {
                // Any colour write enables colour over lifetime, even when only one of the three
                // colours is set.
                emitter.EnableColor = true;
                emitter.*colour = value;
            });
        }

        // A size setter: all three axes, and size over lifetime on.
        Scope<NodeScript::INodeScript> SizeSetter(Vec3 ParticleEmitter::*size)
        {
            return EmitterSetter<Vec3>([size](ParticleEmitter& emitter, const Vec3& value) {
                // Writing either the start or the end size enables size over lifetime.
                emitter.EnableSizeOverLifetime = true;
                emitter.*size = value;
            });
        }

        // The radius of the shapes that have one (sphere and circle); the
        // kind of shape never changes.
        void SetRadius(ParticleEmitter& emitter, float radius)
        {
            // get_if returns null for any other shape alternative, so a radius sent to an emitter
            // of another shape is dropped without a warning.
            if (auto* sphere = std::get_if<ECS::EmitterSphere>(&emitter.Shape))
                sphere->Radius = radius;
            else if (auto* circle = std::get_if<ECS::EmitterCircle>(&emitter.Shape))
                circle->Radius = radius;
        }

        Scope<NodeScript::INodeScript> MakeScript(Kind kind)
        {
            switch (kind)
            {
            case Kind::SetEmissionRate:
                // Truncated toward zero: 2.9 gives 2, -1.5 gives -1.
                return EmitterSetter<float>([](ParticleEmitter& emitter, float rate) {
                    // Stored as an integer rate. For example, 10.7 becomes an emission rate of 10.
                    emitter.EmissionRate = TruncateSaturating<int32_t>(rate);
                });
            case Kind::SetStartColour1:
                return ColourSetter(&ParticleEmitter::StartColour1);
            case Kind::SetStartColour2:
                return ColourSetter(&ParticleEmitter::StartColour2);
            case Kind::SetEndColour:
                return ColourSetter(&ParticleEmitter::EndColour);
            case Kind::SetEmissionDirection:
                // The emitter's velocity is the direction the shapes start
                // their particles in.
                return EmitterSetter<Vec3>([](ParticleEmitter& emitter, const Vec3& direction) {
                    emitter.Velocity = direction;
                });
            case Kind::SetSpeed:
                return EmitterSetter<float>([](ParticleEmitter& emitter, float speed) { emitter.Speed = speed; });
            case Kind::SetStartSize:
                return SizeSetter(&ParticleEmitter::StartSize);
            case Kind::SetEndSize:
                return SizeSetter(&ParticleEmitter::EndSize);
            case Kind::SetEmitterRadius:
                // SetRadius already has the (ParticleEmitter&, float) shape that EmitterSetter's
                // write expects, so it is passed as a plain function.
                return EmitterSetter<float>(&SetRadius);
            case Kind::END:
                break;
            }
            // Reached only for END, which has no write to perform.
            return nullptr;
        }
    }

    Scope<Node> ParticlesNode::CreateNode(const std::string& typeString)
    {
        // The kind is found by matching the type string against s_Kinds.
        return CreateKindNode<ParticlesNode>(typeString, NodeCategory::Particles, s_Kinds);
    }

    NodeScript::INodeScript* ParticlesNode::CreateScript(uint32_t entity)
    {
        // The script comes from the node's stored Kind; END yields a null script.
        return RegisterNodeScript(entity, ID, MakeScript(Kind));
    }

    std::string ParticlesNode::GetTypeInString() const { return std::string(EnumName(Kind)); }
}
