#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"

#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/Log.h"
#include "Vantor/Profiler/Profiler.h"

namespace Vantor::NodeScript
{
    Scope<NodeScriptManager> g_NodeScriptManager;

    INodeScript* NodeScriptManager::AddScript(uint32_t entity, uint64_t node, Scope<INodeScript> script)
    {
        if (!script)
            return GetScript(entity, node);
        auto& scripts = Scripts[entity];
        auto [slot, inserted] = scripts.try_emplace(node, std::move(script));
        return slot->second.get();
    }

    INodeScript* NodeScriptManager::GetScript(uint32_t entity, uint64_t node) const
    {
        auto scripts = Scripts.find(entity);
        if (scripts == Scripts.end())
            return nullptr;
        auto script = scripts->second.find(node);
        return script != scripts->second.end() ? script->second.get() : nullptr;
    }

    void NodeScriptManager::RunScript(uint32_t entity, uint64_t node)
    {
        VANTOR_PROFILE_SCOPE("NodeScript", "Vantor::NodeScript::NodeScriptManager::RunScript");
        auto scripts = Scripts.find(entity);
        if (scripts == Scripts.end())
            return;
        // A node without a script (a kind that has none, or one that was
        // refused when built) runs nothing.
        auto script = scripts->second.find(node);
        if (script == scripts->second.end() || !script->second)
            return;
        script->second->Run();
    }

    void NodeScriptManager::DeleteScripts(uint32_t entity)
    {
        if (Scripts.erase(entity) == 0)
            VANTOR_CORE_WARN("NodeScriptManager::DeleteScripts - Entity {0} has no scripts", entity);
        // The entity is gone: an entity that gets its id later starts from
        // its blueprint's initial values.
        if (g_VariableManager)
            g_VariableManager->DeleteLocalVariables(entity);
    }

    void NodeScriptManager::Clear()
    {
        Scripts.clear();
    }
}
