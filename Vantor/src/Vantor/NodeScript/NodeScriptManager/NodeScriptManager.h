#pragma once

#include <cstdint>
#include <unordered_map>

#include "Vantor/Core.h"
#include "Vantor/NodeScript/NodeScript.h"

namespace Vantor::NodeScript
{
    // Owns the run-time scripts of every entity, by entity id and node id.
    class NodeScriptManager
    {
    public:
        // Registers the script under (entity, node); a pair that already has
        // one keeps it and the given script is destroyed. Returns the
        // registered script.
        INodeScript* AddScript(uint32_t entity, uint64_t node, Scope<INodeScript> script);

        // The script registered under (entity, node), or null.
        INodeScript* GetScript(uint32_t entity, uint64_t node) const;

        // Runs the script of the entity's node, and with it everything its
        // flow reaches; nothing when there is none.
        void RunScript(uint32_t entity, uint64_t node);

        // Destroys every script of the entity (warned when it has none) and
        // erases its local variables.
        void DeleteScripts(uint32_t entity);

        // Destroys every script.
        void Clear();

        std::unordered_map<uint32_t, std::unordered_map<uint64_t, Scope<INodeScript>>> Scripts;
    };

    extern Scope<NodeScriptManager> g_NodeScriptManager;
}
