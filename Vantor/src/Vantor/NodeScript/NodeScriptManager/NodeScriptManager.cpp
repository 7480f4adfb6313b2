#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"

#include "Vantor/Log.h"
#include "Vantor/Profiler/Profiler.h"

namespace Vantor::NodeScript
{
    Scope<NodeScriptManager> g_NodeScriptManager;

    INodeScript* NodeScriptManager::AddScript(uint32_t entity, uint64_t node, Scope<INodeScript> script)
    {
        auto& scripts = Scripts[entity];
        auto [slot, inserted] = scripts.try_emplace(node, std::move(script));
        return slot->second.get();
    }

    void NodeScriptManager::RunScript(uint32_t entity, uint64_t node)
    {
        VANTOR_PROFILE_SCOPE("NodeScript", "Vantor::NodeScript::NodeScriptManager::RunScript");
        auto scripts = Scripts.find(entity);
        if (scripts == Scripts.end())
            return;
        // Listeners always name a node registered with them; any other node id
        // runs nothing.
        auto script = scripts->second.find(node);
        if (script == scripts->second.end() || !script->second)
            return;
        script->second->Run();
    }

    void NodeScriptManager::DeleteScripts(uint32_t entity)
    {
        if (Scripts.erase(entity) == 0)
            VANTOR_CORE_WARN("NodeScriptManager::DeleteScripts - Entity {0} has no scripts", entity);
    }
}
