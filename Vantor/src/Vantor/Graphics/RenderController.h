#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "Vantor/Core.h"
#include "Vantor/Graphics/FrameState.h"

namespace Vantor::Graphics
{
    class Camera;
}

namespace gv
{
    class Material;
    class SBTexture2D;

    // The engine's renderer: one process-wide instance, created at engine
    // start-up after the sparse texture manager and released at engine
    // shutdown before it. For now it owns the default material, takes the
    // frame's views and clears the window's frame; the deferred passes build
    // on these calls.
    class RenderController : public FrameState, public Vantor::aNonCopyable, public Vantor::aNonMovable
    {
    public:
        // Registers the material "DEFAULT" with the sparse textures
        // "../res/white.png" (albedo), "../res/black.png" (emissive) and
        // "../res/blue.png" (normal) and sizes the frame to the application's
        // client size. An image that cannot be read leaves an empty slice.
        RenderController();
        ~RenderController();

        // Draws the frame from the submitted views: clears the window's frame.
        void Render();
        // Empties the frame state; called right after Render.
        void ClearFrame() override;
        // Re-creates the window-sized targets; 0 becomes 1.
        void Resize(uint32_t width, uint32_t height);
        // The window's client area changed size (0 x 0 while minimised):
        // rebuilds the window-sized targets for it.
        void OnWindowResize(int32_t width, int32_t height);

        uint32_t clearMask = 0;
        bool depthTestEnabled = false;
        // Width and height of the window-sized targets (at least 1 each).
        glm::vec2 viewportSize{1.0f, 1.0f};
        // The albedo map of "DEFAULT", used where a material has none.
        SBTexture2D* defaultTexture = nullptr;
        Material* defaultMaterial = nullptr;
    };

    extern Vantor::Scope<RenderController> g_RenderController;
}
