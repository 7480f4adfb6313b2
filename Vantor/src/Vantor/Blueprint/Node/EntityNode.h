#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Entity nodes: making entities from prefabs and queueing them for
    // deletion (flow), and reading an entity's identity, parent, activity and
    // placement (pure). Entity values are ids; -1 means none.
    class EntityNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            CreateEntity = 0,
            GetEntity,
            GetParent,
            GetEntityRotation,
            GetEntityScale,
            GetPosition,
            DestroyEntity,
            IsActive,
            GetLocalPosition,
            GetGlobalPosition,
            GetLocalRotation,
            GetGlobalRotation,
            GetLocalScale,
            GetGlobalScale,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };

    // An instance of the named prefab at the position, placed as the last
    // child of the entity pool's first layer; its id, or -1 when there is no
    // such prefab, the instance has no Transform or the pool has no layer
    // (the instance is destroyed again then).
    uint32_t CreateEntityFromPrefab(const std::string& prefab, const vek::Vector3<float>& position);
}
