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
#include "Vantor/ECS/Entity.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

namespace SceneTest
{
    namespace fs = std::filesystem;
    using Vantor::ECS::Entity;
    using Vantor::ECS::EntityID;
    using Vantor::ECS::NULL_ENTITY;
    using Vantor::System::EntityPool;
    using Vantor::System::Scene;
    using Vantor::System::SceneSave;

    using VantorTest::kEnd;

    using VantorTest::ReadFile;
    using VantorTest::Tree;
    using VantorTest::WriteFile;

    // The entry names of one folder, sorted.
    inline std::vector<std::string> Entries(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    class SceneFixture : public VantorTest::EngineTest
    {
    protected:
        SceneFixture() : EngineTest(VantorTest::EngineLevel::Scene) {}

        void SetUp() override
        {
            EngineTest::SetUp();
            m_Project = VantorTest::MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
            fs::create_directories(m_Project / "Scenes");
            VantorTest::Log().Clear();
        }

        static EntityID AddEntity(EntityID parent, const std::string& name)
        {
            return Pool().CreateEntity(parent, kEnd, name);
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
    };
}
