/*
 * Measures where an entity's text would show by submitting it once to the render controller's text
 * renderer and taking the box around the vertices that submission added to the screen batch. The
 * transform is copied and adjusted the way the text system places text, then the renderer is
 * cleared.
 */
#include "support/TextBox.h"

#include <vector>

#include "Vantor/ECS/Components/Text.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/Graphics/TextRenderer.h"

namespace VantorTest
{
    std::optional<glm::vec4> TextBox(Vantor::ECS::EntityID entity)
    {
        using namespace Vantor::ECS;
        ComponentManager& components = g_ECSManager->GetComponentManager();
        const Transform* transform = components.GetComponent<Transform>(entity);
        const Text* text = components.GetComponent<Text>(entity);
        if (!transform || !text || !gv::g_RenderController || !gv::g_RenderController->textRenderer)
            return std::nullopt;
        Transform placed = *transform;
        placed.Translation += text->Offset;
        placed.Scale = text->Scale;
        gv::TextRenderer& renderer = *gv::g_RenderController->textRenderer;
        // Counting what the batch already holds lets only the vertices of this text be measured.
        const size_t first = renderer.GetScreenBatch().vertices.size();
        renderer.SubmitText(placed, *text);
        const std::vector<gv::TextVertex>& vertices = renderer.GetScreenBatch().vertices;
        std::optional<glm::vec4> box;
        if (vertices.size() > first)
        {
            // Seeding both corners from the first vertex avoids infinities; one vertex gives a box
            // of zero size.
            glm::vec2 low(vertices[first].position);
            glm::vec2 high = low;
            for (size_t i = first; i < vertices.size(); ++i)
            {
                low = glm::min(low, glm::vec2(vertices[i].position));
                high = glm::max(high, glm::vec2(vertices[i].position));
            }
            box = glm::vec4(low, high);
        }
        // Clears every batch, including vertices that were there before the call.
        renderer.Clear();
        return box;
    }
}
