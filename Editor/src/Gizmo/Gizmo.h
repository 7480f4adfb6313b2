#pragma once

#include <imgui.h>

// The viewport's transform gizmo, drawn with the interface's draw lists:
// translate, rotate and scale handles for the three axes, matrix
// decomposition and a view cube.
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
    // window and handles the mouse; a left press on a handle starts a drag that
    // lasts until the button is released:
    // - Translate: an arrow per axis; the model moves along the dragged axis.
    // - Rotate: a ring per axis around the model's origin, in the plane
    //   perpendicular to the axis; the model turns about its origin by the
    //   angle the mouse sweeps about the axis, measured in that plane.
    // - Scale: a handle ending in a square per axis of the model, whatever the
    //   mode; the model is scaled along the dragged axis by the ratio of the
    //   mouse's current to its starting distance from the origin along the
    //   axis, never to zero or below.
    // The matrix receives this frame's change and deltaMatrix (when given) the
    // change alone: a translation, a rotation about the origin or, for
    // scaling, the factors along the model's own axes (applied on the right);
    // true when the matrix changed. A model behind the camera or a projection
    // that cannot be inverted shows no gizmo.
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
    // world units (also the rings' radius). For Rotate, each axis's ring as
    // kRingPoints points on the screen, point k lying 360 k / kRingPoints
    // degrees about the axis from point 0. Visible is false when nothing was
    // drawn.
    struct Handles
    {
        static constexpr int kRingPoints = 64;

        bool Visible = false;
        int Operation = Translate;
        ImVec2 Origin;
        ImVec2 AxisEnd[3];
        float WorldLength = 0.0f;
        ImVec2 Ring[3][kRingPoints];
    };
    const Handles& LastHandles();
}
