#include "Window/Blueprint/BlueprintRenderer.h"

namespace UI
{
    Vantor::Scope<BlueprintRenderer> g_BlueprintRenderer;
}
