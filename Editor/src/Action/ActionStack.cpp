/*
 * Moves owned actions between the two lists: a push empties the redo list, and undo or redo takes
 * the newest action of one list, runs it and appends it to the other.
 */
#include "Action/ActionStack.h"

namespace UI::Action
{
    Vantor::Scope<ActionStack> g_ActionStack;

    void ActionStack::Push(Vantor::Scope<IAction> action)
    {
        if (!action)
            return;
        RedoList.clear();
        UndoList.push_back(std::move(action));
        // With a cap of 31, the 32nd stored action drops the oldest, keeping 31.
        if (UndoList.size() > MaxUndo)
            UndoList.erase(UndoList.begin());
    }

    void ActionStack::Undo()
    {
        if (UndoList.empty())
            return;
        Vantor::Scope<IAction> action = std::move(UndoList.back());
        UndoList.pop_back();
        action->Undo();
        RedoList.push_back(std::move(action));
    }

    void ActionStack::Redo()
    {
        if (RedoList.empty())
            return;
        Vantor::Scope<IAction> action = std::move(RedoList.back());
        RedoList.pop_back();
        action->Redo();
        UndoList.push_back(std::move(action));
    }

    void ActionStack::Clear()
    {
        RedoList.clear();
        UndoList.clear();
    }
}
