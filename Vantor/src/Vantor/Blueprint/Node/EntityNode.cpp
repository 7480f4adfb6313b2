/*
 * Entity nodes are built from a kind table. s_Rows gives each kind its title and pins, and
 * CreateNode fills a node from that row. CreateScript builds the kind's script with MakeScript and
 * registers it for the owner. Two flow kinds make an entity from a prefab or queue one for
 * deletion. The pure kinds read the owner's id, a parent, activity, or a vec3 of the Transform
 * chosen through ReadOf. Reads go to the main world's component manager, taken when the script is
 * built. A missing component gives NoEntity, false or a zero vector.
 */
#include "Vantor/Blueprint/Node/EntityNode.h"

#include <array>
#include <tuple>

#include "Vantor/Blueprint/Node/KindTable.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/NodeScript/NodeScript.h"
#include "Vantor/Prefab/PrefabManager.h"

namespace Vantor
{
    namespace
    {
        using Vec3 = vek::Vector3<float>;
        using Kind = EntityNode::Type;
        // Returned wherever there is no entity to give.
        constexpr uint32_t NoEntity = ECS::NULL_ENTITY;

        // An entity in, a vec3 out.
        NodeKindRow VectorGetter(const char* title)
        {
            // A pure getter with an entity input, a vec3 output and no flow pins.
            return {title, {{"", PinType::Entity}}, {{"", PinType::vec3}}};
        }

        // One row per kind, in the order of EntityNode::Type. The 14 rows are the kinds before
        // END.
        const std::array<NodeKindRow, 14> s_Rows{{
            {"Create Entity", {{"", PinType::Flow}, {"Name", PinType::String}, {"Position", PinType::vec3}},
             {{"", PinType::Flow}, {"New Object", PinType::Entity}}},
            {"Get Entity", {}, {{"", PinType::Entity}}},
            {"Get Parent", {{"Target", PinType::Entity}}, {{"Parent", PinType::Entity}}},
            VectorGetter("Get Entity Rotation"),
            VectorGetter("Get Entity Scale"),
            VectorGetter("Get Position"),
            {"Destroy Entity", {{"", PinType::Flow}, {"", PinType::Entity}},
             {{"", PinType::Flow}, {"Success", PinType::Bool}}},
            {"Is Active", {{"", PinType::Entity}}, {{"", PinType::Bool}}},
            VectorGetter("Get Local Position"),
            VectorGetter("Get Global Position"),
            VectorGetter("Get Local Rotation"),
            VectorGetter("Get Global Rotation"),
            VectorGetter("Get Local Scale"),
            VectorGetter("Get Global Scale"),
        }};

        // Scale multiplied component by component with the parent scale. For example, a parent
        // scale of (2, 2, 2) and a scale of (1, 3, 0.5) give (2, 6, 1).
        Vec3 GlobalScale(const ECS::Transform& t)
        {
            return {t.parentScale.x * t.Scale.x, t.parentScale.y * t.Scale.y, t.parentScale.z * t.Scale.z};
        }

        // The Transform value of a vec3 getter kind.
        using TransformRead = Vec3 (*)(const ECS::Transform&);
        // Several getter kinds share one read: GetPosition works like GetGlobalPosition,
        // GetEntityRotation like GetGlobalRotation, and GetEntityScale like GetGlobalScale. The
        // captureless lambdas convert to the function pointer. Non-getter kinds get null, and
        // MakeScript handles those before it reaches this.
        TransformRead ReadOf(Kind kind)
        {
            switch (kind)
            {
            case Kind::GetLocalPosition:
                return [](const ECS::Transform& t) { return t.Translation; };
            case Kind::GetLocalRotation:
                return [](const ECS::Transform& t) { return t.Rotation; };
            case Kind::GetLocalScale:
                return [](const ECS::Transform& t) { return t.Scale; };
            case Kind::GetPosition:
            case Kind::GetGlobalPosition:
                return [](const ECS::Transform& t) { return t.GetGlobalPosition(); };
            case Kind::GetEntityRotation:
            case Kind::GetGlobalRotation:
                return [](const ECS::Transform& t) { return t.GetGlobalRotation(); };
            case Kind::GetEntityScale:
            case Kind::GetGlobalScale:
                return &GlobalScale;
            default:
                return nullptr;
            }
        }

