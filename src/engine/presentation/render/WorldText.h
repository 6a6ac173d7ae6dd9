#pragma once
// Text placed in the world (a 3D text mesh in a 2D view).
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"

namespace qel {

class WorldText : public Component {
public:
    // A line is drawn whole, unwrapped, and its cost grows faster than its
    // length (a line of 1000 bytes costs more than a frame); the game's longest text is 55.
    static constexpr Cap kMaxText{512};

    std::string text;
    // World height of one line = character_size * effective font size / 10.
    float character_size = 1.0f;
    int font_size = 0;  // 0 means the default of 13
    Colour colour;
    std::string alignment = "center";  // "left", "center", "right" about the entity's position
    int sorting_order = 0;

    int effective_font_size() const { return font_size > 0 ? font_size : 13; }
    float line_height() const { return character_size * static_cast<float>(effective_font_size()) / 10.0f; }

    static void describe(Schema<WorldText>& s);
};

}  // namespace qel
