#pragma once

#include <map>
#include <utility>

#include "Vantor/Core.h"
#include "Vantor/Log.h"

namespace Vantor::System
{
    // How Load makes a resource from its key. By default the resource is
    // constructed from the key; a resource type that is made another way
    // specialises this beside its own definition.
    template <typename T>
    struct ResourceLoader
    {
        template <typename K>
        static Scope<T> Make(const K& key)
        {
            return CreateScope<T>(key);
        }
    };

    // A registry per resource type that owns every object of that type under
    // its key and hands out plain pointers, valid until the entry is erased or
    // the registry is cleared. Static state only; main thread only.
    template <typename T, typename K>
    class ResourceManager
    {
    public:
        using RegistryType = std::map<K, Scope<T>>;

        ResourceManager() = delete;

        // The registered object, made from the key and registered when absent.
        static T* Load(K key)
        {
            RegistryType& registry = Registry();
            auto found = registry.find(key);
            if (found != registry.end())
            {
                VANTOR_CORE_TRACE("Asset retrieved: {0}", key);
                return found->second.get();
            }
            Scope<T> resource = ResourceLoader<T>::Make(key);
            T* result = resource.get();
            registry.emplace(key, std::move(resource));
            VANTOR_CORE_WARN("Asset loaded: {0}", key);
            return result;
        }

        // The registered object, made from the arguments and registered when
        // absent; for a registered key the arguments are not used.
        template <typename... Args>
        static T* Create(K key, Args&&... args)
        {
            RegistryType& registry = Registry();
            auto found = registry.find(key);
            if (found != registry.end())
            {
                VANTOR_CORE_TRACE("Asset retrieved: {0}", key);
                return found->second.get();
            }
            Scope<T> resource = CreateScope<T>(std::forward<Args>(args)...);
            T* result = resource.get();
            registry.emplace(key, std::move(resource));
            VANTOR_CORE_WARN("Asset loaded: {0}", key);
            return result;
        }

        // The registered object, or null for a key that is not registered.
        static T* Get(K key)
        {
            RegistryType& registry = Registry();
            auto found = registry.find(key);
            return found != registry.end() ? found->second.get() : nullptr;
        }

        // The key under which the object is registered, or an empty key.
        static K GetName(const T* resource)
        {
            if (resource != nullptr)
                for (const auto& [key, owned] : Registry())
                    if (owned.get() == resource)
                        return key;
            VANTOR_CORE_WARN("ResourceManager: Could not find name from ptr");
            return K{};
        }

        // The registry itself, in key order; clearing it destroys the objects.
        static RegistryType& Registry()
        {
            static RegistryType registry;
            return registry;
        }

        static void Clear()
        {
            Registry().clear();
        }
    };
}
