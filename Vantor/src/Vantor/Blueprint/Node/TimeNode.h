#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // The frame's delta time in seconds, read once when the script is built.
    class TimeNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            World_Delta_Time = 0,
            END,
        };

        // END makes a node like the other names; it has no script.
        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };

    void RegisterTimeNodes();
}
