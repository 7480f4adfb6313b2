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
#include "Vantor/ECS/Entity.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Systems/PrefabSystem.h"
#include "Vantor/Systems/SpriteSystem.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

namespace PoolTest
{
    using Vantor::ECS::Entity;
    using Vantor::ECS::EntityID;
    using Vantor::ECS::NULL_ENTITY;
    using Vantor::System::EntityPool;

    using VantorTest::kEnd;

    class PoolFixture : public VantorTest::EngineTest
    {
    protected:
        PoolFixture() : EngineTest(VantorTest::EngineLevel::Pool) {}

        void SetUp() override
        {
            EngineTest::SetUp();
            VantorTest::Log().Clear();
        }

        static bool Alive(EntityID id) { return Vantor::ECS::g_ECSManager->GetEntityManager().IsAlive(id); }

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

        // An entity with a Sprite (so that its enabled state shows in the
        // sprite system), appended below the parent.
        static EntityID AddSprite(EntityID parent, const std::string& name)
        {
            Entity entity(name);
            entity.AddComponent(Vantor::ECS::Sprite{});
            return Pool().AddEntity(parent, kEnd, std::move(entity));
        }

        static std::vector<std::string> Warnings() { return VantorTest::Log().Messages(spdlog::level::warn); }
        static std::vector<std::string> Criticals() { return VantorTest::Log().Messages(spdlog::level::critical); }
    };
}
