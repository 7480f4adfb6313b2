#pragma once

#include <vector>

#include "Action/Action.h"
#include "Vantor/Core.h"

namespace UI::Action
{
    // The editor's undo and redo lists of owned actions, newest last.
    class ActionStack
    {
    public:
        std::vector<Vantor::Scope<IAction>> UndoList;
        std::vector<Vantor::Scope<IAction>> RedoList;
    };

    extern Vantor::Scope<ActionStack> g_ActionStack;
}
