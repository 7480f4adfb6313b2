/*
 * Gives the sprite, animator, script and audio-source components visits that draw only their
 * collapsing header, with the same label, close flag and font as the full blocks, and no rows
 * under it whether the header is open or closed.
 */
#include "Window/DrawComponent/DrawComponent.h"

#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/AudioSource.h"
#include "Vantor/ECS/Components/Script.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Window/DrawComponent/PaneRows.h"

namespace UI::DrawComponent
{
    void visit(Vantor::ECS::Sprite&, Vantor::ECS::EntityID, bool* open)
    {
        Rows::Header("Sprite##SpriteHeader", open, true);
    }

    void visit(Vantor::ECS::Animator&, bool* open)
    {
        Rows::Header("Animator##AnimatorHeader", open, false);
    }

    void visit(Vantor::ECS::Script&, bool* open)
    {
        Rows::Header("Script##BPScriptHeader", open, false);
    }

    void visit(Vantor::ECS::AudioSource&, bool* open)
    {
        Rows::Header("Audio Source##AudioHeader", open, true);
    }
}
