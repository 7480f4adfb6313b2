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
        // The undo list never holds more than this many actions after a push.
        static constexpr size_t MaxUndo = 31;

        // Records an action whose change was already made: the redo list is
        // emptied and, past the cap, the oldest action is dropped.
        void Push(Vantor::Scope<IAction> action);
        // Reverses the newest action and moves it to the redo list; nothing
        // happens on an empty undo list.
        void Undo();
        // Repeats the newest undone action and moves it back to the undo list.
        void Redo();
        // Drops every action of both lists.
        void Clear();

        bool CanUndo() const { return !UndoList.empty(); }
        bool CanRedo() const { return !RedoList.empty(); }

        std::vector<Vantor::Scope<IAction>> UndoList;
        std::vector<Vantor::Scope<IAction>> RedoList;
    };

    extern Vantor::Scope<ActionStack> g_ActionStack;

    // Builds an action in place and pushes it on the editor's stack (none is
    // built while the editor has no stack).
    template <typename T, typename... Args>
    void PushAction(Args&&... args)
    {
        if (g_ActionStack)
            g_ActionStack->Push(Vantor::CreateScope<T>(std::forward<Args>(args)...));
    }
}
