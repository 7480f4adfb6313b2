#include "Action/ActionStack.h"

namespace UI::Action
{
    Vantor::Scope<ActionStack> g_ActionStack;
}
