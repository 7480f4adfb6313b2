#pragma once

// The gameplay tests' world: the engine's main world with its registered
// gameplay systems (their fields reset per test), a scene with layers, prefab
// templates built in code, global variables, the audio engine on the dummy
// driver with registered sound names, a frame state standing in for the
// render controller, and fixed-step updates.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vantor/Blueprint/Utilities/VariableData.h"
#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/ECS/System.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/FrameState.h"
#include "Vantor/Math/Vek.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/Project/Project.h"
#include "support/EngineTest.h"
#include "support/GameplayReset.h"

namespace GameplayTest
{
    using Vantor::ECS::EntityID;
    using Vec3 = vek::Vector3<float>;

    // One sound the audio engine was asked to play: its name and volume.
    struct Cue
    {
        std::string Name;
        float Volume = 0.0f;
        bool operator==(const Cue&) const = default;
    };
    void PrintTo(const Cue& cue, std::ostream* out);

    class Rig : public VantorTest::EngineTest
    {
    protected:
        Rig() : EngineTest(VantorTest::EngineLevel::Project) {}

        void SetUp() override;
        void TearDown() override;

        // The main world's instance of a system, its own fields as a new one has them.
        template <typename S>
        static S& System()
        {
            for (Vantor::ECS::System* system : Vantor::ECS::g_ECSManager->GetSystems())
                if (auto* found = dynamic_cast<S*>(system))
                    return *found;
            throw std::runtime_error("system not registered");
        }
        template <typename S>
        static void ResetSystem()
        {
            S& system = System<S>();
            Vantor::ECS::EntitySet entities = system.Entities;
            system = S{};
            system.Entities = entities;
        }

        static Vantor::ECS::ComponentManager& Components()
        {
            return Vantor::ECS::g_ECSManager->GetComponentManager();
        }
        template <typename T>
        static T& Add(EntityID entity, T component = T{})
        {
            Vantor::ECS::g_ECSManager->AddComponent(entity, std::move(component));
            return *Get<T>(entity);
        }

        // A pool entity below the parent (the first layer by default) at a position.
        EntityID MakeEntity(const std::string& name, Vec3 position = {}, EntityID parent = Vantor::ECS::NULL_ENTITY);

        // A prefab template whose components `fill` adds (disabled).
        template <typename Fill>
        static void MakePrefab(const std::string& name, Fill&& fill)
        {
            Vantor::ECS::Entity source(name);
            fill(source);
            Vantor::g_PrefabManager->CreatePrefab(source);
        }

        static void SetVariable(const std::string& name, Vantor::VariableData value);
        static Vantor::VariableData* Variable(const std::string& name);

        // Registers a sound name with the audio engine (no file is read).
        static void RegisterSound(const std::string& name);
        // The sounds played since the start of the test, in order.
        static std::vector<Cue> Cues();

        // Runs the system's update `frames` times with a fixed step.
        static void Step(Vantor::ECS::System& system, int frames = 1, float dt = 1.0f / 64.0f);

        static Vantor::Graphics::Camera& Camera() { return *Vantor::Graphics::g_Camera; }

        EntityID layer = Vantor::ECS::NULL_ENTITY;
        gv::FrameState frame;
        std::optional<VantorTest::GameSeed> seed;
    };
}

namespace GameplayTest
{
    // A project with the named scenes (no files) as the project manager's
    // current project; the first scene is current.
    Vantor::System::Project& MakeProject(const std::vector<std::string>& scenes);
}
