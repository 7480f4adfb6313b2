#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "Vantor/Blueprint/Utilities/VariableData.h"
#include "Vantor/Core.h"

namespace Vantor
{
    // Key of a local variable: the owner entity and the variable's name.
    struct LocalVariableKey
    {
        uint32_t Owner = 0;
        std::string Name;

        bool operator==(const LocalVariableKey& other) const = default;
    };

    // FNV-1a of the name's bytes, XOR the owner id.
    struct LocalVariableKeyHash
    {
        size_t operator()(const LocalVariableKey& key) const noexcept
        {
            uint64_t hash = 14695981039346656037ull;
            for (unsigned char c : key.Name)
            {
                hash ^= c;
                hash *= 1099511628211ull;
            }
            return static_cast<size_t>(hash ^ static_cast<uint64_t>(key.Owner));
        }
    };

    // The process-wide store of script variables: the global variables by name
    // and every entity's local variables by (entity, name). Each value lives in
    // an allocation of its own, so its address stays valid while it exists.
    class VariableManager
    {
    public:
        // Adds a global variable; a name that is taken keeps its old value
        // (warned) and gives false.
        bool LoadGlobalVariable(std::string name, VariableData value);

        // The stored global variable, or null.
        VariableData* GetGlobalVariable(const std::string& name);

        std::unordered_map<LocalVariableKey, Scope<VariableData>, LocalVariableKeyHash> LocalVariables;
        std::unordered_map<std::string, Scope<VariableData>> GlobalVariables;
    };

    extern Scope<VariableManager> g_VariableManager;
}
