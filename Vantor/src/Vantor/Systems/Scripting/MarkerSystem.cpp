/*
 * Each update rebuilds, for every marker entity whose Meta parent is a boss (a Boss1, Boss2 or
 * Boss3 component) with a Transform, a list of edge markers. A Boss2 with clones gets one entry
 * per live clone; any other boss gets one entry for itself. Each world position is projected by
 * the global camera to device coordinates, and GetEdgeMarker turns an off-screen point into a
 * pixel position and angle on the viewport border, stored as (x, y, radians). OnRender then
 * submits one 50-by-50 screen-space quad of the material "BossMarker" per stored entry, so it
 * draws what the last update left.
 */
#include "Vantor/Systems/Scripting/MarkerSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Vantor/Animation/Animation.h"
#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Boss1.h"
#include "Vantor/ECS/Components/Boss2.h"
#include "Vantor/ECS/Components/Boss3.h"
#include "Vantor/ECS/Components/Marker.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/FrameState.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Graphics/Submissions.h"
#include "Vantor/IO/InputManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

namespace Vantor::ECS
{
    namespace
    {
        // Inset in pixels from every border, and the least distance from a corner along the
        // border.
        constexpr float kMargin = 30.0f;

        // The world position in the camera's normalised device coordinates.
        // A point behind the camera is sent beyond the opposite edge, where
        // its marker points the way to turn.
        vek::Vector2<float> ToDeviceCoordinates(const vek::Vector3<float>& world)
        {
            const glm::vec4 clip = Graphics::g_Camera->viewProjectionMatrix * glm::vec4(world.x, world.y, world.z, 1.0f);
            // A positive w takes the ordinary perspective divide. A w at or below the threshold
            // (on or behind the camera plane) instead reverses the clip direction and scales it to
            // length 2, so the result always lies outside [-1, 1]. For example, clip x, y = (3, 4)
            // with w = -1 gives a length of 5 and (-1.2, -1.6).
            if (clip.w > 1e-6f)
                return {clip.x / clip.w, clip.y / clip.w};
            const float length = std::sqrt(clip.x * clip.x + clip.y * clip.y);
            // A zero direction has no side to point at, so it is sent below the bottom edge.
            if (length <= 0.0f)
                return {0.0f, -2.0f};
            return {-2.0f * clip.x / length, -2.0f * clip.y / length};
        }

        // Appends the marker of the world position when it is off screen.
        void AddMarker(Marker& marker, const vek::Vector3<float>& world)
        {
            vek::Vector2<float> position;
            float angle = 0.0f;
            // The angle arrives in degrees and is stored in radians in the entry's z, so 90
            // becomes pi/2.
            if (GetEdgeMarker(ToDeviceCoordinates(world), position, angle))
                marker.markers.push_back({position.x, position.y, angle * std::numbers::pi_v<float> / 180.0f});
        }
    }

    bool GetEdgeMarker(const vek::Vector2<float>& point, vek::Vector2<float>& position, float& angle)
    {
        const Vantor::System::ViewportRect fallback;
        // A default-built record stands in while the global viewport pointer is null.
        const Vantor::System::ViewportRect& viewport = Vantor::System::g_ViewportRect ? *Vantor::System::g_ViewportRect : fallback;
        return GetEdgeMarker(point, viewport.Width, viewport.Height, position, angle);
    }

