/*
 * Shared support for the project tests: a process-wide OpenGL context, file helpers that write
 * minimal projects and layers, a probe system that counts begin-play and update calls, and
 * ProjectFixture. The GL environment runs once before any test, and each SetUp refuses to go on
 * without it, because loading materials creates texture arrays. SetUpTestSuite builds the main ECS
 * manager only once per process. SetUp and TearDown create and release every other engine global
 * around each test, and TearDown ends by checking that the test left no extra living entity.
 */
#include "ProjectTestSupport.h"

#include <algorithm>
#include <any>
#include <functional>

#include <SDL.h>
#include <glad/gl.h>

#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/OpenGL/Texture.h"
#include "Vantor/AI/GridMesh.h"
#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/EngineRegistry.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Events/EventListener.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"

namespace ProjectTest
{
    namespace
    {
        // This is set only when every step of GLEnvironment::SetUp succeeds, and
        // ProjectFixture::SetUp asserts on it.
        bool g_HasGL = false;

        // One context for the program: the material loader needs texture
        // arrays for the images it reads.
        class GLEnvironment : public ::testing::Environment
        {
        public:
            void SetUp() override
            {
                // Each failed step returns with g_HasGL still false, so every fixture test stops
                // at its first assertion instead of making GL calls without a context.
                if (SDL_Init(SDL_INIT_VIDEO) != 0)
                    return;
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
                // A hidden 64x36 window exists only to own the context.
                m_Window = SDL_CreateWindow("project", 0, 0, 64, 36, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
                if (!m_Window)
                    return;
                m_Context = SDL_GL_CreateContext(m_Window);
                if (!m_Context)
                    return;
                if (gladLoadGL(reinterpret_cast<GLADloadfunc>(SDL_GL_GetProcAddress)) == 0)
                    return;
                // The texture array manager is created only after glad has loaded the GL functions
                // it calls.
                gv::g_SBTexture2DManager = Vantor::CreateScope<gv::SBTexture2DManager>();
                g_HasGL = true;
            }

            void TearDown() override
            {
                // The registries are emptied while the texture array manager still exists, and it
                // is released only afterwards.
                Vantor::System::ResourceManager<gv::Material, std::string>::Clear();
                Vantor::System::ResourceManager<gv::SBTexture2D, std::string>::Clear();
                Vantor::System::ResourceManager<gv::Texture, std::string>::Clear();
                gv::g_SBTexture2DManager.reset();
                g_HasGL = false;
                // The context and the driver stay until the process ends:
                // unloading the driver here leaves its own allocations
                // without a name the leak report could recognise.
            }

        private:
            SDL_Window* m_Window = nullptr;
            SDL_GLContext m_Context = nullptr;
        };

        // Google Test takes ownership of the environment, and registering it from a
        // namespace-scope initializer happens before RUN_ALL_TESTS runs.
        [[maybe_unused]] ::testing::Environment* const g_Environment =
            ::testing::AddGlobalTestEnvironment(new GLEnvironment);

        // The probe's listeners belong to an id far above the scene's entities.
        constexpr uint32_t ProbeEntity = 16000;
        // These are the node ids the probe's scripts and listeners are registered under.
        constexpr uint64_t BeginPlayNode = 9;
        constexpr uint64_t TickNode = 11;

        // This node script's Run only increments a counter held by reference, so the counter must
        // outlive the script. The other overrides do nothing and return empty or self values.
        class CountingScript : public Vantor::NodeScript::INodeScript
        {
        public:
            explicit CountingScript(int& counter) : m_Counter(counter) {}
            void Run() override { ++m_Counter; }
            std::any operator[](uint64_t) override { return {}; }
            INodeScript* SetInput(uint64_t, INodeScript*, uint64_t) override { return this; }
            INodeScript* SetNext(INodeScript*, uint64_t) override { return this; }

        private:
            int& m_Counter;
        };
    }

    bool HasGL()
    {
        return g_HasGL;
    }

