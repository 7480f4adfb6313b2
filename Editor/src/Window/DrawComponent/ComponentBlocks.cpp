/*
 * Draws the inspector blocks for transform, rigid body, collision, health, text, button, light,
 * navigation, boss and projectile components. It also owns the block state that Blocks() hands to
 * the other block files. Every block except the transform has a collapsing header bound to the
 * open flag and returns while it is closed; the transform's header has no close button and also
 * switches the gizmo on and off. Edits are written straight into component fields, and a field
 * that depends on another (inverse mass, current health, collider kind, rotation in radians) is
 * updated after the edit. The templates in the anonymous namespace build the name combos, point
 * lists and boss rows.
 */
#include "Window/DrawComponent/DrawComponent.h"

#include <cstdio>
#include <numbers>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "Gizmo/GizmoState.h"
#include "Interface/IconGlyphs.h"
#include "Interface/ItemProbe.h"
#include "Vantor/AI/GridMesh.h"
#include "Vantor/ECS/Components/Boss1.h"
#include "Vantor/ECS/Components/Boss2.h"
#include "Vantor/ECS/Components/Boss3.h"
#include "Vantor/ECS/Components/Button.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Projectile.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Text.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Log.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Systems/Scripting/Boss2Debug.h"
#include "Window/DrawComponent/DragWidgets.h"
#include "Window/DrawComponent/BlockRows.h"

namespace UI::DrawComponent
{
    namespace
    {
        using namespace Rows;

        // About 180/π; used to show radians as degrees.
        constexpr float s_DegreesPerRadian = 57.295776f;
        // NameCombo stores the index as the enum value, so entry i names enum value i and the
        // order must follow the enum.
        constexpr const char* s_ShapeNames[] = {"RECT", "CIRCLE"};
        constexpr const char* s_EntityTypeNames[] = {"MISC", "ENEMIES", "FRIENDLY", "FRIENDLYPROJECTILE",
                                                     "ENEMYPROJECTILE"};
        constexpr const char* s_AgentTypeNames[] = {"EMPTY", "WALL", "ENEMIES", "PLAYER"};

        // A combo over the names; a click stores the item's index. Every item
        // sits in an id scope of its index when asked.
        template <size_t N>
        bool NameCombo(const char* id, const char* probe, const char* const (&names)[N], int& index, bool scoped)
        {
            bool chosen = false;
            // NameAt gives an empty text for an index outside the table, so an enum value beyond
            // the names shows an empty preview.
            const bool open = ImGui::BeginCombo(id, NameAt(names, index));
            Probe::Item(probe);
            if (!open)
                return false;
            for (int item = 0; item < static_cast<int>(N); ++item)
            {
                // A scoped item gets its index as its id, so items never clash even if two names
                // match.
                if (scoped)
                    ImGui::PushID(item);
                if (ComboItem(names[item], item == index))
                {
                    index = item;
                    chosen = true;
                }
                if (scoped)
                    ImGui::PopID();
            }
            ImGui::EndCombo();
            return chosen;
        }

        // The next item starts this many pixels left of the content's right edge.
        void FromRightEdge(float pixels)
        {
            // SameLine measures from the window's left. Example: a content right edge of 300 with
            // pixels 20 places the item at x = 280.
            ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - pixels);
        }

        bool Button(const char* label)
        {
            const bool pressed = ImGui::Button(label);
            Probe::Item(label);
            return pressed;
        }

        template <typename Index>
        bool InRange(Index index, size_t size)
        {
            // A negative signed index is rejected before the cast, so only non-negative values are
            // compared as unsigned.
            if constexpr (std::is_signed_v<Index>)
                if (index < 0)
                    return false;
            return static_cast<uint64_t>(index) < size;
        }

        // What differs between the way-point and the tele-point lists.
        struct PointListSpec
        {
            const char* Label;
            const char* ComboId;
            const char* Preview;   // followed by the selected index
            const char* ItemText;  // followed by each index
            const char* ItemScope; // followed by each index
            const char* AddId;
            // Width of the blank placed before the selected point's position row.
            float Spacer;
            const char* EraseId;
        };

