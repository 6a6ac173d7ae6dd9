/*
 * Loads a UI text's fields from data and checks its two alignment words on attaching.
 */
#include "engine/presentation/ui/Text.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"

namespace qel {

void Text::describe(Schema<Text>& s) {
    s.field("text", &Text::text, kMaxText)
        .field("font_size", &Text::font_size)
        .field("colour", &Text::colour)
        .field("alignment", &Text::alignment)
        .field("vertical", &Text::vertical_alignment)
        .field("enabled", &Text::enabled_text);
}

// A word must match exactly, so "Center" draws a warning. The value is left as it stands and the
// text stays attached; words assigned later are not checked here.
void Text::on_attach() {
    if (alignment != "left" && alignment != "center" && alignment != "right")
        log::warn("text on '" + entity().path() + "' has unknown alignment '" + alignment + "'");
    if (vertical_alignment != "top" && vertical_alignment != "middle" && vertical_alignment != "bottom")
        log::warn("text on '" + entity().path() + "' has unknown vertical alignment '" + vertical_alignment + "'");
}

QEL_REGISTER_TYPE(Text);

}  // namespace qel