    bool GetEdgeMarker(const vek::Vector2<float>& point, float width, float height, vek::Vector2<float>& position,
                       float& angle)
    {
        const float a = point.x;
        const float b = point.y;
        if (!std::isfinite(a) || !std::isfinite(b))
            return false;
        if (a >= -1.0f && a <= 1.0f && b >= -1.0f && b <= 1.0f)
            return false;
        // Viewports narrower than two margins keep the marker at the margin.
        auto clampX = [&](float x) { return std::max(kMargin, std::min(x, width - kMargin)); };
        auto clampY = [&](float y) { return std::max(kMargin, std::min(y, height - kMargin)); };
        // The two diagonals split the outside into four sectors, and each sector's divisor cannot
        // be zero. For a top-sector point, a + b > 0 and b >= a give b > 0. For the right sector,
        // a > 0. For the bottom sector, b < 0. In the left sector a is 0 only when b is 0, and
        // that point was rejected as inside.
        if (a + b > 0.0f)
        {
            // Top: for (0.5, 2) in 800 by 600, x = (0.25 + 1) * 400 = 500, y = 570, angle 180.
            if (b - a >= 0.0f)
                position = {clampX((a / b + 1.0f) * width / 2.0f), height - kMargin}, angle = 180.0f;
            else
                position = {width - kMargin, clampY((b / a + 1.0f) * height / 2.0f)}, angle = 90.0f;
        }
        else
        {
            // Bottom: for (0.5, -2), a / b = -0.25, so x = 400 + 100 = 500 at y = 30, angle 0.
            if (b - a < 0.0f)
                position = {clampX(width / 2.0f - (a / b) * width / 2.0f), kMargin}, angle = 0.0f;
            else
                position = {kMargin, clampY(height / 2.0f - (b / a) * height / 2.0f)}, angle = 270.0f;
        }
        return true;
    }

    void MarkerSystem::OnBeginPlay(ComponentManager& components) {}

    void MarkerSystem::OnEndPlay(ComponentManager& components) {}

    void MarkerSystem::OnUpdate(float dt, ComponentManager& components)
    {
        if (!Graphics::g_Camera)
            return;
        // The walk runs over a copy of the entity set.
        const EntitySet walk = Entities;
        for (EntityID entity : walk)
        {
            Marker* marker = components.GetComponent<Marker>(entity);
            const Meta* meta = components.GetComponent<Meta>(entity);
            if (!marker || !meta || meta->parent == NULL_ENTITY)
                continue;
            const EntityID boss = meta->parent;
            const Boss2* boss2 = components.GetComponent<Boss2>(boss);
            if (!components.GetComponent<Boss1>(boss) && !boss2 && !components.GetComponent<Boss3>(boss))
                continue;
            const Transform* bossTransform = components.ReadComponent<Transform>(boss);
            if (!bossTransform)
                continue;

            // The list is cleared before rebuilding, so a boss now on screen leaves no stale
            // marker.
            marker->markers.clear();
            // Clones replace the boss itself: a Boss2 with clones shows no marker of its own.
            if (boss2 && !boss2->clones.empty())
            {
                for (EntityID clone : boss2->clones)
                {
                    // Clones whose ids are no longer live are skipped before their Transform is
                    // read.
                    const Transform* transform = IsLive(clone) ? components.ReadComponent<Transform>(clone) : nullptr;
                    if (transform)
                        AddMarker(*marker, transform->GetGlobalPosition());
                }
            }
            else
            {
                AddMarker(*marker, bossTransform->GetGlobalPosition());
            }
        }
    }

    void MarkerSystem::OnRender(float dt, ComponentManager& components)
    {
        gv::Material* material = Vantor::System::ResourceManager<gv::Material, std::string>::Get("BossMarker");
        gv::FrameState* frame = gv::SubmissionFrame();
        // Without the material or a submission frame, nothing is drawn this frame.
        if (!material || !frame)
            return;
        const AnimationFrame quad; // duration 100, white, the whole texture
        // One Transform is reused for every quad. Translation and rotation are overwritten per
        // entry, and dirty is set so that UpdateModelMatrix recomputes the matrix.
        Transform transform;
        transform.InScreenSpace = true;
        transform.Scale = {50.0f, 50.0f, 1.0f};
        for (EntityID entity : Entities)
        {
            const Marker* marker = components.GetComponent<Marker>(entity);
            if (!marker)
                continue;
            for (const vek::Vector3<float>& point : marker->markers)
            {
                transform.Translation = {point.x, point.y, 0.0f};
                // The z rotation is the radian angle that AddMarker stored in the entry's z.
                transform.Rotation = {0.0f, 0.0f, point.z};
                transform.dirty = true;
                transform.UpdateModelMatrix();
                frame->SubmitAnimationFrame(transform, quad, false, material);
            }
        }
    }

    void MarkerSystem::OnEvent(Event& event) {}
}
