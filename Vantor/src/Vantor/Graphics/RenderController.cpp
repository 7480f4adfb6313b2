/*
 * Runs the deferred renderer. The constructor builds the meshes, compiles the programs in the
 * order of the Programs table and creates the shadow, G-buffer, ping-pong and viewport targets. It
 * also gives the instanced meshes their per-instance attributes; without a GL context it makes
 * only the default material. Each frame ClearFrame resets the queues and instance counts. Render
 * then uploads the material table and renders the shadow maps. For each view it fills the
 * G-buffer, adds the lights into the current ping-pong image, runs the post-processing chain and
 * presents. Each pass relies on the depth convention, blending and culling left by the one before.
 */
#include "Vantor/Graphics/RenderController.h"

#include <algorithm>
#include <string>

#include <glad/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "Platform/OpenGL/GLContext.h"
#include "Platform/OpenGL/RenderScale.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/OpenGL/VertexBufferLayout.h"
#include "Vantor/Application.h"
#include "Vantor/Graphics/LineBatch.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Graphics/RenderShaders.h"
#include "Vantor/Graphics/TextRenderer.h"
#include "Vantor/Log.h"
#include "Vantor/Profiler/Profiler.h"
#include "Vantor/ResourceManager/ResourceManager.h"

namespace gv
{
    Vantor::Scope<RenderController> g_RenderController;

    namespace
    {
        using Materials = Vantor::System::ResourceManager<Material, std::string>;
        using SparseTextures = Vantor::System::ResourceManager<SBTexture2D, std::string>;
        using Textures = Vantor::System::ResourceManager<Texture, std::string>;

        // The same string is the path handed to LoadFont and the key under which the text draws
        // look up the font texture in the texture registry.
        const char* const FontPath = "res/Fonts/Boogaloo.ttf";

        // ------------------------------------------------------------ uniforms
        void SetUniform(Shader& program, const std::string& name, float value)
        {
            // glProgramUniform sets the value on the given program without making it current, so
            // these helpers work whatever program is in use.
            glProgramUniform1f(program.program, program.GetUniformLocation(name), value);
        }
        void SetUniform(Shader& program, const std::string& name, int32_t value)
        {
            glProgramUniform1i(program.program, program.GetUniformLocation(name), value);
        }
        void SetUniform(Shader& program, const std::string& name, const glm::vec2& value)
        {
            glProgramUniform2fv(program.program, program.GetUniformLocation(name), 1, glm::value_ptr(value));
        }
        void SetUniform(Shader& program, const std::string& name, const glm::vec3& value)
        {
            glProgramUniform3fv(program.program, program.GetUniformLocation(name), 1, glm::value_ptr(value));
        }
        void SetUniform(Shader& program, const std::string& name, const glm::mat3& value)
        {
            glProgramUniformMatrix3fv(program.program, program.GetUniformLocation(name), 1, GL_FALSE,
                                      glm::value_ptr(value));
        }
        void SetUniform(Shader& program, const std::string& name, const glm::mat4& value)
        {
            glProgramUniformMatrix4fv(program.program, program.GetUniformLocation(name), 1, GL_FALSE,
                                      glm::value_ptr(value));
        }
        // An array of matrices from its first element on.
        void SetUniform(Shader& program, const std::string& name, const glm::mat4* values, int32_t count)
        {
            // values must hold count contiguous matrices: six for a point light's faces, four for
            // the cascades.
            glProgramUniformMatrix4fv(program.program, program.GetUniformLocation(name), count, GL_FALSE,
                                      glm::value_ptr(values[0]));
        }

        // A null texture binds 0, clearing the unit.
        void Bind(uint32_t unit, const Texture* texture) { glBindTextureUnit(unit, texture ? texture->id : 0); }

