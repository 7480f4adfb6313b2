#include "Vantor/Blueprint/Utilities/VariableManager.h"

#include "Vantor/Log.h"

namespace Vantor
{
    Scope<VariableManager> g_VariableManager;

    bool VariableManager::LoadGlobalVariable(std::string name, VariableData value)
    {
        if (GlobalVariables.find(name) != GlobalVariables.end())
        {
            VANTOR_CORE_WARN("Unable to load Global Variable {0}: Variable already exists!", name);
            return false;
        }
        GlobalVariables.emplace(std::move(name), CreateScope<VariableData>(std::move(value)));
        return true;
    }

    VariableData* VariableManager::GetGlobalVariable(const std::string& name)
    {
        auto found = GlobalVariables.find(name);
        return found != GlobalVariables.end() ? found->second.get() : nullptr;
    }
}
