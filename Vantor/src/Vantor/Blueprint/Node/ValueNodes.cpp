/*
 * Passes a built node script to the node-script manager under its entity and node ID; a null
 * script is returned without registration.
 */
#include "Vantor/Blueprint/Node/ValueNodes.h"

#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"

namespace Vantor
{
    NodeScript::INodeScript* RegisterNodeScript(uint32_t entity, uint32_t node, Scope<NodeScript::INodeScript> script)
    {
        if (!script)
            return nullptr;
        return NodeScript::g_NodeScriptManager->AddScript(entity, node, std::move(script));
    }
}
