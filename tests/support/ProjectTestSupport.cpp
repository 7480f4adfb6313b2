/*
 * Builds projects for the project tests and provides the fixture that runs each test against them.
 * LayerText, DescriptorText and ProjectText produce JSON text, which WriteProject writes into a
 * project folder together with material, sound, variable and image files; CopyOrlinde copies the
 * repository's default project instead. ProbeSystem is registered once per suite and counts
 * begin-play hooks, updates, and the events that reach the counting scripts it adds at each begin
 * play; SetUp zeroes its static counters. After each test, the fixture clears the material and
 * texture registries, and it reads layers and entities back from the entity pool.
 */
#include "support/ProjectTestSupport.h"

#include <algorithm>
#include <functional>

#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Events/EventListener.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/Events/Events.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "support/GLTestWindow.h"
#include "support/TestScripts.h"

namespace ProjectTest
{
    namespace
    {
        // One context for the program: the material loader needs texture
        // arrays for the images it reads.
        VantorTest::GLEnvironment* const g_GL = VantorTest::AddGLEnvironment("project", true);

        // The probe's listeners belong to an id far above the scene's entities.
        constexpr uint32_t ProbeEntity = 16000;
        // Node ids under ProbeEntity: each listener names its node, so begin-play events reach the
        // script counting BeginPlayEvents and tick events reach the one counting TickEvents.
        constexpr uint64_t BeginPlayNode = 9;
        constexpr uint64_t TickNode = 11;
    }

    bool HasGL()
    {
        return g_GL->HasGL();
    }

    fs::path CopyOrlinde(const std::string& name)
    {
        // The copy lands in an Orlinde subfolder, matching the project file's name inside it.
        const fs::path target = fs::path(VantorTest::MakeTempDir(name)) / "Orlinde";
        fs::copy(fs::path(VantorTest::SourceDir()) / "Orlinde", target, fs::copy_options::recursive);
        return target / "Orlinde.json";
    }

    std::string LayerText(uint64_t index, const std::vector<std::string>& entities)
    {
        // For example, LayerText(0, {"a", "b"}) gives two entity objects separated by ", " inside
        // Entities, while an empty list gives an empty array.
        std::string text = "{\"Metadata\": {\"Type\": \"Layer\", \"Index\": " + std::to_string(index) +
                           "}, \"Entities\": [";
        for (size_t i = 0; i < entities.size(); ++i)
            text += std::string(i ? ", " : "") + "{\"Name\": \"" + entities[i] +
                    "\", \"Transform\": {\"Translation\": [0.0, 0.0, 0.0], \"Rotation\": [0.0, 0.0, 0.0], "
                    "\"Scale\": [1.0, 1.0, 1.0], \"InScreenSpace\": false}, \"Meta\": {\"Active\": true}, "
                    "\"Children\": []}";
        return text + "]}";
    }

    std::string DescriptorText(const std::string& name)
    {
        return "{\n"
               "    \"Scene\": {\n"
               "        \"SceneName\": \"" + name + "\",\n"
               "        \"ScenePath\": \"Scenes/" + name + "\",\n"
               "        \"Other\": 1\n"
               "    }\n"
               "}";
    }

    std::string ProjectText(const std::string& current, const std::string& begin)
    {
        // Materials lists only DEFAULT, the one material that WriteProject's material file
        // defines; current and begin are inserted as given.
        return "{\"Metadata\": {\"Type\": \"Project\"}, \"Project\": {\"Version\": 2.0, \"Textures\": [], "
               "\"Materials\": [\"DEFAULT\"], \"CurrentScene\": \"" +
               current + "\", \"BeginScene\": \"" + begin + "\"}}";
    }

