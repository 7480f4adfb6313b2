/*
 * Draws the particle emitter's inspector block and the rows of its shape and attractor variants,
 * editing the emitter record in place. Play and Pause only set the Paused flag, while Clear goes
 * through the global particle manager to destroy the particles this entity emitted. Each
 * switchable section pairs an enable flag with a framed node, and its rows stay visible but take
 * no input while the flag is off. The shape and attractor combos write a kind field. After the
 * rows are drawn, a variant whose index no longer matches that kind is replaced by a freshly made
 * one.
 */
#include "Window/DrawComponent/DrawComponent.h"

#include <string>
#include <variant>

#include <imgui.h>
#include <imgui_internal.h>

#include "Interface/ItemProbe.h"
#include "Vantor/ECS/Components/ParticleEmitter.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Window/DrawComponent/DragWidgets.h"
#include "Window/DrawComponent/BlockRows.h"

namespace UI::DrawComponent
{
    namespace
    {
        using namespace Rows;
        using namespace Vantor::ECS;
        using MaterialRegistry = Vantor::System::ResourceManager<gv::Material, std::string>;

        // Width of the label column shared by every row of the block, also passed to the shape and
        // attractor rows.
        constexpr float s_Column = 100.0f;
        // A name's position is the kind value it selects, and ShapeRows compares that value with
        // the variant's index, so this order has to match both the enum and the variant's
        // alternatives.
        constexpr const char* s_ShapeNames[] = {"POINT", "BOX", "SPHERE", "CONE", "CIRCLE"};
        // Same rule as the shape names: a name's position is the CurrentAttractor value it selects
        // and must equal the Attractor variant's index.
        constexpr const char* s_AttractorNames[] = {"NONE",          "REDHEAD",         "FRACTAL_DREAM",
                                                    "GUMOWSKI_MIRA", "HOPALONG",        "JASON_RAMPE_1",
                                                    "JASON_RAMPE_2", "JASON_RAMPE_3",   "JOHNNY_SVENSSON",
                                                    "PETER_DEJONG",  "HELIX",           "GRAVITY_WELL"};

        // A combo over the kind names that stores the clicked kind.
        template <typename Kind, size_t N>
        void KindCombo(const char* label, const char* id, const char* const (&names)[N], Kind& kind)
        {
            LabelColumn(label, ImVec2(s_Column, 0.0f));
            const int current = static_cast<int>(kind);
            const bool open = ImGui::BeginCombo(id, NameAt(names, current));
            // The probe is called before the early return, so it runs whether or not the list is
            // open.
            Probe::Item(id);
            if (!open)
                return;
            // Every kind is listed and the current one is highlighted; a click stores the clicked
            // index cast back to the kind type, so the third name gives kind 2.
            for (int index = 0; index < static_cast<int>(N); ++index)
                if (ComboItem(names[index], index == current))
                    kind = static_cast<Kind>(index);
            // EndCombo pairs only with a BeginCombo that returned true.
            ImGui::EndCombo();
        }

        // A framed tree node; when it returns true the caller owes a TreePop.
        bool FramedNode(const char* label)
        {
            const bool open = ImGui::TreeNodeEx(label, ImGuiTreeNodeFlags_Framed);
            Probe::Item(label);
            return open;
        }

        // A text, then a check box on the same line.
        void TextCheckbox(const char* text, const char* id, bool* value)
        {
            ImGui::TextUnformatted(text);
            ImGui::SameLine();
            ImGui::Checkbox(id, value);
            Probe::Item(id);
        }

        // An enable check box and a framed node on one line; while the flag is
        // false the rows take no input and show at half the style's alpha.
        template <typename Rows>
        void Section(const char* enableId, bool* enabled, const char* node, Rows&& rows)
        {
            // The enable box sits outside the node, so a section can be switched on or off while
            // collapsed.
            ImGui::Checkbox(enableId, enabled);
            Probe::Item(enableId);
            ImGui::SameLine();
            if (!FramedNode(node))
                return;
            // Read after the box is drawn, so a click in this frame already greys or frees the
            // rows.
            const bool disabled = !*enabled;
            if (disabled)
            {
                ImGui::PushItemFlag(ImGuiItemFlags_Disabled, true);
                ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * 0.5f);
            }
            rows();
            if (disabled)
            {
                // Popped in the reverse order of the pushes.
                ImGui::PopStyleVar();
                ImGui::PopItemFlag();
            }
            // Only reached with the node open, matching FramedNode's true result.
            ImGui::TreePop();
        }

