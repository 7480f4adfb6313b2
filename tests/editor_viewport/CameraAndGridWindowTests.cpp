/*
 * Drives the camera and grid mesh settings windows through the headless interface on top of
 * ViewportFixture. Values are typed by Ctrl-clicking drags into text fields or entered through the
 * rig, buttons are clicked by label, and the test reads back the fixture's Camera() record and the
 * global grid mesh. SetUp places both windows at fixed, non-overlapping spots and settles them, so
 * item rectangles looked up by label stay put. Every rig frame reruns the same Body, which keeps
 * the window layout the same between lookups and clicks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <imgui.h>

#include "Interface/IconGlyphs.h"
#include "Vantor/AI/GridMesh.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Window/Camera/CameraWindow.h"
#include "Window/GridMesh/GridMeshWindow.h"
#include "editor_viewport/ViewportFixture.h"

// The camera and grid windows driven through the headless interface.
namespace
{
    using namespace ViewportTest;
    using VantorTest::InterfaceRig;
    using VantorTest::ItemRect;

    constexpr const char* kCamera = ICON_F030 " Camera";
    constexpr const char* kGrid = "GridMesh Window";

    class SettingsWindowTest : public ViewportFixture
    {
    protected:
        void SetUp() override
        {
            ViewportFixture::SetUp();
            // The camera window covers x 0 to 600 and the grid window x 620 to 1120, so a point
            // found in one window never falls inside the other.
            Body = [this] {
                ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
                ImGui::SetNextWindowSize(ImVec2(600.0f, 700.0f));
                CameraPanel.Show();
                ImGui::SetNextWindowPos(ImVec2(620.0f, 0.0f));
                ImGui::SetNextWindowSize(ImVec2(500.0f, 300.0f));
                GridPanel.Show();
            };
            Rig.Settle(Body);
        }

        // Ctrl-click turns a drag into a text field; the text replaces its value.
        void TypeAt(ImVec2 position, const char* text)
        {
            // Ctrl must be held while the press lands so the drag opens its text field. It is
            // released before typing so the typed characters are not read as shortcuts.
            Rig.SetCtrl(true);
            Rig.MoveMouse(position);
            Rig.Frame(Body);
            Rig.SetMouseButton(0, true);
            Rig.Frame(Body);
            Rig.SetMouseButton(0, false);
            Rig.SetCtrl(false);
            Rig.Frame(Body);
            Rig.Type(text);
            Rig.Frame(Body);
            // Enter commits the text. The frames before it give the field time to open and take
            // the characters.
            Rig.PressKey(ImGuiKey_Enter, Body);
            Rig.Frame(Body, 0.5f);
        }

        // The first or second field of a two-field drag reported under the label.
        void TypeInto(const char* window, const char* label, int field, const char* text)
        {
            const ItemRect* item = Rig.FindItem(window, label);
            ASSERT_NE(item, nullptr) << label;
            const float y = item->Centre().y;
            // Both fields share the rectangle reported under the label. Points 10 px in from the
            // left edge or 20 px in from the right edge land inside the first or the second field.
            TypeAt(field == 0 ? ImVec2(item->Min.x + 10.0f, y) : ImVec2(item->Max.x - 20.0f, y), text);
        }

        // This dereferences the global grid mesh, so the fixture must have created it before any
        // test calls this.
        static Vantor::AI::GridMesh& NavGrid() { return *Vantor::AI::g_GridMesh; }

        UI::CameraWindow CameraPanel;
        UI::GridMeshWindow GridPanel;
        InterfaceRig Rig;
        InterfaceRig::Body Body;
    };
}

TEST_F(SettingsWindowTest, TheViewportSizeSetsTheAspectAndTypedValuesAreTruncated)
{
    struct Case
    {
        const char* Name;
        const char* Label;
        int Field;
        const char* Typed;
        // A pointer to member, so one loop can check whichever camera field a case names.
        int32_t Vantor::Graphics::Camera::*Stored;
        int32_t Expected;
    };
    // Typed decimals go toward zero: 10.9 becomes 10 and -3.7 becomes -3. For 1e20 the test
    // expects 2147483520, which is the largest float below 2^31.
    const Case cases[] = {
        {.Name = "Width", .Label = "ViewportSize", .Field = 0, .Typed = "1280", .Stored = &Vantor::Graphics::Camera::viewportWidth, .Expected = 1280},
        {.Name = "Height", .Label = "ViewportSize", .Field = 1, .Typed = "720", .Stored = &Vantor::Graphics::Camera::viewportHeight, .Expected = 720},
        {.Name = "X", .Label = "ViewportPos", .Field = 0, .Typed = "10.9", .Stored = &Vantor::Graphics::Camera::viewportX, .Expected = 10},
        {.Name = "Y", .Label = "ViewportPos", .Field = 1, .Typed = "-3.7", .Stored = &Vantor::Graphics::Camera::viewportY, .Expected = -3},
        {.Name = "HugeY", .Label = "ViewportPos", .Field = 1, .Typed = "1e20", .Stored = &Vantor::Graphics::Camera::viewportY, .Expected = 2147483520},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TypeInto(kCamera, c.Label, c.Field, c.Typed);
        EXPECT_EQ(Camera().*c.Stored, c.Expected);
    }
    // After the width and height cases, the aspect is 1280 / 720 = 1.7777778.
    EXPECT_FLOAT_EQ(Camera().Aspect, 1.7777778f);
}

TEST_F(SettingsWindowTest, AViewportHeightOfZeroOrLessKeepsTheAspect)
{
    for (const char* height : {"0", "-90"})
    {
        SCOPED_TRACE(height);
        // The aspect is reset before each case, so a case that still divided by the height would
        // show up as a changed value.
        Camera().Aspect = 1.5f;
        TypeInto(kCamera, "ViewportSize", 1, height);
        EXPECT_LE(Camera().viewportHeight, 0);
        EXPECT_FLOAT_EQ(Camera().Aspect, 1.5f);
    }
    TypeInto(kCamera, "ViewportSize", 1, "800");
    // The expected aspect is width over height, with the width at 1600 here, which gives 2.
    EXPECT_FLOAT_EQ(Camera().Aspect, 1600.0f / 800.0f);
}

TEST_F(SettingsWindowTest, FieldOfViewRotationAndModeEditTheCamera)
{
    TypeAt(Rig.FindItem(kCamera, "FOV")->Centre(), "10.9");
    EXPECT_FLOAT_EQ(Camera().FOV, 10.9f);

    // The rotation's second field is the yaw in degrees.
    const ItemRect* rotation = Rig.FindItem(kCamera, "Rotation");
    ASSERT_NE(rotation, nullptr);
    // The rotation item holds three equal fields. 1.5 thirds from the left edge is the centre of
    // the second field.
    const float third = (rotation->Max.x - rotation->Min.x) / 3.0f;
    TypeAt(ImVec2(rotation->Min.x + third * 1.5f, rotation->Centre().y), "90");
    const glm::quat expected(glm::radians(glm::vec3(0.0f, 90.0f, 0.0f)));
    // The dot product of two unit quaternions is 1 when they are equal, so a value near 1 means a
    // pure 90 degree yaw.
    EXPECT_NEAR(glm::dot(Camera().Orientation, expected), 1.0f, 1e-5f);

    ASSERT_TRUE(Rig.Click(kCamera, "ORTHOGRAPHIC", Body));
    EXPECT_EQ(Camera().Mode, Vantor::Graphics::CameraMode::ORTHOGRAPHIC);
    ASSERT_TRUE(Rig.Click(kCamera, "PERSPECTIVE", Body));
    EXPECT_EQ(Camera().Mode, Vantor::Graphics::CameraMode::PERSPECTIVE);
}

TEST_F(SettingsWindowTest, PositionClippingAndTheImageRowsEditTheirOwnCameraFields)
{
    using Record = Vantor::Graphics::Camera;
    const std::pair<const char*, float Record::*> rows[] = {
        {"VignetteRadius", &Record::vignette_radius},
        {"VignetteIntensity", &Record::vignette_intensity},
        {"fogDistance", &Record::fog_distance},
        {"fogDensity", &Record::fog_density},
        {"exposure", &Record::HDR_exposure},
        {"Adapt Threshold", &Record::HDR_eyeThreshold},
        {"Adapt Speed", &Record::HDR_eyeAdaptation},
        {"colorScale", &Record::HDR_colorScale},
        {"whitePoint", &Record::HDR_whitePoint},
        {"ChromeAber MinDist", &Record::chromaticMinDistance},
        {"ChromeAber Intensity", &Record::chromaticIntensity},
        {"ChromeAber Distortion", &Record::chromaticDistortion},
    };
    // Each row gets a value of its own: a row writing another row's field
    // shows when all are read back at the end.
    float value = 2.5f;
    // std::to_string on a float writes six decimals, so 2.5 is typed as "2.500000". Each step adds
    // 1, which makes the values 2.5 to 13.5.
    for (const auto& [label, field] : rows)
    {
        SCOPED_TRACE(label);
        const ItemRect* item = Rig.FindItem(kCamera, label);
        ASSERT_NE(item, nullptr);
        TypeAt(item->Centre(), std::to_string(value).c_str());
        EXPECT_FLOAT_EQ(Camera().*field, value);
        value += 1.0f;
    }
    value = 2.5f;
    for (const auto& [label, field] : rows)
    {
        EXPECT_FLOAT_EQ(Camera().*field, value) << label << " after all rows";
        value += 1.0f;
    }

    // The position's middle field is y; the clipping pair is near, then far.
    TypeAt(Rig.FindItem(kCamera, "Position")->Centre(), "-4");
    EXPECT_EQ(Camera().Position, glm::vec3(0.0f, -4.0f, 10.0f));
    TypeInto(kCamera, "Clipping", 0, "0.25");
    TypeInto(kCamera, "Clipping", 1, "750");
    EXPECT_FLOAT_EQ(Camera().NearClip, 0.25f);
    EXPECT_FLOAT_EQ(Camera().FarClip, 750.0f);

    // Typing into a channel of a colour row changes that colour only.
    const glm::vec3 fog = Camera().fogColor;
    // The centre of a colour row is a channel field, not the swatch, so typing 255 changes one
    // channel of that colour.
    TypeAt(Rig.FindItem(kCamera, "VignetteColor")->Centre(), "255");
    EXPECT_NE(Camera().vignetteColor, glm::vec3(0.0f));
    EXPECT_EQ(Camera().fogColor, fog);
}

TEST_F(SettingsWindowTest, ResetRestoresThePoseAndNothingElse)
{
    Vantor::Graphics::Camera& camera = Camera();
    camera.Orientation = glm::quat(glm::vec3(0.3f, 0.2f, 0.1f));
    camera.Position = {4.0f, 5.0f, 6.0f};
    camera.FOV = 45.0f;
    camera.Mode = Vantor::Graphics::CameraMode::ORTHOGRAPHIC;
    camera.NearClip = 0.5f;
    camera.FarClip = 300.0f;
    camera.viewportWidth = 1280;
    camera.Aspect = 1.25f;
    camera.fog_density = 0.25f;
    camera.chromaticDistortion = 0.5f;
    // A copy taken before the reset lets every field that is not part of the pose be compared
    // exactly.
    const Vantor::Graphics::Camera before = camera;

    ASSERT_TRUE(Rig.Click(kCamera, ICON_F01E " Reset", Body));
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    EXPECT_EQ(camera.Orientation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera.Position, glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(camera.FOV, 60.0f);
    EXPECT_EQ(camera.Mode, before.Mode);
    EXPECT_EQ(camera.NearClip, before.NearClip);
    EXPECT_EQ(camera.FarClip, before.FarClip);
    EXPECT_EQ(camera.viewportWidth, before.viewportWidth);
    EXPECT_EQ(camera.Aspect, before.Aspect);
    EXPECT_EQ(camera.fog_density, before.fog_density);
    EXPECT_EQ(camera.chromaticDistortion, before.chromaticDistortion);
}

TEST_F(SettingsWindowTest, SaveAndLoadGoThroughTheProjectsCameraFile)
{
    // Save writes Folder/Camera/Camera.json under the current project's folder. Load then
    // overwrites the 7, 8, 9 position with the saved 1, 2, 3.
    const std::string folder = VantorTest::MakeTempDir("CameraWindow");
    Vantor::System::g_ProjectManager->CurrentProject->Folder = folder;
    Camera().Position = {1.0f, 2.0f, 3.0f};
    ASSERT_TRUE(Rig.Click(kCamera, ICON_F0C7 " Save", Body));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(folder) / "Camera" / "Camera.json"));

    Camera().Position = {7.0f, 8.0f, 9.0f};
    ASSERT_TRUE(Rig.Click(kCamera, ICON_F56D " Load", Body));
    EXPECT_EQ(Camera().Position, glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(SettingsWindowTest, GridRowsAndColumnsStayWithinOneToFiveHundred)
{
    struct Case
    {
        const char* Label;
        const char* Typed;
        int32_t Vantor::AI::GridMesh::*Field;
        int32_t Expected;
    };
    // Rows and columns are clamped to the range 1 to 500: 0 and -4 give 1, 900 and 501 give 500,
    // and 37 is kept.
    const Case cases[] = {
        {.Label = "##GridRows", .Typed = "0", .Field = &Vantor::AI::GridMesh::rows, .Expected = 1},
        {.Label = "##GridRows", .Typed = "900", .Field = &Vantor::AI::GridMesh::rows, .Expected = 500},
        {.Label = "##GridRows", .Typed = "37", .Field = &Vantor::AI::GridMesh::rows, .Expected = 37},
        {.Label = "##GridColumes", .Typed = "-4", .Field = &Vantor::AI::GridMesh::columns, .Expected = 1},
        {.Label = "##GridColumes", .Typed = "501", .Field = &Vantor::AI::GridMesh::columns, .Expected = 500},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.Label) + " " + c.Typed);
        ASSERT_TRUE(Rig.EnterValue(kGrid, c.Label, c.Typed, Body));
        EXPECT_EQ(NavGrid().*c.Field, c.Expected);
    }
}

TEST_F(SettingsWindowTest, CellSizeChangesTheCellsOnlyWhenTheGridIsCreated)
{
    ASSERT_FALSE(NavGrid().cells.empty());
    // Setting the half size changes only the grid's settings. Existing cells keep their old half
    // size until Create Grid rebuilds them.
    const vek::Vector2<float> before = NavGrid().cells[0][0].halfSize;
    ASSERT_TRUE(Rig.EnterValue(kGrid, "##GridCellSizeX", "3", Body));
    EXPECT_FLOAT_EQ(NavGrid().cellHalfSize.x, 3.0f);
    EXPECT_EQ(NavGrid().cells[0][0].halfSize.x, before.x);

    ASSERT_TRUE(Rig.Click(kGrid, "Create Grid", Body));
    EXPECT_FLOAT_EQ(NavGrid().cells[0][0].halfSize.x, 3.0f);
}

TEST_F(SettingsWindowTest, GridResetButtonsAndDebugBox)
{
    NavGrid().position = {4.0f, 5.0f, 6.0f};
    NavGrid().cellHalfSize = {7.0f, 8.0f};
    // Each reset button clears a single component. The position's x returns to 0 and the cell half
    // size's y to 1, while the others keep 5 and 7.
    ASSERT_TRUE(Rig.Click(kGrid, "X##GridPos", Body));
    ASSERT_TRUE(Rig.Click(kGrid, "Y##GridCellSize", Body));
    EXPECT_EQ(NavGrid().position.x, 0.0f);
    EXPECT_EQ(NavGrid().position.y, 5.0f);
    EXPECT_EQ(NavGrid().cellHalfSize.x, 7.0f);
    EXPECT_EQ(NavGrid().cellHalfSize.y, 1.0f);

    ASSERT_FALSE(NavGrid().debug);
    ASSERT_TRUE(Rig.Click(kGrid, "##GridDebug", Body));
    EXPECT_TRUE(NavGrid().debug);
}

TEST_F(SettingsWindowTest, BakeMarksTheCellsAgainWithoutRemakingTheGrid)
{
    ASSERT_FALSE(NavGrid().cells.empty());
    const size_t rows = NavGrid().cells.size();
    NavGrid().cells[0][0].kind = Vantor::ECS::AgentType::WALL;
    // Raising rows by 3 before Bake shows that Bake keeps the existing cells. The WALL cell coming
    // back EMPTY shows that Bake re-marks the kinds.
    NavGrid().rows = static_cast<int32_t>(rows) + 3;
    ASSERT_TRUE(Rig.Click(kGrid, "Bake", Body));
    EXPECT_EQ(NavGrid().cells[0][0].kind, Vantor::ECS::AgentType::EMPTY);
    EXPECT_EQ(NavGrid().cells.size(), rows);
}
