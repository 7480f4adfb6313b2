#include "SystemTestSupport.h"

#include <fmt/format.h>

#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/EventHandler.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/Events/Events.h"
#include "Vantor/Graphics/Submissions.h"
#include "support/EngineFixtures.h"

namespace SystemTest
{
    namespace
    {
        // Shared by every recorder and emptied by SetUp and TakeEvents.
        std::vector<std::string> s_Events;

        // Keeps no listeners; writes down every event offered to it.
        class RecordingHandler : public Vantor::IEventHandler
        {
        public:
            void AddListener(const Vantor::IEventListener&) override {}
            void RemoveListener(uint32_t) override {}
            void Dispatch(const Vantor::Event& event) override
            {
                // The largest uint32 value marks an event that carries no entity.
                uint32_t entity = static_cast<uint32_t>(-1);
                if (const auto* gameplay = dynamic_cast<const Vantor::GameplayEvent*>(&event))
                    entity = gameplay->Entity;
                else if (const auto* button = dynamic_cast<const Vantor::UIButtonEvent*>(&event))
                    entity = button->Entity;
                std::string text = fmt::format("{} {}", event.GetName(), entity);
                // Held button events append their two deltas after the entity.
                if (const auto* held = dynamic_cast<const Vantor::UIButtonHeldEvent*>(&event))
                    text += fmt::format(" {} {}", held->DeltaX, held->DeltaY);
                s_Events.push_back(std::move(text));
            }
            bool IsEmpty() const override { return true; }
        };
    }

    void Fixture::SetUp()
    {
        VantorTest::MakeMainWorld();
        VantorTest::MakeEngineObjects(VantorTest::EngineLevel::Pool);
        // Runs after MakeEngineObjects, which sets up the g_EventManager these handlers are put
        // into.
        for (int32_t type = 28; type <= 37; ++type)
            Vantor::g_EventManager->Handlers[type] = Vantor::CreateScope<RecordingHandler>();
        s_Events.clear();
        gv::SetSubmissionStandIns(&frame, &text);
    }

    void Fixture::TearDown()
    {
        gv::SetSubmissionStandIns(nullptr, nullptr);
        for (Vantor::ECS::EntityID entity : made)
            Vantor::ECS::g_ECSManager->DestroyEntity(entity);
        VantorTest::ReleaseEngineObjects();
    }

    Vantor::ECS::ComponentManager& Fixture::Components()
    {
        return Vantor::ECS::g_ECSManager->GetComponentManager();
    }

    Vantor::ECS::EntityID Fixture::MakeEntity()
    {
        const Vantor::ECS::EntityID entity = Vantor::ECS::g_ECSManager->CreateEntity();
        Vantor::ECS::g_ECSManager->AddComponent(entity, Vantor::ECS::Transform{});
        Vantor::ECS::g_ECSManager->AddComponent(entity, Vantor::ECS::Meta{});
        made.push_back(entity);
        return entity;
    }

    void Fixture::Attach(Vantor::ECS::System& system, std::initializer_list<Vantor::ECS::EntityID> entities)
    {
        // Cleared first, so the system holds exactly the given ids.
        system.Entities.clear();
        for (Vantor::ECS::EntityID entity : entities)
            system.Entities.insert(entity);
    }

    std::vector<std::string> Fixture::TakeEvents()
    {
        std::vector<std::string> events;
        events.swap(s_Events);
        return events;
    }
}