        // Destroys this emitter's live particles and drops their records; the
        // other records keep their order.
        void ClearParticles(EntityID emitter)
        {
            // Without a manager nothing happens.
            ParticleManager* manager = g_ParticleManager.get();
            if (!manager)
                return;
            // Without a world the matching records are still erased, but their entities are not
            // destroyed.
            if (manager->World)
                for (const Particle& particle : manager->Particles)
                    if (particle.emitterEntity == emitter)
                        manager->World->DestroyEntity(particle.entity);
            std::erase_if(manager->Particles,
                          [emitter](const Particle& particle) { return particle.emitterEntity == emitter; });
        }

        void MaterialSection(ParticleEmitter& emitter)
        {
            if (FramedNode("Material"))
            {
                ImGui::TextUnformatted("Material: ");
                ImGui::SameLine();
                // The preview is the registry name of the current material, or "NO MATERIAL" when
                // it is null; it also decides which entry is highlighted.
                const std::string preview =
                    emitter.Material ? MaterialRegistry::GetName(emitter.Material) : "NO MATERIAL";
                const bool open = ImGui::BeginCombo(" ", preview.c_str());
                Probe::Item("##ParticleMaterial");
                if (open)
                {
                    // Picking an entry stores the pointer that the registry entry holds.
                    for (const auto& [name, material] : MaterialRegistry::Registry())
                        if (ComboItem(name.c_str(), name == preview))
                            emitter.Material = material.get();
                    ImGui::EndCombo();
                }
                ImGui::TreePop();
            }
            // The separator is drawn whether or not the node is open.
            ImGui::Separator();
        }

        void PropertiesSection(ParticleEmitter& emitter)
        {
            if (!FramedNode("Properties"))
                return;
            // Scopes the ids of these rows to the Properties node.
            ImGui::PushID("##Properties");
            Checkbox("Randomise Rotation", "##RandomiseRotation", s_Column, &emitter.RandomiseRotation);
            Drag("Variance", "##Variance", s_Column, &emitter.Variance, 0.005f, 0.0f, 0.0f);
            Drag("Interval", "##Interval", s_Column, &emitter.Interval, 0.005f, 0.0f, 0.0f);
            Drag("Life Time", "##Life Time", s_Column, &emitter.LifeTime, 1.0f, 0.0f, 0.0f);
            Drag3("Offset", "##Offset", s_Column, &emitter.Offset.x, 0.005f, 0.0f, 0.0f);
            Drag("Speed", "##Speed", s_Column, &emitter.Speed, 0.005f, 0.0f, 0.0f);
            Drag3("Velocity", "##Velocity", s_Column, &emitter.Velocity.x, 0.005f, 0.0f, 0.0f);
            Drag3("Rotation", "##Rotation", s_Column, &emitter.Rotation.x, 0.005f, 0.0f, 0.0f);
            // Angle is passed the range -360..360 and Gravity Modifier -2..2; the other properties
            // get 0, 0.
            Drag3("Angle", "##Angle", s_Column, &emitter.angle.x, 1.0f, -360.0f, 360.0f);
            Drag3("Scale", "##Scale", s_Column, &emitter.Scale.x, 0.005f, 0.0f, 0.0f);
            Drag("Gravity Modifie", "##Gravity Modifier", s_Column, &emitter.gravityModifier, 1.0f, -2.0f, 2.0f);
            DragInt("Emission Rate", "##Emission Rate", s_Column, &emitter.EmissionRate, 1.0f, 0, 0);
            ImGui::PopID();
            ImGui::TreePop();
        }

        void ShapeRows(ParticleEmitter& emitter)
        {
            // Order matters: the combo may change CurrentType, then the rows of the shape still
            // held are drawn, and only then is the variant rebuilt. Choosing BOX while a sphere is
            // held draws the sphere rows once more, then replaces the sphere with
            // MakeEmitterShape(BOX), so the sphere's values are lost and the box rows appear from
            // the next frame.
            KindCombo("Shape", "##Shape", s_ShapeNames, emitter.CurrentType);
            // std::visit picks the DrawShape overload of the alternative held.
            std::visit([](auto& shape) { DrawShape(s_Column, shape); }, emitter.Shape);
            if (emitter.Shape.index() != static_cast<size_t>(emitter.CurrentType))
                emitter.Shape = MakeEmitterShape(emitter.CurrentType);
        }

