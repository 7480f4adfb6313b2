#include "Vantor/Systems/Scripting/PlayerSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <variant>
#include <vector>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Player.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Log.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Systems/Scripting/SequenceFrame.h"

namespace Vantor::ECS
{
    namespace
    {
        enum PlayerState : int32_t
        {
            kDying = 1,
            kUsingSkill = 4,
        };

        // The tint of a fresh hit: t = 4 x IsHit runs from 0 (a red vignette
        // of radius 182) to 1 (a black one of radius 100).
        void ShowHit(Graphics::Camera& camera, float t)
        {
            camera.vignette_radius = (1.0f - t) * 182.0f + t * 100.0f;
            camera.vignette_intensity = (1.0f - t) * 0.4f + t * 0.1f;
            camera.vignetteColor = {1.0f - t, 0.2f * (1.0f - t), 0.2f * (1.0f - t)};
        }

        DirectionalLightSource* LightOf(ComponentManager& components, int32_t entity)
        {
            return IsLive(entity) ? components.GetComponent<DirectionalLightSource>(static_cast<EntityID>(entity))
                                  : nullptr;
        }

        // Half the size of the collider along x and z: a circle's radius or a
        // box's extents; none for a polygon.
        vek::Vector2<float> Reach(const Collision* collision)
        {
            if (const auto* circle = collision ? std::get_if<CircleShape>(&collision->Collider) : nullptr)
                return {std::abs(circle->Radius), std::abs(circle->Radius)};
            if (const auto* box = collision ? std::get_if<AABBShape>(&collision->Collider) : nullptr)
                return {std::abs(box->Extents.x), std::abs(box->Extents.y)};
            return {0.0f, 0.0f};
        }

        // A centre coordinate inside [low, high] that keeps `reach` clear of
        // both ends; the middle when the room is narrower than that.
        float Within(float value, float low, float high, float reach)
        {
            if (low + reach > high - reach)
                return std::isfinite(low) && std::isfinite(high) ? (low + high) * 0.5f : value;
            return std::clamp(value, low + reach, high - reach);
        }
    }

    namespace
    {
        // A still box the hero is kept apart from, on the ground plane.
        struct WallBox
        {
            float West, East, North, South;
        };

        // Whether the boxes lying on a face's line (those spanning `line`
        // across it) cover the face from `from` to `to`, leaving no gap that
        // a body `width` wide could pass; `across` and `along` pick a box's
        // sides across and along the line.
        template <typename Across, typename Along>
        bool Covers(std::vector<WallBox>& boxes, float line, float from, float to, float width, Across across,
                    Along along)
        {
            // A seam between two boxes set side by side is no gap.
            constexpr float kSeam = 1e-3f;
            const float passable = std::max(width, kSeam);
            std::sort(boxes.begin(), boxes.end(),
                      [&](const WallBox& a, const WallBox& b) { return along(a).first < along(b).first; });
            float covered = from;
            for (const WallBox& box : boxes)
            {
                const auto [low, high] = across(box);
                if (line < low || line > high)
                    continue;
                const auto [start, end] = along(box);
                if (start - covered > passable)
                    return false;
                covered = std::max(covered, end);
                if (covered >= to)
                    return true;
            }
            return to - covered <= passable;
        }
    }

