#include "Entity/Selection.h"

namespace UI
{
    Vantor::Scope<std::vector<Vantor::ECS::EntityID>> g_SelectedEntities;
    Vantor::Scope<std::vector<std::string>> g_SelectedPrefabs;
}
