#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // The editor's grouping box: a named, sized frame on the canvas with no
    // pins and no run-time behaviour. Its type string is its name.
    class GroupNode : public Node
    {
    public:
        static Scope<Node> CreateNode(const std::string& name);
        NodeScript::INodeScript* CreateScript(uint32_t) override { return nullptr; }
        std::string GetTypeInString() const override { return Name; }
    };
}
