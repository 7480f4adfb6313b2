#include "Vantor/Graphics/RenderController.h"

#include <algorithm>
#include <string>

#include <glad/gl.h>

#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Vantor/Application.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"

namespace gv
{
    Vantor::Scope<RenderController> g_RenderController;

    namespace
    {
        using Materials = Vantor::System::ResourceManager<Material, std::string>;
        using SparseTextures = Vantor::System::ResourceManager<SBTexture2D, std::string>;
    }

    RenderController::RenderController()
    {
        clearMask = GL_COLOR_BUFFER_BIT;
        depthTestEnabled = false;

        const int32_t width = Vantor::g_Application ? Vantor::g_Application->Width : 1;
        const int32_t height = Vantor::g_Application ? Vantor::g_Application->Height : 1;
        Resize(static_cast<uint32_t>(std::max(width, 0)), static_cast<uint32_t>(std::max(height, 0)));

        defaultMaterial = Materials::Create("DEFAULT");
        defaultMaterial->AlbedoMap = SparseTextures::Load("../res/white.png");
        defaultMaterial->EmissiveMap = SparseTextures::Load("../res/black.png");
        defaultMaterial->NormalMap = SparseTextures::Load("../res/blue.png");
        defaultTexture = defaultMaterial->AlbedoMap;
    }

    RenderController::~RenderController() = default;


    void RenderController::Render()
    {
        // A frame without a view draws nothing.
        if (views.empty())
            return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, static_cast<GLsizei>(viewportSize.x), static_cast<GLsizei>(viewportSize.y));
        glClear(clearMask);
    }

    void RenderController::ClearFrame() { FrameState::ClearFrame(); }

    void RenderController::Resize(uint32_t width, uint32_t height)
    {
        viewportSize = {static_cast<float>(std::max(width, 1u)), static_cast<float>(std::max(height, 1u))};
    }

    void RenderController::OnWindowResize(int32_t width, int32_t height)
    {
        Resize(static_cast<uint32_t>(std::max(width, 0)), static_cast<uint32_t>(std::max(height, 0)));
    }
}