        // One draw of a mesh's indexed triangles; nothing for a mesh without
        // indices.
        void DrawMesh(const Mesh& mesh)
        {
            if (mesh.indexCount == 0)
                return;
            // The element buffer comes from the vertex array, so the null pointer is an offset of
            // 0 into it. Unbinding afterwards keeps later buffer binds from changing this vertex
            // array.
            glBindVertexArray(mesh.vertexArray.vertexArray);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount), GL_UNSIGNED_INT, nullptr);
            glBindVertexArray(0);
        }

        void SetNearest(const Texture& texture)
        {
            glTextureParameteri(texture.id, GL_TEXTURE_MIN_FILTER, ToGLFilter(FilterMode::Nearest));
            glTextureParameteri(texture.id, GL_TEXTURE_MAG_FILTER, ToGLFilter(FilterMode::Nearest));
        }

        // The 36 corners of the skybox cube, two counter-clockwise triangles
        // per face seen from inside.
        constexpr float SkyboxPositions[108] = {
            -1, 1,  -1, -1, -1, -1, 1,  -1, -1, 1,  -1, -1, 1,  1,  -1, -1, 1,  -1, // -z
            -1, -1, 1,  -1, -1, -1, -1, 1,  -1, -1, 1,  -1, -1, 1,  1,  -1, -1, 1,  // -x
            1,  -1, -1, 1,  -1, 1,  1,  1,  1,  1,  1,  1,  1,  1,  -1, 1,  -1, -1, // +x
            -1, -1, 1,  -1, 1,  1,  1,  1,  1,  1,  1,  1,  1,  -1, 1,  -1, -1, 1,  // +z
            -1, 1,  -1, 1,  1,  -1, 1,  1,  1,  1,  1,  1,  -1, 1,  1,  -1, 1,  -1, // +y
            -1, -1, -1, -1, -1, 1,  1,  -1, -1, 1,  -1, -1, -1, -1, 1,  1,  -1, 1,  // -y
        };
        // 36 corners x 3 floats x 4 bytes; skyboxVertexCount is set to 36 to match.
        static_assert(sizeof(SkyboxPositions) == 432);
    }

    // The constructor assigns the i-th entry of Shaders::RenderPrograms to the i-th member listed
    // here, so this order must match that list's order.
    const std::array<Vantor::Scope<Shader> RenderController::*, 28> RenderController::Programs{
        &RenderController::gBufferShader,
        &RenderController::lineShader,
        &RenderController::pointLightShader,
        &RenderController::directionalLightShader,
        &RenderController::shadowedPointLightShader,
        &RenderController::shadowedDirectionalLightShader,
        &RenderController::pointShadowShader,
        &RenderController::directionalShadowShader,
        &RenderController::brightPassShader,
        &RenderController::blurShader,
        &RenderController::copyShader,
        &RenderController::skyboxShader,
        &RenderController::volumetricShader,
        &RenderController::textShader,
        &RenderController::overlayShader,
        &RenderController::transparentShader,
        &RenderController::vignetteShader,
        &RenderController::fogShader,
        &RenderController::fxaaShader,
        &RenderController::eyeAdaptationShader,
        &RenderController::toneMappingShader,
        &RenderController::chromaticAberrationShader,
        &RenderController::ssrShader,
        &RenderController::ssrApplyShader,
        &RenderController::ssaoShader,
        &RenderController::ssaoApplyShader,
        &RenderController::ssgiShader,
        &RenderController::ssgiApplyShader,
    };

    InstancedMesh::InstancedMesh(const Model& model) : mesh(Vantor::CreateScope<Mesh>(model))
    {
        // The index count is fixed per mesh; instanceCount is written anew by every DrawInstances.
        command.count = mesh->indexCount;
    }

    // ------------------------------------------------------------ lifecycle

    RenderController::RenderController()
    {
        // Depth starts off, so clears touch colour only until SetDepthTest(true) adds the depth
        // bit.
        clearMask = GL_COLOR_BUFFER_BIT;
        depthTestEnabled = false;
        pingPongIndex = 0;
        const Vantor::Graphics::GLFeatures& features = Vantor::Graphics::GLContext::Features();
        // The bindless path needs both features; the flag is passed to RenderPrograms to choose
        // the shader sources.
        m_Bindless = features.BindlessTexture && features.GpuShader5;
        m_RenderScale = features.RenderScale;

        // Without a current context (tools and tests that run no window) only
        // the default material is made; such a renderer draws nothing.
        m_HasContext = glad_glGetString != nullptr && glGetString(GL_VERSION) != nullptr;
        if (!m_HasContext)
        {
            VANTOR_CORE_ERROR("RenderController - No OpenGL context: the renderer will draw nothing");
            // The default material is still registered, so "DEFAULT" can be found even though
            // nothing is drawn.
            CreateDefaultMaterial();
            return;
        }

        // Meshes.
        pointLightMesh = Vantor::CreateScope<InstancedMesh>(CreateSphere());
        directionalLightMesh = Vantor::CreateScope<InstancedMesh>(CreateQuad());
        spriteMesh = Vantor::CreateScope<InstancedMesh>(CreateQuad());
        overlayMesh = Vantor::CreateScope<InstancedMesh>(CreateQuad());
        skyboxBuffer.Allocate(sizeof(SkyboxPositions), SkyboxPositions, BufferType::Array);
        skyboxArray.AddBuffer(skyboxBuffer, VertexBufferLayout::Planar({ElementType::Float3}));
        skyboxVertexCount = 36;
        fullscreenQuad = Vantor::CreateScope<Mesh>(CreateQuad());

        materialBuffer.Allocate(0, nullptr, BufferType::ShaderStorage);
        // One command's worth of storage. DrawInstances rewrites it before every instanced draw,
        // so all instanced meshes share it.
        commandBuffer.Allocate(sizeof(DrawElementsIndirectCommand), nullptr, BufferType::DrawIndirect);

        // Programs, in table order.
        const auto sources = Shaders::RenderPrograms(m_Bindless);
        for (size_t i = 0; i < Programs.size(); ++i)
        {
            const Shaders::ProgramSources& program = sources[i];
            this->*Programs[i] =
                program.geometry.empty()
                    ? Vantor::CreateScope<Shader>(std::initializer_list<ShaderSource>{
                          {program.vertex, ShaderStage::Vertex}, {program.fragment, ShaderStage::Fragment}})
                    : Vantor::CreateScope<Shader>(std::initializer_list<ShaderSource>{
                          {program.vertex, ShaderStage::Vertex},
                          {program.geometry, ShaderStage::Geometry},
                          {program.fragment, ShaderStage::Fragment}});
        }

        // Shadow targets.
        Texture* dummyColor = Textures::Create("dummyShadowColor");
        // The dummy colour targets are 1024 x 1024 like the cascade maps, so the shadow
        // framebuffer's colour and depth attachments match in size.
        dummyColor->Create(1024, 1024, TextureFormat::RGBA8, TextureType::Texture2D);
        dummyColor->ClampToEdge();
        SetNearest(*dummyColor);
        Texture* dummyCube = Textures::Create("dummyShadowCubeColor");
        dummyCube->Create(1024, 1024, TextureFormat::RGBA8, TextureType::CubeMap);
        dummyCube->ClampToEdge();
        SetNearest(*dummyCube);

        viewTargets.skybox = Textures::Create("skyBoxTexture", std::string("../res/kek/right.png"),
                                              std::string("../res/kek/left.png"), std::string("../res/kek/top.png"),
                                              std::string("../res/kek/bottom.png"),
                                              std::string("../res/kek/front.png"), std::string("../res/kek/back.png"));

        for (size_t i = 0; i < cascadeMaps.size(); ++i)
        {
            Texture* cascade = Textures::Create(std::to_string(i) + "directionallightmap");
            cascade->Create(1024, 1024, TextureFormat::Depth32F, TextureType::Texture2D);
            cascade->ClampToEdge();
            SetNearest(*cascade);
            cascadeMaps[i] = cascade;
        }

        // Without an application the targets start at 1 x 1. Negative sizes are clamped to 0 here,
        // and Resize raises them to 1.
        const int32_t width = Vantor::g_Application ? Vantor::g_Application->Width : 1;
        const int32_t height = Vantor::g_Application ? Vantor::g_Application->Height : 1;
        const uint32_t clientWidth = static_cast<uint32_t>(std::max(width, 0));
        const uint32_t clientHeight = static_cast<uint32_t>(std::max(height, 0));
        Resize(clientWidth, clientHeight);

        lineBatch = Vantor::CreateScope<LineBatch>();
        textRenderer = Vantor::CreateScope<TextRenderer>();

        viewportFrameBuffer = Vantor::CreateScope<FrameBuffer>();
        viewportDepthBuffer = Vantor::CreateScope<RenderBuffer>();
        viewportTexture = Vantor::CreateScope<Texture>();
        ResizeViewportTarget(Vantor::Graphics::ScaledSize(clientWidth, m_RenderScale),
                             Vantor::Graphics::ScaledSize(clientHeight, m_RenderScale));

        CreateDefaultMaterial();
        // The renderer's own copies outlive any project's registries.
        if (g_SBTexture2DManager)
        {
            const char* const paths[3] = {"../res/white.png", "../res/black.png", "../res/blue.png"};
            // Slot k pairs paths[k] with fallbackMaps[k]. Without the texture manager both arrays
            // keep their initial values.
            for (size_t slot = 0; slot < fallbackTextures.size(); ++slot)
            {
                fallbackTextures[slot] = g_SBTexture2DManager->LoadTexture2D(paths[slot]);
                fallbackMaps[slot] = AddressOf(&fallbackTextures[slot]);
            }
        }

        for (InstancedMesh* mesh : {pointLightMesh.get(), directionalLightMesh.get(), spriteMesh.get(),
                                    overlayMesh.get()})
        {
            mesh->instanceBuffer.Allocate(0, nullptr, BufferType::Array);
            // The instance attributes follow the mesh's own, so their first index is read before
            // AddBuffer. A matrix takes one index per column, which is why the divisor loop runs
            // up to nextAttribute. Each element list must match the record type passed to
            // DrawInstances for that mesh.
            const uint32_t first = mesh->mesh->vertexArray.nextAttribute;
            if (mesh == pointLightMesh.get())
                mesh->mesh->vertexArray.AddBuffer(
                    mesh->instanceBuffer, VertexBufferLayout::Interleaved({ElementType::Float3, ElementType::Float3,
                                                                           ElementType::Float, ElementType::Float}));
            else if (mesh == directionalLightMesh.get())
                mesh->mesh->vertexArray.AddBuffer(
                    mesh->instanceBuffer,
                    VertexBufferLayout::Interleaved({ElementType::Float3, ElementType::Float3, ElementType::Float}));
            else
                mesh->mesh->vertexArray.AddBuffer(
                    mesh->instanceBuffer,
                    VertexBufferLayout::Interleaved({ElementType::Mat4, ElementType::Mat3, ElementType::Float4,
                                                     ElementType::Float3, ElementType::Int, ElementType::Float}));
            // Divisor 1 makes these attributes advance once per instance; the mesh's own
            // attributes stay per vertex.
            for (uint32_t attribute = first; attribute < mesh->mesh->vertexArray.nextAttribute; ++attribute)
                glVertexArrayBindingDivisor(mesh->mesh->vertexArray.vertexArray, attribute, 1);
            mesh->command.count = mesh->mesh->indexCount;
        }

        textRenderer->LoadFont(FontPath);
    }

    void RenderController::CreateDefaultMaterial()
    {
        // The material registry owns this object; it is the fallback whose slots fill the map
        // slots of other materials that have no slice.
        Material* fallback = Materials::Create("DEFAULT");
        fallback->AlbedoMap = SparseTextures::Load("../res/white.png");
        fallback->EmissiveMap = SparseTextures::Load("../res/black.png");
        fallback->NormalMap = SparseTextures::Load("../res/blue.png");
        defaultMaterial = fallback;
        defaultTexture = fallback->AlbedoMap;
    }

    RenderController::~RenderController()
    {
        // These five are released first and in this order; the remaining members follow in reverse
        // order of declaration.
        viewportTexture.reset();
        viewportDepthBuffer.reset();
        viewportFrameBuffer.reset();
        textRenderer.reset();
        lineBatch.reset();
    }

    void RenderController::ClearFrame()
    {
        FrameState::ClearFrame();
        // The default material is looked up again every frame rather than trusting the stored
        // pointer; without a "DEFAULT" entry both pointers become null.
        defaultMaterial = Materials::Get("DEFAULT");
        defaultTexture = defaultMaterial ? defaultMaterial->AlbedoMap : nullptr;
        for (InstancedMesh* mesh : {pointLightMesh.get(), directionalLightMesh.get(), spriteMesh.get(),
                                    overlayMesh.get()})
            if (mesh)
                mesh->command.instanceCount = 0;
    }

    // ---------------------------------------------------------- targets

    Texture& RenderController::SizeTarget(const std::string& name, TextureFormat format, uint32_t width,
                                          uint32_t height, bool filtered)
    {
        // The registry keeps the object; only its GL texture is replaced (the
        // old one is deleted by Create).
        Texture& texture = *Textures::Create(name);
        texture.Create(static_cast<int32_t>(width), static_cast<int32_t>(height), format, TextureType::Texture2D);
        // Filtered targets are the ones the blur, bloom and present steps sample later; the
        // G-buffer targets keep the texture's own filtering.
        if (filtered)
        {
            texture.ClampToEdge();
            glTextureParameteri(texture.id, GL_TEXTURE_MIN_FILTER, ToGLFilter(FilterMode::LinearMipmapLinear));
            glTextureParameteri(texture.id, GL_TEXTURE_MAG_FILTER, ToGLFilter(FilterMode::Linear));
        }
        return texture;
    }

    void RenderController::Resize(uint32_t windowWidth, uint32_t windowHeight)
    {
        // The unscaled window size is kept, at least 1, for SetRenderScale and SetWindowViewport;
        // the targets themselves are made at the scaled size.
        m_Width = std::max(windowWidth, 1u);
        m_Height = std::max(windowHeight, 1u);
        const uint32_t width = Vantor::Graphics::ScaledSize(windowWidth, m_RenderScale);
        const uint32_t height = Vantor::Graphics::ScaledSize(windowHeight, m_RenderScale);
        viewportSize = {static_cast<float>(width), static_cast<float>(height)};
        // Without a context only the sizes are recorded.
        if (!m_HasContext)
            return;

        Texture& albedo = SizeTarget("gBuffer_albedo", TextureFormat::RGBA16F, width, height, false);
        Texture& normal = SizeTarget("gBuffer_normal", TextureFormat::RGBA16F, width, height, false);
        Texture& material = SizeTarget("gBuffer_material", TextureFormat::RGBA16F, width, height, false);
        Texture& depth = SizeTarget("gBuffer_depth", TextureFormat::Depth24, width, height, false);
        // SizeTarget has replaced the GL textures, so every old attachment, depth included, is
        // removed before the new ones are attached.
        gBuffer.DetachColorTextures();
        glNamedFramebufferTexture(gBuffer.frameBuffer, GL_DEPTH_ATTACHMENT, 0, 0);
        gBuffer.AttachColorTexture(albedo);
        gBuffer.AttachColorTexture(normal);
        gBuffer.AttachColorTexture(material);
        gBuffer.AttachDepthTexture(depth);
        gBuffer.SetDrawBuffers();
        gBuffer.Validate();
        viewTargets.target = &gBuffer;
        viewTargets.albedo = &albedo;
        viewTargets.normal = &normal;
        viewTargets.material = &material;
        viewTargets.depth = &depth;

        for (size_t i = 0; i < pingPongFrameBuffers.size(); ++i)
        {
            Texture& image = SizeTarget(std::to_string(i) + "internalTexture", TextureFormat::RGBA16F, width, height,
                                        true);
            // m_PingPongTextures[i] is the image of pingPongFrameBuffers[i], which is how
            // CurrentImage follows pingPongIndex.
            m_PingPongTextures[i] = &image;
            pingPongFrameBuffers[i].DetachColorTextures();
            pingPongFrameBuffers[i].AttachColorTexture(image);
            pingPongFrameBuffers[i].SetDrawBuffers();
            pingPongFrameBuffers[i].Validate();
        }

        m_IntermediateTexture = &SizeTarget("intermediateTexture", TextureFormat::RGBA16F, width, height, true);
        intermediateFrameBuffer.DetachColorTextures();
        intermediateFrameBuffer.AttachColorTexture(*m_IntermediateTexture);
        intermediateFrameBuffer.SetDrawBuffers();
        intermediateFrameBuffer.Validate();
        // The occlusion blur's own temporary: blurring "intermediateTexture"
        // through itself would read the texture it writes.
        m_OcclusionBlurTexture = &SizeTarget("occlusionBlurTexture", TextureFormat::RGBA16F, width, height, true);
    }

    void RenderController::ResizeViewportTarget(uint32_t width, uint32_t height)
    {
        width = std::max(width, 1u);
        height = std::max(height, 1u);
        // Zero samples gives a single-sampled depth-stencil buffer; both sizes are at least 1.
        glNamedRenderbufferStorageMultisample(viewportDepthBuffer->renderBuffer, 0, GL_DEPTH24_STENCIL8,
                                              static_cast<GLsizei>(width), static_cast<GLsizei>(height));
        viewportTexture->Create(static_cast<int32_t>(width), static_cast<int32_t>(height), TextureFormat::RGB8,
                                TextureType::Texture2D);
        glTextureParameteri(viewportTexture->id, GL_TEXTURE_MIN_FILTER, ToGLFilter(FilterMode::NearestMipmapLinear));
        glTextureParameteri(viewportTexture->id, GL_TEXTURE_MAG_FILTER, ToGLFilter(FilterMode::Linear));
        viewportFrameBuffer->DetachColorTextures();
        viewportFrameBuffer->AttachColorTexture(*viewportTexture);
        viewportFrameBuffer->AttachDepthRenderBuffer(*viewportDepthBuffer);
        viewportFrameBuffer->SetDrawBuffers();
        viewportFrameBuffer->Validate();
    }

    void RenderController::OnWindowResize(int32_t width, int32_t height)
    {
        const uint32_t w = static_cast<uint32_t>(std::max(width, 0));
        const uint32_t h = static_cast<uint32_t>(std::max(height, 0));
        // Negative window sizes become 0. The viewport target is sized first, then Resize clamps
        // to 1 and resizes the rest.
        if (m_HasContext)
            ResizeViewportTarget(Vantor::Graphics::ScaledSize(w, m_RenderScale),
                                 Vantor::Graphics::ScaledSize(h, m_RenderScale));
        Resize(w, h);
    }

    bool RenderController::SetRenderScale(float scale)
    {
        // The negated test also rejects NaN, whose comparisons are all false. So 0, -1, 1.5 and
        // NaN return false with nothing changed, while 0.5 and 1 pass.
        if (!(scale > 0.0f && scale <= 1.0f))
            return false;
        m_RenderScale = scale;
        if (m_HasContext)
            ResizeViewportTarget(Vantor::Graphics::ScaledSize(m_Width, scale),
                                 Vantor::Graphics::ScaledSize(m_Height, scale));
        // The stored unscaled window size is reused, so a scale change needs no window event.
        Resize(m_Width, m_Height);
        return true;
    }

    // ----------------------------------------------------------- GL state

    void RenderController::SetDepthTest(bool enabled)
    {
        // The clear mask follows the depth test, so glClear clears depth only while the test is
        // on.
        if (enabled)
        {
            glEnable(GL_DEPTH_TEST);
            clearMask |= GL_DEPTH_BUFFER_BIT;
        }
        else
        {
            glDisable(GL_DEPTH_TEST);
            clearMask &= ~static_cast<uint32_t>(GL_DEPTH_BUFFER_BIT);
        }
        depthTestEnabled = enabled;
    }

    void RenderController::SetViewport(const FrameBuffer& target)
    {
        // viewportSize follows the bound target; the light programs receive it as their
        // viewportSize uniform.
        glViewport(0, 0, target.width, target.height);
        viewportSize = {static_cast<float>(target.width), static_cast<float>(target.height)};
    }

    void RenderController::SetBlending(BlendFactor source, BlendFactor destination)
    {
        glBlendFunc(ToGLBlendFactor(source), ToGLBlendFactor(destination));
    }

    Texture& RenderController::CurrentImage() const { return *m_PingPongTextures[pingPongIndex]; }

    // ---------------------------------------------------------- drawing

    void RenderController::DrawInstances(InstancedMesh& mesh, const void* records, size_t count, size_t recordSize)
    {
        // recordSize must equal the stride of the mesh's instance layout. The shared command
        // buffer is rewritten before each draw, so back-to-back draws never read another mesh's
        // count.
        mesh.instanceBuffer.Upload(static_cast<int32_t>(count * recordSize), records);
        mesh.command.instanceCount = static_cast<uint32_t>(count);
        commandBuffer.UploadRange(0, sizeof(DrawElementsIndirectCommand), &mesh.command);
        DrawElementsIndirect(mesh.mesh->vertexArray, mesh.mesh->indexBuffer, commandBuffer);
    }

    void RenderController::DrawFullscreen() { DrawMesh(*fullscreenQuad); }

    void RenderController::DrawQueue(const RenderView& view, Shader& program, const std::vector<InstanceData>& queue,
                                     InstancedMesh& mesh, const glm::mat4& viewProjMatrix)
    {
        // An empty queue returns before any GL call. Otherwise the texture arrays and the material
        // table at binding 0 are bound for every queue.
        if (queue.empty())
            return;
        glUseProgram(program.program);
        SetUniform(program, "viewProjMatrix", viewProjMatrix);
        SetUniform(program, "gamma", view.gamma);
        if (g_SBTexture2DManager)
            g_SBTexture2DManager->BindContainers();
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, materialBuffer.buffer);
        DrawInstances(mesh, queue.data(), queue.size(), sizeof(InstanceData));
        glUseProgram(0);
    }

    void RenderController::DrawShadowCasters(const std::vector<InstanceData>& queue)
    {
        if (queue.empty())
            return;
        // No program is set here: the caller's shadow program is in use, and every caster is drawn
        // with the sprite quad.
        DrawInstances(*spriteMesh, queue.data(), queue.size(), sizeof(InstanceData));
    }

    void RenderController::Render()
    {
        // A frame without a view draws nothing and touches no GL state.
        if (views.empty() || !m_HasContext)
            return;

        UploadMaterialTable();
        ShadowPass();
        for (const RenderView& view : views)
        {
            GeometryPass(view);
            LightPass(view);
            PostProcessingPass(view);
            // Below scale 1 the image is presented first, so overlay and screen text are drawn
            // afterwards at window resolution over it. At scale 1 they go into the current image,
            // which Present then copies.
            if (m_RenderScale < 1.0f)
            {
                Present();
                DrawOverlay(view);
                DrawScreenText(view);
            }
            else
            {
                DrawOverlay(view);
                DrawScreenText(view);
                Present();
            }
        }
    }

    void RenderController::UploadMaterialTable()
    {
        // An empty table leaves the buffer's previous contents in place.
        if (!materialTable.empty())
            materialBuffer.Upload(static_cast<int32_t>(materialTable.size() * sizeof(MaterialData)),
                                  materialTable.data());
    }

    void RenderController::ShadowPass()
    {
        VANTOR_PROFILE_SCOPE("RENDER", "ShadowPass");
        // Shadow maps use the usual depth: clear to 1, test Less, clip range -1 to 1. Culling is
        // off, so casters are drawn whichever way they face.
        glDepthMask(GL_TRUE);
        SetDepthTest(true);
        glClearDepth(1.0);
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        glDepthFunc(ToGLDepthFunction(DepthFunction::Less));
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        RenderShadowMaps();

        // From here on depth is reversed: 0 is far, 1 is near.
        glEnable(GL_BLEND);
        // Blending stays enabled from here on; One, Zero makes it a plain overwrite until a pass
        // changes the factors.
        SetBlending(BlendFactor::One, BlendFactor::Zero);
        glClearDepth(0.0);
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        glDepthFunc(ToGLDepthFunction(DepthFunction::GreaterEqual));
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
    }

    void RenderController::GeometryPass(const RenderView& view)
    {
        VANTOR_PROFILE_SCOPE("RENDER", "GeometryPass");
        glDepthMask(GL_TRUE);
        // A view without a target draws to the default framebuffer and keeps the current viewport.
        glBindFramebuffer(GL_FRAMEBUFFER, view.target ? view.target->frameBuffer : 0);
        if (view.target)
            SetViewport(*view.target);
        glClear(clearMask);
        DrawOpaque(view);
        DrawWorldText(view);
        // Opaque geometry and world text write depth. Transparent instances are then tested
        // against that depth but write none, and are blended over with source alpha.
        glDepthMask(GL_FALSE);
        SetBlending(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha);
        DrawTransparent(view);
    }

    void RenderController::LightPass(const RenderView& view)
    {
        VANTOR_PROFILE_SCOPE("RENDER", "LightPass");
        // Lights accumulate into the current ping-pong image with One, One blending. The G-buffer
        // textures sit on units 0 to 3, and shadow maps go to unit 4 onward.
        FrameBuffer& lightTarget = pingPongFrameBuffers[static_cast<size_t>(pingPongIndex)];
        glBindFramebuffer(GL_FRAMEBUFFER, lightTarget.frameBuffer);
        SetViewport(lightTarget);
        glClear(clearMask);
        SetBlending(BlendFactor::One, BlendFactor::One);
        SetDepthTest(false);
        Bind(0, view.albedoTexture);
        Bind(1, view.normalTexture);
        Bind(2, view.materialTexture);
        Bind(3, view.depthTexture);
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        DrawDirectionalLights(view);
        DrawShadowedDirectionalLights(view);
        glEnable(GL_CULL_FACE);
        // Point lights are spheres drawn with front faces culled, so the far side is rasterised. A
        // light therefore still covers its pixels when the camera is inside its sphere.
        glCullFace(GL_FRONT);
        DrawPointLights(view);
        DrawShadowedPointLights(view);
        // The transparent queue is drawn a second time, now into the light image with additive
        // blending.
        DrawTransparent(view);
    }

    void RenderController::PostProcessingPass(const RenderView& view)
    {
        VANTOR_PROFILE_SCOPE("RENDER", "PostProcessing");
        // Post steps overwrite their targets; Bloom switches to additive only for its own add and
        // switches back.
        SetBlending(BlendFactor::One, BlendFactor::Zero);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        PostProcess(view);
    }

    void RenderController::SetWindowViewport()
    {
        // Falls back to the stored unscaled size without an application. viewportSize is kept at
        // least 1 x 1, while glViewport receives the raw size.
        const int32_t width = Vantor::g_Application ? Vantor::g_Application->Width : static_cast<int32_t>(m_Width);
        const int32_t height = Vantor::g_Application ? Vantor::g_Application->Height : static_cast<int32_t>(m_Height);
        glViewport(0, 0, width, height);
        viewportSize = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
    }

    void RenderController::BindScreenLayerTarget()
    {
        if (m_RenderScale < 1.0f)
        {
            // Over the presented image, at the window's own size.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            SetWindowViewport();
        }
        else
            glBindFramebuffer(GL_FRAMEBUFFER,
                              pingPongFrameBuffers[static_cast<size_t>(pingPongIndex)].frameBuffer);
    }

    void RenderController::Present()
    {
        // Below render scale 1 the image is smaller than the window: the
        // image's linear filter scales it up.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        SetWindowViewport();
        glClear(clearMask);
        // The copy program reads the current image from unit 0 and draws the full-screen quad over
        // the whole window.
        glUseProgram(copyShader->program);
        Bind(0, &CurrentImage());
        DrawFullscreen();
        glUseProgram(0);
    }

    // --------------------------------------------------------- shadow pass

    void RenderController::RenderShadowMaps()
    {
        if (!shadowedDirectionalLights.empty())
        {
            // Every shadowed directional light renders into the same cascade maps, one pass per
            // cascade, each drawing the whole shadow queue with that cascade's matrix. The shadow
            // framebuffer's attachments are swapped and revalidated before every pass.
            Texture* dummyColor = Textures::Get("dummyShadowColor");
            glUseProgram(directionalShadowShader->program);
            if (g_SBTexture2DManager)
                g_SBTexture2DManager->BindContainers();
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, materialBuffer.buffer);
            for (const ShadowedDirectionalLight& light : shadowedDirectionalLights)
                for (size_t i = 0; i < cascadeMaps.size(); ++i)
                {
                    shadowFrameBuffer.DetachColorTextures();
                    // Without the dummy texture the framebuffer has a depth attachment only.
                    if (dummyColor)
                        shadowFrameBuffer.AttachColorTexture(*dummyColor);
                    shadowFrameBuffer.AttachDepthTexture(*cascadeMaps[i]);
                    shadowFrameBuffer.SetDrawBuffers();
                    shadowFrameBuffer.Validate();
                    glBindFramebuffer(GL_FRAMEBUFFER, shadowFrameBuffer.frameBuffer);
                    SetViewport(shadowFrameBuffer);
                    glClear(clearMask);
                    SetUniform(*directionalShadowShader, "shadowProjMatrix", light.cascadeMatrices[i]);
                    DrawShadowCasters(shadowQueue);
                }
            glUseProgram(0);
        }

        if (!shadowedPointLights.empty())
        {
            Texture* dummyCube = Textures::Get("dummyShadowCubeColor");
            glUseProgram(pointShadowShader->program);
            if (g_SBTexture2DManager)
                g_SBTexture2DManager->BindContainers();
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, materialBuffer.buffer);
            for (const ShadowedPointLight& light : shadowedPointLights)
            {
                shadowFrameBuffer.DetachColorTextures();
                if (dummyCube)
                    shadowFrameBuffer.AttachColorTexture(*dummyCube);
                shadowFrameBuffer.AttachDepthTexture(*light.shadowMap);
                shadowFrameBuffer.SetDrawBuffers();
                shadowFrameBuffer.Validate();
                glBindFramebuffer(GL_FRAMEBUFFER, shadowFrameBuffer.frameBuffer);
                SetViewport(shadowFrameBuffer);
                glClear(clearMask);
                // All six face matrices are set at once and the whole depth cube is attached, so
                // the casters are drawn once per light.
                SetUniform(*pointShadowShader, "shadowProjMatrix", light.faceMatrices.data(), 6);
                SetUniform(*pointShadowShader, "lightPos", light.position);
                SetUniform(*pointShadowShader, "zFar", light.radius);
                DrawShadowCasters(shadowQueue);
            }
            glUseProgram(0);
        }
    }

    // ------------------------------------------------------ geometry pass

    void RenderController::DrawOpaque(const RenderView& view)
    {
        // Opaque instances are drawn as sprite quads into the G-buffer with the view's projection.
        DrawQueue(view, *gBufferShader, opaqueQueue, *spriteMesh, view.viewProjMatrix);
    }

    void RenderController::DrawWorldText(const RenderView& view)
    {
        // The font texture is bound to unit 0 only for the draw and unbound afterwards.
        Bind(0, Textures::Get(FontPath));
        glUseProgram(textShader->program);
        SetUniform(*textShader, "viewProjMatrix", view.viewProjMatrix);
        textRenderer->DrawWorld();
        glUseProgram(0);
        Bind(0, nullptr);
    }

    void RenderController::DrawTransparent(const RenderView& view)
    {
        // Sorted against the camera on each call, so the queue is sorted twice per view: once for
        // the geometry pass and once for the light pass.
        SortTransparent(transparentQueue, view.cameraPosition);
        DrawQueue(view, *transparentShader, transparentQueue, *spriteMesh, view.viewProjMatrix);
    }

    // --------------------------------------------------------- light pass

    void RenderController::SetCameraUniforms(const RenderView& view, Shader& program)
    {
        SetUniform(program, "camera.position", view.cameraPosition);
        SetUniform(program, "camera.viewProjMatrix", view.viewProjMatrix);
        SetUniform(program, "camera.invViewProjMatrix", view.invViewProjMatrix);
    }

    // Returns the program so callers can keep setting uniforms on it.
    Shader& RenderController::UseLightProgram(Shader& program, const RenderView& view)
    {
        glUseProgram(program.program);
        SetUniform(program, "viewportSize", viewportSize);
        SetCameraUniforms(view, program);
        return program;
    }

    void RenderController::DrawDirectionalLights(const RenderView& view)
    {
        if (directionalLights.empty())
            return;
        UseLightProgram(*directionalLightShader, view);
        // All unshadowed directional lights go in one instanced quad draw, one
        // DirectionalLightData record per instance.
        DrawInstances(*directionalLightMesh, directionalLights.data(), directionalLights.size(),
                      sizeof(DirectionalLightData));
        glUseProgram(0);
    }

    void RenderController::DrawShadowedDirectionalLights(const RenderView& view)
    {
        if (shadowedDirectionalLights.empty())
            return;
        Shader& program = UseLightProgram(*shadowedDirectionalLightShader, view);
        for (const ShadowedDirectionalLight& light : shadowedDirectionalLights)
        {
            // Shadowed lights are drawn one at a time without instancing. The cascade maps go to
            // units 4 onward and four cascade matrices are set, then one quad is drawn per light.
            for (size_t i = 0; i < cascadeMaps.size(); ++i)
                Bind(static_cast<uint32_t>(4 + i), cascadeMaps[i]);
            SetUniform(program, "shadowProjMatrix", light.cascadeMatrices.data(), 4);
            SetUniform(program, "shadowDirection", light.direction);
            SetUniform(program, "shadowColor", light.colour);
            SetUniform(program, "shadowIntensity", light.intensity);
            DrawMesh(*directionalLightMesh->mesh);
        }
        glUseProgram(0);
    }

    void RenderController::DrawPointLights(const RenderView& view)
    {
        if (pointLights.empty())
            return;
        UseLightProgram(*pointLightShader, view);
        // All unshadowed point lights share one instanced sphere draw.
        DrawInstances(*pointLightMesh, pointLights.data(), pointLights.size(), sizeof(PointLightData));
        glUseProgram(0);
    }

    void RenderController::DrawShadowedPointLights(const RenderView& view)
    {
        if (shadowedPointLights.empty())
            return;
        Shader& program = UseLightProgram(*shadowedPointLightShader, view);
        for (const ShadowedPointLight& light : shadowedPointLights)
        {
            // The light's cube map on unit 4, then one plain sphere draw per light.
            Bind(4, light.shadowMap);
            SetUniform(program, "shadowPosition", light.position);
            SetUniform(program, "shadowColor", light.colour);
            SetUniform(program, "shadowRadius", light.radius);
            SetUniform(program, "shadowIntensity", light.intensity);
            DrawMesh(*pointLightMesh->mesh);
        }
        glUseProgram(0);
    }

    // ---------------------------------------------------- post-processing

    template <typename SetUniforms>
    void RenderController::FilterStep(Shader& program, uint32_t sourceUnit, SetUniforms&& setUniforms)
    {
        // The current image is read and the other ping-pong target is written; after the step that
        // target is current. With index 0 the step reads image 0, writes image 1 and leaves index
        // 1. setUniforms runs before the source is bound, so anything it binds to sourceUnit is
        // replaced.
        Texture& source = CurrentImage();
        pingPongIndex = static_cast<int16_t>(1 - pingPongIndex);
        FrameBuffer& target = pingPongFrameBuffers[static_cast<size_t>(pingPongIndex)];
        glBindFramebuffer(GL_FRAMEBUFFER, target.frameBuffer);
        SetViewport(target);
        glClear(clearMask);
        glUseProgram(program.program);
        setUniforms();
        Bind(sourceUnit, &source);
        DrawFullscreen();
        glUseProgram(0);
    }

    void RenderController::PostProcess(const RenderView& view)
    {
        // Each step acts on the image the previous step left current; the debug lines are drawn
        // last, after every filter.
        AmbientOcclusion(view);
        DrawSkybox(view);
        Bloom(view);
        ChromaticAberration(view);
        DistanceFog(view);
        ToneMapping(view);
        Antialias(view);
        Vignette(view);
        DrawDebugLines(view);
    }

    void RenderController::AmbientOcclusion(const RenderView& view)
    {
        // The occlusion term is computed into the intermediate texture from the G-buffer on units
        // 0 to 3. It is blurred for one round at lod 2 through its own temporary, then applied to
        // the current image with the occlusion on unit 1.
        glBindFramebuffer(GL_FRAMEBUFFER, intermediateFrameBuffer.frameBuffer);
        SetViewport(intermediateFrameBuffer);
        glClear(clearMask);
        Shader& program = *ssaoShader;
        glUseProgram(program.program);
        SetCameraUniforms(view, program);
        Bind(0, view.albedoTexture);
        Bind(1, view.normalTexture);
        Bind(2, view.materialTexture);
        Bind(3, view.depthTexture);
        SetUniform(program, "sampleCount", int32_t{4});
        SetUniform(program, "radius", 1.0f);
        DrawFullscreen();
        glUseProgram(0);

        Blur(*m_IntermediateTexture, 1, 2, *m_OcclusionBlurTexture);

        FilterStep(*ssaoApplyShader, 0, [&] {
            SetUniform(*ssaoApplyShader, "intensity", 3.0f);
            Bind(1, m_IntermediateTexture);
        });
    }

    void RenderController::DrawSkybox(const RenderView& view)
    {
        FrameBuffer& target = pingPongFrameBuffers[static_cast<size_t>(pingPongIndex)];
        // The view's G-buffer depth is attached to the current ping-pong target for this draw
        // only, with depth writes off, and detached at the end. No flip happens, so the sky goes
        // into the current image. Without a depth texture the framebuffer's depth attachment is
        // left as it is.
        if (view.depthTexture)
            target.AttachDepthTexture(*view.depthTexture);
        glBindFramebuffer(GL_FRAMEBUFFER, target.frameBuffer);
        SetDepthTest(true);
        glDepthMask(GL_FALSE);
        glDepthFunc(ToGLDepthFunction(DepthFunction::Greater));

        Shader& program = *skyboxShader;
        glUseProgram(program.program);
        SetUniform(program, "viewProjMatrix", view.skyboxViewProjMatrix);
        SetUniform(program, "inverseRotation", view.inverseRotation);
        Bind(0, view.skyboxTexture);
        if (skyboxVertexCount != 0)
        {
            glBindVertexArray(skyboxArray.vertexArray);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(skyboxVertexCount));
            glBindVertexArray(0);
        }
        glUseProgram(0);

        glNamedFramebufferTexture(target.frameBuffer, GL_DEPTH_ATTACHMENT, 0, 0);
        SetDepthTest(false);
        // Restores the GreaterEqual function the rest of the frame uses.
        glDepthFunc(ToGLDepthFunction(DepthFunction::GreaterEqual));
    }

    void RenderController::Bloom(const RenderView& view)
    {
        // a is the current image and b the other. The bright pass writes b from a, and b is
        // blurred with the intermediate texture as temporary. b is then added back onto a with
        // One, One blending, so a stays current and nothing flips. The intermediate texture is
        // free here because its occlusion result was already applied.
        const int16_t a = pingPongIndex;
        const int16_t b = static_cast<int16_t>(1 - a);
        Bind(0, m_PingPongTextures[static_cast<size_t>(a)]);
        glUseProgram(brightPassShader->program);
        SetUniform(*brightPassShader, "bloomThreshold", view.bloomThreshold);
        glBindFramebuffer(GL_FRAMEBUFFER, pingPongFrameBuffers[static_cast<size_t>(b)].frameBuffer);
        DrawFullscreen();
        glUseProgram(0);

        pingPongIndex = a;
        Blur(*m_PingPongTextures[static_cast<size_t>(b)], view.bloomIterations, 0, *m_IntermediateTexture);

        glUseProgram(copyShader->program);
        Bind(0, m_PingPongTextures[static_cast<size_t>(b)]);
        SetBlending(BlendFactor::One, BlendFactor::One);
        glBindFramebuffer(GL_FRAMEBUFFER, pingPongFrameBuffers[static_cast<size_t>(a)].frameBuffer);
        DrawFullscreen();
        glUseProgram(0);
        SetBlending(BlendFactor::One, BlendFactor::Zero);
    }

    void RenderController::Blur(Texture& texture, uint32_t iterations, int32_t lod, Texture& temporary)
    {
        if (iterations == 0)
            return;
        Shader& program = *blurShader;
        glUseProgram(program.program);
        SetUniform(program, "lod", lod);
        blurFrameBuffers[0].DetachColorTextures();
        blurFrameBuffers[0].AttachColorTexture(temporary);
        blurFrameBuffers[0].SetDrawBuffers();
        blurFrameBuffers[0].Validate();
        blurFrameBuffers[1].DetachColorTextures();
        blurFrameBuffers[1].AttachColorTexture(texture);
        blurFrameBuffers[1].SetDrawBuffers();
        blurFrameBuffers[1].Validate();
        // Each round is two passes. Even passes read texture and write temporary with horizontal
        // 0; odd passes read temporary and write texture with horizontal 1. The result therefore
        // always ends in texture: one round goes texture, temporary, texture.
        for (uint32_t i = 0; i < 2 * iterations; ++i)
        {
            SetUniform(program, "horizontal", static_cast<int32_t>(i % 2));
            Bind(0, i % 2 == 0 ? &texture : &temporary);
            glBindFramebuffer(GL_FRAMEBUFFER, blurFrameBuffers[i % 2].frameBuffer);
            DrawFullscreen();
        }
        glUseProgram(0);
    }

    void RenderController::ChromaticAberration(const RenderView& view)
    {
        FilterStep(*chromaticAberrationShader, 0, [&] {
            SetUniform(*chromaticAberrationShader, "chromaticAberationParams", view.chromaticAberration);
        });
    }

    void RenderController::DistanceFog(const RenderView& view)
    {
        // The source goes to unit 4 because units 0 to 3 carry the G-buffer for the fog.
        FilterStep(*fogShader, 4, [&] {
            SetUniform(*fogShader, "fog.distance", view.fogDistance);
            SetUniform(*fogShader, "fog.density", view.fogDensity);
            SetUniform(*fogShader, "fog.color", view.fogColor);
            Bind(0, view.albedoTexture);
            Bind(1, view.normalTexture);
            Bind(2, view.materialTexture);
            Bind(3, view.depthTexture);
            SetCameraUniforms(view, *fogShader);
        });
    }

    void RenderController::ToneMapping(const RenderView& view)
    {
        FilterStep(*toneMappingShader, 0, [&] {
            Shader& program = *toneMappingShader;
            SetUniform(program, "exposure", view.exposure);
            SetUniform(program, "colorMultiplier", view.colorMultiplier);
            SetUniform(program, "whitePoint", view.whitePoint);
            SetUniform(program, "ABCcoefsACES", view.acesABC);
            SetUniform(program, "DEFcoefsACES", view.acesDEF);
            SetUniform(program, "gamma", view.gamma);
        });
    }

    void RenderController::Antialias(const RenderView& view)
    {
        // Below render scale 1 the present step's linear filter smooths the
        // image's edges as it scales it up. FXAA there would work on texels
        // that each cover several window pixels: its diagonal taps darken the
        // pixels off the corners of a feature a few texels wide and lighten
        // its own corners, and the scale-up magnifies that into a ring with
        // dark corners round a dark block (a sprite's eye shown as a cross).
        if (m_RenderScale < 1.0f)
            return;
        FilterStep(*fxaaShader, 0, [] {});
    }

    void RenderController::Vignette(const RenderView& view)
    {
        // An intensity of exactly 0 skips the step, and with it the ping-pong flip.
        if (view.vignetteIntensity == 0.0f)
            return;
        FilterStep(*vignetteShader, 0, [&] {
            SetUniform(*vignetteShader, "vignette_radius", view.vignetteRadius);
            SetUniform(*vignetteShader, "vignette_intensity", view.vignetteIntensity);
            SetUniform(*vignetteShader, "vignette_color", view.vignetteColor);
        });
    }

    void RenderController::DrawDebugLines(const RenderView& view)
    {
        // Lines go straight into the current image with no flip, at width 2, and the width is set
        // back to 1. Draw does nothing before the line batch's first Upload.
        glBindFramebuffer(GL_FRAMEBUFFER, pingPongFrameBuffers[static_cast<size_t>(pingPongIndex)].frameBuffer);
        glUseProgram(lineShader->program);
        SetUniform(*lineShader, "viewProjMatrix", view.viewProjMatrix);
        glLineWidth(2.0f);
        lineBatch->Draw();
        glLineWidth(1.0f);
        glUseProgram(0);
    }

    void RenderController::DrawOverlay(const RenderView& view)
    {
        if (overlayQueue.empty())
            return;
        // Sorted, then drawn on the screen-layer target with the view's screen matrix and the
        // overlay quad.
        SortOverlay(overlayQueue);
        BindScreenLayerTarget();
        DrawQueue(view, *overlayShader, overlayQueue, *overlayMesh, view.screenMatrix);
    }

    void RenderController::DrawScreenText(const RenderView& view)
    {
        BindScreenLayerTarget();
        Bind(0, Textures::Get(FontPath));
        glUseProgram(textShader->program);
        SetUniform(*textShader, "viewProjMatrix", view.screenMatrix);
        textRenderer->DrawScreen();
        glUseProgram(0);
        Bind(0, nullptr);
    }
}
