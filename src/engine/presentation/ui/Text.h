#pragma once
// UI text inside its rect transform. Font size is in reference pixels.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"

namespace qel {

class Text : public Component {
public:
    // Wrapped in its rect, so long texts stay cheap; the game's longest is 85 bytes.
    static constexpr Cap kMaxText{4096};

    std::string text;
    int font_size = 14;
    Colour colour;
    std::string alignment = "left";       // "left", "center", "right"
    std::string vertical_alignment = "top";  // "top", "middle", "bottom"; data: "vertical"
    bool enabled_text = true;             // data: "enabled"

    void on_attach() override;
    static void describe(Schema<Text>& s);
};

}  // namespace qel
