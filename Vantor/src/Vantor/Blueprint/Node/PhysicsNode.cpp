/*
 * Builds physics nodes from a kind table and maps each kind to a script that works on the target's
 * RigidBody or Collision, or on the global physics engine. Velocity changes share BodyFlow, the
 * entity-type tests share TypeTest, and the box and circle queries share OverlapFlow. OverlapFlow
 * centres the shape on the querier and outputs the overlapping entities as an EntitySet. A missing
 * component is logged and gives a neutral result: no change, a zero velocity, -1 or false. Without
 * a physics engine, a query outputs an empty tuple value.
 */
#include "Vantor/Blueprint/Node/PhysicsNode.h"

#include <tuple>

#include "Vantor/Blueprint/Node/ComponentNodes.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"

namespace Vantor
{
    namespace
    {
        using Kind = PhysicsNode::Type;
        using ECS::Collision;
        using ECS::EntityType;
        using ECS::RigidBody;
        using NodeScript::EntitySet;
        using NodeScript::Input;
        using NodeScript::InputsBinder;
        using NodeScript::MakeNodeScript;
        using Vec2 = vek::Vector2<float>;
        using Vec3 = vek::Vector3<float>;
        using namespace KindPins;

        // Every getter names its single output "Val"; only the type differs.
        constexpr PinSpec Val(PinType type) { return {"Val", type}; }
        constexpr PinSpec IDPin{"ID", PinType::Entity};
        constexpr PinSpec Damage{"Damage", PinType::Float};
        // The output that carries an overlap query's EntitySet.
        constexpr PinSpec Array{"Array", PinType::Vector};

        // Twelve rows, in the order of PhysicsNode::Type up to END. AddVelocity takes an unnamed
        // Entity pin where the other setters use Target; BodyFlow binds both the same way, by
        // position.
        const NodeKindTable<PhysicsNode> s_Kinds{{
            {"AddVelocity", {Flow, Unnamed(PinType::Entity), {"Amt", PinType::vec3}}, {Flow}},
            {"Get Velocity", {Target}, {Val(PinType::vec3)}},
            {"Get EntityType", {Target}, {Val(PinType::Int)}},
            {"Is Friendly", {IDPin}, {Val(PinType::Bool)}},
            {"Is Enemy", {IDPin}, {Val(PinType::Bool)}},
            {"Is Misc", {IDPin}, {Val(PinType::Bool)}},
            {"Is Fren Projectile", {IDPin}, {Val(PinType::Bool)}},
            {"Is Enemy Projectile", {IDPin}, {Val(PinType::Bool)}},
            {"Add Impulse", {Flow, Target, {"Impulse", PinType::vec3}}, {Flow}},
            {"SetVelocity", {Flow, Target, {"Amt", PinType::vec3}}, {Flow}},
            {"Generate Box", {Flow, {"size", PinType::vec2}, {"position", PinType::vec3}, IDPin, Damage},
             {Flow, Array}},
            {"Generate Circle", {Flow, {"Radius", PinType::Float}, {"Position", PinType::vec3}, IDPin, Damage},
             {Flow, Array}},
        }};

        // The target's RigidBody; a target without one is reported.
        RigidBody* BodyOf(uint32_t target)
        {
            // Callers must handle null. Every caller here skips its work or returns zero.
            RigidBody* body = FindComponent<RigidBody>(target);
            if (!body)
                VANTOR_CORE_ERROR("ENTITIES DOES NOT CONTAIN RIGIDBODY");
            return body;
        }

        // A flow script without outputs that changes the target's body by
        // the vector input.
        template <typename Change>
        Scope<NodeScript::INodeScript> BodyFlow(Change change)
        {
            // The inputs are bound as target, then vector, which matches the rows' order after the
            // Flow pin.
            return MakeNodeScript<void(uint32_t, Vec3)>([change](uint32_t target, Vec3 amount) {
                if (RigidBody* body = BodyOf(target))
                    change(*body, amount);
            });
        }

        Scope<NodeScript::INodeScript> TypeTest(EntityType type)
        {
            // An entity without a Collision fails every type test, so all five Is kinds give false
            // for it.
            return MakeValueScript<bool, uint32_t>([type](uint32_t entity) {
                const Collision* collision = FindComponent<Collision>(entity);
                if (!collision)
                {
                    VANTOR_CORE_ERROR("DOES NOT CONTAIN COLLIDER");
                    return false;
                }
                return collision->EntityType == type;
            });
        }

        // The centre of an overlap query: the offset from the querier's own
        // translation (not combined with a parent). A querier that is no
        // entity has no translation.
        Vec3 QueryCentre(uint32_t querier, const Vec3& offset)
        {
            const ECS::Transform* transform = FindComponent<const ECS::Transform>(querier);
            // For example, an offset of (1,0,2) and a translation of (10,0,5) give the centre
            // (11,0,7).
            return transform ? offset + transform->Translation : offset;
        }

