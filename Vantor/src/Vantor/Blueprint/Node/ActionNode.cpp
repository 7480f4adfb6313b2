/*
 * Turns each action node kind into a flow script that edits its target entity in the main world.
 * The transform kinds rewrite position, rotation or scale and mark the Transform dirty. The
 * activity kinds set Meta's active flag, and the pause kinds freeze or thaw components down the
 * target's subtree. CreateNode builds a node from its row in s_Rows, and CreateScript makes the
 * kind's script against MainWorldComponents() and registers it under the node's ID.
 * RegisterActionNodeKinds hands the factories of this category and five others to
 * RegisterNodeKind.
 */
#include "Vantor/Blueprint/Node/ActionNode.h"

#include <array>
#include <tuple>

#include "Vantor/Blueprint/Node/CameraNode.h"
#include "Vantor/Blueprint/Node/EntityNode.h"
#include "Vantor/Blueprint/Node/GameplayNode.h"
#include "Vantor/Blueprint/Node/KindTable.h"
#include "Vantor/Blueprint/Node/SceneNode.h"
#include "Vantor/Blueprint/Node/UtilityNode.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/NodeScript/NodeScript.h"

namespace Vantor
{
    namespace
    {
        using Vec3 = vek::Vector3<float>;
        using Kind = ActionNode::Type;

        const PinSpec Flow{"", PinType::Flow};
        const PinSpec Target{"Target", PinType::Entity};
        const PinSpec Value{"", PinType::vec3}; // the "Set Entity" kinds' unnamed vector

        // The twelve rows follow the order of ActionNode::Type, one per kind before END. The Set
        // Entity rows list the vec3 before the target and the other transform rows list the target
        // first, which is why MakeTransformScript takes vectorFirst.
        const std::array<NodeKindRow, 12> s_Rows{{
            {"Set Entity Location", {Flow, Value, Target}, {Flow}},
            {"Set Entity Rotation", {Flow, Value, Target}, {Flow}},
            {"Set Entity Scale", {Flow, Value, Target}, {Flow}},
            {"Disable Entity", {Flow, Target}, {Flow}},
            {"Enable Entity", {Flow, Target}, {Flow}},
            {"Set Active", {Flow, Target, {"Active", PinType::Bool}}, {Flow, {"", PinType::Bool}}},
            {"Set Local Position", {Flow, Target, {"Position", PinType::vec3}}, {Flow}},
            {"Set Local Rotation", {Flow, Target, {"Rotation", PinType::vec3}}, {Flow}},
            {"Set Local Scale", {Flow, Target, {"Scale", PinType::vec3}}, {Flow}},
            {"Set Global Position", {Flow, Target, {"Position", PinType::vec3}}, {Flow}},
            {"Pause All", {Flow, Target}, {Flow}},
            {"Unpause All", {Flow, Target}, {Flow}},
        }};

        // A transform kind: a flow script that changes the target's Transform
        // with its vec3 input and marks it dirty, or warns when the target has
        // no Transform. The "Set Entity" kinds take the vec3 first, the others
        // the target first.
        template <typename Change>
        Scope<NodeScript::INodeScript> MakeTransformScript(ECS::ComponentManager* world, bool vectorFirst,
                                                           Change change)
        {
            // The world pointer and the change are captured by value, so the script keeps the
            // world that was obtained when CreateScript ran.
            auto apply = [world, change](uint32_t target, const Vec3& value) {
                ECS::Transform* transform = ComponentOfEntity<ECS::Transform>(world, target);
                if (!transform)
                {
                    VANTOR_CORE_WARN("Transform missing from Entity {0}", target);
                    return;
                }
                // The dirty flag is raised before the change runs, so every call that finds a
                // Transform marks it, even when the new value equals the old one.
                transform->dirty = true;
                change(*transform, value);
            };
            // The script's parameter order matches the order of the row's non-flow inputs; the
            // lambda swaps them back into apply's (target, value) order.
            if (vectorFirst)
                return NodeScript::MakeNodeScript<void(Vec3, uint32_t)>(
                    [apply](Vec3 value, uint32_t target) { apply(target, value); });
            return NodeScript::MakeNodeScript<void(uint32_t, Vec3)>(apply);
        }

        // Overwrites one field of the Transform.
        Scope<NodeScript::INodeScript> MakeFieldSetter(ECS::ComponentManager* world, bool vectorFirst,
                                                       Vec3 ECS::Transform::*field)
        {
            // A pointer to member picks which vec3 is overwritten, so one setter serves Rotation,
            // Scale and Translation.
            return MakeTransformScript(world, vectorFirst,
                                       [field](ECS::Transform& t, const Vec3& value) { t.*field = value; });
        }

        // Sets the active flag of the target and of its subtree; false (warned)
        // when the target has no Meta.
        bool SetActive(ECS::ComponentManager* world, uint32_t target, bool active)
        {
            // The result feeds the Set Active kind's Bool output; Disable Entity and Enable Entity
            // drop it.
            ECS::Meta* meta = ComponentOfEntity<ECS::Meta>(world, target);
            if (!meta)
            {
                VANTOR_CORE_WARN("Meta missing from Entity {0}", target);
                return false;
            }
            meta->SetActive(active);
            return true;
        }

