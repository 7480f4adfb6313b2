/*
 * Builds a pinless group node with a fresh element id, whose name also serves as its type string.
 */
#include "Vantor/Blueprint/Node/GroupNode.h"

namespace Vantor
{
    Scope<Node> GroupNode::CreateNode(const std::string& name)
    {
        auto node = CreateScope<GroupNode>();
        node->ID = GenerateElementID();
        node->Category = NodeCategory::Group;
        node->Name = name;
        return node;
    }
}
