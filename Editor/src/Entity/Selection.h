#pragma once

#include <string>
#include <vector>

#include "Vantor/Core.h"
#include "Vantor/ECS/Types.h"

namespace UI
{
    // The selected entity ids, in the order they were selected.
    extern Vantor::Scope<std::vector<Vantor::ECS::EntityID>> g_SelectedEntities;
    // The selected prefab names, in the order they were selected.
    extern Vantor::Scope<std::vector<std::string>> g_SelectedPrefabs;

    // Whether the prefab name is selected.
    bool IsPrefabSelected(const std::string& name);
    // Appends the name to the selected prefabs unless it is there; true when appended.
    bool SelectPrefab(const std::string& name);
    // Erases the first selected entry of that name; true when one was erased.
    bool DeselectPrefab(const std::string& name);
}
