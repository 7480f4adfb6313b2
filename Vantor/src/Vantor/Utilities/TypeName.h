#pragma once

#include <filesystem>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace Vantor
{
    namespace Detail
    {
        std::string Demangle(const char* mangled);
    }

    // Whether a type is written with the keyword "struct" in messages. Plain
    // records (components, value types) are structs; classes with virtual
    // operations (systems, events, nodes) are classes. Specialise for exceptions.
    template <typename T>
    struct IsStructType : std::bool_constant<!std::is_polymorphic_v<T>>
    {
    };

    // The run-time type name as messages show it: "class Vantor::ECS::ScriptSystem",
    // "struct Vantor::ECS::Script", "std::string". Computed once per type.
    template <typename T>
    const std::string& TypeName()
    {
        static const std::string name = [] {
            using U = std::remove_cv_t<T>;
            if constexpr (std::is_same_v<U, std::string>)
                return std::string("std::string");
            else if constexpr (std::is_same_v<U, std::filesystem::path>)
                return std::string("class std::filesystem::path");
            else if constexpr (std::is_class_v<U> || std::is_union_v<U>)
                return std::string(IsStructType<U>::value ? "struct " : "class ") +
                       Detail::Demangle(typeid(U).name());
            else if constexpr (std::is_enum_v<U>)
                return "enum " + Detail::Demangle(typeid(U).name());
            else
                return Detail::Demangle(typeid(U).name());
        }();
        return name;
    }
}