    PlayerSystem::Arena PlayerSystem::FindArena(EntityID hero, ComponentManager& components)
    {
        constexpr float kOpen = std::numeric_limits<float>::infinity();
        const Arena open{-kOpen, kOpen, -kOpen, kOpen};
        Arena arena = open;
        const Transform* transform = components.GetComponent<Transform>(hero);
        const Collision* own = components.GetComponent<Collision>(hero);
        if (!transform || !own || !Vantor::System::g_EntityPool)
            return arena;
        const vek::Vector3<float> at = transform->GetGlobalPosition();
        std::vector<WallBox> boxes;
        for (const auto& [id, entity] : Vantor::System::g_EntityPool->Entities)
        {
            const Collision* wall = id != hero ? components.GetComponent<Collision>(id) : nullptr;
            const RigidBody* body = wall ? components.GetComponent<RigidBody>(id) : nullptr;
            const Transform* place = body ? components.GetComponent<Transform>(id) : nullptr;
            const AABBShape* box = place ? PhysicsEngine::StillBox(*wall, *body) : nullptr;
            if (!box || !PhysicsEngine::ArePushedApart(*own, *wall))
                continue;
            const vek::Vector3<float> centre = place->GetGlobalPosition() + wall->Offset;
            const float ex = std::abs(box->Extents.x), ez = std::abs(box->Extents.y);
            boxes.push_back({centre.x - ex, centre.x + ex, centre.z - ez, centre.z + ez});
            if (at.z >= centre.z - ez && at.z <= centre.z + ez)
            {
                if (centre.x + ex <= at.x)
                    arena.west = std::max(arena.west, centre.x + ex);
                else if (centre.x - ex >= at.x)
                    arena.east = std::min(arena.east, centre.x - ex);
            }
            if (at.x >= centre.x - ex && at.x <= centre.x + ex)
            {
                if (centre.z + ez <= at.z)
                    arena.north = std::max(arena.north, centre.z + ez);
                else if (centre.z - ez >= at.z)
                    arena.south = std::min(arena.south, centre.z - ez);
            }
        }
        // Only a closed room is guarded: each of the four faces is walled
        // from corner to corner. Beside a pillar or a doorway the nearest
        // faces do not meet, and the hero may walk on past them; there the
        // physics' stop at still boxes holds every wall alone.
        if (!std::isfinite(arena.west) || !std::isfinite(arena.east) || !std::isfinite(arena.north) ||
            !std::isfinite(arena.south))
            return open;
        const vek::Vector2<float> reach = Reach(own);
        const auto acrossX = [](const WallBox& box) { return std::pair{box.West, box.East}; };
        const auto acrossZ = [](const WallBox& box) { return std::pair{box.North, box.South}; };
        const bool closed =
            Covers(boxes, arena.west, arena.north, arena.south, 2.0f * reach.y, acrossX, acrossZ) &&
            Covers(boxes, arena.east, arena.north, arena.south, 2.0f * reach.y, acrossX, acrossZ) &&
            Covers(boxes, arena.north, arena.west, arena.east, 2.0f * reach.x, acrossZ, acrossX) &&
            Covers(boxes, arena.south, arena.west, arena.east, 2.0f * reach.x, acrossZ, acrossX);
        return closed ? arena : open;
    }

    void PlayerSystem::KeepInArena(EntityID hero, ComponentManager& components)
    {
        const Arena& arena = m_Arena;
        Transform* transform = components.GetComponent<Transform>(hero);
        if (!transform)
            return;
        const vek::Vector3<float> at = transform->GetGlobalPosition();
        if (!std::isfinite(at.x) || !std::isfinite(at.z) ||
            (at.x >= arena.west && at.x <= arena.east && at.z >= arena.north && at.z <= arena.south))
            return;
        const vek::Vector2<float> reach = Reach(components.GetComponent<Collision>(hero));
        const vek::Vector3<float> back{Within(at.x, arena.west, arena.east, reach.x), at.y,
                                       Within(at.z, arena.north, arena.south, reach.y)};
        if (!m_ArenaWarned)
            VANTOR_CORE_WARN("Gameplay - the hero was outside the arena's walls at ({0}, {1}) and is put back inside",
                             at.x, at.z);
        m_ArenaWarned = true;
        PlaceAt(*transform, back);
        if (RigidBody* body = components.GetComponent<RigidBody>(hero))
        {
            body->Position = body->PrevPosition = back;
            body->Velocity = {0.0f, 0.0f, 0.0f};
        }
    }

    void PlayerSystem::OnBeginPlay(ComponentManager& components)
    {
        // No hit vignette at the start.
        SetGlobal("IsHit", 2.5f);
        lastIsHit = 2.5f;
        m_Hero = NULL_ENTITY;
        for (EntityID entity : Entities)
            if (components.GetComponent<Player>(entity))
            {
                m_Hero = entity;
                break;
            }
        m_Arena = FindArena(m_Hero, components);
        m_ArenaWarned = false;
    }

    void PlayerSystem::OnEndPlay(ComponentManager& components) {}

