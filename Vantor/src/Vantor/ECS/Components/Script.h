#pragma once

#include "Vantor/Blueprint/BlueprintID.h"

#include <string>

namespace Vantor::ECS
{
    // The blueprint that scripts the entity. The script system builds a record
    // whose `built` is false on its next update and then sets `built`.
    struct Script
    {
        Vantor::BlueprintID blueprint = static_cast<Vantor::BlueprintID>(-1);
        bool built = false;
        // A blueprint name read from a file that no loaded blueprint has: kept
        // so that a save writes it back. Empty otherwise.
        std::string UnresolvedBlueprint;
    };
}
