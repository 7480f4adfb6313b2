#include "Window/Camera/CameraWindow.h"

namespace UI
{
    void CameraWindow::Init() {}

    void CameraWindow::Show() {}

    void CameraWindow::Shutdown() {}
}