    // The whole file is returned as text, and a file that cannot be opened yields an empty string.
    std::string ReadFile(const fs::path& path)
    {
        std::ifstream stream(path);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

    // Missing parent folders are created and any existing content is replaced.
    void WriteFile(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream stream(path, std::ios::out | std::ios::trunc);
        stream << text;
    }

    // Each path under root, made relative and written with '/' separators, maps to its content or
    // "<dir>", so two trees compare with one equality. The recursive iterator throws if root is
    // missing.
    std::map<std::string, std::string> Tree(const fs::path& root)
    {
        std::map<std::string, std::string> tree;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            tree[fs::relative(entry.path(), root).generic_string()] =
                entry.is_directory() ? std::string("<dir>") : ReadFile(entry.path());
        return tree;
    }

    // The sample Orlinde project is copied from the source tree into a fresh temporary folder, and
    // the path of its project file is returned.
    fs::path CopyOrlinde(const std::string& name)
    {
        const fs::path target = fs::path(VantorTest::MakeTempDir(name)) / "Orlinde";
        fs::copy(fs::path(VantorTest::SourceDir()) / "Orlinde", target, fs::copy_options::recursive);
        return target / "Orlinde.json";
    }

    // For example, LayerText(0, {"a"}) gives a layer with Index 0 and one entity "a" that has an
    // identity transform, is active and has no children. From the second entity on, each is
    // preceded by ", ".
    std::string LayerText(uint64_t index, const std::vector<std::string>& entities)
    {
        std::string text = "{\"Metadata\": {\"Type\": \"Layer\", \"Index\": " + std::to_string(index) +
                           "}, \"Entities\": [";
        for (size_t i = 0; i < entities.size(); ++i)
            text += std::string(i ? ", " : "") + "{\"Name\": \"" + entities[i] +
                    "\", \"Transform\": {\"Translation\": [0.0, 0.0, 0.0], \"Rotation\": [0.0, 0.0, 0.0], "
                    "\"Scale\": [1.0, 1.0, 1.0], \"InScreenSpace\": false}, \"Meta\": {\"Active\": true}, "
                    "\"Children\": []}";
        return text + "]}";
    }

    // The scene names are inserted without escaping, so they must not contain quotes or
    // backslashes.
    std::string ProjectText(const std::string& current, const std::string& begin)
    {
        return "{\"Metadata\": {\"Type\": \"Project\"}, \"Project\": {\"Version\": 2.0, \"Textures\": [], "
               "\"Materials\": [\"DEFAULT\"], \"CurrentScene\": \"" +
               current + "\", \"BeginScene\": \"" + begin + "\"}}";
    }

    fs::path WriteProject(const fs::path& folder, const std::string& name, const std::vector<std::string>& scenes,
                          const std::string& current, const std::string& begin)
    {
        const fs::path images = fs::path(VantorTest::SourceDir()) / "Orlinde" / "res";
        fs::create_directories(folder / "res");
        // overwrite_existing lets the same folder be written again.
        for (const char* image : {"white.png", "black.png", "normal.png"})
            fs::copy_file(images / image, folder / "res" / image, fs::copy_options::overwrite_existing);
        WriteFile(folder / "Materials" / "_materials.json",
                  R"({"Metadata": {"Type": "Material"}, "Materials": [{"Metadata": {"Name": "DEFAULT"}, "Material": )"
                  R"({"Albedo Map": "white.png", "Emissive Map": "black.png", "Normal Map": "normal.png", )"
                  R"("Transparency": 1.0, "Emissive": 0.0, "Roughness": 0.5, "Metalness": 0.5, "Is Transparent": false, )"
                  R"("Cast Shadow": true}}]})");
        WriteFile(folder / "Sounds" / "_sound_meta.json", R"({"Metadata": {"Type": "SoundMeta"}, "Sounds": []})");
        WriteFile(folder / "Blueprints" / "_var_meta.json",
                  R"({"Metadata": {"Type": "GlobalVariables"}, "GlobalVariables": []})");
        fs::create_directories(folder / "Prefabs");
        fs::create_directories(folder / "Animations");
        fs::create_directories(folder / "Scenes");
        for (const std::string& scene : scenes)
        {
            // Scene "A" gets Scenes/A/LA.json with one entity "a", which is why the tests look for
            // layer "LA" and entity "a".
            std::string entity = scene;
            std::transform(entity.begin(), entity.end(), entity.begin(), [](unsigned char c) { return std::tolower(c); });
            WriteFile(folder / "Scenes" / scene / ("L" + scene + ".json"), LayerText(0, {entity}));
        }
        const fs::path file = folder / (name + ".json");
        WriteFile(file, ProjectText(current, begin));
        return file;
    }

    void ProbeSystem::OnBeginPlay(Vantor::ECS::ComponentManager&)
    {
        using namespace Vantor;
        ++BeginPlays;
        auto& scripts = *NodeScript::g_NodeScriptManager;
        // The counters handed to the scripts are ProbeSystem's own, which Reset zeroes before each
        // test.
        scripts.AddScript(ProbeEntity, BeginPlayNode, CreateScope<CountingScript>(BeginPlayEvents));
        scripts.AddScript(ProbeEntity, TickNode, CreateScope<CountingScript>(TickEvents));
        // Listeners are registered for event ids 9 and 11, each built with the node and entity its
        // script was added under.
        g_EventManager->RegisterListener(9, CreateScope<GameEventListener>(BeginPlayNode, ProbeEntity));
        g_EventManager->RegisterListener(11, CreateScope<GameEventListener>(TickNode, ProbeEntity));
    }

    void ProbeSystem::OnUpdate(float, Vantor::ECS::ComponentManager&)
    {
        ++Updates;
    }

    void ProbeSystem::Reset()
    {
        BeginPlays = Updates = BeginPlayEvents = TickEvents = 0;
    }

    std::vector<std::string> Warnings()
    {
        std::vector<std::string> warnings;
        for (const std::string& message : VantorTest::Log().Messages(spdlog::level::warn))
            if (message.rfind("Asset loaded: ", 0) != 0)
                warnings.push_back(message);
        return warnings;
    }

    size_t Count(const std::vector<std::string>& messages, const std::string& text)
    {
        return static_cast<size_t>(std::count(messages.begin(), messages.end(), text));
    }

    void ProjectFixture::SetUpTestSuite()
    {
        using namespace Vantor;
        // The manager is created once per process and kept across suites, so the engine components
        // and ProbeSystem are registered a single time.
        if (!ECS::g_ECSManager)
        {
            ECS::g_ECSManager = CreateScope<ECS::ECSManager>();
            ECS::RegisterEngineComponentsAndSystems(*ECS::g_ECSManager);
            ECS::g_ECSManager->RegisterSystem<ProbeSystem>();
        }
    }

    void ProjectFixture::SetUp()
    {
        using namespace Vantor;
        ASSERT_TRUE(HasGL());
        // This snapshot is for TearDown's check that the test leaves the living entity count as it
        // found it.
        m_LivingAtStart = ECS::g_ECSManager->GetEntityManager().LivingCount();
        // The temporary folder is named after the running test.
        m_Dir = VantorTest::MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());

        System::g_EntityPool = CreateScope<System::EntityPool>();
        g_EventManager = CreateScope<EventManager>();
        g_EventManager->RegisterHandlers();
        NodeScript::g_NodeScriptManager = CreateScope<NodeScript::NodeScriptManager>();
        ECS::g_PhysicsEngine = CreateScope<ECS::PhysicsEngine>();
        ECS::g_PhysicsEngine->SetProjectionPlane();
        AI::g_GridMesh = CreateScope<AI::GridMesh>();
        AI::g_GridMesh->CreateGrid();
        Audio::AudioEngine::CreateInstance();
        Audio::g_SoundManager = CreateScope<Audio::SoundManager>();
        System::g_AnimationManager = CreateScope<System::AnimationManager>();
        g_PrefabManager = CreateScope<PrefabManager>();
        g_BlueprintManager = CreateScope<BlueprintManager>();
        g_VariableManager = CreateScope<VariableManager>();
        Graphics::g_Camera = CreateScope<Graphics::Camera>();
        // The particle world as the particle manager builds it; its material
        // is set by the tests that need it.
        ECS::g_ParticleManager = CreateScope<ECS::ParticleManager>();
        // The particle world is a second ECS manager, separate from g_ECSManager, with only the
        // four component types registered below.
        ECS::g_ParticleManager->World = CreateScope<ECS::ECSManager>();
        ECS::ECSManager& particles = *ECS::g_ParticleManager->World;
        particles.RegisterComponent<ECS::Meta>();
        particles.RegisterComponent<ECS::Transform>();
        particles.RegisterComponent<ECS::Health>();
        particles.RegisterComponent<ECS::Sprite>();
        // The project manager is created last, after every manager it works beside.
        System::g_ProjectManager = CreateScope<System::ProjectManager>();
        ProbeSystem::Reset();
        VantorTest::Log().Clear();
    }

