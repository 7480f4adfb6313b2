#pragma once

#include <string>
#include <utility>

namespace UI::Action
{
    // An undoable edit. The edit is made before the action is built; the action
    // holds what is needed to reverse and repeat it.
    class IAction
    {
    public:
        explicit IAction(std::string description) : Description(std::move(description)) {}

        virtual void Undo() = 0;
        virtual void Redo() = 0;
        virtual ~IAction() = default;

        IAction(const IAction&) = delete;
        IAction& operator=(const IAction&) = delete;

        // An icon glyph followed by a short text.
        std::string Description;
    };
}
