/*
 * Helpers for the boss and minion frames. Each frame the global light follows the camera. During
 * the intro the camera moves in a straight line between two points. At begin play, an enemy entity
 * and its projectile prefab get the components they lack. Each helper returns early when a global
 * it needs is missing. The completion helpers check each component before adding it, so calling
 * them a second time adds nothing.
 */
#include "Vantor/Systems/Scripting/BossFrame.h"

#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Prefab/PrefabManager.h"

namespace Vantor::ECS
{
    void FollowCameraWithLight(ComponentManager& components)
    {
        // The light's entity id is stored as an int32 global. With no such global, no camera, or
        // an id that is no longer live, the light stays where it is.
        const int32_t* light = GlobalValue<int32_t>("GlobalLight");
        if (!light || !Graphics::g_Camera || !IsLive(*light))
            return;
        Transform* transform = components.GetComponent<Transform>(static_cast<EntityID>(*light));
        if (!transform)
            return;
        const glm::vec3& camera = Graphics::g_Camera->Position;
        // The axes are swapped: a camera at (1, 2, 3) puts the light at (1, 3, -2). Setting dirty
        // makes the transform be recomputed.
        transform->Translation = {camera.x, camera.z, -camera.y};
        transform->dirty = true;
    }

    bool IntroCameraMove(float timer, const vek::Vector3<float>& start, const vek::Vector3<float>& end)
    {
        // e is the blend weight: timer 1 gives e 0.5, the midpoint. Timer 2 gives e 1, which still
        // places the camera exactly on end, so true comes only from a later frame.
        const float e = timer * 0.5f;
        if (e > 1.0f)
            return true;
        if (Graphics::g_Camera)
        {
            const vek::Vector3<float> at = start * (1.0f - e) + end * e;
            Graphics::g_Camera->Position = {at.x, at.y, at.z};
        }
        return false;
    }

    void CompleteEnemyComponents(ComponentManager& components, EntityID entity, bool health)
    {
        // The world adds the components, while the passed ComponentManager only looks them up.
        ECSManager& world = *g_ECSManager;
        if (!components.GetComponent<Animator>(entity))
            world.AddComponent(entity, Animator{});
        if (!components.GetComponent<NavAgent>(entity))
        {
            NavAgent agent;
            agent.AgentType = AgentType::ENEMIES;
            // The mode, bounds, speed and step are fixed values for every enemy agent.
            agent.mode = 1;
            agent.Bounds = {0.5f, 0.5f};
            agent.Speed = 10.0f;
            agent.waypointStep = 1;
            // The navigation system has handed out its targets already.
            agent.target = PlayerAgent(components);
            world.AddComponent(entity, std::move(agent));
        }
        if (!components.ReadComponent<Collision>(entity))
        {
            Collision collision;
            collision.Collider = CircleShape{ShapeID::SID_CIRCLE, 0.5f};
            collision.Shape = ShapeID::SID_CIRCLE;
            collision.EntityType = EntityType::ENEMIES;
            world.AddComponent(entity, std::move(collision));
        }
        if (!components.GetComponent<RigidBody>(entity))
            world.AddComponent(entity, RigidBody{});
        if (health && !components.GetComponent<Health>(entity))
            world.AddComponent(entity, Health{});
    }

    void CompleteProjectilePrefab(std::string& prefabName, const std::string& fallbackName)
    {
        if (!g_PrefabManager)
            return;
        if (!g_PrefabManager->HasPrefab(prefabName))
        {
            // A fresh entity named after the fallback becomes the source of the new prefab.
            Entity source(fallbackName);
            const std::string name = g_PrefabManager->CreatePrefab(source);
            // An empty name from CreatePrefab means no prefab was made, and prefabName keeps its
            // old value.
            if (name.empty())
                return;
            prefabName = name;
        }
        Entity* prefab = g_PrefabManager->GetPrefab(prefabName);
        if (!prefab)
            return;
        // AddComponentDisabled puts the component on the template without enabling it, the same as
        // the two Ensure helpers that follow.
        if (!prefab->GetComponent<RigidBody>())
            prefab->AddComponentDisabled(RigidBody{});
        EnsurePrefabCollision(*prefab);
        EnsurePrefabAnimator(*prefab);
    }
}
