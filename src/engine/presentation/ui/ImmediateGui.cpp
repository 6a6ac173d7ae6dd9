/*
 * Answers immediate-mode controls and records how they look. Each control appends a Widget to a
 * list in the gui state that UiInput holds, with the tints already multiplied in, so a later
 * colour change does not touch widgets recorded before it. A button also works out its result on
 * the spot, from the current touches and from where UiInput says they began.
 */
#include "engine/presentation/ui/ImmediateGui.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_node.h"
#include "engine/core/json_read.h"
#include "engine/core/data_read.h"
#include "engine/core/input.h"
#include "engine/core/load_context.h"
#include "engine/core/runtime.h"
#include "engine/presentation/ui/UiInput.h"

namespace qel::gui {

namespace {

// Multiplies channel by channel, alpha included, so tints can only darken or fade while they stay
// within 1: two of 0.5 leave a quarter.
Colour tinted(Colour c, Colour a, Colour b) {
    return {c.r * a.r * b.r, c.g * a.g * b.g, c.b * a.b * b.b, c.a * a.a * b.a};
}

// Touches count y from the bottom and gui rectangles from the top: on a screen 1080 high, 1000
// becomes 80.
Vec2 to_top_left(Vec2 lower_left) {
    return {lower_left.x, static_cast<float>(Runtime::get().input().screen_height()) - lower_left.y};
}

}  // namespace

// Overwrites only the keys present, so the others keep what the caller's style held. An unknown
// key fails the load, so a misspelt one is not passed over; "_comment" is let through.
void read_value(const DataNode& node, Style& out, LoadContext& ctx) {
    const nlohmann::json& j = json_of(node);
    if (!j.is_object()) fail_load(ctx, "a button style is an object with background, text and font_size");
    for (auto& [k, v] : j.items()) {
        if (k == "background")
            qel::read_value(v, out.background, ctx);
        else if (k == "text")
            qel::read_value(v, out.text, ctx);
        else if (k == "font_size")
            qel::read_value(v, out.font_size, ctx);
        else if (k != "_comment")
            fail_load(ctx, "unknown key '" + k + "' of a button style");
    }
}

bool button(const Rect& rect, const std::string& text, const Style* style) {
    UiInput& ui = UiInput::install();
    auto& st = ui.gui_state();
    const Style fallback;
    const Style& s = style ? *style : fallback;
    bool pressed = false;
    bool held = false;
    for (const Touch& t : Runtime::get().input().touches()) {
        // A touch with no known start, or one that began elsewhere, is skipped, so a finger
        // sliding onto the button neither holds nor presses it.
        std::optional<Vec2> start = ui.touch_start(t.id);
        if (!start || !rect.contains(to_top_left(*start))) continue;
        bool inside = rect.contains(to_top_left(t.position));
        // A touch that ends no longer holds the button. With two fingers on it, one lifting and
        // one staying, the call returns true and still draws it held.
        if (t.phase == TouchPhase::Ended) {
            if (inside) pressed = true;
        } else if (inside) {
            held = true;
        }
    }
    Widget cmd;
    cmd.kind = WidgetKind::Button;
    cmd.rect = rect;
    cmd.text = text;
    cmd.fill = tinted(s.background, st.tint, st.background_tint);
    cmd.text_colour = tinted(s.text, st.tint, st.content_tint);
    cmd.font_size = s.font_size;
    cmd.held = held;
    st.commands.push_back(std::move(cmd));
    return pressed;
}

// Takes no style: the text starts from Colour's default value, and font_size stays 0. Only the
// content tint and the overall tint apply.
void label(const Rect& rect, const std::string& text) {
    auto& st = UiInput::install().gui_state();
    Widget cmd;
    cmd.kind = WidgetKind::Label;
    cmd.rect = rect;
    cmd.text = text;
    cmd.fill = Colour{0.0f, 0.0f, 0.0f, 0.0f};
    cmd.text_colour = tinted(Colour{}, st.tint, st.content_tint);
    st.commands.push_back(std::move(cmd));
}

void box(const Rect& rect, Colour c) {
    auto& st = UiInput::install().gui_state();
    Widget cmd;
    cmd.kind = WidgetKind::Box;
    cmd.rect = rect;
    cmd.fill = tinted(c, st.tint, st.background_tint);
    st.commands.push_back(std::move(cmd));
}

// Replaces the tint instead of multiplying into it; to tint a few widgets, keep the value of
// colour() and set it back afterwards.
void set_colour(Colour c) { UiInput::install().gui_state().tint = c; }
Colour colour() { return UiInput::install().gui_state().tint; }
void set_background_colour(Colour c) { UiInput::install().gui_state().background_tint = c; }
void set_content_colour(Colour c) { UiInput::install().gui_state().content_tint = c; }

// This is the live list, not a copy: a further button, label or box call may move its elements, so
// keep no pointers into it across such calls.
const std::vector<Widget>& draw_list() { return UiInput::install().gui_state().commands; }

}  // namespace qel::gui
