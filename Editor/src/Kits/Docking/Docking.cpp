#include "Kits/Docking/Docking.h"

namespace UI::Docking
{
    void Enable(ImGuiIO&, bool) {}
}
