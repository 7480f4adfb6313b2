/*
 * Draws the navigation grid window. While the global grid exists, its position, cell half-size and
 * counts of rows and columns are edited in place, and two buttons call CreateGrid and Bake on it.
 */
#include "Window/GridMesh/GridMeshWindow.h"

#include <imgui.h>

#include "Interface/ItemProbe.h"
#include "Vantor/AI/GridMesh.h"
#include "Window/DrawComponent/DragWidgets.h"

namespace UI
{
    namespace
    {
        // Label column width of every row in the window.
        const ImVec2 kColumn(60.0f, 0.0f);
        // The grid's size in cells is kept within these.
        constexpr int kMinCells = 1;
        constexpr int kMaxCells = 500;
    }

    void GridMeshWindow::Init() {}

    void GridMeshWindow::Show()
    {
        // The body stays empty while there is no global grid.
        ShowFramed(Name.c_str(), false, [] {
            if (Vantor::AI::g_GridMesh)
                DrawBody(*Vantor::AI::g_GridMesh);
        });
    }

    void GridMeshWindow::Shutdown() {}

    void GridMeshWindow::DrawBody(Vantor::AI::GridMesh& grid)
    {
        LabelledVec3Drag("Position", "##GridPos", kColumn, &grid.position.x, 1.0f);
        // The cell half-size resets to 1 and is held within 0.1..100.
        LabelledVec2Drag("Cell Size", "##GridCellSize", kColumn, &grid.cellHalfSize.x, 1.0f, 1.0f, 0.1f);
        // Rows and columns are held within 1..500.
        LabelledDragInt("Rows", "##GridRows", kColumn, &grid.rows, kMinCells, kMaxCells);
        LabelledDragInt("Columes", "##GridColumes", kColumn, &grid.columns, kMinCells, kMaxCells);

        if (ImGui::Button("Create Grid"))
            grid.CreateGrid();
        Probe::Item("Create Grid");
        ImGui::SameLine();
        if (ImGui::Button("Bake"))
            grid.Bake();
        Probe::Item("Bake");

        ImGui::PushID("Grid Debug");
        LabelledCheckbox("Grid Debug", "##GridDebug", kColumn, &grid.debug);
        ImGui::PopID();
    }
}
