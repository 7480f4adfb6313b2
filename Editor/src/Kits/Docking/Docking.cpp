/*
 * Empty bodies for the docking calls; every argument is ignored.
 */
#include "Kits/Docking/Docking.h"

namespace UI::Docking
{
    void Enable(ImGuiIO&, bool) {}
    void DockSpace(unsigned int) {}
    void SetNextWindowDock(unsigned int) {}
}
