/*
 * Implements the variable store. Globals live in a map keyed by name and locals in a map keyed by
 * owner and name, each value held by a shared pointer. Lookups hand out either a raw pointer or a
 * new share. Creation, renaming and deletion keep names unique through Utilities::MakeUniqueName,
 * which is given a predicate that checks the relevant map. When a global is renamed or deleted,
 * the "Global:" nodes of every loaded blueprint are renamed or removed to match.
 */
#include "Vantor/Blueprint/Utilities/VariableManager.h"

#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Log.h"
#include "Vantor/Utilities/EnumNames.h"
#include "Vantor/Utilities/UniqueName.h"

namespace Vantor
{
    // A default-constructed Scope, so it is null until something assigns it.
    Scope<VariableManager> g_VariableManager;

    bool VariableManager::LoadGlobalVariable(std::string name, VariableData value)
    {
        // The existing value is left untouched. Loading never overwrites, unlike InsertGlobal,
        // which renames instead.
        if (GlobalVariables.find(name) != GlobalVariables.end())
        {
            VANTOR_CORE_WARN("Unable to load Global Variable {0}: Variable already exists!", name);
            return false;
        }
        GlobalVariables.emplace(std::move(name), CreateRef<VariableData>(std::move(value)));
        return true;
    }

    VariableData* VariableManager::GetGlobalVariable(const std::string& name) const
    {
        // Not an owner. The pointer stays valid while the map or any script still holds a share of
        // the value.
        return FindGlobalVariable(name).get();
    }

    VariableData* VariableManager::GetLocalVariable(uint32_t owner, const std::string& name) const
    {
        return FindLocalVariable(owner, name).get();
    }

    Ref<VariableData> VariableManager::FindGlobalVariable(const std::string& name) const
    {
        auto found = GlobalVariables.find(name);
        // Copying the map's pointer adds one more share of the same allocation.
        return found != GlobalVariables.end() ? found->second : nullptr;
    }

    Ref<VariableData> VariableManager::FindLocalVariable(uint32_t owner, const std::string& name) const
    {
        auto found = LocalVariables.find(LocalVariableKey{owner, name});
        return found != LocalVariables.end() ? found->second : nullptr;
    }

    std::string VariableManager::InsertGlobal(Ref<VariableData> value, std::string name)
    {
        // Both the empty name and a taken name are passed to GetUniqueVariableName, so the stored
        // name can differ from the one asked for. The returned name tells the caller which one was
        // used.
        if (name.empty() || GlobalVariables.contains(name))
            name = GetUniqueVariableName(name);
        if (!GlobalVariables.emplace(name, std::move(value)).second)
        {
            VANTOR_CORE_WARN("Unable to create new variable");
            return {};
        }
        return name;
    }

    std::string VariableManager::CreateLocalVariable(VariableData value, uint32_t owner, const std::string& name)
    {
        // Only an empty name is made unique. A non-empty name that is already taken goes through
        // as given, and try_emplace below refuses it.
        std::string used = name.empty() ? GetUniqueLocalVariableName(owner, "NewVar").second : name;
        if (!LocalVariables.try_emplace(LocalVariableKey{owner, used}, CreateRef<VariableData>(std::move(value)))
                 .second)
        {
            VANTOR_CORE_WARN("Unable to create new variable");
            return {};
        }
        return used;
    }

    std::string VariableManager::RenameVariable(const std::string& current, std::string name)
    {
        // Returning early here also skips the blueprint pass, so no nodes are renamed for a no-op
        // rename.
        if (name == current)
            return current;
        auto found = GlobalVariables.find(current);
        if (found == GlobalVariables.end())
            return current; // callers name existing variables only
        if (GlobalVariables.contains(name))
            name = GetUniqueVariableName(name);
        // The shared pointer is moved out before the erase, so the same allocation, and every
        // script's share of it, carries over to the new key.
        Ref<VariableData> value = std::move(found->second);
        GlobalVariables.erase(found);
        GlobalVariables.emplace(name, std::move(value));

        // Every node named "Global:<old name>" in every blueprint is renamed to the final name,
        // including a name that was made unique. Null blueprints and an absent manager are
        // skipped.
        if (g_BlueprintManager)
            for (const auto& [id, blueprint] : g_BlueprintManager->Blueprints)
                if (blueprint)
                    blueprint->RenameNodes("Global:" + current, "Global:" + name);
        return name;
    }

    bool VariableManager::DeleteVariable(const std::string& name)
    {
        if (!GlobalVariables.contains(name))
        {
            VANTOR_CORE_WARN("Variable does not exist!");
            return false;
        }
        // The contains check above already rules out a missing name, so this branch is reached
        // only if erase removes nothing.
        if (GlobalVariables.erase(name) == 0)
        {
            VANTOR_CORE_WARN("VariableManager::DeleteVariable - Unable to delete global variable {0}", name);
            return false;
        }
        if (g_BlueprintManager)
            for (const auto& [id, blueprint] : g_BlueprintManager->Blueprints)
                if (blueprint)
                    blueprint->RemoveNodesByName("Global:" + name);
        return true;
    }

    void VariableManager::DeleteLocalVariables(uint32_t owner)
    {
        // std::erase_if on the unordered map (C++20) visits every local variable of every owner,
        // not just those of this one.
        std::erase_if(LocalVariables, [owner](const auto& entry) { return entry.first.Owner == owner; });
    }

    std::string VariableManager::GetUniqueVariableName(const std::string& name) const
    {
        return Utilities::MakeUniqueName(name, [this](const std::string& candidate) {
            return GlobalVariables.contains(candidate);
        });
    }

    std::pair<uint32_t, std::string> VariableManager::GetUniqueLocalVariableName(uint32_t owner,
                                                                                 const std::string& name) const
    {
        // Uniqueness is checked only among this owner's names; another entity may already use the
        // same name.
        return {owner, Utilities::MakeUniqueName(name, [this, owner](const std::string& candidate) {
                    return LocalVariables.contains(LocalVariableKey{owner, candidate});
                })};
    }

    void VariableManager::WarnMissing(uint32_t entity)
    {
        VANTOR_CORE_WARN("Variable at {0} could not be found!", entity);
    }

    void VariableManager::WarnTypeMismatch(uint32_t entity, PinType variableType, PinType nodeType)
    {
        VANTOR_CORE_WARN("Variable at {0} holds {1} but its node carries {2}: no script built", entity,
                         EnumName(variableType), EnumName(nodeType));
    }
}
