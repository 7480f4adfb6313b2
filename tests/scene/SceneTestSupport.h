#pragma once

// Shared fixture of the scene tests: one main world for the whole program,
// and per test a fresh pool with every neighbour that loading, resetting and
// updating a scene talks to, a particle world of its own and a temporary
// project folder with its "Scenes" folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Vantor/AI/GridMesh.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/EngineRegistry.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "support/TestSupport.h"

namespace SceneTest
{
    namespace fs = std::filesystem;
    using Vantor::ECS::Entity;
    using Vantor::ECS::EntityID;
    using Vantor::ECS::NULL_ENTITY;
    using Vantor::System::EntityPool;
    using Vantor::System::Scene;

    inline constexpr uint64_t kEnd = static_cast<uint64_t>(-1);

    inline std::string ReadFile(const fs::path& path)
    {
        std::ifstream stream(path);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

    inline void WriteFile(const fs::path& path, const std::string& text)
    {
        std::ofstream stream(path, std::ios::out | std::ios::trunc);
        stream << text;
    }

    // Every file and folder below the root (relative path -> content; folders
    // map to "<dir>").
    inline std::map<std::string, std::string> Tree(const fs::path& root)
    {
        std::map<std::string, std::string> tree;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            tree[fs::relative(entry.path(), root).generic_string()] =
                entry.is_directory() ? std::string("<dir>") : ReadFile(entry.path());
        return tree;
    }

    // The entry names of one folder, sorted.
    inline std::vector<std::string> Entries(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    class SceneFixture : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            if (!Vantor::ECS::g_ECSManager)
            {
                Vantor::ECS::g_ECSManager = Vantor::CreateScope<Vantor::ECS::ECSManager>();
                Vantor::ECS::RegisterEngineComponentsAndSystems(*Vantor::ECS::g_ECSManager);
            }
        }

        void SetUp() override
        {
            using namespace Vantor;
            m_LivingAtStart = Living();
            System::g_EntityPool = CreateScope<System::EntityPool>();
            g_EventManager = CreateScope<EventManager>();
            g_EventManager->RegisterHandlers();
            NodeScript::g_NodeScriptManager = CreateScope<NodeScript::NodeScriptManager>();
            ECS::g_PhysicsEngine = CreateScope<ECS::PhysicsEngine>();
            ECS::g_PhysicsEngine->SetProjectionPlane();
            AI::g_GridMesh = CreateScope<AI::GridMesh>();
            AI::g_GridMesh->CreateGrid();
            Audio::AudioEngine::CreateInstance();
            // The particle world as the particle manager builds it, without the
            // material (which needs the renderer's textures).
            ECS::g_ParticleManager = CreateScope<ECS::ParticleManager>();
            ECS::g_ParticleManager->World = CreateScope<ECS::ECSManager>();
            ECS::ECSManager& particles = *ECS::g_ParticleManager->World;
            particles.RegisterComponent<ECS::Meta>();
            particles.RegisterComponent<ECS::Transform>();
            particles.RegisterComponent<ECS::Health>();
            particles.RegisterComponent<ECS::Sprite>();

            m_Project = VantorTest::MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
            fs::create_directories(m_Project / "Scenes");
            VantorTest::Log().Clear();
        }

        void TearDown() override
        {
            using namespace Vantor;
            System::g_EntityPool.reset();
            ECS::g_ParticleManager.reset();
            AI::g_GridMesh.reset();
            ECS::g_PhysicsEngine.reset();
            NodeScript::g_NodeScriptManager.reset();
            g_EventManager.reset();
            Audio::g_AudioEngine.reset();
            VantorTest::ThrowOnStop();
            EXPECT_EQ(Living(), m_LivingAtStart);
        }

        static uint32_t Living() { return Vantor::ECS::g_ECSManager->GetEntityManager().LivingCount(); }
        static EntityPool& Pool() { return *Vantor::System::g_EntityPool; }

        template <typename T>
        static T* Get(EntityID id)
        {
            return Vantor::ECS::g_ECSManager->GetComponentManager().GetComponent<T>(id);
        }

        static EntityID AddLayer(const std::string& name)
        {
            Entity layer(name);
            const EntityID id = layer.ID;
            Pool().AddLayer(std::move(layer), kEnd);
            return id;
        }

        static EntityID AddEntity(EntityID parent, const std::string& name)
        {
            return Pool().CreateEntity(parent, kEnd, name);
        }

        static std::vector<EntityID> Children(EntityID id) { return Get<Vantor::ECS::Meta>(id)->children; }
        static EntityID Parent(EntityID id) { return Get<Vantor::ECS::Meta>(id)->parent; }
        static std::string Name(EntityID id) { return Pool().GetEntity(id).Name; }

        static std::vector<std::string> Names(const std::vector<EntityID>& ids)
        {
            std::vector<std::string> names;
            for (EntityID id : ids)
                names.push_back(Name(id));
            return names;
        }

        static std::vector<std::string> Warnings() { return VantorTest::Log().Messages(spdlog::level::warn); }

        static bool Logged(const std::string& message)
        {
            const auto warnings = Warnings();
            return std::find(warnings.begin(), warnings.end(), message) != warnings.end();
        }

        // A scene of the temporary project.
        std::unique_ptr<Scene> MakeScene(const std::string& name)
        {
            auto scene = std::make_unique<Scene>(name, Vantor::System::g_EntityPool.get());
            scene->SetPath(m_Project);
            return scene;
        }

        // Reads the scene as the project does: a reader over an empty text.
        static void Read(Scene& scene)
        {
            Vantor::JsonReader reader("");
            reader & scene;
        }

        static rapidjson::Document Parse(const fs::path& file)
        {
            rapidjson::Document document;
            document.Parse(ReadFile(file).c_str());
            return document;
        }

        fs::path m_Project;
        uint32_t m_LivingAtStart = 0;
    };
}