    void PlayerSystem::OnUpdate(float dt, ComponentManager& components)
    {
        const EntitySet walk = Entities;
        for (EntityID entity : walk)
        {
            Player* player = components.GetComponent<Player>(entity);
            if (!player)
                continue;
            if (entity == m_Hero)
                KeepInArena(entity, components);
            deltaTime = dt;
            stateTimer += dt;
            if (GlobalFlag("isUsingSkill"))
                player->nextState = kUsingSkill;

            // Without the pause variables there is no hit vignette at all.
            const bool paused = GlobalFlag("GLOBAL_PAUSE", true) || GlobalFlag("PAUSE", true);
            if (const float* isHit = GlobalValue<float>("IsHit"); isHit && SceneCamera() && !paused)
            {
                const float t = 4.0f * *isHit;
                // A tint still fading at the last update, or a hit since then
                // (the timer restarted), whose fade ended between two updates:
                // the tint ends on its final values.
                const bool ended = t > 1.0f && (4.0f * lastIsHit < 1.0f || *isHit < lastIsHit);
                if (t <= 1.0f || ended)
                    ShowHit(*SceneCamera(), std::min(t, 1.0f));
                lastIsHit = *isHit;
            }

            if (const Health* health = components.GetComponent<Health>(entity); health && health->CurrentHealth <= 0.0f)
                player->nextState = kDying;

            const bool due = player->nextState != player->state;
            if (due)
                player->stage = 2;
            if (shakeCamera)
                ShakeCamera(stateTimer);

            if (player->state == kDying)
                DYING(*player, entity, components);
            else if (player->state == kUsingSkill)
                USING_SKILL(*player, components);

            player = components.GetComponent<Player>(entity);
            if (due && player)
            {
                player->state = player->nextState;
                player->stage = 0;
            }
        }
    }

    void PlayerSystem::DYING(Player& player, EntityID entity, ComponentManager& components)
    {
        Graphics::Camera* camera = SceneCamera();
        if (player.stage == 2)
            return;
        if (player.stage == 0)
        {
            // The level's entities go at the end of this frame.
            if (const EntityID layer = FirstLayer(); layer != NULL_ENTITY)
                if (const Meta* meta = components.GetComponent<Meta>(layer))
                    for (EntityID child : meta->children)
                        QueueForDeletion(child);
            if (camera)
            {
                camera->vignetteColor = {0.0f, 0.0f, 0.0f};
                camera->vignette_intensity = 0.1f;
                camera->vignette_radius = 100.0f;
            }
            SetGlobal("GLOBAL_PAUSE", true);
            SetGlobal("GAMEOVER", true);
            stateTimer = 0.0f;
            player.stage = 1;
        }

        switch (player.step)
        {
        case 0:
            // The picture fades to black over 2.5 seconds.
            if (camera)
                camera->HDR_whitePoint = 10.0f - 4.0f * stateTimer;
            if (PointLightSource* light = components.GetComponent<PointLightSource>(entity))
                light->Intensity = 1.5f - 0.6f * stateTimer;
            if (stateTimer >= 2.5f)
            {
                stateTimer = 0.0f;
                player.step = 1;
            }
            break;
        case 1:
            if (stateTimer >= 2.0f)
                RequestScene("Death");
            break;
        case 2:
            stateTimer = 0.0f;
            player.nextState = 2;
            player.step = 0;
            break;
        default:
            break;
        }
    }

    void PlayerSystem::USING_SKILL(Player& player, ComponentManager& components)
    {
        if (player.stage == 2)
            return;
        if (player.stage == 0)
        {
            stateTimer = 0.0f;
            player.stage = 1;
        }

        const float t = stateTimer;
        vek::Vector3<float>* offset = GlobalValue<vek::Vector3<float>>("camera_offset");
        const vek::Vector3<float>& saved = savedCameraOffset;
        switch (player.step)
        {
        case 0:
            if (const int32_t* light = GlobalValue<int32_t>("GlobalLight"))
                lightEntity = *light;
            if (offset)
                savedCameraOffset = *offset;
            shakeCamera = true;
            if (const DirectionalLightSource* light = LightOf(components, lightEntity))
                savedLightIntensity = light->Intensity;
            player.step = 1;
            stateTimer = 0.0f;
            break;
        case 1:
            // The light goes out and the camera dips by 2.55 in half a second.
            if (offset)
                *offset = {saved.x, saved.y, (1.0f - 2.0f * t) * saved.z + 2.0f * t * (saved.z - 2.55f)};
            if (DirectionalLightSource* light = LightOf(components, lightEntity))
                light->Intensity = (1.0f - 2.0f * t) * savedLightIntensity;
            if (t >= 0.5f)
            {
                stateTimer = 0.0f;
                player.step = 2;
            }
            break;
        case 2:
            if (t < 0.5f)
                if (DirectionalLightSource* light = LightOf(components, lightEntity))
                    light->Intensity = 2.0f * t * savedLightIntensity;
            if (offset)
                *offset = {saved.x, saved.y, (1.0f - t) * (saved.z - 2.55f) + t * saved.z};
            if (t >= 1.0f)
            {
                stateTimer = 0.0f;
                shakeCamera = false;
                player.nextState = 0;
                player.step = 0;
            }
            break;
        default:
            break;
        }
    }

    void PlayerSystem::OnRender(float dt, ComponentManager& components) {}

    void PlayerSystem::OnEvent(Event& event) {}
}
