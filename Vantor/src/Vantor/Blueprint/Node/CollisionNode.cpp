/*
 * Collision event nodes. CreateNode resolves the kind and builds an event node whose outputs are
 * entities and, for hits, vectors. CreateScript picks a data script that computes those outputs
 * for the owner entity, registers it, then subscribes a CollisionListener to the matching physics
 * event. Overlap reads the owner's Collision component; Hit scans the physics engine's current
 * contact list.
 */
#include "Vantor/Blueprint/Node/CollisionNode.h"

#include <tuple>

#include "Vantor/Blueprint/Node/EventNodes.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Events/Events.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"

namespace Vantor
{
    namespace
    {
        using Vec3 = vek::Vector3<float>;
        using OverlapResult = std::tuple<uint32_t, uint32_t>;
        using HitResult = std::tuple<uint32_t, uint32_t, Vec3, Vec3>;

        // This = the owner, Other = the entity its collider last touched.
        OverlapResult Overlap(uint32_t owner)
        {
            // With no ECS manager, or no Collision component on the owner, an error is logged and
            // both outputs are NULL_ENTITY.
            const ECS::Collision* collision =
                ECS::g_ECSManager ? ECS::g_ECSManager->GetComponentManager().ReadComponent<ECS::Collision>(owner)
                                  : nullptr;
            if (!collision)
            {
                VANTOR_CORE_ERROR("DOES NOT CONTAIN COLLISION COMPONENT");
                return {ECS::NULL_ENTITY, ECS::NULL_ENTITY};
            }
            // Other is whatever entity the component last stored, not one read from the event.
            return {owner, collision->otherEntity};
        }

        // The first contact of the current collision pass whose first entity is
        // the owner, its point and normal taken back from the physics plane.
        // Without one: the owner, no other entity and zero vectors.
        HitResult Hit(uint32_t owner)
        {
            if (const ECS::PhysicsEngine* physics = ECS::g_PhysicsEngine.get())
            {
                // The scan stops at contactCount, and only contacts where the owner is entityA
                // match. A contact listing the owner as entityB is not reported.
                for (uint32_t i = 0; i < physics->contactCount; ++i)
                {
                    const ECS::Contact& contact = physics->contacts[i];
                    // The first matching contact wins; later contacts for the same owner in this
                    // pass are not seen.
                    if (contact.entityA == owner)
                        return {contact.entityA, contact.entityB, ECS::ToWorld(contact.point),
                                ECS::ToWorld(contact.normal)};
                }
            }
            // Even with no contact, This still reports the owner.
            return {owner, ECS::NULL_ENTITY, Vec3{}, Vec3{}};
        }
    }

    Scope<Node> CollisionNode::CreateNode(const std::string& typeString)
    {
        const uint32_t id = GenerateElementID();
        const std::optional<Type> kind = FindEventKind<CollisionNode>(typeString, id);
        if (!kind)
            return nullptr;
        // Both overlap kinds output This and Other; Hit adds the location and normal as vec3 pins.
        const PinSpec self{"This", PinType::Entity};
        const PinSpec other{"Other", PinType::Entity};
        switch (*kind)
        {
        case Type::EventOverlapEnter:
            return MakeEventNode<CollisionNode>(id, NodeCategory::Collision, *kind, "Event Overlap Enter", {self, other});
        case Type::EventOverlapping:
            return MakeEventNode<CollisionNode>(id, NodeCategory::Collision, *kind, "Event Overlapping", {self, other});
        case Type::EventHit:
            return MakeEventNode<CollisionNode>(
                id, NodeCategory::Collision, *kind, "Event Hit",
                {self, other, {"Hit Location", PinType::vec3}, {"Hit Normal", PinType::vec3}});
        // EventOverlapExit and END reach here, so no node is made for them.
        default:
            return nullptr;
        }
    }

    NodeScript::INodeScript* CollisionNode::CreateScript(uint32_t entity)
    {
        Scope<NodeScript::INodeScript> script;
        int32_t eventType = 0;
        switch (Kind)
        {
        case Type::EventOverlapEnter:
        case Type::EventOverlapping:
            script = NodeScript::MakeNodeScript<OverlapResult()>([entity] { return Overlap(entity); });
            // Both overlap kinds share the Overlap script but answer different events: enter
            // answers CollisionTrigger, and overlapping answers CollisionStayEventType.
            eventType = Kind == Type::EventOverlapEnter ? CollisionTrigger::StaticType : CollisionStayEventType;
            break;
        case Type::EventHit:
            script = NodeScript::MakeNodeScript<HitResult()>([entity] { return Hit(entity); });
            eventType = CollisionHit::StaticType;
            break;
        // EventOverlapExit and END register neither a script nor a listener.
        default:
            return nullptr;
        }
        NodeScript::INodeScript* stored = RegisterNodeScript(entity, ID, std::move(script));
        RegisterEventListener(eventType, CreateScope<CollisionListener>(ID, entity));
        return stored;
    }

    std::string CollisionNode::GetTypeInString() const { return std::string(EnumName(Kind)); }
}
