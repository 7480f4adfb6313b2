/*
 * Fills an ECSManager with the engine's components and systems in three passes: every type from
 * the component list is registered, then each system, then each system gets the signature of the
 * component types it needs. Signatures are built by MakeSignature from the ids the world gives the
 * registered component types. So the registration pass has to come before the signature pass, and
 * a system has to be registered before its mask is set. The mask calls name the same systems as
 * the registrations, but not quite in the same order.
 */
#include "Vantor/ECS/EngineRegistry.h"

#include "Vantor/ECS/Components/ComponentList.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/PhysicSystem/PhysicSystem.h"
#include "Vantor/Systems/AnimationSystem.h"
#include "Vantor/Systems/AudioSystem.h"
#include "Vantor/Systems/ButtonSystem.h"
#include "Vantor/Systems/DirectionalLightSourceSystem.h"
#include "Vantor/Systems/HealthSystem.h"
#include "Vantor/Systems/ListenerSystem.h"
#include "Vantor/Systems/NavAgentSystem.h"
#include "Vantor/Systems/ParticleSystem.h"
#include "Vantor/Systems/PointLightSourceSystem.h"
#include "Vantor/Systems/PrefabSystem.h"
#include "Vantor/Systems/ScriptSystem.h"
#include "Vantor/Systems/Scripting/Boss1DeadSystem.h"
#include "Vantor/Systems/Scripting/Boss1System.h"
#include "Vantor/Systems/Scripting/Boss2DeadSystem.h"
#include "Vantor/Systems/Scripting/Boss2System.h"
#include "Vantor/Systems/Scripting/Boss3DeadSystem.h"
#include "Vantor/Systems/Scripting/Boss3System.h"
#include "Vantor/Systems/Scripting/GameEndingSystem.h"
#include "Vantor/Systems/Scripting/MarkerSystem.h"
#include "Vantor/Systems/Scripting/MinionSystem.h"
#include "Vantor/Systems/Scripting/PlayerDeadSystem.h"
#include "Vantor/Systems/Scripting/PlayerSystem.h"
#include "Vantor/Systems/Scripting/ProjectileSystem.h"
#include "Vantor/Systems/Scripting/SkillsSystem.h"
#include "Vantor/Systems/SpotlightSourceSystem.h"
#include "Vantor/Systems/SpriteSystem.h"
#include "Vantor/Systems/TextSystem.h"

namespace Vantor::ECS
{
    namespace
    {
        // Builds the mask of the listed component types: the comma fold sets one bit per type, at
        // the id the world reports for that type. If Transform had id 0 and Sprite id 5,
        // MakeSignature<Transform, Sprite> would have bits 0 and 5 set. An empty list sets no bit
        // and returns the signature as it was constructed.
        template <typename... Components>
        Signature MakeSignature(const ECSManager& world)
        {
            Signature signature;
            (signature.set(world.GetComponentType<Components>()), ...);
            return signature;
        }
    }