        // Queues the entity for deletion; false (warned) when the pool lacks it.
        bool QueueDeletion(uint32_t entity)
        {
            System::EntityPool* pool = System::g_EntityPool.get();
            // Having no pool counts the same as the pool lacking the entity.
            if (!pool || !pool->HasEntity(entity))
            {
                VANTOR_CORE_WARN("DestroyEntity - Entity {0} does not exists!", entity);
                return false;
            }
            pool->MarkForDeletion(entity);
            return true;
        }

        // owner is the entity the script is built for and is used only by GetEntity. world is the
        // component manager that every read uses.
        Scope<NodeScript::INodeScript> MakeScript(Kind kind, uint32_t owner, ECS::ComponentManager* world)
        {
            using NodeScript::MakeConstexprScript;
            using NodeScript::MakeNodeScript;
            switch (kind)
            {
            case Kind::CreateEntity:
                // The Name and Position inputs map to the parameters. The Flow pins are not part
                // of the signature.
                return MakeNodeScript<std::tuple<uint32_t>(std::string, Vec3)>(
                    [](const std::string& name, Vec3 position) {
                        return std::tuple<uint32_t>(CreateEntityFromPrefab(name, position));
                    });
            case Kind::DestroyEntity:
                return MakeNodeScript<std::tuple<bool>(uint32_t)>(
                    [](uint32_t entity) { return std::tuple<bool>(QueueDeletion(entity)); });
            case Kind::GetEntity:
                // Gives the owner's id. The script has no inputs.
                return MakeConstexprScript<std::tuple<uint32_t>()>([owner] { return std::tuple<uint32_t>(owner); });
            case Kind::GetParent:
                return MakeConstexprScript<std::tuple<uint32_t>(uint32_t)>([world](uint32_t target) {
                    const ECS::Meta* meta = ComponentOfEntity<ECS::Meta>(world, target);
                    // An entity without Meta gives NoEntity as its parent.
                    return std::tuple<uint32_t>(meta ? meta->parent : NoEntity);
                });
            case Kind::IsActive:
                return MakeConstexprScript<std::tuple<bool>(uint32_t)>([world](uint32_t entity) {
                    const ECS::Meta* meta = ComponentOfEntity<ECS::Meta>(world, entity);
                    const bool placed = ComponentOfEntity<const ECS::Transform>(world, entity) != nullptr;
                    // An entity counts as active only if it has a Transform and its Meta has
                    // Active set.
                    return std::tuple<bool>(placed && meta && meta->Active);
                });
            case Kind::END:
                return nullptr;
            default:
                break;
            }
            // Only the nine vec3 getters reach this point, and ReadOf gives each of them a
            // non-null read.
            const TransformRead read = ReadOf(kind);
            return MakeConstexprScript<std::tuple<Vec3>(uint32_t)>([world, read](uint32_t entity) {
                const ECS::Transform* transform = ComponentOfEntity<const ECS::Transform>(world, entity);
                // A target without a Transform gives a zero vector.
                return std::tuple<Vec3>(transform ? read(*transform) : Vec3{});
            });
        }
    }

    uint32_t CreateEntityFromPrefab(const std::string& prefab, const vek::Vector3<float>& position)
    {
        // The prefab is checked before instantiating, so an unknown name makes no instance.
        if (!g_PrefabManager || !g_PrefabManager->GetPrefab(prefab))
            return NoEntity;
        ECS::Entity instance = g_PrefabManager->Instantiate(prefab);
        ECS::Transform* transform = instance.GetComponent<ECS::Transform>();
        System::EntityPool* pool = System::g_EntityPool.get();
        // Without a Transform or a layer to hang it below, the instance goes
        // again with its handle.
        if (!transform || !pool || pool->Layers.empty() || !pool->HasEntity(pool->Layers.front()))
            return NoEntity;
        transform->Translation = position;
        transform->dirty = true;
        // The parent is the pool's first layer. The all-ones value passed as the position places
        // the instance last, as the declaration describes.
        return pool->AddEntity(pool->Layers.front(), static_cast<uint64_t>(-1), std::move(instance));
    }

    Scope<Node> EntityNode::CreateNode(const std::string& typeString)
    {
        return CreateTableNode<EntityNode>(typeString, NodeCategory::Entity, s_Rows);
    }

    NodeScript::INodeScript* EntityNode::CreateScript(uint32_t entity)
    {
        // The main world's component manager is fetched on each call and captured by the built
        // script.
        return RegisterNodeScript(entity, ID, MakeScript(Kind, entity, MainWorldComponents()));
    }

    std::string EntityNode::GetTypeInString() const { return std::string(EnumName(Kind)); }
}
