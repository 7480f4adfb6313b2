#include "Vantor/Blueprint/Node/ConditionalNode.h"
#include "Vantor/Blueprint/Node/ConstantsNode.h"
#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/Blueprint/Node/RandomNode.h"
#include "Vantor/Blueprint/Node/TimeNode.h"
#include "Vantor/Blueprint/Node/VariableNode.h"

namespace Vantor
{
    // The engine's node kinds, one registration call per family.
    void RegisterNodeKinds()
    {
        RegisterConditionalNodes();
        RegisterConstantsNodes();
        RegisterVariableNodes();
        RegisterTimeNodes();
        RegisterRandomNodes();
    }
}
