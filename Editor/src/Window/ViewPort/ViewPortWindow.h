#pragma once

#include <glm/vec2.hpp>

#include "Vantor/ECS/Types.h"
#include "Window/Window.h"

namespace Vantor::Graphics
{
    class Camera;
}

namespace Vantor::System
{
    class EntityPool;
}

namespace UI
{
    // The rendered scene, where entities are picked and moved: while the game
    // is not playing a left click picks an entity, the gizmo moves, turns or
    // scales the single selected one, the middle button pans the camera and
    // the wheel dollies it. Every drawing tells the engine where the scene
    // image lies.
    class ViewPortWindow : public Window
    {
    public:
        ViewPortWindow() : Window("ViewPort") {}

        void Init() override;
        void Show() override;
        void Shutdown() override;

        // The scene image's rectangle in interface screen pixels, as the last
        // Show drew it (zero before the first): the next Show maps the mouse with it.
        struct ImageRect
        {
            float X0 = 0.0f;
            float Y0 = 0.0f;
            float X1 = 0.0f;
            float Y1 = 0.0f;
        };
        static ImageRect& PreviousImage();

        // The scene is mapped onto this many pixels whatever the image's size.
        static constexpr float kSceneWidth = 1600.0f;
        static constexpr float kSceneHeight = 900.0f;

        // The mouse in scene pixels through the image rectangle; (0, 0) for a
        // rectangle without area.
        static glm::vec2 SceneMouse(glm::vec2 mouse, const ImageRect& image);

        // The entity that a click at the scene position hits in a client area
        // of width by height: of the active pool entities with a parent (not
        // canvases or layers), the nearest whose unit square around its
        // translation, in its x-y plane, the click's world-space ray passes
        // through; at equal distance the later id. NULL_ENTITY for none, for
        // a click outside the client area and for an empty one.
        static Vantor::ECS::EntityID Pick(glm::vec2 scene, float width, float height,
                                          const Vantor::Graphics::Camera& camera, Vantor::System::EntityPool& pool);

        // The mouse in scene pixels, recomputed by every Show.
        glm::vec2 MouseScenePosition{0.0f, 0.0f};

    private:
        void DrawBody();
        void PickAtMouse();
        void ShowGizmo(const ImageRect& image);
        void Navigate(const ImageRect& image);
    };
}
