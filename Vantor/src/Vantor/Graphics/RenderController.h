#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Platform/OpenGL/FrameBuffer.h"
#include "Platform/OpenGL/Renderer.h"
#include "Platform/OpenGL/Shader.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/OpenGL/Texture.h"
#include "Platform/OpenGL/VertexArray.h"
#include "Platform/OpenGL/VertexBuffer.h"
#include "Vantor/Core.h"
#include "Vantor/Graphics/FrameState.h"
#include "Vantor/Graphics/GeometricModels/GeometryFactory.h"

namespace gv
{
    class LineBatch;
    class TextRenderer;

    // A mesh drawn in instances: its per-instance buffer and the one elements
    // draw command whose instance count is set before each draw.
    struct InstancedMesh
    {
        explicit InstancedMesh(const Model& model);

        Vantor::Scope<Mesh> mesh;
        VertexBuffer instanceBuffer;
        DrawElementsIndirectCommand command;
    };

    // The engine's deferred renderer: one process-wide instance, created at
    // engine start-up after the context and the texture-array manager and
    // released at engine shutdown before the manager. It owns every GPU
    // object a frame needs; the frame's submissions are its FrameState.
    class RenderController : public FrameState, public Vantor::aNonCopyable, public Vantor::aNonMovable
    {
    public:
        // Builds every program, target and mesh for the application's client
        // size and registers the material "DEFAULT".
        RenderController();
        ~RenderController() override;

        // Draws the frame's views to the window; nothing without a view.
        void Render();
        // Empties the frame state and the meshes' instance counts.
        void ClearFrame() override;
        // Gives every window-sized target storage for a window of this client
        // size: the size times the render scale, each side at least 1. The
        // texture objects stay the same.
        void Resize(uint32_t windowWidth, uint32_t windowHeight);
        // The window's client area changed size (0 x 0 while minimised): the
        // editor viewport target, then every window-sized target.
        void OnWindowResize(int32_t width, int32_t height);

        // The fraction of the window's client size the window-sized targets
        // are made at: the context's choice (GLFeatures::RenderScale), 1 on a
        // hardware renderer. Below 1, Present scales the image up to the
        // window, its linear filter standing in for the FXAA step, which is
        // left out; the overlay and the screen text are drawn after it at the
        // window's own size, so they stay as sharp as at 1.
        float RenderScale() const { return m_RenderScale; }
        // Makes every window-sized target again at the scale, a number in
        // (0, 1]; any other value is refused (false) and changes nothing.
        bool SetRenderScale(float scale);

        // ------------------------------------------------------------ passes
        // The steps of Render, in order: the shadow pass once, then for each
        // view the geometry, light and post-processing passes, the overlay,
        // the screen text and the copy to the window (below render scale 1,
        // the copy to the window comes before the overlay and the text).
        void UploadMaterialTable();
        void ShadowPass();
        void GeometryPass(const RenderView& view);
        void LightPass(const RenderView& view);
        void PostProcessingPass(const RenderView& view);
        void Present();

        // Draws one queue of quads with the program, through the mesh's
        // instances and the command buffer.
        void DrawQueue(const RenderView& view, Shader& program, const std::vector<InstanceData>& queue,
                       InstancedMesh& mesh, const glm::mat4& viewProjMatrix);
        // The draw of DrawQueue alone, for the shadow pass.
        void DrawShadowCasters(const std::vector<InstanceData>& queue);
        void RenderShadowMaps();

        void DrawOpaque(const RenderView& view);
        void DrawWorldText(const RenderView& view);
        void DrawTransparent(const RenderView& view);

        void SetCameraUniforms(const RenderView& view, Shader& program);
        void DrawDirectionalLights(const RenderView& view);
        void DrawShadowedDirectionalLights(const RenderView& view);
        void DrawPointLights(const RenderView& view);
        void DrawShadowedPointLights(const RenderView& view);

        void PostProcess(const RenderView& view);
        void AmbientOcclusion(const RenderView& view);
        void DrawSkybox(const RenderView& view);
        void Bloom(const RenderView& view);
        // Two-pass Gaussian blur of a window-sized texture, in place, through
        // the temporary given.
        void Blur(Texture& texture, uint32_t iterations, int32_t lod, Texture& temporary);
        void ChromaticAberration(const RenderView& view);
        void DistanceFog(const RenderView& view);
        void ToneMapping(const RenderView& view);
        void Antialias(const RenderView& view);
        void Vignette(const RenderView& view);
        void DrawDebugLines(const RenderView& view);
        void DrawOverlay(const RenderView& view);
        void DrawScreenText(const RenderView& view);

        // The texture holding the current image ("0internalTexture" or
        // "1internalTexture").
        Texture& CurrentImage() const;

        // GL state the controller tracks itself.
        void SetDepthTest(bool enabled);
        void SetViewport(const FrameBuffer& target);
        void SetBlending(BlendFactor source, BlendFactor destination);