        // An overlap query script. The Damage input (the last) is never pulled.
        template <typename Extent, typename Query>
        Scope<NodeScript::INodeScript> OverlapFlow(Query query)
        {
            // The parameters are the shape's extent, the offset and the querier, in the rows' pin
            // order.
            auto body = [query](Extent extent, Vec3 position, uint32_t querier) {
                // Checked on every run, because the engine may not exist when the script is made.
                if (!ECS::g_PhysicsEngine)
                    return std::tuple<EntitySet>();
                const Vec3 centre = QueryCentre(querier, position);
                return std::tuple<EntitySet>(query(*ECS::g_PhysicsEngine, querier, extent, centre));
            };
            // The signature lists all four data inputs so that it matches the rows. The binder
            // selects three of them for body's three parameters.
            return MakeNodeScript<std::tuple<EntitySet>(Extent, Vec3, uint32_t, float)>(
                body, InputsBinder<Input<1>, Input<2>, Input<3>>());
        }

        Scope<NodeScript::INodeScript> MakeScript(Kind kind)
        {
            switch (kind)
            {
            case Kind::AddVelocity:
                // Adds directly to the velocity, without considering mass.
                return BodyFlow([](RigidBody& body, const Vec3& amount) { body.Velocity += amount; });
            case Kind::GetVelocity:
                return MakeValueScript<Vec3, uint32_t>([](uint32_t target) {
                    const RigidBody* body = BodyOf(target);
                    // Zero velocity when there is no body, after BodyOf has logged it.
                    return body ? body->Velocity : Vec3{};
                });
            case Kind::GetEntityType:
                return MakeValueScript<int32_t, uint32_t>([](uint32_t target) {
                    const Collision* collision = FindComponent<Collision>(target);
                    if (!collision)
                    {
                        VANTOR_CORE_ERROR("ENTITIES DOES NOT CONTAIN COLLIDER");
                        // -1 marks a missing collider. Otherwise the result is the enum's numeric
                        // value.
                        return -1;
                    }
                    return static_cast<int32_t>(collision->EntityType);
                });
            case Kind::IsFriendly:
                return TypeTest(EntityType::FRIENDLY);
            case Kind::IsEnemy:
                return TypeTest(EntityType::ENEMIES);
            case Kind::IsMisc:
                return TypeTest(EntityType::MISC);
            case Kind::IsFriendlyProjectile:
                return TypeTest(EntityType::FRIENDLYPROJECTILE);
            case Kind::IsEnemyProjectile:
                return TypeTest(EntityType::ENEMYPROJECTILE);
            case Kind::AddImpulse:
                // An impulse changes the velocity by impulse / mass; a body
                // without inverse mass (static, or massless) keeps its velocity.
                return BodyFlow([](RigidBody& body, const Vec3& impulse) {
                    // For example, an impulse of (0,10,0) on a body with InvMass 0.5 adds (0,5,0)
                    // to its velocity.
                    body.Velocity += impulse * body.InvMass;
                });
            case Kind::SetVelocity:
                // Replaces the whole velocity, ignoring mass.
                return BodyFlow([](RigidBody& body, const Vec3& amount) { body.Velocity = amount; });
            case Kind::GenerateBoxCollider:
                // The size's first component is the half extent along world x,
                // its second along world z.
                return OverlapFlow<Vec2>([](auto& engine, uint32_t querier, Vec2 size, const Vec3& at) {
                    ECS::AABBShape box;
                    box.Extents = size;
                    // The querier is passed along with the shape and the computed centre.
                    return engine.OverlapBox(querier, box, at);
                });
            case Kind::GenerateCircleCollider:
                return OverlapFlow<float>([](auto& engine, uint32_t querier, float radius, const Vec3& at) {
                    ECS::CircleShape circle;
                    circle.Radius = radius;
                    // The circle is built from the Radius input alone.
                    return engine.OverlapCircle(querier, circle, at);
                });
            case Kind::END:
                break;
            }
            // Reached only for END.
            return nullptr;
        }
    }

    Scope<Node> PhysicsNode::CreateNode(const std::string& typeString)
    {
        // The kind is found by matching the type string against s_Kinds.
        return CreateKindNode<PhysicsNode>(typeString, NodeCategory::Physics, s_Kinds);
    }

    NodeScript::INodeScript* PhysicsNode::CreateScript(uint32_t entity)
    {
        // The script comes from the node's stored Kind; END yields a null script.
        return RegisterNodeScript(entity, ID, MakeScript(Kind));
    }

    std::string PhysicsNode::GetTypeInString() const { return std::string(EnumName(Kind)); }
}
