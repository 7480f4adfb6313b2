#pragma once

#include <imgui.h>

// The viewport's transform gizmo, drawn with the interface's draw lists:
// translation handles along three axes, matrix decomposition and a view cube.
// Matrices are 4x4 floats, column-major (as glm stores them). One gizmo is
// handled at a time; its state lives from one frame to the next.
namespace UI::Gizmo
{
    enum Operation : int
    {
        Translate = 0,
        Rotate = 1,
        Scale = 2,
    };

    enum Mode : int
    {
        Local = 0, // the handles follow the model's own axes
        World = 1, // the handles follow the world axes
    };

    // The screen rectangle (interface pixels) the view and projection map onto.
    void SetRect(float x, float y, float width, float height);

    // Draws the gizmo of the operation for the model matrix into the current
    // window and handles the mouse: a left press on an axis handle starts a
    // drag that moves the model along that axis until the button is released.
    // The matrix receives this frame's change and deltaMatrix (when given) the
    // change alone; true when the matrix changed. Only translation has
    // handles: the other operations draw nothing and change nothing. A model
    // behind the camera or a projection that cannot be inverted shows no gizmo.
    bool Manipulate(const float* view, const float* projection, int operation, int mode, float* matrix,
                    float* deltaMatrix = nullptr);

    // Translation, rotation (Euler angles about x, y, z in degrees) and scale
    // (the lengths of the three axis columns) of a model matrix.
    void DecomposeMatrixToComponents(const float* matrix, float* translation, float* rotation, float* scale);

    // A cube turned by the rotation part of the view matrix, drawn over a
    // filled square of the background colour at the screen position; length
    // is the cube's edge in view units. It shows the orientation only.
    void ViewManipulate(const float* view, float length, ImVec2 position, ImVec2 size, ImU32 backgroundColour);

    // Whether a handle is being dragged, and whether the mouse was over a
    // handle in the last Manipulate.
    bool IsUsing();
    bool IsOver();
    // Ends any drag and forgets the hovered handle.
    void ClearStates();

    // Where the last Manipulate drew its handles: the model's origin and the
    // ends of the x, y and z handles on the screen, and the handles' length in
    // model-space units. Visible is false when nothing was drawn.
    struct Handles
    {
        bool Visible = false;
        ImVec2 Origin;
        ImVec2 AxisEnd[3];
        float WorldLength = 0.0f;
    };
    const Handles& LastHandles();
}
