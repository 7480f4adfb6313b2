#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "Vantor/Core.h"

namespace UI
{
    // What the viewport's transform gizmo works with; the inspector's
    // Transform block chooses the operation and mode.
    struct GizmoState
    {
        enum Operation : int32_t
        {
            Translate = 0,
            Rotate = 1,
            Scale = 2,
        };

        enum Mode : int32_t
        {
            Local = 0,
            World = 1,
        };

        int32_t CurrentOperation = Translate;
        int32_t CurrentMode = Local;
        glm::mat4 View{1.0f};
        glm::mat4 Projection{1.0f};
        glm::mat4 Model{1.0f};
        glm::mat4 Delta{1.0f};
        glm::vec3 Translation{0.0f};
        // The viewport image's rectangle on the screen.
        float ViewportX = 0.0f;
        float ViewportY = 0.0f;
        float ViewportWidth = 0.0f;
        float ViewportHeight = 0.0f;
        // Set while the inspector's Transform block is open.
        bool Enabled = true;
    };

    extern Vantor::Scope<GizmoState> g_GizmoState;
}
