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
    // Scripts share the ownership of the values they are bound to, so deleting
    // a variable or clearing the maps during play leaves no script holding a
    // freed value.
    class VariableManager
    {
    public:
        // Adds a global variable of T's pin type; an empty or taken name is
        // made unique first. Returns the name used, empty on failure.
        template <typename T>
        std::string CreateGlobalVariable(T value, std::string name);

        // Adds a copy of the value as the owner's local variable. An empty
        // name becomes "NewVar" made unique among the owner's variables; a
        // taken name fails (warned, the old value stays). Returns the name
        // used, empty on failure.
        std::string CreateLocalVariable(VariableData value, uint32_t owner, const std::string& name);

        // Adds a global variable; a name that is taken keeps its old value
        // (warned) and gives false.
        bool LoadGlobalVariable(std::string name, VariableData value);

        // The stored variables, or null.
        VariableData* GetLocalVariable(uint32_t owner, const std::string& name) const;
        VariableData* GetGlobalVariable(const std::string& name) const;
        Ref<VariableData> FindLocalVariable(uint32_t owner, const std::string& name) const;
        Ref<VariableData> FindGlobalVariable(const std::string& name) const;

        // Renames a global variable (made unique when the new name is taken)
        // and every "Global:" node of every blueprint that uses it; returns
        // the name it has afterwards.
        std::string RenameVariable(const std::string& current, std::string name);

        // Erases a global variable and every "Global:" node that uses it.
        // Scripts already bound to its value keep their share of it.
        bool DeleteVariable(const std::string& name);

        // Erases every local variable of the entity (its scripts are gone).
        void DeleteLocalVariables(uint32_t owner);

        // A name no global variable has.
        std::string GetUniqueVariableName(const std::string& name) const;
        // The owner and a name none of its local variables has.
        std::pair<uint32_t, std::string> GetUniqueLocalVariableName(uint32_t owner, const std::string& name) const;

        // A script's share of a variable's value of type T. Null when the
        // variable is null, or (warned) when its type is not the node's pin
        // type: such a node gets no script.
        template <typename T>
        static Ref<T> ShareValue(const Ref<VariableData>& variable, PinType nodeType, uint32_t entity);

        // ShareValue of a global variable; a missing one is warned.
        template <typename T>
        Ref<T> ShareGlobalValue(const std::string& name, PinType nodeType, uint32_t entity);

        std::unordered_map<LocalVariableKey, Ref<VariableData>, LocalVariableKeyHash> LocalVariables;
        std::unordered_map<std::string, Ref<VariableData>> GlobalVariables;

    private:
        std::string InsertGlobal(Ref<VariableData> value, std::string name);

        static void WarnMissing(uint32_t entity);
        static void WarnTypeMismatch(uint32_t entity, PinType variableType, PinType nodeType);
    };

    template <typename T>
    std::string VariableManager::CreateGlobalVariable(T value, std::string name)
    {
        return InsertGlobal(CreateRef<VariableData>(std::move(value)), std::move(name));
    }

    template <typename T>
    Ref<T> VariableManager::ShareValue(const Ref<VariableData>& variable, PinType nodeType, uint32_t entity)
    {
        if (!variable)
            return nullptr;
        T* value = std::get_if<T>(&variable->Value);
        if (variable->Type != nodeType || !value)
        {
            WarnTypeMismatch(entity, variable->Type, nodeType);
            return nullptr;
        }
        return Ref<T>(variable, value);
    }

    template <typename T>
    Ref<T> VariableManager::ShareGlobalValue(const std::string& name, PinType nodeType, uint32_t entity)
    {
        auto found = GlobalVariables.find(name);
        if (found == GlobalVariables.end())
        {
            WarnMissing(entity);
            return nullptr;
        }
        return ShareValue<T>(found->second, nodeType, entity);
    }

    extern Scope<VariableManager> g_VariableManager;
}
