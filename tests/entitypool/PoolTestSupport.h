#pragma once

// Shared fixture of the entity pool tests: one main world for the whole
// program (its thirty arrays are large) and, per test, a fresh pool with the
// neighbours that removal talks to.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vantor/AI/GridMesh.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/EngineRegistry.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Systems/PrefabSystem.h"
#include "Vantor/Systems/SpriteSystem.h"
#include "support/TestSupport.h"

namespace PoolTest
{
    using Vantor::ECS::Entity;
    using Vantor::ECS::EntityID;
    using Vantor::ECS::NULL_ENTITY;
    using Vantor::System::EntityPool;

    inline constexpr uint64_t kEnd = static_cast<uint64_t>(-1);

    class PoolFixture : public ::testing::Test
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
            VantorTest::Log().Clear();
        }

        void TearDown() override
        {
            using namespace Vantor;
            System::g_EntityPool.reset();
            AI::g_GridMesh.reset();
            ECS::g_PhysicsEngine.reset();
            NodeScript::g_NodeScriptManager.reset();
            g_EventManager.reset();
            Audio::g_AudioEngine.reset();
            VantorTest::ThrowOnStop();
            // Every entity a test made went with the pool or its own handles.
            EXPECT_EQ(Living(), m_LivingAtStart);
        }

        static uint32_t Living() { return Vantor::ECS::g_ECSManager->GetEntityManager().LivingCount(); }
        static bool Alive(EntityID id) { return Vantor::ECS::g_ECSManager->GetEntityManager().IsAlive(id); }

        static EntityPool& Pool() { return *Vantor::System::g_EntityPool; }

        template <typename T>
        static T* Get(EntityID id)
        {
            return Vantor::ECS::g_ECSManager->GetComponentManager().GetComponent<T>(id);
        }

        template <typename S>
        static S* FindSystem()
        {
            for (Vantor::ECS::System* system : Vantor::ECS::g_ECSManager->GetSystems())
                if (auto* found = dynamic_cast<S*>(system))
                    return found;
            return nullptr;
        }

        static bool InSpriteSystem(EntityID id)
        {
            return FindSystem<Vantor::ECS::SpriteSystem>()->Entities.count(id) != 0;
        }

        // A layer appended to Layers.
        static EntityID AddLayer(const std::string& name)
        {
            Entity layer(name);
            EntityID id = layer.ID;
            Pool().AddLayer(std::move(layer), kEnd);
            return id;
        }

        // An entity with a Sprite (so that its enabled state shows in the
        // sprite system), appended below the parent.
        static EntityID AddSprite(EntityID parent, const std::string& name)
        {
            Entity entity(name);
            entity.AddComponent(Vantor::ECS::Sprite{});
            return Pool().AddEntity(parent, kEnd, std::move(entity));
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
        static std::vector<std::string> Criticals() { return VantorTest::Log().Messages(spdlog::level::critical); }

        uint32_t m_LivingAtStart = 0;
    };
}
