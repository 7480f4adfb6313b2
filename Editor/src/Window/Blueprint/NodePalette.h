#pragma once

#include <string>
#include <vector>

#include "Vantor/Blueprint/Node/Node.h"

namespace UI
{
    // One entry of the node palette: the name shown and the type string that
    // the tree's node kind makes the node from.
    struct PaletteItem
    {
        std::string Name;
        std::string TypeString;
    };

    struct PaletteSubTree
    {
        std::string Label;
        std::vector<PaletteItem> Items;
    };

    // One tree of the palette: a node kind with its items, directly or in sub-trees.
    struct PaletteTree
    {
        std::string Label;
        Vantor::NodeCategory Category = Vantor::NodeCategory::END;
        Vantor::NodeCreator Create = nullptr;
        std::vector<PaletteItem> Items;
        std::vector<PaletteSubTree> SubTrees;
    };

    // The trees of the "Create New Node" popup, in the order they are listed:
    // every node kind but the gameplay, cast, variable and group kinds.
    const std::vector<PaletteTree>& NodePalette();
}