        void AttractorRows(ParticleEmitter& emitter)
        {
            // Same order as the shape rows: combo, rows of the parameters currently held, then a
            // rebuild when the kind changed.
            KindCombo("Attractor", "##Attractor", s_AttractorNames, emitter.CurrentAttractor);
            DrawAttractor(s_Column, GetParameters(emitter.Attractor));
            if (emitter.Attractor.index() != static_cast<size_t>(emitter.CurrentAttractor))
                emitter.Attractor = MakeAttractor(emitter.CurrentAttractor);
        }

        // The "Min" and "Max" rows of the point and box shapes.
        void RangeRows(float column, vek::Vector3<float>& min, vek::Vector3<float>& max)
        {
            // Min is given the range -50..0 and Max 0..50 on each axis.
            Drag3("Min", "##Min", column, &min.x, 0.005f, -50.0f, 0.0f);
            Drag3("Max", "##Max", column, &max.x, 0.005f, 0.0f, 50.0f);
        }

        void ColourRow(const char* label, const char* id, float* colour)
        {
            LabelColumn(label, ImVec2(s_Column, 0.0f));
            // ColorEdit4 reads and writes four consecutive floats starting at colour, as RGBA.
            ImGui::ColorEdit4(id, colour);
            Probe::Item(id);
        }
    }

    void visit(ParticleEmitter& emitter, EntityID entity, bool* open)
    {
        // Nothing but the header is drawn while it is collapsed.
        if (!Header("Particle Emitter##Particle Emitter", open, false))
            return;

        // Each of the three buttons takes a third of the width available at this point.
        const ImVec2 third(ImGui::GetContentRegionAvail().x / 3.0f, 0.0f);
        if (ImGui::Button("Play", third))
            emitter.Paused = false;
        Probe::Item("Play");
        ImGui::SameLine();
        if (ImGui::Button("Pause", third))
            emitter.Paused = true;
        Probe::Item("Pause");
        ImGui::SameLine();
        // Clear is keyed by the entity id, since each particle records the emitter entity that
        // spawned it.
        if (ImGui::Button("Clear", third))
            ClearParticles(entity);
        Probe::Item("Clear");

        MaterialSection(emitter);
        PropertiesSection(emitter);

        // The burst, shape, attractor, noise, size and colour sections follow in this order, each
        // gated by its own enable flag.
        Section("##enableburst", &emitter.EnableBurst, "Burst", [&emitter] {
            Checkbox("Looping", "##BurstLoop", s_Column, &emitter.LoopBurst);
            Drag("Interval", "##BurstInterval", s_Column, &emitter.BurstInterval, 0.1f, 0.0f, 0.0f);
            const ImVec2 column(s_Column, 0.0f);
            // A 0..0 range leaves these counts unbounded.
            LabelledDragInt("Cycles", "##BurstCycle", column, &emitter.BurstCycle, 0, 0);
            LabelledDragInt("Min Count", "##BurstMinCount", column, &emitter.MinBurstParticleCount, 0, 0);
            LabelledDragInt("Max Count", "##BurstMaxCount", column, &emitter.MaxBurstParticleCount, 0, 0);
        });
        Section("##selectshape", &emitter.EnableShape, "Shape", [&emitter] { ShapeRows(emitter); });
        Section("##selectattractors", &emitter.EnableAttractor, "Attractors", [&emitter] { AttractorRows(emitter); });
        // The noise section's items are named inside a "Noise" id scope.
        ImGui::PushID("Noise");
        Section("##selectnoise", &emitter.EnableNoise, "Noise", [&emitter] {
            // The separate-axes box has no visible label.
            ImGui::Checkbox("##SeparateAxes", &emitter.SeparateAxes);
            Probe::Item("##SeparateAxes");
            Drag("Strength", "##Strength", s_Column, &emitter.NoiseStrength, 0.05f, 0.0f, 0.0f);
            Drag("Frequency", "##Frequency", s_Column, &emitter.NoiseFrequency, 0.05f, 0.0f, 0.0f);
            // Octaves are given the range 0..10.
            DragInt("Octaves", "##Octaves", s_Column, &emitter.NoiseOctaves, 1.0f, 0, 10);
        });
        ImGui::PopID();
        Section("##enablesizeoverlifetime", &emitter.EnableSizeOverLifetime, "Size Over Lifetime", [&emitter] {
            const ImVec2 column(s_Column, 0.0f);
            // The size rows are unbounded and their reset buttons return an axis to 0.
            LabelledVec3Drag("Start Size", "##StartSize", column, &emitter.StartSize.x, 1.0f);
            LabelledVec3Drag("End Size", "##EndSize", column, &emitter.EndSize.x, 1.0f);
        });
        Section("##enabledcolour", &emitter.EnableColor, "Colour", [&emitter] {
            ColourRow("Start Colour", "##Start Colour", &emitter.StartColour1.x);
            ColourRow("Start Colour 2", "##Start Colour 2", &emitter.StartColour2.x);
            ColourRow("End Colour", "##End Colour", &emitter.EndColour.x);
        });
    }

    void DrawShape(float column, EmitterPoint& shape)
    {
        // The point shape has only the range rows.
        RangeRows(column, shape.MinRange, shape.MaxRange);
    }

    void DrawShape(float column, EmitterBox& shape)
    {
        RangeRows(column, shape.MinRange, shape.MaxRange);
        // Besides the ranges, the box has corner points with the same -50..0 and 0..50 limits.
        Drag3("Min Point", "##MinPoint", column, &shape.MinPoint.x, 0.005f, -50.0f, 0.0f);
        Drag3("Max Point", "##MaxPoint", column, &shape.MaxPoint.x, 0.005f, 0.0f, 50.0f);
    }

    void DrawShape(float column, EmitterSphere& shape)
    {
        Drag("Radius", "##Radius", column, &shape.Radius, 0.005f, 0.0f, 100.0f);
        Drag("Range", "##Range", column, &shape.RadiusRange, 0.005f, 0.0f, 100.0f);
        // The randomizer is given the range 0..1.
        Drag("Randomizer", "##Randomizer", column, &shape.Randomizer, 0.005f, 0.0f, 1.0f);
        TextCheckbox("Emit From Spawn Point", "##EmitFromCenter", &shape.EmitFromCentre);
    }

    void DrawShape(float column, EmitterCone& shape)
    {
        Drag("Radius", "##Radius", column, &shape.Radius, 0.005f, 0.0f, 50.0f);
        Drag("Angle", "##Angle", column, &shape.Angle, 1.0f, 0.0f, 360.0f);
        Drag("Height Range", "##HeighRange", column, &shape.HeightRange, 0.005f, 0.0f, 0.0f);
        Drag("Radius Range", "##RadiusRange", column, &shape.RadiusRange, 0.005f, 0.0f, 0.0f);
        Drag("Randomizer", "##Randomizer", column, &shape.Randomizer, 0.005f, 0.0f, 1.0f);
        TextCheckbox("Emit From Spawn Point", "##EmitFromSpawnPoint", &shape.EmitFromSpawnOnly);
    }

    void DrawShape(float column, EmitterCircle& shape)
    {
        Drag("Radius", "##Radius", column, &shape.Radius, 0.005f, 0.0f, 50.0f);
        // The row labelled Angle edits the circle's Arc, within 0..360.
        Drag("Angle", "##Angle", column, &shape.Arc, 1.0f, 0.0f, 360.0f);
        TextCheckbox("Emit From Edge Only", "##EmitFromEdge", &shape.EmitFromEdge);
        TextCheckbox("Randomise Direction", "##RandomiseDirection", &shape.RandomiseDirection);
    }

    void DrawAttractor(float column, AttractorParameters& parameters)
    {
        // The coefficient ranges move like the shape rows: slowly and without bounds.
        for (AttractorLimit& limit : parameters.Limits)
        {
            // Each limit row gets half the available width, popped at the end of the row.
            ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x * 0.5f);
            // The id is built from the limit's name, so each differently named limit has a row of
            // its own.
            const std::string id = "##" + limit.Name + "limits";
            LabelColumn(limit.Name.c_str(), ImVec2(column, 0.0f));
            // The old pair is kept so KeepEdit can put back a component the drag made non-finite.
            const float previous[2] = {limit.Range.x, limit.Range.y};
            // With the range 0..0 KeepEdit only enforces finiteness: a component dragged to
            // infinity goes back to its value from before the drag.
            if (ImGui::DragFloat2(id.c_str(), &limit.Range.x, 0.005f, 0.0f, 0.0f, "%.3f"))
                for (int axis = 0; axis < 2; ++axis)
                    KeepEdit((&limit.Range.x)[axis], previous[axis], 0.0f, 0.0f);
            Probe::Item(id);
            ImGui::PopItemWidth();
        }
        const float previous = parameters.Delay;
        // AlwaysClamp holds Delay in 0..50 even for typed input; KeepEdit then restores the old
        // value if the result is not finite.
        if (ImGui::DragFloat("Delay##AttractorDelay", &parameters.Delay, 1.0f, 0.0f, 50.0f, "%.3f",
                             ImGuiSliderFlags_AlwaysClamp))
            KeepEdit(parameters.Delay, previous, 0.0f, 50.0f);
        Probe::Item("Delay##AttractorDelay");
    }
}
