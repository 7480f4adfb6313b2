#pragma once

#include <cstdint>
#include <vector>

#include "Vantor/Core.h"
#include "Vantor/ECS/Types.h"

namespace UI
{
    // The editor's own entity clipboard (not the system clipboard): the ids
    // remembered by the last copy, pasted as duplicates of their subtrees.
    class Clipboard
    {
    public:
        // Remembers the selected ids, in selection order; nothing happens
        // while the selection is empty.
        void Copy();
        // Duplicates every copied subtree (each once: ids below another copied
        // id go with it) under the parent, the duplicates starting at the
        // position in the order of the copied ids, and records one paste
        // action. Copied ids the scene no longer holds are skipped.
        void Paste(Vantor::ECS::EntityID parent, uint64_t position);

        bool Empty() const { return CopiedIds.empty(); }

        // In the selection's order at the time of the copy.
        std::vector<Vantor::ECS::EntityID> CopiedIds;
        // Set once the copied ids were reduced to subtree roots.
        bool Pruned = false;
    };

    extern Vantor::Scope<Clipboard> g_Clipboard;
}
