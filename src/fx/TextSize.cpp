/*
 * Derives a UI text's font size from the screen width at start; a later resize does not change it
 * here.
 */
#include "fx/TextSize.h"

#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/presentation/ui/Text.h"

void TextSize::describe(qel::Schema<TextSize>& s) { s.field("Size", &TextSize::Size); }

void TextSize::start() {
    auto* text = entity().get_component<qel::Text>();
    if (!text) {
        qel::log::warn("TextSize on '" + entity().path() + "' has no UI text");
        return;
    }
    // A width of 1900 with Size 3 gives 19 * 3 = 57.
    text->font_size = (qel::input().screen_width() / 100) * Size;
}

QEL_REGISTER_TYPE(TextSize);
