#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Scene nodes: switching to another scene of the project, restarting the
    // current one, and naming scenes. The type string is the kind name, ":"
    // and the scene name, which only GetScene carries.
    class SceneNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            LoadScene = 0,
            RestartScene,
            GetCurrentScene,
            GetScene,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
        std::string SceneName; // GetScene's scene, empty for the other kinds
    };
}