    fs::path WriteProject(const fs::path& folder, const std::string& name, const std::vector<std::string>& scenes,
                          const std::string& current, const std::string& begin)
    {
        // The images come from the repository's copy of the default project; overwrite_existing
        // lets a test write into the same folder again.
        const fs::path images = fs::path(VantorTest::SourceDir()) / "Orlinde" / "res";
        fs::create_directories(folder / "res");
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
            // For example, the scene "Main" gives the file Scenes/Main/LMain.json with one entity
            // "main"; tolower takes an unsigned char so that bytes above 127 stay defined.
            std::string entity = scene;
            std::transform(entity.begin(), entity.end(), entity.begin(), [](unsigned char c) { return std::tolower(c); });
            WriteFile(folder / "Scenes" / scene / ("L" + scene + ".json"), LayerText(0, {entity}));
        }
        // Named after name, so WriteProject(folder, "P", ...) returns folder/P.json.
        const fs::path file = folder / (name + ".json");
        WriteFile(file, ProjectText(current, begin));
        return file;
    }

    void ProbeSystem::OnBeginPlay(Vantor::ECS::ComponentManager&)
    {
        using namespace Vantor;
        ++BeginPlays;
        // The scripts and listeners are added anew at each begin play; every counter is a
        // reference to a static, so all begin plays add to the same totals.
        auto& scripts = *NodeScript::g_NodeScriptManager;
        scripts.AddScript(ProbeEntity, BeginPlayNode, VantorTest::CountingScript(BeginPlayEvents));
        scripts.AddScript(ProbeEntity, TickNode, VantorTest::CountingScript(TickEvents));
        // Each event type gets its own listener, tied through ProbeEntity to the node whose
        // counting script it runs.
        g_EventManager->RegisterListener(BeginPlayEvent::StaticType,
                                         CreateScope<GameEventListener>(BeginPlayNode, ProbeEntity));
        g_EventManager->RegisterListener(OnTickEvent::StaticType,
                                         CreateScope<GameEventListener>(TickNode, ProbeEntity));
    }

    void ProbeSystem::OnUpdate(float, Vantor::ECS::ComponentManager&)
    {
        ++Updates;
    }

    void ProbeSystem::Reset()
    {
        // The assignments chain right to left, so all four counters become zero.
        BeginPlays = Updates = BeginPlayEvents = TickEvents = 0;
    }

    std::string Missing(const std::string& member, const std::string& type)
    {
        // For example, Missing("Scenes", "Project") yields the reader's notice ending in "Scenes
        // when loading Project", which can then be compared exactly with logged warnings.
        return "JsonReader::Member - Unable to find member " + member + " when loading " + type;
    }

    std::vector<std::string> Warnings()
    {
        std::vector<std::string> warnings;
        // rfind at position 0 is a prefix test: only messages that begin with "Asset loaded: " are
        // dropped.
        for (const std::string& message : VantorTest::Log().Messages(spdlog::level::warn))
            if (message.rfind("Asset loaded: ", 0) != 0)
                warnings.push_back(message);
        return warnings;
    }

    size_t Count(const std::vector<std::string>& messages, const std::string& text)
    {
        // Only exact matches count; a message that merely contains the text is not counted.
        return static_cast<size_t>(std::count(messages.begin(), messages.end(), text));
    }

    void ProjectFixture::SetUpTestSuite()
    {
        // Runs once per suite, and only when the main world was made; the probe then sees play in
        // every test of the suite.
        if (VantorTest::MakeMainWorld())
            Vantor::ECS::g_ECSManager->RegisterSystem<ProbeSystem>();
    }

    void ProjectFixture::SetUp()
    {
        // ASSERT_TRUE returns from SetUp on failure, so a test without GL stops before any engine
        // object is made.
        ASSERT_TRUE(HasGL());
        // The base set-up runs before the counters and the log are cleared, so anything it logs
        // does not count against the test.
        EngineTest::SetUp();
        // Named after the running test, so each test gets its own folder.
        m_Dir = VantorTest::MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ProbeSystem::Reset();
        VantorTest::Log().Clear();
    }

    void ProjectFixture::TearDown()
    {
        // The registries are process-wide, so they are emptied after the base tear-down to keep
        // one test's materials and textures out of the next.
        EngineTest::TearDown();
        Vantor::System::ResourceManager<gv::Material, std::string>::Clear();
        Vantor::System::ResourceManager<gv::SBTexture2D, std::string>::Clear();
    }

    void ProjectFixture::EngineStartUp(const fs::path& root)
    {
        using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;
        using Textures = Vantor::System::ResourceManager<gv::SBTexture2D, std::string>;
        const fs::path images = fs::path(VantorTest::SourceDir()) / "Orlinde" / "res";
        fs::create_directories(root / "res");
        // copy_file with default options throws when the target exists, so root/res must not
        // already hold these images.
        fs::copy_file(images / "white.png", root / "res" / "white.png");
        fs::copy_file(images / "black.png", root / "res" / "black.png");
        // The normal-map image is stored as blue.png, the name the materials load it by.
        fs::copy_file(images / "normal.png", root / "res" / "blue.png");
        auto make = [](const char* name) {
            gv::Material* material = Materials::Create(name);
            // Relative to the Editor working folder, so these paths resolve into root/res.
            material->AlbedoMap = Textures::Load("../res/white.png");
            material->EmissiveMap = Textures::Load("../res/black.png");
            material->NormalMap = Textures::Load("../res/blue.png");
            return material;
        };
        // Each call creates its own material but loads its textures by the same three paths.
        make("DEFAULT");
        Manager().Load();
        Vantor::ECS::g_ParticleManager->DefaultMaterial = make("PARTICLE_DEFAULT");
    }

    std::vector<std::string> ProjectFixture::LayerNames()
    {
        std::vector<std::string> names;
        auto& pool = *Vantor::System::g_EntityPool;
        // Layers keeps the pool's layer order, so the names come back in that order.
        for (Vantor::ECS::EntityID id : pool.Layers)
            names.push_back(pool.GetEntity(id).Name);
        return names;
    }

    std::vector<std::string> ProjectFixture::EntityNames(const std::string& layer)
    {
        auto& pool = *Vantor::System::g_EntityPool;
        std::vector<std::string> names;
        // std::function lets the lambda call itself; each child's name comes before its own
        // children's names, giving a pre-order such as A, A's child, then B.
        std::function<void(Vantor::ECS::EntityID)> walk = [&](Vantor::ECS::EntityID id) {
            for (Vantor::ECS::EntityID child : pool.GetEntity(id).GetChildren())
            {
                names.push_back(pool.GetEntity(child).Name);
                walk(child);
            }
        };
        // Every layer with that name is walked, so layers sharing a name have their entities
        // concatenated.
        for (Vantor::ECS::EntityID id : pool.Layers)
            if (pool.GetEntity(id).Name == layer)
                walk(id);
        return names;
    }

    Vantor::ECS::Entity* ProjectFixture::FindEntity(const std::string& name)
    {
        // Returns the first match in the map's iteration order; the pointer points into the pool's
        // map entry.
        for (auto& [id, entity] : Vantor::System::g_EntityPool->Entities)
            if (entity.Name == name)
                return &entity;
        return nullptr;
    }
}
