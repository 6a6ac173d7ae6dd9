#pragma once
// Immediate-mode UI for behaviours' on_gui pass. Rectangles are in screen
// pixels from the top-left corner. Each call records a draw command in this
// frame's list, which the renderer draws after the canvases.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/data_node.h"

namespace qel {
struct LoadContext;
}

namespace qel::gui {

// Half-open: a press on the edge between two buttons is a press of one.
struct Rect {
    float x = 0.0f;  // left
    float y = 0.0f;  // top
    float w = 0.0f;
    float h = 0.0f;
    bool contains(Vec2 top_left_point) const {
        return top_left_point.x >= x && top_left_point.x < x + w && top_left_point.y >= y &&
               top_left_point.y < y + h;
    }
};

// A button look, settable from data: {"background": [r,g,b,a], "text": [r,g,b,a], "font_size": n}.
struct Style {
    Colour background{0.25f, 0.25f, 0.25f, 0.85f};
    Colour text{1.0f, 1.0f, 1.0f, 1.0f};
    int font_size = 0;  // 0: fitted to the rectangle
};
void read_value(const DataNode& j, Style& out, LoadContext& ctx);

enum class WidgetKind { Box, Button, Label };

struct Widget {
    WidgetKind kind = WidgetKind::Box;
    Rect rect;
    std::string text;
    Colour fill;         // box and button background, tinted
    Colour text_colour;  // tinted
    int font_size = 0;
    bool held = false;   // a button under a touch that began on it
};

// True when a touch (or click) that began inside the rectangle ended inside
// it this frame.
bool button(const Rect& rect, const std::string& label, const Style* style = nullptr);
void label(const Rect& rect, const std::string& text);
void box(const Rect& rect, Colour colour);

// Tint of everything drawn after the call (both background and content).
void set_colour(Colour c);
Colour colour();
void set_background_colour(Colour c);
void set_content_colour(Colour c);

// This frame's commands, in call order.
const std::vector<Widget>& draw_list();

}  // namespace qel::gui