    void ProjectFixture::TearDown()
    {
        using namespace Vantor;
        // Release runs mostly in the reverse of SetUp's creation order, except that the prefab
        // manager and the entity pool go right after the project manager.
        System::g_ProjectManager.reset();
        g_PrefabManager.reset();
        System::g_EntityPool.reset();
        ECS::g_ParticleManager.reset();
        Graphics::g_Camera.reset();
        g_VariableManager.reset();
        g_BlueprintManager.reset();
        System::g_AnimationManager.reset();
        Audio::g_SoundManager.reset();
        Audio::g_AudioEngine.reset();
        AI::g_GridMesh.reset();
        ECS::g_PhysicsEngine.reset();
        NodeScript::g_NodeScriptManager.reset();
        g_EventManager.reset();
        // Clearing the registries keeps this test's materials and textures out of the next test,
        // while the context and the texture array manager remain.
        System::ResourceManager<gv::Material, std::string>::Clear();
        System::ResourceManager<gv::SBTexture2D, std::string>::Clear();
        VantorTest::ThrowOnStop();
        // This fails if an entity created during the test outlived everything released above.
        EXPECT_EQ(ECS::g_ECSManager->GetEntityManager().LivingCount(), m_LivingAtStart);
    }

    std::vector<std::string> ProjectFixture::LayerNames()
    {
        std::vector<std::string> names;
        auto& pool = *Vantor::System::g_EntityPool;
        for (Vantor::ECS::EntityID id : pool.Layers)
            names.push_back(pool.GetEntity(id).Name);
        return names;
    }

    std::vector<std::string> ProjectFixture::EntityNames(const std::string& layer)
    {
        auto& pool = *Vantor::System::g_EntityPool;
        std::vector<std::string> names;
        // The walk is depth-first, each entity before its children. std::function lets the lambda
        // call itself.
        std::function<void(Vantor::ECS::EntityID)> walk = [&](Vantor::ECS::EntityID id) {
            for (Vantor::ECS::EntityID child : pool.GetEntity(id).GetChildren())
            {
                names.push_back(pool.GetEntity(child).Name);
                walk(child);
            }
        };
        // Every layer with that name is walked, in pool order.
        for (Vantor::ECS::EntityID id : pool.Layers)
            if (pool.GetEntity(id).Name == layer)
                walk(id);
        return names;
    }

    Vantor::ECS::Entity* ProjectFixture::FindEntity(const std::string& name)
    {
        // The first entity found with that name in the pool's iteration order is returned, or
        // nullptr if none has it.
        for (auto& [id, entity] : Vantor::System::g_EntityPool->Entities)
            if (entity.Name == name)
                return &entity;
        return nullptr;
    }
}
