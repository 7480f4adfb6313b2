/*
 * Draws only the particle emitter's header with its close button; no rows follow and the emitter
 * is never edited.
 */
#include "Window/DrawComponent/DrawComponent.h"

#include "Vantor/ECS/Components/ParticleEmitter.h"
#include "Window/DrawComponent/PaneRows.h"

namespace UI::DrawComponent
{
    void visit(Vantor::ECS::ParticleEmitter&, Vantor::ECS::EntityID, bool* open)
    {
        Rows::Header("Particle Emitter##Particle Emitter", open, false);
    }
}