        // A list of points whose selection is an index field of the
        // component: a combo selects, a button appends the new point (when
        // there is one), and while the selection names an element its
        // position row and an erase button follow. Erasing moves the
        // selection down with the erased element, so that it stays in range.
        template <typename Point, typename Index, typename NewPoint, typename PositionRow>
        void PointList(const PointListSpec& spec, std::vector<Point>& points, Index& selection,
                       NewPoint&& newPoint, PositionRow&& positionRow)
        {
            // One 64-byte buffer serves the preview and then each item's text; snprintf cuts off
            // longer text.
            char text[64];
            LabelColumn(spec.Label, ImVec2(60.0f, 0.0f));
            ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - 20.0f);
            // Example: a preview of " Waypoint " with selection 2 shows " Waypoint 2". The number
            // is shown even when it is out of range.
            std::snprintf(text, sizeof(text), "%s%llu", spec.Preview, static_cast<unsigned long long>(selection));
            const bool open = ImGui::BeginCombo(spec.ComboId, text);
            Probe::Item(spec.ComboId);
            if (open)
            {
                for (size_t index = 0; index < points.size(); ++index)
                {
                    char scope[64];
                    std::snprintf(scope, sizeof(scope), "%s%zu", spec.ItemScope, index);
                    std::snprintf(text, sizeof(text), "%s%zu", spec.ItemText, index);
                    ImGui::PushID(scope);
                    // An item shows as selected only while the selection is in range and equal to
                    // its index.
                    if (ComboItem(text, InRange(selection, points.size()) && static_cast<size_t>(selection) == index))
                        selection = static_cast<Index>(index);
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
            FromRightEdge(20.0f);
            // newPoint yields an optional, and an empty one appends nothing.
            if (Button(spec.AddId))
                if (const std::optional<Point> point = newPoint())
                    points.push_back(*point);

            if (!points.empty() && InRange(selection, points.size()))
            {
                ImGui::Dummy(ImVec2(spec.Spacer, 0.0f));
                ImGui::SameLine();
                // The row gets a reference to the element, so its edits land in the list.
                positionRow(points[static_cast<size_t>(selection)]);
                FromRightEdge(20.0f);
                if (Button(spec.EraseId))
                {
                    // Example: with 3 points and point 2 erased, 2 points remain and the selection
                    // becomes 1. Erasing point 0 keeps selection 0, which then names the next
                    // point, or nothing once the list is empty.
                    points.erase(points.begin() + static_cast<std::ptrdiff_t>(selection));
                    if (selection > 0)
                        --selection;
                }
            }
            ImGui::PopItemWidth();
        }

        // The rows the boss blocks share, ids made of the prefix and a suffix.
        template <typename Boss>
        void BossRows(Boss& boss, const char* prefix)
        {
            struct Row
            {
                const char* Label;
                const char* Suffix;
                float Boss::*Field;
            };
            // Each row edits one float member through boss.*Field, so any Boss type used here must
            // have all eight members.
            static constexpr Row s_Rows[] = {
                {"Health", "HP", &Boss::health},
                {"Attack Damage", "ATK", &Boss::attack},
                {"Attack Speed", "Atkspd", &Boss::attack_speed},
                {"Nav Range", "NavRange", &Boss::nav_range},
                {"Move speed", "MoveSpeed", &Boss::speed},
                {"Attack1 Range", "Attack1Range", &Boss::first_attack_range},
                {"Attack2 Range", "Attack2Range", &Boss::second_attack_range},
                {"Charge Distance", "ChargeDist", &Boss::charge_max_distance},
            };
            char id[64];
            for (const Row& row : s_Rows)
            {
                // Example: prefix "##Boss1" with suffix "HP" gives "##Boss1HP".
                std::snprintf(id, sizeof(id), "%s%s", prefix, row.Suffix);
                // A 0..0 range leaves every boss value unbounded.
                Drag(row.Label, id, 70.0f, &(boss.*row.Field), 1.0f, 0.0f, 0.0f);
            }
            // Only Boss2 gets the projectile-damage row; if constexpr means the other boss types
            // need no such member.
            if constexpr (std::is_same_v<Boss, Vantor::ECS::Boss2>)
            {
                std::snprintf(id, sizeof(id), "%s%s", prefix, "ProjectileDamage");
                Drag("Projectile Damage", id, 70.0f, &boss.projectile_dmg, 1.0f, 0.0f, 0.0f);
            }
        }

        // The disabled selectable that labels a light's colour editor.
        void LightColourRow(const char* scope, const char* id, float* colour)
        {
            ImGui::PushID(scope);
            // A disabled selectable 70 pixels wide serves as the row label; the callers'
            // PlainDisabledText makes it read as normal text.
            ImGui::Selectable(ICON_F53F " Color", false, ImGuiSelectableFlags_Disabled, ImVec2(70.0f, 0.0f));
            ImGui::SameLine();
            ImGui::ColorEdit3(id, colour, ImGuiColorEditFlags_PickerHueWheel);
            Probe::Item(id);
            ImGui::PopID();
        }

        // Gives the collider the default size of the kind its Shape names,
        // unless it already is of that kind.
        void MatchColliderToShape(Vantor::ECS::Collision& collision)
        {
            using namespace Vantor::ECS;
            // A new default-built shape drops the old sizes, while a collider already of the named
            // kind keeps them. Other Shape values leave the collider as it is.
            switch (collision.Shape)
            {
            case ShapeID::SID_AABB:
                if (!std::holds_alternative<AABBShape>(collision.Collider))
                    collision.Collider = AABBShape{};
                break;
            case ShapeID::SID_CIRCLE:
                if (!std::holds_alternative<CircleShape>(collision.Collider))
                    collision.Collider = CircleShape{};
                break;
            case ShapeID::SID_POLYGON:
                if (!std::holds_alternative<PolygonShape>(collision.Collider))
                    collision.Collider = PolygonShape{};
                break;
            default:
                break;
            }
        }
    }