        // Sets or clears the frozen flags (animation, health, collider, body) of
        // the entity and, depth first, of its subtree; an entity without Meta
        // ends the descent.
        void SetFrozen(ECS::ComponentManager* world, uint32_t entity, bool frozen)
        {
            // Each frozen flag is set on its own, so an entity that carries only some of these
            // components gets only those flags changed.
            if (auto* animator = ComponentOfEntity<ECS::Animator>(world, entity))
                animator->paused = frozen;
            // Meta is fetched before the flags are set but checked only after them, so an entity
            // without Meta is still frozen itself; only the descent to children stops.
            ECS::Meta* meta = ComponentOfEntity<ECS::Meta>(world, entity);
            if (auto* health = ComponentOfEntity<ECS::Health>(world, entity))
                health->paused = frozen;
            if (auto* collision = ComponentOfEntity<ECS::Collision>(world, entity))
                collision->disabled = frozen;
            if (auto* body = ComponentOfEntity<ECS::RigidBody>(world, entity))
                body->disabled = frozen;
            if (!meta)
                return;
            // The recursion goes as deep as the chain of Meta children runs; a child without Meta
            // ends only its own branch.
            for (uint32_t child : meta->children)
                SetFrozen(world, child, frozen);
        }

        Scope<NodeScript::INodeScript> MakeScript(Kind kind, ECS::ComponentManager* world)
        {
            using NodeScript::MakeNodeScript;
            switch (kind)
            {
            case Kind::SetEntityLocation:
            case Kind::SetGlobalPosition:
                // The world position moves by its difference to the position,
                // taken into the parent's frame, which lands the target on
                // the position under a turned parent too.
                return MakeTransformScript(world, kind == Kind::SetEntityLocation,
                                           [](ECS::Transform& t, const Vec3& position) {
                                               // Example: a global position of (5,0,0) and a
                                               // requested position of (8,0,0) give a move of
                                               // (3,0,0).
                                               t.MoveInWorld(position - t.GetGlobalPosition());
                                           });
            case Kind::SetEntityRotation:
            case Kind::SetLocalRotation:
                // Both kinds overwrite the local Rotation field; they differ only in the order of
                // their inputs.
                return MakeFieldSetter(world, kind == Kind::SetEntityRotation, &ECS::Transform::Rotation);
            case Kind::SetEntityScale:
            case Kind::SetLocalScale:
                return MakeFieldSetter(world, kind == Kind::SetEntityScale, &ECS::Transform::Scale);
            case Kind::SetLocalPosition:
                // Set Local Position writes Translation directly, unlike Set Global Position,
                // which goes through MoveInWorld.
                return MakeFieldSetter(world, false, &ECS::Transform::Translation);
            case Kind::DisableEntity:
            case Kind::EnableEntity:
            {
                // Disable Entity and Enable Entity share one script shape; the flag is fixed when
                // the script is built.
                const bool active = kind == Kind::EnableEntity;
                return MakeNodeScript<void(uint32_t)>(
                    [world, active](uint32_t target) { SetActive(world, target, active); });
            }
            case Kind::SetActive:
                return MakeNodeScript<std::tuple<bool>(uint32_t, bool)>([world](uint32_t target, bool active) {
                    // The output is true only when Meta was found and active is true. Enabling a
                    // target without Meta gives false, and disabling any target also gives false.
                    return std::tuple<bool>(SetActive(world, target, active) && active);
                });
            case Kind::PauseAll:
            case Kind::UnpauseAll:
            {
                // Pause All sets every frozen flag and Unpause All clears them, both from the
                // target down through its subtree.
                const bool frozen = kind == Kind::PauseAll;
                return MakeNodeScript<void(uint32_t)>(
                    [world, frozen](uint32_t target) { SetFrozen(world, target, frozen); });
            }
            case Kind::END:
                break;
            }
            // END and any value outside the enum give null.
            return nullptr;
        }
    }

    Scope<Node> ActionNode::CreateNode(const std::string& typeString)
    {
        return CreateTableNode<ActionNode>(typeString, NodeCategory::Action, s_Rows);
    }

    NodeScript::INodeScript* ActionNode::CreateScript(uint32_t entity)
    {
        // The owner entity only keys the registration; each script takes its target from the
        // Entity input.
        return RegisterNodeScript(entity, ID, MakeScript(Kind, MainWorldComponents()));
    }

    std::string ActionNode::GetTypeInString() const { return std::string(EnumName(Kind)); }

    void RegisterActionNodeKinds()
    {
        // Six categories are registered here, each mapped to the CreateNode of its own class.
        RegisterNodeKind(NodeCategory::Action, &ActionNode::CreateNode);
        RegisterNodeKind(NodeCategory::Entity, &EntityNode::CreateNode);
        RegisterNodeKind(NodeCategory::Scene, &SceneNode::CreateNode);
        RegisterNodeKind(NodeCategory::Utility, &UtilityNode::CreateNode);
        RegisterNodeKind(NodeCategory::Gameplay, &GameplayNode::CreateNode);
        RegisterNodeKind(NodeCategory::Camera, &CameraNode::CreateNode);
    }
}
