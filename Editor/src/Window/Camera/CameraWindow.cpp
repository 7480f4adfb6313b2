#include "Window/Camera/CameraWindow.h"

namespace UI
{
    void CameraWindow::Init() {}

    // The only window with a close button: closing it hides it for good.
    void CameraWindow::Show()
    {
        ShowFramed(m_Label.c_str(), true, [] {});
    }

    void CameraWindow::Shutdown() {}
}
