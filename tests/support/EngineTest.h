#pragma once

// Base of the test fixtures that work on the engine's main world: the world
// is made once for the program, each test gets a fresh set of the level's
// neighbours and must leave as many living entities as it found.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "support/EngineFixtures.h"
#include "support/TestSupport.h"

namespace VantorTest
{
    // Appends at the end of a list of children or layers.
    inline constexpr uint64_t kEnd = static_cast<uint64_t>(-1);

    class EngineTest : public ::testing::Test
    {
    protected:
        explicit EngineTest(EngineLevel level) : m_Level(level) {}

        static void SetUpTestSuite() { MakeMainWorld(); }

        void SetUp() override
        {
            m_LivingAtStart = Living();
            MakeEngineObjects(m_Level);
        }

        void TearDown() override
        {
            ReleaseEngineObjects();
            ThrowOnStop();
            // Every entity a test made went with the pool or its own handles.
            EXPECT_EQ(Living(), m_LivingAtStart);
        }

        static uint32_t Living() { return Vantor::ECS::g_ECSManager->GetEntityManager().LivingCount(); }
        static Vantor::System::EntityPool& Pool() { return *Vantor::System::g_EntityPool; }

        template <typename T>
        static T* Get(Vantor::ECS::EntityID id)
        {
            return Vantor::ECS::g_ECSManager->GetComponentManager().GetComponent<T>(id);
        }

        // A layer appended to Layers.
        static Vantor::ECS::EntityID AddLayer(const std::string& name)
        {
            Vantor::ECS::Entity layer(name);
            const Vantor::ECS::EntityID id = layer.ID;
            Pool().AddLayer(std::move(layer), kEnd);
            return id;
        }

        static std::vector<Vantor::ECS::EntityID> Children(Vantor::ECS::EntityID id)
        {
            return Get<Vantor::ECS::Meta>(id)->children;
        }
        static Vantor::ECS::EntityID Parent(Vantor::ECS::EntityID id) { return Get<Vantor::ECS::Meta>(id)->parent; }
        static std::string Name(Vantor::ECS::EntityID id) { return Pool().GetEntity(id).Name; }

        static std::vector<std::string> Names(const std::vector<Vantor::ECS::EntityID>& ids)
        {
            std::vector<std::string> names;
            for (Vantor::ECS::EntityID id : ids)
                names.push_back(Name(id));
            return names;
        }

    private:
        EngineLevel m_Level;
        uint32_t m_LivingAtStart = 0;
    };
}
