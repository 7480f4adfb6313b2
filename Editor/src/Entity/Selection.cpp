/*
 * Holds the global entity and prefab selections. SelectPrefab keeps prefab names unique, and every
 * prefab helper returns false while the prefab list is unallocated.
 */
#include "Entity/Selection.h"

#include <algorithm>

namespace UI
{
    Vantor::Scope<std::vector<Vantor::ECS::EntityID>> g_SelectedEntities;
    Vantor::Scope<std::vector<std::string>> g_SelectedPrefabs;

    bool IsPrefabSelected(const std::string& name)
    {
        // A linear search, so its cost grows with the number of selected prefabs.
        return g_SelectedPrefabs &&
               std::find(g_SelectedPrefabs->begin(), g_SelectedPrefabs->end(), name) != g_SelectedPrefabs->end();
    }

    bool SelectPrefab(const std::string& name)
    {
        if (!g_SelectedPrefabs || IsPrefabSelected(name))
            return false;
        g_SelectedPrefabs->push_back(name);
        return true;
    }

    bool DeselectPrefab(const std::string& name)
    {
        if (!g_SelectedPrefabs)
            return false;
        auto found = std::find(g_SelectedPrefabs->begin(), g_SelectedPrefabs->end(), name);
        if (found == g_SelectedPrefabs->end())
            return false;
        // SelectPrefab never adds a duplicate, so erasing this one match removes the name
        // entirely.
        g_SelectedPrefabs->erase(found);
        return true;
    }
}
