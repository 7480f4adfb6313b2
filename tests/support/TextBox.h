#pragma once

// Where a screen text shows: the box of its glyphs as the renderer lays them
// out, for the tests that look at a screen's titles and buttons.

#include <optional>

#include <glm/glm.hpp>

#include "Vantor/ECS/Types.h"

namespace VantorTest
{
    // The box (left, bottom, right, top) of the entity's text glyphs in the
    // screen's units (y upwards), placed as the text system places it: the
    // entity's transform moved by the text's offset, at the text's scale.
    // None without a transform or a text, or when no glyph is laid out. Uses
    // the render controller's text renderer, whose batches it leaves empty.
    std::optional<glm::vec4> TextBox(Vantor::ECS::EntityID entity);
}
