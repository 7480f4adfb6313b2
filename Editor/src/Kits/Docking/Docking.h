#pragma once

struct ImGuiIO;

// Window docking. The interface library in use has no docking, so these calls
// keep the places where the editor asks for it and do nothing: windows float.
namespace UI::Docking
{
    // Turns docking on, optionally only while Shift is held.
    void Enable(ImGuiIO& io, bool withShift);
    // A dock space of that id filling the current window.
    void DockSpace(unsigned int id);
    // Docks the next window into the dock space when it is shown for the first
    // time or again after being hidden.
    void SetNextWindowDock(unsigned int dockSpace);
}
