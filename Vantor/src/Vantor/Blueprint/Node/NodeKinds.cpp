/*
 * Registers every blueprint node kind with the node factory. Families that own their registration
 * call their own Register function. The value categories are registered here, each mapped to its
 * class's CreateNode. A registered factory later receives a node's type string and builds that
 * node, or returns null when it cannot.
 */
#include "Vantor/Blueprint/Node/ActionNode.h"
#include "Vantor/Blueprint/Node/ArithmeticNode.h"
#include "Vantor/Blueprint/Node/CastNode.h"
#include "Vantor/Blueprint/Node/ComparisonNode.h"
#include "Vantor/Blueprint/Node/ComponentNodes.h"
#include "Vantor/Blueprint/Node/ConditionalNode.h"
#include "Vantor/Blueprint/Node/ConstantsNode.h"
#include "Vantor/Blueprint/Node/EventNodes.h"
#include "Vantor/Blueprint/Node/InterpolateNode.h"
#include "Vantor/Blueprint/Node/LogicNode.h"
#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/Blueprint/Node/NumericalNode.h"
#include "Vantor/Blueprint/Node/RandomNode.h"
#include "Vantor/Blueprint/Node/TimeNode.h"
#include "Vantor/Blueprint/Node/VariableNode.h"
#include "Vantor/Blueprint/Node/VectorNode.h"

namespace Vantor
{
    // The engine's node kinds, one registration call per family.
    void RegisterNodeKinds()
    {
        // Each family call registers that family's categories. For example, RegisterRandomNodes
        // maps NodeCategory::Random to RandomNode::CreateNode.
        RegisterConditionalNodes();
        RegisterConstantsNodes();
        RegisterVariableNodes();
        RegisterTimeNodes();
        RegisterRandomNodes();
        RegisterEventNodes();
        RegisterActionNodeKinds();
        RegisterComponentNodes();
        // Value nodes: pure data computations.
        RegisterNodeKind(NodeCategory::Arithmetic, &ArithmeticNode::CreateNode);
        // Each value category maps to a factory that parses the type string. For Numerical that
        // string is an operation name such as "Pow", and GetTypeInString writes the same name
        // back.
        RegisterNodeKind(NodeCategory::Comparison, &ComparisonNode::CreateNode);
        RegisterNodeKind(NodeCategory::Cast, &CastNode::CreateNode);
        RegisterNodeKind(NodeCategory::Vector, &VectorNode::CreateNode);
        RegisterNodeKind(NodeCategory::Interpolate, &InterpolateNode::CreateNode);
        RegisterNodeKind(NodeCategory::Logic, &LogicNode::CreateNode);
        RegisterNodeKind(NodeCategory::Numerical, &NumericalNode::CreateNode);
    }
}
