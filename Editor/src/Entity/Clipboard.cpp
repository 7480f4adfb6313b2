#include "Entity/Clipboard.h"

namespace UI
{
    Vantor::Scope<Clipboard> g_Clipboard;
}