    BlockState& Blocks()
    {
        // A function-local static, so the whole process shares one state, created on the first
        // call.
        static BlockState state;
        return state;
    }

    void visit(Vantor::ECS::Transform& transform)
    {
        const bool open = Header("Transform##TransformHeader", nullptr, true);
        // Set before the early return, so closing the header also disables the gizmo.
        if (g_GizmoState)
            g_GizmoState->Enabled = open;
        if (!open)
            return;

        // Without a gizmo state the radio buttons edit these statics, which keep the choice from
        // frame to frame.
        static int32_t s_NoGizmoOperation = GizmoState::Translate;
        static int32_t s_NoGizmoMode = GizmoState::Local;
        int32_t& operation = g_GizmoState ? g_GizmoState->CurrentOperation : s_NoGizmoOperation;
        int32_t& mode = g_GizmoState ? g_GizmoState->CurrentMode : s_NoGizmoMode;

        constexpr const char* s_Operations[] = {"Translate##TransformTranslate", "Rotate##TransformRotate",
                                                "Scale##TransformScale"};
        // The loop index is stored as the operation, so the labels follow the operation values 0
        // to 2.
        for (int32_t choice = 0; choice < 3; ++choice)
        {
            if (choice > 0)
                ImGui::SameLine();
            if (ImGui::RadioButton(s_Operations[choice], operation == choice))
                operation = choice;
            Probe::Item(s_Operations[choice]);
        }

        // Radians are shown as degrees. Example: 1.5708 shows as about 90.
        float degrees[3] = {transform.Rotation.x * s_DegreesPerRadian, transform.Rotation.y * s_DegreesPerRadian,
                            transform.Rotation.z * s_DegreesPerRadian};
        const ImVec2 column(76.0f, 0.0f);
        bool changed = LabelledVec3Drag("Translation", "##TransformTransDrag", column, &transform.Translation.x, 0.1f);
        const bool rotated = LabelledVec3Drag("Rotation", "##TransformRotDrag", column, degrees, 0.1f);
        // LinkedScaleDrag edits the scale's components through the pointer to x.
        changed |= LinkedScaleDrag(ImVec2(12.0f, 0.0f), &transform.Scale.x);
        // Only an edit is written back: a round trip through degrees is not
        // exact, and a rotation rewritten every frame would creep.
        if (rotated)
        {
            // π/180, the inverse of the factor used for display.
            constexpr float s_RadiansPerDegree = std::numbers::pi_v<float> * (1.0f / 180.0f);
            transform.Rotation = {degrees[0] * s_RadiansPerDegree, degrees[1] * s_RadiansPerDegree,
                                  degrees[2] * s_RadiansPerDegree};
        }
        // dirty is set by an edit of translation, rotation or scale; toggling InScreenSpace does
        // not set it.
        if (changed || rotated)
            transform.dirty = true;

        // The Local/World row is hidden while scaling, and the mode keeps its value.
        if (operation != GizmoState::Scale)
        {
            if (ImGui::RadioButton("Local##TransfromGizmoLoc", mode == GizmoState::Local))
                mode = GizmoState::Local;
            Probe::Item("Local##TransfromGizmoLoc");
            ImGui::SameLine();
            if (ImGui::RadioButton("World##TransfromGizmoWorld", mode == GizmoState::World))
                mode = GizmoState::World;
            Probe::Item("World##TransfromGizmoWorld");
        }

        Checkbox("ScreenSpace", "##TransfromTextScreenSpace", 76.0f, &transform.InScreenSpace);
    }

