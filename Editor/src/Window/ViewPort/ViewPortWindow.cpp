/*
 * Draws the rendered scene texture inside the viewport window and, while the game is not playing,
 * turns mouse input into entity picking, gizmo edits of the selected entity's Transform, and
 * camera panning and dolly. Each frame DrawBody maps the mouse through the image rectangle kept
 * from the previous frame, draws the image, runs PickAtMouse, ShowGizmo and Navigate, then stores
 * the new rectangle and writes its screen position into the engine's viewport rectangle. The
 * stored rectangle is a function-local static, so every ViewPortWindow shares it, and mouse
 * mapping lags one frame behind layout changes. Pick casts a world-space ray from the click and
 * tests it against a unit square around each entity's translation.
 */
#include "Window/ViewPort/ViewPortWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>

#include "Entity/EditingState.h"
#include "Entity/Selection.h"
#include "Gizmo/Gizmo.h"
#include "Gizmo/GizmoState.h"
#include "Platform/OpenGL/GLContext.h"
#include "Platform/Window.h"
#include "Vantor/Application.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/GameState.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/IO/InputManager.h"
#include "Vantor/Log.h"

namespace UI
{
    namespace
    {
        using Vantor::ECS::EntityID;
        using Vantor::Graphics::Camera;
        using Vantor::Graphics::CameraMode;

        // Height of the image per unit of width (16:9).
        constexpr float kImageAspect = 0.5625f;
        // A scale whose determinant squared is at most this has no inverse.
        constexpr float kSingularDeterminant = 1e-10f;
        // Mouse movements and gizmo changes at or below these squared lengths are none.
        constexpr float kStillMouse = 1e-10f;
        // Applies to squared lengths: a gizmo translation of (0.01, 0, 0) gives 0.0001 and counts,
        // while (0.003, 0, 0) gives 0.000009 and is ignored.
        constexpr float kNoChange = 0.00001f;
        // World units the camera moves along its view per wheel step; a wheel value of 2 moves it
        // 0.5.
        constexpr float kDollyPerWheelStep = 0.25f;
        // Side in pixels of the view cube, which sits in the image's top-right corner.
        constexpr float kViewCubeSize = 128.0f;
        constexpr ImU32 kViewCubeBackground = 0x10101010;
        // Half the side of the square around an entity that a click hits.
        constexpr float kPickHalfSize = 0.5f;

        // False while no state machine exists, so the editing tools still work without one.
        bool IsPlaying()
        {
            return Vantor::System::g_GameStateMachine
                   && Vantor::System::g_GameStateMachine->State == Vantor::System::GameStateMachine::Playing;
        }

