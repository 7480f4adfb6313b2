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
        if (!renderer)
            return;
        for (EntityID entity : Entities)
        {
            if (!IsEntityActive(entity, components))
                continue;
            const Transform* transform = components.GetComponent<Transform>(entity);
            const Text* text = components.GetComponent<Text>(entity);
            if (!transform || !text || text->String.empty())
                continue;
            // Drawn at the offset from the entity, at the text's own scale.
            Transform placed = *transform;
            placed.Translation = placed.Translation + text->Offset;
            placed.Scale = text->Scale;
            renderer->SubmitText(placed, *text);
        }
    }

    void TextSystem::OnEvent(Event& event) {}
}
