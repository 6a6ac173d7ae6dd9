/*
 * Maps data keys one to one onto the fields of WorldText and registers the type; kMaxText goes
 * along as the cap of the string.
 */
#include "engine/presentation/render/WorldText.h"

namespace qel {

void WorldText::describe(Schema<WorldText>& s) {
    s.field("text", &WorldText::text, kMaxText)
        .field("character_size", &WorldText::character_size)
        .field("font_size", &WorldText::font_size)
        .field("colour", &WorldText::colour)
        .field("alignment", &WorldText::alignment)
        .field("sorting_order", &WorldText::sorting_order);
}

QEL_REGISTER_TYPE(WorldText);

}  // namespace qel
