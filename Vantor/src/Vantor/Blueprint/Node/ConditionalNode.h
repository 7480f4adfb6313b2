#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Chooses which flow successor runs: Branch by a bool, While repeating its
    // True successor, and switches of three, four or six ways by an int. Their
    // flow outputs come first, so an output's position is its successor number.
    class ConditionalNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            Branching = 0,
            While,
            TwoSwitch,
            ThreeSwitch,
            FiveSwitch,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };

    void RegisterConditionalNodes();
}
