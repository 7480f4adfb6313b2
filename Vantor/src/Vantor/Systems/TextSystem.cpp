/*
 * Draws the text of every active entity that has both a Transform and a Text through the renderer
 * SubmissionText gives, in ascending entity id order; the other hooks do nothing.
 */
#include "Vantor/Systems/TextSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Text.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Graphics/Submissions.h"
#include "Vantor/Graphics/TextRenderer.h"
#include "Vantor/Systems/SpriteSystem.h"

namespace Vantor::ECS
{
    void TextSystem::OnBeginPlay(ComponentManager& components) {}

    void TextSystem::OnEndPlay(ComponentManager& components) {}

    void TextSystem::OnUpdate(float dt, ComponentManager& components) {}

    void TextSystem::OnRender(float dt, ComponentManager& components)
    {
        gv::TextRenderer* renderer = gv::SubmissionText();
        // Without a renderer nothing is drawn this frame.
        if (!renderer)
            return;
        // The text sits at its offset from the entity, at its own scale.
        ForEachActive<const Transform, const Text>(Entities, components, [renderer](const Transform& transform, const Text& text) {
            if (text.String.empty())
                return;
            // A copy, so the entity's own Transform stays unchanged.
            Transform placed = transform;
            placed.Translation += text.Offset;
            // Replaces rather than multiplies: an entity at scale 2 with text scale 1 draws its
            // text at 1.
            placed.Scale = text.Scale;
            renderer->SubmitText(placed, text);
        });
    }

    void TextSystem::OnEvent(Event& event) {}
}
