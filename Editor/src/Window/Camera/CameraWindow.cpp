/*
 * Edits the global scene camera in place through one ImGui window. Each setting is drawn as a row:
 * a fixed-width label column, then a control inside an ID scope named by the row's text, and the
 * control is reported to the item probe. Values are written straight into the camera's fields.
 * Only the viewport row derives another field, the aspect. The body is skipped while no global
 * camera exists, and Save and Load act only when a project manager holds a current project.
 */
#include "Window/Camera/CameraWindow.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <imgui.h>

#include "Interface/ItemProbe.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"

namespace UI
{
    namespace
    {
        using Vantor::Graphics::Camera;
        using Vantor::Graphics::CameraMode;

        // Width of every row's label column; the viewport row's second line also uses it, to
        // indent under the first pair.
        constexpr float kLabelWidth = 100.0f;
        constexpr const char* kFormat = "%.3f";

        // The row's label column: a disabled selectable of the text.
        void RowLabel(const char* text)
        {
            // Disabled, so the label takes no clicks; DrawBody recolours disabled text so that the
            // upper rows' labels read as normal text.
            ImGui::Selectable(text, false, ImGuiSelectableFlags_Disabled, ImVec2(kLabelWidth, 0.0f));
            ImGui::SameLine();
        }

        // One row: the label column, then the control inside an identifier
        // scope named by the row's text. The control reports itself under the
        // row's text. True when the control changed its value.
        template <typename Control>
        bool Row(const char* text, Control&& control)
        {
            RowLabel(text);
            // Most controls use the label " ", so this scope is what keeps the IDs of different
            // rows apart.
            ImGui::PushID(text);
            const bool changed = control();
            Probe::Item(text);
            ImGui::PopID();
            return changed;
        }

        // With min and max both 0, ImGui's drag applies no bounds, so these rows are unclamped
        // unless a range is passed.
        bool FloatRow(const char* text, float* value, float speed, float min = 0.0f, float max = 0.0f)
        {
            return Row(text, [&] { return ImGui::DragFloat(" ", value, speed, min, max, kFormat); });
        }

        bool ColourRow(const char* text, float* colour)
        {
            return Row(text, [&] { return ImGui::ColorEdit3(" ", colour, ImGuiColorEditFlags_NoAlpha); });
        }

        // Integers edited as floats; a value is stored truncated, and one
        // beyond the integer range (or not a number) stops at its end.
        int32_t Truncated(float value)
        {
            // Casting NaN or an out-of-range float to int32_t is undefined, so both cases are
            // caught before the cast.
            if (std::isnan(value))
                return 0;
            constexpr float kLowest = static_cast<float>(std::numeric_limits<int32_t>::lowest());
            // The largest float below 2^31.
            constexpr float kHighest = 2147483520.0f;
            // INT32_MIN is a power of two and exact as a float, so anything at or below it maps to
            // INT32_MIN.
            if (value <= kLowest)
                return std::numeric_limits<int32_t>::lowest();
            if (value >= kHighest)
                return static_cast<int32_t>(kHighest);
            // In range the cast truncates toward zero: 3.9 becomes 3 and -2.7 becomes -2.
            return static_cast<int32_t>(value);
        }

        // A two-float drag over a pair of integers; true when it changed them.
        bool IntegerPairDrag(const char* scope, int32_t& first, int32_t& second)
        {
            float values[2] = {static_cast<float>(first), static_cast<float>(second)};
            // Separates the IDs of the two pairs that share the viewport row.
            ImGui::PushID(scope);
            const bool changed = ImGui::DragFloat2(" ", values, 0.05f, 0.0f, 0.0f, kFormat);
            Probe::Item(scope);
            ImGui::PopID();
            // The integers are written back only after a drag, so values above 2^24, which a float
            // cannot hold exactly, stay untouched until edited.
            if (changed)
            {
                first = Truncated(values[0]);
                second = Truncated(values[1]);
            }
            return changed;
        }

        Vantor::System::Project* CurrentProject()
        {
            const auto& manager = Vantor::System::g_ProjectManager;
            // Null when there is no project manager or it holds no current project.
            return manager ? manager->CurrentProject.get() : nullptr;
        }
    }

    void CameraWindow::Init() {}

    // The only window with a close button: closing it hides it for good.
    void CameraWindow::Show()
    {
        // The window frame is drawn either way; its body only while the global camera exists.
        ShowFramed(m_Label.c_str(), true, [this] {
            if (Vantor::Graphics::g_Camera)
                DrawBody(*Vantor::Graphics::g_Camera);
        });
    }

    void CameraWindow::Shutdown() {}

    void CameraWindow::ResetPose(Camera& camera)
    {
        // Identity rotation (w first), one unit along +Z, and a 60 degree field of view.
        camera.Orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        camera.Position = glm::vec3(0.0f, 0.0f, 1.0f);
        camera.FOV = 60.0f;
    }

