#pragma once

#include "Vantor/ECS/EmitterShape.h"
#include "Vantor/ECS/ParticleAttractor.h"
#include "Vantor/ECS/Types.h"

namespace Vantor::ECS
{
    struct Animator;
    struct AudioSource;
    struct Boss1;
    struct Boss2;
    struct Boss3;
    struct Button;
    struct Collision;
    struct DirectionalLightSource;
    struct Health;
    struct NavAgent;
    struct ParticleEmitter;
    struct PointLightSource;
    struct Projectile;
    struct RigidBody;
    struct Script;
    struct Sprite;
    struct Text;
    struct Transform;
}

// The inspector's component blocks. Each block draws its component's rows under
// a collapsing header and edits the record in place, without undo. The close
// button of a header clears the block's close flag; the inspector then removes
// the component.
namespace UI::DrawComponent
{
    // Process-wide values of the blocks, shared by every entity, never saved.
    struct BlockState
    {
        // Lock flags of the lockable two-axis rows.
        bool ButtonScaleLocked = false;
        bool CollisionExtentsLocked = false;
        bool TextScaleLocked = false;

        // The Sprite block's sprite sheet: the cell size as a share of the
        // texture, the cell counts that follow from it (computed on first use
        // and after every change of the strides), the cell index last entered
        // and whether the material picker is open.
        float SheetStrides[2] = {0.5f, 0.5f};
        int SheetColumns = 0;
        int SheetRows = 0;
        bool SheetCountsKnown = false;
        int SheetIndex = 0;
        bool MaterialPickerOpen = false;
    };
    BlockState& Blocks();

    // The Transform block has no close button; while its header is open the
    // gizmo is enabled.
    void visit(Vantor::ECS::Transform& transform);
    void visit(Vantor::ECS::RigidBody& body, bool* open);
    void visit(Vantor::ECS::Collision& collision, bool* open);
    void visit(Vantor::ECS::Health& health, bool* open);
    void visit(Vantor::ECS::Text& text, bool* open);
    void visit(Vantor::ECS::Button& button, bool* open);
    void visit(Vantor::ECS::PointLightSource& light, bool* open);
    void visit(Vantor::ECS::DirectionalLightSource& light, bool* open);
    void visit(Vantor::ECS::NavAgent& agent, bool* open);
    void visit(Vantor::ECS::Boss1& boss, bool* open);
    // The entity's world position gives the new tele-points.
    void visit(Vantor::ECS::Boss2& boss, Vantor::ECS::EntityID entity, bool* open);
    void visit(Vantor::ECS::Boss3& boss, bool* open);
    void visit(Vantor::ECS::Projectile& projectile, bool* open);

    // The particle emitter: play, pause, clear, material, properties and the
    // switchable sections.
    void visit(Vantor::ECS::ParticleEmitter& emitter, Vantor::ECS::EntityID entity, bool* open);
    // The rows of each emitter shape and of the attractor parameters, with
    // labels in a column of the given width.
    void DrawShape(float column, Vantor::ECS::EmitterPoint& shape);
    void DrawShape(float column, Vantor::ECS::EmitterBox& shape);
    void DrawShape(float column, Vantor::ECS::EmitterSphere& shape);
    void DrawShape(float column, Vantor::ECS::EmitterCone& shape);
    void DrawShape(float column, Vantor::ECS::EmitterCircle& shape);
    void DrawAttractor(float column, Vantor::ECS::AttractorParameters& parameters);

    // The blocks of the components that refer to assets. The sprite's entity
    // id is not used.
    void visit(Vantor::ECS::Sprite& sprite, Vantor::ECS::EntityID entity, bool* open);
    void visit(Vantor::ECS::Animator& animator, bool* open);
    void visit(Vantor::ECS::Script& script, bool* open);
    void visit(Vantor::ECS::AudioSource& source, bool* open);
}