    void visit(Vantor::ECS::RigidBody& body, bool* open)
    {
        if (!Header("RigidBody##RBHeader", open, true))
            return;
        const ImVec2 column(70.0f, 0.0f);
        LabelledVec3Drag("Velocity", "##RBVelocity", column, &body.Velocity.x, 1.0f);
        LabelledVec3Drag("Acceleration", "##RBAcceleration", column, &body.Acceleration.x, 1.0f);
        // The integration divides by the mass through its inverse, which
        // follows every edit (0 for a mass of 0).
        if (Drag("Mass", "##RbMass", 70.0f, &body.Mass, 0.1f, 0.0f, 0.0f))
            body.InvMass = body.Mass != 0.0f ? 1.0f / body.Mass : 0.0f;
        // Restitution is kept within 0..2 and drag (Damping) within 0..1.
        Drag("Restitution", "##RbRestitution", 70.0f, &body.Restitution, 0.1f, 0.0f, 2.0f);
        Drag("Drag", "##RbDrag", 70.0f, &body.Damping, 0.1f, 0.0f, 1.0f);
        Checkbox("IsStatic", "##RbStatic", 70.0f, &body.IsStatic);
        Checkbox("Gravity", "##RbGravity", 70.0f, &body.Gravity);
    }

    void visit(Vantor::ECS::Collision& collision, bool* open)
    {
        using namespace Vantor::ECS;
        if (!Header("Collision##CollisionHeader", open, true))
            return;

        // Gives the combo, whose label is empty, an id scope of its own.
        ImGui::PushID("Collider Type");
        LabelColumn("Colliders", ImVec2(60.0f, 0.0f));
        ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - 20.0f);
        int shape = static_cast<int>(collision.Shape);
        // The combo has an empty label; it is reported under its row's label.
        if (NameCombo("", "Colliders", s_ShapeNames, shape, false))
            collision.Shape = static_cast<ShapeID>(shape);
        ImGui::PopID();

        // The rows follow the collider's current kind. A shape picked this frame is matched at the
        // end of the block, so its rows appear from the next frame.
        if (auto* box = std::get_if<AABBShape>(&collision.Collider))
            LabelledLockableVec2Drag("Extends", "##collideruniformscaleid", ImVec2(12.0f, 0.0f),
                                     &Blocks().CollisionExtentsLocked, &box->Extents.x, 1.0f, 1.0f, 0.0f, 0.0f);
        if (auto* circle = std::get_if<CircleShape>(&collision.Collider))
            Drag("Radius", "##CollisionCRad", 60.0f, &circle->Radius, 0.1f, 0.0f, 100.0f);