    void CameraWindow::UpdateAspect(Camera& camera)
    {
        // For example, 1920 by 1080 gives 1.777...; the guard avoids dividing by zero.
        if (camera.viewportHeight > 0)
            camera.Aspect = static_cast<float>(camera.viewportWidth) / static_cast<float>(camera.viewportHeight);
    }

    void CameraWindow::DrawBody(Camera& camera)
    {
        // The label columns of the rows down to the viewport read as normal text.
        ImGui::PushStyleColor(ImGuiCol_TextDisabled, ImGui::GetStyleColorVec4(ImGuiCol_Text));

        Row("Camera Mode", [&] {
            bool changed = false;
            // Any mode other than ORTHOGRAPHIC shows as perspective; RadioButton returns true only
            // on a click, so the mode is written only then.
            if (ImGui::RadioButton("PERSPECTIVE", camera.Mode != CameraMode::ORTHOGRAPHIC))
            {
                camera.Mode = CameraMode::PERSPECTIVE;
                changed = true;
            }
            Probe::Item("PERSPECTIVE");
            ImGui::SameLine();
            if (ImGui::RadioButton("ORTHOGRAPHIC", camera.Mode == CameraMode::ORTHOGRAPHIC))
            {
                camera.Mode = CameraMode::ORTHOGRAPHIC;
                changed = true;
            }
            Probe::Item("ORTHOGRAPHIC");
            return changed;
        });
        FloatRow("FOV", &camera.FOV, 1.0f, -180.0f, 180.0f);
        Row("Rotation", [&] {
            // The quaternion becomes Euler degrees every frame but is rebuilt only after a drag,
            // so an orientation whose angles do not round-trip stays as it was until edited.
            glm::vec3 degrees = glm::degrees(glm::eulerAngles(camera.Orientation));
            if (!ImGui::DragFloat3("", &degrees.x, 0.5f, 0.0f, 0.0f, kFormat))
                return false;
            camera.Orientation = glm::quat(glm::radians(degrees));
            return true;
        });
        Row("Position", [&] { return ImGui::DragFloat3(" ", &camera.Position.x, 0.05f, 0.0f, 0.0f, kFormat); });
        Row("Clipping", [&] {
            float clip[2] = {camera.NearClip, camera.FarClip};
            // Both planes share the 0 to 1000 range and are written back together only after a
            // drag.
            if (!ImGui::DragFloat2(" ", clip, 0.05f, 0.0f, 1000.0f, kFormat))
                return false;
            camera.NearClip = clip[0];
            camera.FarClip = clip[1];
            return true;
        });
        Row("Viewport", [&] {
            bool changed = IntegerPairDrag("ViewportPos", camera.viewportX, camera.viewportY);
            // An empty spacer as wide as the label column puts the size pair under the position
            // pair.
            ImGui::Dummy(ImVec2(kLabelWidth, 0.0f));
            ImGui::SameLine();
            changed |= IntegerPairDrag("ViewportSize", camera.viewportWidth, camera.viewportHeight);
            // A change to either pair recomputes the aspect from the current size.
            if (changed)
                UpdateAspect(camera);
            return changed;
        });

        // From here on the row labels take the disabled text colour again.
        ImGui::PopStyleColor();
        ImGui::Separator();

        FloatRow("VignetteRadius", &camera.vignette_radius, 1.0f);
        FloatRow("VignetteIntensity", &camera.vignette_intensity, 0.1f);
        ColourRow("VignetteColor", &camera.vignetteColor.x);
        ColourRow("fogColor", &camera.fogColor.x);
        FloatRow("fogDistance", &camera.fog_distance, 1.0f);
        FloatRow("fogDensity", &camera.fog_density, 0.1f);
        FloatRow("exposure", &camera.HDR_exposure, 0.05f);
        FloatRow("Adapt Threshold", &camera.HDR_eyeThreshold, 0.05f);
        FloatRow("Adapt Speed", &camera.HDR_eyeAdaptation, 0.05f);
        FloatRow("colorScale", &camera.HDR_colorScale, 0.05f);
        FloatRow("whitePoint", &camera.HDR_whitePoint, 0.05f);
        FloatRow("ChromeAber MinDist", &camera.chromaticMinDistance, 0.05f);
        FloatRow("ChromeAber Intensity", &camera.chromaticIntensity, 0.05f);
        FloatRow("ChromeAber Distortion", &camera.chromaticDistortion, 0.05f);

        // Reset touches only orientation, position and FOV; Save and Load do nothing without a
        // current project.
        if (ImGui::Button(ICON_F01E " Reset"))
            ResetPose(camera);
        Probe::Item(ICON_F01E " Reset");
        ImGui::SameLine();
        if (ImGui::Button(ICON_F0C7 " Save"))
            if (Vantor::System::Project* project = CurrentProject())
                project->SaveCamera();
        Probe::Item(ICON_F0C7 " Save");
        ImGui::SameLine();
        if (ImGui::Button(ICON_F56D " Load"))
            if (Vantor::System::Project* project = CurrentProject())
                project->LoadCamera();
        Probe::Item(ICON_F56D " Load");
    }
}
