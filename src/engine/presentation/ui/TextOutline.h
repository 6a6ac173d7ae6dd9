#pragma once
// An outline around every text (UI text and world text) of its entity and
// the entity's children, so text over the play keeps its contrast on any
// floor. The width grows with the text: a sixteenth of the font's pixels,
// one pixel at least.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"

namespace qel {

class Entity;

class TextOutline : public Component {
public:
    Colour colour{0.0f, 0.0f, 0.0f, 1.0f};

    // The outline nearest above a text's entity, or null.
    static const TextOutline* of(const Entity& e);
    // Outline width in pixels for text of that many font pixels.
    static int width_for(int font_pixels);

    static void describe(Schema<TextOutline>& s);
};

}  // namespace qel