        uint32_t clearMask = 0;
        bool depthTestEnabled = false;
        FrameBuffer shadowFrameBuffer;
        std::array<Texture*, 4> cascadeMaps{};
        std::array<FrameBuffer, 2> blurFrameBuffers;
        int16_t pingPongIndex = 0;
        std::array<FrameBuffer, 2> pingPongFrameBuffers;
        FrameBuffer intermediateFrameBuffer;
        Vantor::Scope<LineBatch> lineBatch;
        Vantor::Scope<TextRenderer> textRenderer;
        Vantor::Scope<InstancedMesh> pointLightMesh;
        Vantor::Scope<InstancedMesh> directionalLightMesh;
        Vantor::Scope<InstancedMesh> spriteMesh;
        Vantor::Scope<InstancedMesh> overlayMesh;
        VertexArray skyboxArray;
        VertexBuffer skyboxBuffer;
        uint32_t skyboxVertexCount = 0;
        Vantor::Scope<Mesh> fullscreenQuad;
        glm::vec2 viewportSize{1.0f, 1.0f};
        VertexBuffer materialBuffer;
        VertexBuffer commandBuffer;
        FrameBuffer gBuffer;

        Vantor::Scope<Shader> gBufferShader;
        Vantor::Scope<Shader> lineShader;
        Vantor::Scope<Shader> pointLightShader;
        Vantor::Scope<Shader> directionalLightShader;
        Vantor::Scope<Shader> shadowedPointLightShader;
        Vantor::Scope<Shader> shadowedDirectionalLightShader;
        Vantor::Scope<Shader> pointShadowShader;
        Vantor::Scope<Shader> directionalShadowShader;
        Vantor::Scope<Shader> brightPassShader;
        Vantor::Scope<Shader> blurShader;
        Vantor::Scope<Shader> copyShader;
        Vantor::Scope<Shader> skyboxShader;
        Vantor::Scope<Shader> volumetricShader;
        Vantor::Scope<Shader> textShader;
        Vantor::Scope<Shader> overlayShader;
        Vantor::Scope<Shader> transparentShader;
        Vantor::Scope<Shader> vignetteShader;
        Vantor::Scope<Shader> fogShader;
        Vantor::Scope<Shader> fxaaShader;
        Vantor::Scope<Shader> eyeAdaptationShader;
        Vantor::Scope<Shader> toneMappingShader;
        Vantor::Scope<Shader> chromaticAberrationShader;
        Vantor::Scope<Shader> ssrShader;
        Vantor::Scope<Shader> ssrApplyShader;
        Vantor::Scope<Shader> ssaoShader;
        Vantor::Scope<Shader> ssaoApplyShader;
        Vantor::Scope<Shader> ssgiShader;
        Vantor::Scope<Shader> ssgiApplyShader;

        // The editor's viewport shows this target's texture.
        Vantor::Scope<FrameBuffer> viewportFrameBuffer;
        Vantor::Scope<RenderBuffer> viewportDepthBuffer;
        Vantor::Scope<Texture> viewportTexture;

        // The material "DEFAULT" and its albedo map, looked up again after
        // every frame: a project load replaces the registries' objects.
        Material* defaultMaterial = nullptr;
        SBTexture2D* defaultTexture = nullptr;

        // The renderer's own white, black and blue images, used for map slots
        // that neither a material nor "DEFAULT" fills; no project load
        // removes them.
        std::array<SBTexture2D, 3> fallbackTextures;

        // The programs in construction order.
        static const std::array<Vantor::Scope<Shader> RenderController::*, 28> Programs;

    private:
        // Gives a registered window-sized texture storage of the new size.
        Texture& SizeTarget(const std::string& name, TextureFormat format, uint32_t width, uint32_t height,
                            bool filtered);
        // Uploads the records into the mesh, sets its instance count and draws.
        void DrawInstances(InstancedMesh& mesh, const void* records, size_t count, size_t recordSize);
        // The filter step: the current image through the program into the
        // other ping-pong target, which becomes current.
        template <typename SetUniforms>
        void FilterStep(Shader& program, uint32_t sourceUnit, SetUniforms&& setUniforms);
        void DrawFullscreen();
        // Uses a light program with the viewport size and the view's camera.
        Shader& UseLightProgram(Shader& program, const RenderView& view);
        void ResizeViewportTarget(uint32_t width, uint32_t height);
        // The window's client area as the viewport (at least 1 x 1).
        void SetWindowViewport();
        // Where the overlay and the screen text go: the current image at
        // render scale 1, the window itself below it.
        void BindScreenLayerTarget();
        // Registers "DEFAULT" with the renderer's white, black and blue images.
        void CreateDefaultMaterial();

        std::array<Texture*, 2> m_PingPongTextures{};
        Texture* m_IntermediateTexture = nullptr;
        Texture* m_OcclusionBlurTexture = nullptr;
        // The window's client size the targets were last made for.
        uint32_t m_Width = 1;
        uint32_t m_Height = 1;
        float m_RenderScale = 1.0f;
        bool m_Bindless = false;
        bool m_HasContext = false;
    };

    extern Vantor::Scope<RenderController> g_RenderController;
}