        // Texture name 0 when there is no renderer or viewport texture; the name is widened
        // through intptr_t to fit the pointer-sized ImTextureID.
        ImTextureID ViewportTexture()
        {
            const auto& renderer = gv::g_RenderController;
            const uint32_t id = renderer && renderer->viewportTexture ? renderer->viewportTexture->id : 0;
            return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id));
        }

        // A ray in world space: a point on it and its direction.
        struct Ray
        {
            glm::vec3 Origin;
            // Not normalised, but along one ray the parameters order hits the same way that
            // distances do.
            glm::vec3 Direction;
        };

        // The world-space ray of the click at normalised coordinates (x, y),
        // both -1..1 and y up. In perspective it leaves the camera through the
        // click's point of the field of view (the client area's proportions);
        // in orthographic it runs straight along the view through the
        // projection's point for the click.
        Ray ClickRay(const Camera& camera, float x, float y, float aspect)
        {
            const glm::mat4 viewToWorld = glm::inverse(camera.viewMatrix);
            glm::vec3 origin(0.0f);
            glm::vec3 direction(0.0f, 0.0f, -1.0f);
            if (camera.Mode == CameraMode::ORTHOGRAPHIC)
            {
                // The click's normalised point at depth 0 is taken back to view space through the
                // inverse projection; z is then set to 0, so the ray starts in the camera's plane
                // and runs along -z. A zero w leaves the origin at the camera.
                glm::vec4 onView = glm::inverse(camera.projectionMatrix) * glm::vec4(x, y, 0.0f, 1.0f);
                if (onView.w != 0.0f)
                    origin = glm::vec3(onView.x / onView.w, onView.y / onView.w, 0.0f);
            }
            else
            {
                // FOV is in degrees, and FOV*pi/360 is half of it in radians. With FOV 90 the
                // tangent is 1, so a click at x = 1 with aspect 16/9 gives the view-space
                // direction (1.78, 0, -1).
                const float halfOpening = std::tan(camera.FOV * glm::pi<float>() / 360.0f);
                direction = glm::vec3(aspect * halfOpening * x, halfOpening * y, -1.0f);
            }
            // The 3x3 part of the inverse view only turns the direction, while the origin also
            // takes the camera's translation.
            return {glm::vec3(viewToWorld * glm::vec4(origin, 1.0f)), glm::mat3(viewToWorld) * direction};
        }
    }

    // Static, so it outlives each frame; all fields are zero until DrawBody first stores a
    // rectangle.
    ViewPortWindow::ImageRect& ViewPortWindow::PreviousImage()
    {
        static ImageRect s_Previous;
        return s_Previous;
    }

    void ViewPortWindow::Init()
    {
        // No scrolling, so the wheel reaches Navigate for the dolly instead of scrolling the
        // window; no keyboard navigation or focus.
        Flags |= ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoNavInputs
                 | ImGuiWindowFlags_NoNavFocus;
    }

    void ViewPortWindow::Show()
    {
        if (!Open)
            return;
        // The frame rate changes the shown title; "###Viewport" keeps the window's identity.
        const auto& timer = Vantor::System::g_FrameTimer;
        // DeltaTime is in nanoseconds, so 16,666,667 gives 60.0 fps; a missing timer or zero delta
        // shows 0.0.
        const double framesPerSecond =
            timer && timer->DeltaTime > 0 ? 1e9 / static_cast<double>(timer->DeltaTime) : 0.0;
        char label[64];
        std::snprintf(label, sizeof(label), "Viewport | %.1f fps ###Viewport", framesPerSecond);
        ShowFramed(label, false, [this] { DrawBody(); });
    }

    void ViewPortWindow::Shutdown() {}

    // The diagonal scale maps scene pixels to image pixels, and its inverse maps back. With an
    // 800x450 image at (100, 50), the mouse at (500, 275) becomes (400, 225) times 2, which is
    // (800, 450). A zero-width image, as before the first draw, gives the zero matrix and so (0,
    // 0).
    glm::vec2 ViewPortWindow::SceneMouse(glm::vec2 mouse, const ImageRect& image)
    {
        const glm::mat3 scale(glm::vec3((image.X1 - image.X0) / kSceneWidth, 0.0f, 0.0f),
                              glm::vec3(0.0f, (image.Y1 - image.Y0) / kSceneHeight, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
        const float determinant = glm::determinant(scale);
        const glm::mat3 inverse =
            determinant * determinant <= kSingularDeterminant ? glm::mat3(0.0f) : glm::inverse(scale);
        const glm::vec3 scene = inverse * glm::vec3(mouse.x - image.X0, mouse.y - image.Y0, 1.0f);
        return {scene.x, scene.y};
    }

    EntityID ViewPortWindow::Pick(glm::vec2 scene, float width, float height, const Camera& camera,
                                  Vantor::System::EntityPool& pool)
    {
        // The negated comparisons also reject NaN sizes.
        if (!(width > 0.0f) || !(height > 0.0f) || !Vantor::ECS::g_ECSManager)
            return Vantor::ECS::NULL_ENTITY;
        if (!(scene.x >= 0.0f && scene.x <= width && scene.y >= 0.0f && scene.y <= height))
            return Vantor::ECS::NULL_ENTITY;
        // Maps to -1..1 and flips y, because scene y grows downward: (0, 0) becomes (-1, 1) and
        // (width, height) becomes (1, -1).
        const float x = 2.0f * scene.x / width - 1.0f;
        const float y = 1.0f - 2.0f * scene.y / height;
        const Ray ray = ClickRay(camera, x, y, width / height);

        Vantor::ECS::ECSManager& world = *Vantor::ECS::g_ECSManager;
        const Vantor::ECS::EntityManager& entities = world.GetEntityManager();
        Vantor::ECS::ComponentManager& components = world.GetComponentManager();
        float best = std::numeric_limits<float>::max();
        EntityID picked = Vantor::ECS::NULL_ENTITY;
        // Scans every possible id, skipping dead entities and those outside the current pool.
        for (EntityID id = 0; id < Vantor::ECS::MAX_ENTITIES; ++id)
        {
            if (!entities.IsAlive(id) || !pool.HasEntity(id))
                continue;
            const Vantor::ECS::Meta* meta = components.GetComponent<Vantor::ECS::Meta>(id);
            const Vantor::ECS::Transform* transform = components.GetComponent<Vantor::ECS::Transform>(id);
            // Canvases and layers have no parent and are never picked.
            if (!meta || meta->parent == Vantor::ECS::NULL_ENTITY || !transform)
                continue;
            const glm::vec3 centre(transform->Translation.x, transform->Translation.y, transform->Translation.z);
            // The ray meets the entity's x-y plane; a ray along that plane meets nothing.
            if (ray.Direction.z == 0.0f)
                continue;
            // The ray parameter where the ray reaches the entity's z. A negative value lies behind
            // the origin, and anything beyond best is farther than the current hit. Equal values
            // pass, so at a tie the later id wins.
            const float along = (centre.z - ray.Origin.z) / ray.Direction.z;
            if (!std::isfinite(along) || along < 0.0f || along > best)
                continue;
            const glm::vec3 point = ray.Origin + ray.Direction * along;
            // An axis-aligned square of side 1 in world x-y, ignoring the entity's rotation and
            // scale.
            if (std::abs(point.x - centre.x) <= kPickHalfSize && std::abs(point.y - centre.y) <= kPickHalfSize)
            {
                best = along;
                picked = id;
            }
        }
        return picked;
    }

    // The mouse is mapped with the previous rectangle because the new one is known only after the
    // image is drawn. The UVs (0,1)-(1,0) flip the texture vertically. The height is width times
    // 9/16, so an 800-pixel-wide region gives a 450-pixel image.
    void ViewPortWindow::DrawBody()
    {
        ImageRect& previous = PreviousImage();
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        MouseScenePosition = SceneMouse({mouse.x, mouse.y}, previous);

        const float width = std::max(0.0f, ImGui::GetContentRegionAvail().x);
        ImGui::Image(ViewportTexture(), ImVec2(width, width * kImageAspect), ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
        const ImVec2 imageMin = ImGui::GetItemRectMin();
        const ImVec2 imageMax = ImGui::GetItemRectMax();
        const bool imageHovered = ImGui::IsItemHovered();

        if (!IsPlaying())
        {
            PickAtMouse();
            ShowGizmo(previous);
            // The camera only moves while the image is hovered and the gizmo is neither dragged
            // nor hovered, so a gizmo drag does not also pan.
            if (imageHovered && !Gizmo::IsUsing() && !Gizmo::IsOver())
                Navigate(previous);
        }

        // Stored after the tools ran, so this frame's tools used the previous frame's rectangle.
        previous = {imageMin.x, imageMin.y, imageMax.x, imageMax.y};
        if (Vantor::System::g_ViewportRect)
        {
            Vantor::Platform::Point origin;
            const auto& context = Vantor::Graphics::g_GLContext;
            // If the client origin cannot be found, the rectangle falls back to the interface
            // position alone.
            if (!context || !Vantor::Platform::ClientToScreen(context->GetWindowHandle(), origin))
                origin = {};
            Vantor::System::ViewportRect& rect = *Vantor::System::g_ViewportRect;
            rect.X = static_cast<float>(origin.x) + previous.X0;
            rect.Y = static_cast<float>(origin.y) + previous.Y0;
            rect.Width = previous.X1 - previous.X0;
            rect.Height = previous.Y1 - previous.Y0;
        }
    }

    void ViewPortWindow::PickAtMouse()
    {
        // Acts only on the frame the left button goes down over this window, using the
        // MouseScenePosition that DrawBody computed this frame.
        if (!ImGui::IsMouseClicked(ImGuiMouseButton_Left) || !ImGui::IsWindowHovered())
            return;
        Vantor::System::EntityPool* pool = CurrentEntityPool();
        const auto& application = Vantor::g_Application;
        if (!pool || !Vantor::Graphics::g_Camera || !application)
            return;
        const EntityID picked =
            Pick(MouseScenePosition, static_cast<float>(application->Width), static_cast<float>(application->Height),
                 *Vantor::Graphics::g_Camera, *pool);
        // A miss keeps the current selection; a hit clears the gizmo states and replaces the
        // selection with the picked entity alone.
        if (picked == Vantor::ECS::NULL_ENTITY)
            return;
        VANTOR_TRACE("Selected {0}", picked);
        Gizmo::ClearStates();
        if (g_SelectedEntities)
            *g_SelectedEntities = {picked};
    }

    void ViewPortWindow::ShowGizmo(const ImageRect& image)
    {
        // Acts only with exactly one selected entity that is in the current pool and has a
        // Transform.
        if (!g_SelectedEntities || g_SelectedEntities->size() != 1 || !g_GizmoState || !Vantor::Graphics::g_Camera
            || !Vantor::ECS::g_ECSManager)
            return;
        const EntityID selected = g_SelectedEntities->front();
        Vantor::System::EntityPool* pool = CurrentEntityPool();
        if (!pool || !pool->HasEntity(selected))
            return;
        Vantor::ECS::ComponentManager& components = Vantor::ECS::g_ECSManager->GetComponentManager();
        auto* transform = components.GetComponent<Vantor::ECS::Transform>(selected);
        if (!transform)
            return;

        GizmoState& gizmo = *g_GizmoState;
        const Camera& camera = *Vantor::Graphics::g_Camera;
        // The gizmo works in the previous frame's image rectangle, the same one DrawBody mapped
        // the mouse with.
        gizmo.ViewportX = image.X0;
        gizmo.ViewportY = image.Y0;
        gizmo.ViewportWidth = image.X1 - image.X0;
        gizmo.ViewportHeight = image.Y1 - image.Y0;
        gizmo.Model = transform->model;
        // Only the translation is extracted here; null pointers skip rotation and scale.
        Gizmo::DecomposeMatrixToComponents(glm::value_ptr(gizmo.Model), glm::value_ptr(gizmo.Translation), nullptr,
                                           nullptr);
        gizmo.View = camera.viewMatrix;
        // Transforms in screen space are manipulated under the camera's screen projection instead
        // of the scene projection.
        gizmo.Projection = transform->InScreenSpace ? camera.screenProjectionMatrix : camera.projectionMatrix;
        // Reset each frame, so a disabled or untouched gizmo decomposes to zero movement, zero
        // rotation and unit scale, and nothing below changes.
        gizmo.Delta = glm::mat4(1.0f);
        if (gizmo.Enabled)
        {
            Gizmo::SetRect(gizmo.ViewportX, gizmo.ViewportY, gizmo.ViewportWidth, gizmo.ViewportHeight);
            Gizmo::Manipulate(glm::value_ptr(gizmo.View), glm::value_ptr(gizmo.Projection), gizmo.CurrentOperation,
                              gizmo.CurrentMode, glm::value_ptr(gizmo.Model), glm::value_ptr(gizmo.Delta));
        }

        glm::vec3 moved, turned, scaled;
        Gizmo::DecomposeMatrixToComponents(glm::value_ptr(gizmo.Delta), glm::value_ptr(moved), glm::value_ptr(turned),
                                           glm::value_ptr(scaled));
        // dirty is also set for a rotation alone, since the rotation branch below does not set it.
        // The translation step adds the delta's translation part.
        if (glm::dot(moved, moved) > kNoChange || glm::dot(turned, turned) > kNoChange)
        {
            transform->dirty = true;
            transform->Translation = transform->Translation + vek::Vector3<float>(moved.x, moved.y, moved.z);
        }
        // The entity turns by the rotation about its origin: the delta comes first.
        if (glm::dot(turned, turned) > kNoChange)
        {
            const vek::Vector3<float>& rotation = transform->Rotation;
            // The delta's rotation part is multiplied onto the current YXZ Euler rotation built as
            // (yaw = y, pitch = x, roll = z). The angles are extracted back in that order and
            // stored as x = pitch, y = yaw, z = roll. A non-finite result keeps the old rotation.
            const glm::mat4 turnedRotation =
                glm::mat4(glm::mat3(gizmo.Delta)) * glm::eulerAngleYXZ(rotation.y, rotation.x, rotation.z);
            float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
            glm::extractEulerAngleYXZ(turnedRotation, yaw, pitch, roll);
            if (std::isfinite(yaw + pitch + roll))
                transform->Rotation = {pitch, yaw, roll};
        }
        // The scale factors are along the entity's own axes, as its Scale is.
        if (scaled != glm::vec3(1.0f) && glm::all(glm::greaterThan(scaled, glm::vec3(0.0f)))
            && std::isfinite(scaled.x + scaled.y + scaled.z))
        {
            transform->dirty = true;
            transform->Scale = {transform->Scale.x * scaled.x, transform->Scale.y * scaled.y,
                                transform->Scale.z * scaled.z};
        }
    }

    // Pans only with the middle button held alone and a mouse movement that is not still.
    // Orthographic cameras pan along world x and y; perspective cameras pan along their own right
    // and up, turned into world space.
    void ViewPortWindow::Navigate(const ImageRect& image)
    {
        Camera* camera = Vantor::Graphics::g_Camera.get();
        if (!camera)
            return;
        const ImGuiIO& io = ImGui::GetIO();
        const glm::quat toWorld = glm::inverse(camera->Orientation);

        const ImVec2 movement = io.MouseDelta;
        if (io.MouseDown[ImGuiMouseButton_Middle] && !io.MouseDown[ImGuiMouseButton_Left]
            && !io.MouseDown[ImGuiMouseButton_Right] && movement.x * movement.x + movement.y * movement.y > kStillMouse)
        {
            glm::vec3 right(1.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
            if (camera->Mode != CameraMode::ORTHOGRAPHIC)
            {
                right = toWorld * right;
                up = toWorld * up;
            }
            // The measured frame time: the editor's view is not slowed with the game.
            const auto& timer = Vantor::System::g_FrameTimer;
            // Nanoseconds to seconds. Pan distance is mouse pixels times frame seconds, so 10
            // pixels in 0.016 s moves the camera 0.16. A missing timer gives 0 and no pan.
            const float seconds = timer ? static_cast<float>(static_cast<float>(timer->DeltaTime) * 1e-9) : 0.0f;
            // The scene follows the mouse.
            camera->Position = camera->Position - movement.x * seconds * right + movement.y * seconds * up;
        }

        const glm::vec3 forward = toWorld * glm::vec3(0.0f, 0.0f, -1.0f);
        // A zero wheel value leaves the position unchanged.
        camera->Position += forward * (kDollyPerWheelStep * io.MouseWheel);

        // The cube shows the camera's orientation in the image's top-right corner; the matrix is a
        // local copy and is not read afterwards.
        const glm::mat4 rotation = glm::mat4_cast(camera->Orientation);
        Gizmo::ViewManipulate(glm::value_ptr(rotation), 1.0f, ImVec2(image.X1 - kViewCubeSize, image.Y0),
                              ImVec2(kViewCubeSize, kViewCubeSize), kViewCubeBackground);
    }
}
