#pragma once

// Shared fixture of the physics tests: the main world, a fresh pool and
// physics engine per test, a layer to hang entities on and helpers that make
// colliders and bodies and record the collision events.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/Events/Events.h"
#include "Vantor/GameState.h"
#include "Vantor/PhysicSystem/PhysicSystem.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "support/EngineTest.h"
#include "support/TestClock.h"
#include "support/TestSupport.h"

namespace PhysicsTest
{
    using namespace Vantor::ECS;
    using Vec2 = vek::Vector2<float>;
    using Vec3 = vek::Vector3<float>;

    // One collision event as a handler saw it.
    struct SeenEvent
    {
        int32_t Type = 0;
        uint32_t Entity = 0;
        uint32_t Other = 0;
        Vec3 Location;
        Vec3 Normal;
        bool operator==(const SeenEvent&) const = default;
    };

    inline std::ostream& operator<<(std::ostream& out, const SeenEvent& e)
    {
        return out << e.Type << " (" << e.Entity << ", " << e.Other << ")";
    }

    // Stands in for the handler of one type id and writes down what it gets.
    class RecordingHandler : public Vantor::IEventHandler
    {
    public:
        RecordingHandler(int32_t type, std::vector<SeenEvent>& seen) : m_Type(type), m_Seen(seen) {}
        void AddListener(const Vantor::IEventListener&) override {}
        void RemoveListener(uint32_t) override {}
        void Dispatch(const Vantor::Event& event) override
        {
            const auto& collision = dynamic_cast<const Vantor::CollisionEvents&>(event);
            SeenEvent seen{m_Type, collision.Entity, collision.OtherEntity, {}, {}};
            if (const auto* hit = dynamic_cast<const Vantor::CollisionHit*>(&event))
            {
                seen.Location = hit->HitLocation;
                seen.Normal = hit->HitNormal;
            }
            m_Seen.push_back(seen);
            if (OnDispatch)
                OnDispatch(seen);
        }
        // Writing an event down changes nothing; a handler with OnDispatch set
        // acts as a listener would.
        bool IsEmpty() const override { return !OnDispatch; }

        std::function<void(const SeenEvent&)> OnDispatch;

    private:
        int32_t m_Type;
        std::vector<SeenEvent>& m_Seen;
    };

    // What an entity made by the fixture carries.
    struct Thing
    {
        Collider Shape = CircleShape{};
        Vec3 At{0.0f, 0.0f, 0.0f};
        EntityType Type = EntityType::MISC;
        bool Trigger = false;
        bool HasBody = true;
        RigidBody Body{};
        Vec3 Offset{0.0f, 0.0f, 0.0f};
        EntityID Parent = NULL_ENTITY; // the fixture's layer when none
    };

    inline Collision MakeCollision(const Collider& shape, EntityType type = EntityType::MISC, bool trigger = false)
    {
        Collision collision;
        collision.Collider = shape;
        collision.Shape = static_cast<ShapeID>(shape.index());
        collision.EntityType = type;
        collision.IsTrigger = trigger;
        return collision;
    }

    inline AABBShape Box(float ex, float ey)
    {
        AABBShape box;
        box.Extents = {ex, ey};
        return box;
    }

    inline CircleShape Circle(float r)
    {
        CircleShape circle;
        circle.Radius = r;
        return circle;
    }

    inline PolygonShape Polygon(std::vector<Vec2> vertices)
    {
        PolygonShape polygon;
        polygon.Vertices = std::move(vertices);
        return polygon;
    }

    inline bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

    class PhysicsFixture : public VantorTest::EngineTest
    {
    protected:
        PhysicsFixture() : EngineTest(VantorTest::EngineLevel::Pool) {}

        void SetUp() override
        {
            EngineTest::SetUp();
            m_Layer = AddLayer("Layer");
            VantorTest::Log().Clear();
        }

        void TearDown() override
        {
            // A test that switched the plane leaves the ground plane behind.
            Engine().projectionMode = 1;
            Engine().SetProjectionPlane();
            DebugDrawColliders = false;
            DebugDrawQuadTree = false;
            EngineTest::TearDown();
        }

        static PhysicsEngine& Engine() { return *g_PhysicsEngine; }
        EntityID Layer() const { return m_Layer; }

        // An entity of the pool with a Transform at the position, a Collision
        // and, unless left out, a RigidBody.
        EntityID Make(const Thing& thing)
        {
            const EntityID parent = thing.Parent == NULL_ENTITY ? m_Layer : thing.Parent;
            const EntityID id = Pool().CreateEntity(parent, VantorTest::kEnd, "Thing");
            Dress(id, thing);
            return id;
        }

        // Gives an entity of the pool what the thing carries but its parent.
        void Dress(EntityID id, const Thing& thing)
        {
            Collision collision = MakeCollision(thing.Shape, thing.Type, thing.Trigger);
            collision.Offset = thing.Offset;
            Pool().GetEntity(id).AddComponent(collision);
            if (thing.HasBody)
                Pool().GetEntity(id).AddComponent(thing.Body);
            Get<Transform>(id)->Translation = thing.At;
        }

        // Replaces the handlers of the collision types with recorders.
        void RecordCollisionEvents()
        {
            for (int32_t type : {24, 25, 26, 27})
            {
                auto handler = Vantor::CreateScope<RecordingHandler>(type, Seen);
                Recorders[type] = handler.get();
                Vantor::g_EventManager->Handlers[type] = std::move(handler);
            }
        }

        static std::vector<std::string> Warnings() { return VantorTest::Log().Messages(spdlog::level::warn); }

        std::vector<SeenEvent> Seen;
        std::map<int32_t, RecordingHandler*> Recorders;

    private:
        EntityID m_Layer = NULL_ENTITY;
    };

    // A physics system of its own over the entities a test names, and the
    // frame timer on a clock the test advances.
    class SystemFixture : public PhysicsFixture
    {
    protected:
        void SetUp() override
        {
            PhysicsFixture::SetUp();
            m_Clock.emplace();
            Vantor::System::g_FrameTimer = Vantor::CreateScope<Vantor::System::FrameTimer>();
            // Frames of any length reach the physics whole: it is the sub-steps that are looked at here.
            Vantor::System::g_FrameTimer->MaxGameDelta = std::numeric_limits<int64_t>::max();
        }

        void TearDown() override
        {
            Vantor::System::g_FrameTimer.reset();
            m_Clock.reset();
            PhysicsFixture::TearDown();
        }

        static ComponentManager& Components() { return g_ECSManager->GetComponentManager(); }

        // Play begins with these entities in the system.
        void BeginPlay(std::set<EntityID> entities)
        {
            System.Entities.clear();
            for (EntityID entity : entities)
                System.Entities.insert(entity);
            System.OnBeginPlay(Components());
        }

        // One frame of the given length: the timer ticks, the system updates.
        void Frame(int64_t nanoseconds)
        {
            VantorTest::TestClock::Advance(nanoseconds);
            Vantor::System::g_FrameTimer->Tick();
            System.OnUpdate(0.0f, Components());
        }

        // Frames of exactly one fixed step each.
        void SubSteps(int count)
        {
            for (int i = 0; i < count; ++i)
                Frame(Vantor::System::g_FrameTimer->FixedStep);
        }

        PhysicSystem System;

    private:
        std::optional<VantorTest::TestClock> m_Clock;
    };
}