        LabelledVec3Drag("OffSet", "##CollisionOffset", ImVec2(60.0f, 0.0f), &collision.Offset.x, 0.1f);

        LabelColumn("Entity Type", ImVec2(60.0f, 0.0f));
        int type = static_cast<int>(collision.EntityType);
        if (NameCombo("##CollisionType", "##CollisionType", s_EntityTypeNames, type, true))
            collision.EntityType = static_cast<EntityType>(type);

        Checkbox("IsTrigger", "##CollisionTrigger", 100.0f, &collision.IsTrigger);
        // These two boxes edit process-wide debug switches, not fields of the component.
        Checkbox("Draw Collider", "##CollisionDebug", 100.0f, &DebugDrawColliders);
        Checkbox("Draw QuadTree", "##QuadTreeDebug", 100.0f, &DebugDrawQuadTree);

        // Runs after the combo, so a new shape gets its collider in the same frame.
        MatchColliderToShape(collision);
        ImGui::PopItemWidth();
    }

    void visit(Vantor::ECS::Health& health, bool* open)
    {
        if (!Header("Health##HealthHeader", open, true))
            return;
        constexpr float s_Column = 80.0f;
        // Editing the maximum refills current health to it. The range is 0..1000, shown with no
        // decimals.
        if (Drag("Health", "##HealthID", s_Column, &health.MaxHealth, 1.0f, 0.0f, 1000.0f, "%.f"))
            health.CurrentHealth = health.MaxHealth;
        Drag("Regen", "##HealthRegen", s_Column, &health.Regen, 0.01f, 0.0f, 0.0f);
        Drag("CantTouchThis", "##HealthCantTouch", s_Column, &health.CantTouchThis, 0.01f, 0.0f, 0.0f);

        ImGui::PushID("HealthBarIDID");
        // The bar rows are drawn only while the bar is shown. Its check box comes last, so a
        // toggle takes effect on the next frame.
        if (health.ShowHealthBar)
        {
            const ImVec2 column(s_Column, 0.0f);
            LabelledVec3Drag("Translate", "##HealthTranslate", column, &health.barTransform.Translation.x, 0.1f);
            LabelledVec3Drag("Rotate", "##HealthRotate", column, &health.barTransform.Rotation.x, 0.1f);
            LabelledVec3Drag("Scale", "##HealthScale", column, &health.barTransform.Scale.x, 0.1f);

            Vantor::ECS::Sprite& bar = health.barSprite;
            LabelColumn(ICON_F1B3 " Material ", column);
            ImGui::TextUnformatted(MaterialFileName(bar.Material).c_str());
            Probe::Item("##HealthMaterial");
            MaterialDropTarget(bar.Material);

            // The bar's colour is that of its current frame; a bar without
            // one has no colour to edit.
            if (bar.CurrentFrame < bar.Frames.size())
            {
                LabelColumn(ICON_F53F " Colour ", column);
                auto& colour = bar.Frames[bar.CurrentFrame].Colour;
                // A colour edit is also copied into defaultColour.
                if (ImGui::ColorEdit4("##HealthColour", &colour.x,
                                      ImGuiColorEditFlags_PickerHueWheel | ImGuiColorEditFlags_AlphaBar))
                    health.defaultColour = colour;
                Probe::Item("##HealthColour");
            }
            LabelColumn(ICON_F53F " Toggle ", column);
            ImGui::ColorEdit4("##HealthToggleColour", &health.ToggleColour.x, ImGuiColorEditFlags_PickerHueWheel);
            Probe::Item("##HealthToggleColour");
        }
        ImGui::PopID();

        Checkbox("Health Bar", "##HealthBar", s_Column, &health.ShowHealthBar);
    }

    void visit(Vantor::ECS::Text& text, bool* open)
    {
        if (!Header("Text##TextHeader", open, true))
            return;
        PlainDisabledText plain;
        LabelledVec3Drag("OffSet", "##TextOffSet", ImVec2(76.0f, 0.0f), &text.Offset.x, 1.0f);
        // The text scale can be locked and is limited to 1..100000.
        LabelledLockableVec2Drag("Scale", "##TextScale", ImVec2(12.0f, 0.0f), &Blocks().TextScaleLocked,
                                 &text.Scale.x, 1.0f, 1.0f, 1.0f, 100000.0f);
        struct Row
        {
            const char* Scope;
            const char* Id;
            std::string* Value;
        };
        // Each row edits a std::string member through its pointer.
        const Row rows[] = {{"Font", "##TextFont", &text.font}, {"String", "##TextString", &text.String}};
        for (const Row& row : rows)
        {
            ImGui::PushID(row.Scope);
            LabelColumn(row.Scope, ImVec2(76.0f, 0.0f));
            // The imgui_stdlib overload resizes the std::string as the user types.
            ImGui::InputText(row.Id, row.Value);
            Probe::Item(row.Id);
            ImGui::PopID();
        }
    }

    void visit(Vantor::ECS::Button& button, bool* open)
    {
        if (!Header("Button", open, false))
            return;
        // The button scale is limited to 0.1..3, at a drag speed of 0.01.
        LabelledLockableVec2Drag("Scale", "##ButtonScaleDrag", ImVec2(12.0f, 0.0f), &Blocks().ButtonScaleLocked,
                                 &button.Scale.x, 0.01f, 0.01f, 0.1f, 3.0f);
    }

    void visit(Vantor::ECS::PointLightSource& light, bool* open)
    {
        if (!Header("Point Light Source", open, true))
            return;
        PlainDisabledText plain;
        LabelledVec3Drag("OffSet", "##LightOffSet", ImVec2(62.0f, 0.0f), &light.Offset.x, 0.1f);
        LightColourRow("LightColorID", "##color", &light.DiffuseColor.x);
        Drag("Radius", "##LightRadius", 62.0f, &light.Radius, 1.0f, 0.0f, 0.0f);
        Drag("Intensity", "##LightIntensity", 62.0f, &light.Intensity, 1.0f, 0.0f, 0.0f);
        // A toggle in either direction creates a shadow map.
        if (Checkbox("Shadow", "##CastShadow", 61.0f, &light.CastShadows))
        {
            VANTOR_CORE_TRACE("PRESSED");
            light.CreateShadowMap();
        }
    }

    void visit(Vantor::ECS::DirectionalLightSource& light, bool* open)
    {
        if (!Header("Directional Light Source", open, true))
            return;
        PlainDisabledText plain;
        LabelledVec3Drag("Direction", "##dLightDirection", ImVec2(62.0f, 0.0f), &light.Direction.x, 0.1f);
        LightColourRow("LightColorsID", "##dcolor", &light.DiffuseColor.x);
        Drag("Shadow Size", "##dShadowSize", 62.0f, &light.ShadowSize, 1.0f, 0.0f, 0.0f);
        Drag("Intensity", "##dLightIntensity", 62.0f, &light.Intensity, 1.0f, 0.0f, 0.0f);
        Checkbox("Shadow", "##dCastShadow", 61.0f, &light.CastShadows);
    }

    void visit(Vantor::ECS::NavAgent& agent, bool* open)
    {
        using Vantor::ECS::AgentType;
        if (!Header("Nav Agent##NavHeader", open, true))
            return;
        LabelColumn("Agent Type", ImVec2(60.0f, 0.0f));
        int type = static_cast<int>(agent.AgentType);
        if (NameCombo("##AgentType", "##AgentType", s_AgentTypeNames, type, true))
            agent.AgentType = static_cast<AgentType>(type);
        LabelledVec2Drag("Bounds", "##NavBound", ImVec2(60.0f, 0.0f), &agent.Bounds.x, 0.5f, 0.1f, 0.0f);
        LabelledVec3Drag("OffSet", "##NavOffset", ImVec2(60.0f, 0.0f), &agent.Offset.x, 0.1f);
        Drag("Speed", "##NavSpeed", 60.0f, &agent.Speed, 0.1f, 0.0f, 100.0f);

        static constexpr PointListSpec s_Waypoints{"Vertices ",   " .",           " Waypoint ", "WayPoint ",
                                                   "##WayPoints", ICON_F055 "##NavAddWP", 68.0f,
                                                   ICON_F1F8 "##NavEraseWP"};
        // A new waypoint always starts at the origin, so the add button always adds one.
        PointList(
            s_Waypoints, agent.Waypoints, agent.waypointIndex,
            [] { return std::optional<vek::Vector3<float>>(vek::Vector3<float>{0.0f, 0.0f, 0.0f}); },
            [](vek::Vector3<float>& point) { Vec3Drag("##WayPointPosition", &point.x, 0.0f, 0.1f, 0.0f, 0.0f); });

        Checkbox("NavAgent Debug", "##NavDebug", 100.0f, &Vantor::AI::NavDebugDraw);
    }

    void visit(Vantor::ECS::Boss1& boss, bool* open)
    {
        if (Header("Boss1##Boss", open, true))
            BossRows(boss, "##Boss1");
    }

    void visit(Vantor::ECS::Boss3& boss, bool* open)
    {
        if (Header("Boss3##Boss3", open, true))
            BossRows(boss, "##Boss3");
    }

    void visit(Vantor::ECS::Boss2& boss, Vantor::ECS::EntityID entity, bool* open)
    {
        if (!Header("Boss2##Boss", open, true))
            return;
        BossRows(boss, "##Boss2");

        static constexpr PointListSpec s_Telepoints{"Telepoints",   "##TelepointSelection", " Telepoint ",
                                                    "TelePoint ",   "##Boss2TP",            ICON_F055 "##Boss2AddTP",
                                                    70.0f,          ICON_F1F8 "##Boss2EraseTP"};
        // A new tele-point stands where the boss stands, in the ground plane;
        // a boss without a Transform adds none.
        const auto here = [entity]() -> std::optional<vek::Vector2<float>> {
            const auto* transform =
                Vantor::ECS::g_ECSManager->GetComponentManager().GetComponent<Vantor::ECS::Transform>(entity);
            if (!transform)
                return std::nullopt;
            const vek::Vector3<float> position = transform->GetGlobalPosition();
            // x and z of the global position are kept, and y is dropped.
            return vek::Vector2<float>{position.x, position.z};
        };
        // lastTelepoint serves as the list's selection index.
        PointList(s_Telepoints, boss.telepoints, boss.lastTelepoint, here, [](vek::Vector2<float>& point) {
            Vec2Drag("##Boss2TelePointPosition", &point.x, 0.0f, 0.1f, 0.0f, 0.0f);
        });

        Checkbox("Boss2 Debug", "##Boss2Debug", 100.0f, &Vantor::ECS::Boss2DebugDraw);
    }

    void visit(Vantor::ECS::Projectile& projectile, bool* open)
    {
        if (!Header("Projectile##Projectile", open, true))
            return;
        // All four projectile values are unbounded, because each range is 0..0.
        Drag("LifeSpan", "##ProjectileLifeSpan", 70.0f, &projectile.LifeSpan, 1.0f, 0.0f, 0.0f);
        Drag("Velocity", "##ProjectileVelocity", 70.0f, &projectile.VelocityModifier, 1.0f, 0.0f, 0.0f);
        Drag("Scale", "##ProjectileScale", 70.0f, &projectile.ScaleModifier, 1.0f, 0.0f, 0.0f);
        Drag("Radius", "##HitRadius", 70.0f, &projectile.HitRadius, 1.0f, 0.0f, 0.0f);
    }
}