    void RegisterEngineComponentsAndSystems(ECSManager& world)
    {
        // The templated lambda is called once per type of the component list, and each call
        // registers that type with the world. This pass runs before any GetComponentType call
        // below asks for an id.
        ForEachComponentType([&world]<typename T>() { world.RegisterComponent<T>(); });

        // The registration order here differs from the mask order below only in PhysicSystem's
        // place, which here comes after ButtonSystem.
        world.RegisterSystem<ScriptSystem>();
        world.RegisterSystem<HealthSystem>();
        world.RegisterSystem<SpriteSystem>();
        world.RegisterSystem<ParticleSystem>();
        world.RegisterSystem<ListenerSystem>();
        world.RegisterSystem<AudioSystem>();
        world.RegisterSystem<DirectionalLightSourceSystem>();
        world.RegisterSystem<PointLightSourceSystem>();
        world.RegisterSystem<SpotlightSourceSystem>();
        world.RegisterSystem<TextSystem>();
        world.RegisterSystem<NavAgentSystem>();
        world.RegisterSystem<AnimationSystem>();
        world.RegisterSystem<ButtonSystem>();
        world.RegisterSystem<PhysicSystem>();
        world.RegisterSystem<PrefabSystem>();
        world.RegisterSystem<Boss1System>();
        world.RegisterSystem<Boss2System>();
        world.RegisterSystem<Boss3System>();
        world.RegisterSystem<ProjectileSystem>();
        world.RegisterSystem<SkillsSystem>();
        world.RegisterSystem<MinionSystem>();
        world.RegisterSystem<MarkerSystem>();
        world.RegisterSystem<PlayerDeadSystem>();
        world.RegisterSystem<PlayerSystem>();
        world.RegisterSystem<Boss1DeadSystem>();
        world.RegisterSystem<Boss2DeadSystem>();
        world.RegisterSystem<Boss3DeadSystem>();
        world.RegisterSystem<GameEndingSystem>();

        // PhysicSystem's signature is set right after ParticleSystem's.
        world.SetSystemMask<ScriptSystem>(MakeSignature<Script>(world));
        world.SetSystemMask<HealthSystem>(MakeSignature<Health>(world));
        world.SetSystemMask<SpriteSystem>(MakeSignature<Transform, Sprite>(world));
        world.SetSystemMask<ParticleSystem>(MakeSignature<Transform, ParticleEmitter>(world));
        world.SetSystemMask<PhysicSystem>(MakeSignature<Transform, Collision>(world));
        world.SetSystemMask<ListenerSystem>(MakeSignature<Transform, AudioListener>(world));
        world.SetSystemMask<AudioSystem>(MakeSignature<Transform, AudioSource>(world));
        world.SetSystemMask<DirectionalLightSourceSystem>(MakeSignature<Transform, DirectionalLightSource>(world));
        world.SetSystemMask<PointLightSourceSystem>(MakeSignature<Transform, PointLightSource>(world));
        world.SetSystemMask<SpotlightSourceSystem>(MakeSignature<Transform, SpotlightSource>(world));
        world.SetSystemMask<TextSystem>(MakeSignature<Transform, Text>(world));
        world.SetSystemMask<NavAgentSystem>(MakeSignature<Transform, NavAgent>(world));
        world.SetSystemMask<AnimationSystem>(MakeSignature<Transform, Animator>(world));
        world.SetSystemMask<ButtonSystem>(MakeSignature<Transform, Button>(world));
        // PrefabSystem's mask comes from a call with no component types, so no bit of it is set.
        world.SetSystemMask<PrefabSystem>(MakeSignature<>(world));
        world.SetSystemMask<Boss1System>(MakeSignature<Transform, Boss1>(world));
        world.SetSystemMask<Boss2System>(MakeSignature<Transform, Boss2>(world));
        world.SetSystemMask<Boss3System>(MakeSignature<Transform, Boss3>(world));
        // ProjectileSystem's mask is the only one built from three component types.
        world.SetSystemMask<ProjectileSystem>(MakeSignature<Transform, RigidBody, Projectile>(world));
        // SkillsSystem, like ScriptSystem and HealthSystem, asks for a single component type and
        // no Transform.
        world.SetSystemMask<SkillsSystem>(MakeSignature<Skill>(world));
        world.SetSystemMask<MinionSystem>(MakeSignature<Transform, Minion>(world));
        world.SetSystemMask<MarkerSystem>(MakeSignature<Transform, Marker>(world));
        world.SetSystemMask<PlayerDeadSystem>(MakeSignature<Transform, PlayerDead>(world));
        world.SetSystemMask<PlayerSystem>(MakeSignature<Transform, Player>(world));
        world.SetSystemMask<Boss1DeadSystem>(MakeSignature<Transform, Boss1Dead>(world));
        world.SetSystemMask<Boss2DeadSystem>(MakeSignature<Transform, Boss2Dead>(world));
        world.SetSystemMask<Boss3DeadSystem>(MakeSignature<Transform, Boss3Dead>(world));
        world.SetSystemMask<GameEndingSystem>(MakeSignature<Transform, GameEnding>(world));
    }
}
