/*
 * Supplies the schema entry, parent lookup and pixel width of text outlines.
 */
#include "engine/presentation/ui/TextOutline.h"

#include <algorithm>

#include "engine/core/entity.h"

namespace qel {

void TextOutline::describe(Schema<TextOutline>& s) { s.field("colour", &TextOutline::colour); }

const TextOutline* TextOutline::of(const Entity& e) { return e.get_component_in_parent<TextOutline>(); }

// Rounds to the nearest sixteenth: 24 gives 2, 23 gives 1.
int TextOutline::width_for(int font_pixels) { return std::max(1, (font_pixels + 8) / 16); }

QEL_REGISTER_TYPE(TextOutline);

}  // namespace qel
