#include "fx/TextSize.h"

#include "engine/entity.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/ui/Text.h"

void TextSize::describe(qel::Schema<TextSize>& s) { s.field("Size", &TextSize::Size); }

void TextSize::start() {
    auto* text = entity().get_component<qel::Text>();
    if (!text) {
        qel::log::warn("TextSize on '" + entity().path() + "' has no UI text");
        return;
    }
    text->font_size = (qel::input().screen_width() / 100) * Size;
}

QEL_REGISTER_TYPE(TextSize);
