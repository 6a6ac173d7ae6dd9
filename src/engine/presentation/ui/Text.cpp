#include "engine/presentation/ui/Text.h"

namespace qel {

void Text::describe(Schema<Text>& s) {
    s.field("text", &Text::text, kMaxText)
        .field("font_size", &Text::font_size)
        .field("colour", &Text::colour)
        .field("alignment", &Text::alignment, "alignment", kAlignNames)
        .field("vertical", &Text::vertical_alignment, "vertical alignment", kVerticalAlignNames)
        .field("enabled", &Text::enabled_text);
}

QEL_REGISTER_TYPE(Text);

}  // namespace qel
