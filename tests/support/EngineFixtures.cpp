/*
 * Builds and drops the engine's process-wide objects for tests without running the application.
 * MakeMainWorld creates the main world at most once, while MakeEngineObjects builds a new set of
 * global managers per call, in stages that stop early at the Pool or Scene level, so a higher
 * level always includes the lower ones. ReleaseEngineObjects resets every global MakeEngineObjects
 * can set, in its own fixed order, and leaves the main world alone. MakeEngineObjects must come
 * after MakeMainWorld.
 */
#include "support/EngineFixtures.h"

#include "Vantor/AI/GridMesh.h"
#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/EngineRegistry.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/ProjectManager/ProjectManager.h"

namespace VantorTest
{
    bool MakeMainWorld()
    {
        using namespace Vantor;
        // A second call leaves the existing world and its registrations untouched and reports
        // false, so only the first caller may add systems after the engine's.
        if (ECS::g_ECSManager)
            return false;
        ECS::g_ECSManager = CreateScope<ECS::ECSManager>();
        // Registration happens only here, right after creation, so the engine's components are
        // never registered twice on one world.
        ECS::RegisterEngineComponentsAndSystems(*ECS::g_ECSManager);
        return true;
    }

    void MakeEngineObjects(EngineLevel level)
    {
        using namespace Vantor;
        System::g_EntityPool = CreateScope<System::EntityPool>();
        g_EventManager = CreateScope<EventManager>();
        // Handlers are registered once the event manager exists; a fresh manager starts without
        // them.
        g_EventManager->RegisterHandlers();
        NodeScript::g_NodeScriptManager = CreateScope<NodeScript::NodeScriptManager>();
        ECS::g_PhysicsEngine = CreateScope<ECS::PhysicsEngine>();
        // The physics engine needs its projection plane set after construction.
        ECS::g_PhysicsEngine->SetProjectionPlane();
        AI::g_GridMesh = CreateScope<AI::GridMesh>();
        // The navigation grid is created empty and must be built before use.
        AI::g_GridMesh->CreateGrid();
        if (level == EngineLevel::Pool)
            return;

        Audio::AudioEngine::CreateInstance();
        ECS::g_ParticleManager = CreateScope<ECS::ParticleManager>();
        // Particles live in a separate world of their own, not in the main world.
        ECS::g_ParticleManager->World = CreateScope<ECS::ECSManager>();
        ECS::ECSManager& particles = *ECS::g_ParticleManager->World;
        // The particle world registers only these four component types.
        particles.RegisterComponent<ECS::Meta>();
        particles.RegisterComponent<ECS::Transform>();
        particles.RegisterComponent<ECS::Health>();
        particles.RegisterComponent<ECS::Sprite>();
        if (level == EngineLevel::Scene)
            return;

        // Project level only: these managers are created on top of the Scene set.
        Audio::g_SoundManager = CreateScope<Audio::SoundManager>();
        System::g_AnimationManager = CreateScope<System::AnimationManager>();
        g_PrefabManager = CreateScope<PrefabManager>();
        g_BlueprintManager = CreateScope<BlueprintManager>();
        g_VariableManager = CreateScope<VariableManager>();
        Graphics::g_Camera = CreateScope<Graphics::Camera>();
        System::g_ProjectManager = CreateScope<System::ProjectManager>();
    }

    void ReleaseEngineObjects()
    {
        using namespace Vantor;
        // The project manager, prefab manager, entity pool and particle manager go first, before
        // the managers they may call while going.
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
        // The event manager goes last, after everything that might post or handle events.
        g_EventManager.reset();
    }
}
