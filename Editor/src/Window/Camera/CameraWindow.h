#pragma once

#include <string>

#include "Interface/IconGlyphs.h"
#include "Window/Window.h"

namespace Vantor::Graphics
{
    class Camera;
}

namespace UI
{
    // The scene camera's settings, edited in place: projection, pose,
    // clipping, viewport and post-processing; Reset, Save and Load.
    class CameraWindow : public Window
    {
    public:
        CameraWindow() : Window("Camera") {}

        void Init() override;
        void Show() override;
        void Shutdown() override;

        // The pose Reset gives the camera; every other setting stays.
        static void ResetPose(Vantor::Graphics::Camera& camera);
        // Width / height of the camera's viewport becomes its aspect; a height
        // of 0 or less keeps the aspect it had.
        static void UpdateAspect(Vantor::Graphics::Camera& camera);

    private:
        void DrawBody(Vantor::Graphics::Camera& camera);

        // The camera glyph, a space and the name.
        std::string m_Label = ICON_F030 " " + Name;
    };
}
