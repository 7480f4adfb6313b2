/*
 * Holds the one shared gizmo state that the header declares for other files to use.
 */
#include "Gizmo/GizmoState.h"

namespace UI
{
    Vantor::Scope<GizmoState> g_GizmoState;
}
