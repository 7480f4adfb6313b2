#pragma once

#include <vector>

#include "Vantor/Core.h"
#include "Vantor/ECS/Types.h"

namespace UI
{
    // The editor's own entity clipboard (not the system clipboard): the ids
    // remembered by the last copy.
    class Clipboard
    {
    public:
        // In the selection's order at the time of the copy.
        std::vector<Vantor::ECS::EntityID> CopiedIds;
        // Set once the copied ids were reduced to subtree roots.
        bool Pruned = false;
    };

    extern Vantor::Scope<Clipboard> g_Clipboard;
}
