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
}
