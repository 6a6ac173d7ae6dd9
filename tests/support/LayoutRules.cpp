/*
 * Judges a drawn user interface by its geometry and reports each problem as a line of text.
 * layout_faults first gathers the frame's draw commands into one Control per entity, checks the
 * visible ones singly, then compares them in pairs for overlap, straddled edges and text on
 * foreign ground. hidden_control_faults skips the frame and probes the live controls, which finds
 * those that take touches without being drawn. Draw commands count y from the top and control
 * rectangles from the bottom, so command rectangles are flipped before the two are compared.
 */
#include "support/LayoutRules.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

#include "engine/core/entity.h"
#include "engine/presentation/DrawListBuilder.h"
#include "engine/presentation/ui/Button.h"
#include "engine/presentation/ui/Canvas.h"
#include "engine/presentation/ui/Image.h"
#include "engine/presentation/ui/UiInput.h"

namespace qel::test {
namespace {

// Half a pixel of rounding is no fault.
constexpr float kSlack = 0.5f;
// Thinner than this a shape is a line.
constexpr float kLinePixels = 12.0f;

// Rectangles must overlap by more than the slack on both axes. Spans 0 to 10 and 9.6 to 20 share
// 0.4 px and count as apart.
bool intersects(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.w - kSlack && b.x < a.x + a.w - kSlack && a.y < b.y + b.h - kSlack &&
           b.y < a.y + a.h - kSlack;
}

// Here the slack works the other way: r may stick out by up to half a pixel and still count as
// inside.
bool inside(const ScreenRect& r, const ScreenRect& outer) {
    return r.x >= outer.x - kSlack && r.y >= outer.y - kSlack && r.x + r.w <= outer.x + outer.w + kSlack &&
           r.y + r.h <= outer.y + outer.h + kSlack;
}

// True when one is an ancestor of the other at any depth. Siblings are not related, and neither is
// an entity to itself.
bool related(const Entity& a, const Entity& b) {
    for (const Entity* p = a.parent(); p; p = p->parent())
        if (p == &b) return true;
    for (const Entity* p = b.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

// The child of a canvas that holds e (e itself when it is one).
const Entity* screen_of(const Entity& e) {
    // Climbs until the parent carries a Canvas. Without a canvas above, it ends at the topmost
    // ancestor.
    const Entity* at = &e;
    while (at->parent() && !at->parent()->get_component<Canvas>()) at = at->parent();
    return at;
}

bool transparent(const DrawCommand& c) {
    // all_of holds for an empty list, so a command without vertices or flat shapes counts as
    // transparent.
    if (c.kind == DrawKind::Shapes)
        return std::all_of(c.vertices.begin(), c.vertices.end(), [](const DrawVertex& v) { return v.colour.a == 0; });
    if (c.kind == DrawKind::Flat)
        return std::all_of(c.flats.begin(), c.flats.end(), [](const FlatShape& f) { return f.colour.a == 0; });
    return c.colour.a == 0;
}

// Top-left pixel rectangle of a draw command to the lower-left one controls use.
ScreenRect flipped(const ScreenRect& r, float h) { return {r.x, h - (r.y + r.h), r.w, r.h}; }

std::optional<ScreenRect> banner_of(const DrawList& frame) {
    // The banner is recognised by a box drawn directly before a text containing "banner", so the
    // search starts at 1 to look one command back. A change to that order or wording makes the
    // banner checks drop out silently.
    for (std::size_t i = 1; i < frame.commands.size(); ++i) {
        const DrawCommand& c = frame.commands[i];
        if (c.kind == DrawKind::Text && c.text.find("banner") != std::string::npos &&
            frame.commands[i - 1].kind == DrawKind::Box)
            return flipped(frame.commands[i - 1].rect, static_cast<float>(frame.height));
    }
    return std::nullopt;
}

// Sums up all draw commands of one entity. rect is in control coordinates, with the origin at the
// lower left, and so are the text lines.
struct Control {
    Entity* entity = nullptr;
    ScreenRect rect;
    bool seen = false;  // something not fully transparent is drawn for it
    float alpha = 0.0f;  // of its own image
    bool image = false;  // a drawn shape of its own, not only text
    float text_height = 0.0f;  // of all its lines
    std::vector<ScreenRect> lines;  // where its text is drawn
    std::size_t order = 0;  // where it is first drawn
};

// Needs both a visible shape in the frame and the image's touch flag, so a blocker that draws
// nothing does not count as covering.
bool blocks(const Control& c) {
    const auto* img = c.entity->get_component<Image>();
    return c.image && img && img->blocks_touches;
}

// Undoes the sRGB curve, giving 0 for 0 and 1 for 255; luminance needs linear light, not stored
// values.
float linear(std::uint8_t c) {
    const float v = static_cast<float>(c) / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float luminance(Rgba8 c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); }

// The drawn bounds of a command in screen pixels (top-left origin); none for text.
std::optional<ScreenRect> drawn_bounds(const DrawCommand& c) {
    // The bounds start inside out, so if no visible point is taken x1 stays below x0 and the
    // result is empty. Boxes and pictures are taken whatever their alpha.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    auto take = [&](Vec2 p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    };
    if (c.kind == DrawKind::Flat)
        for (const FlatShape& f : c.flats)
            if (f.colour.a > 0) {
                take(f.at);
                take(f.at + f.size);
            }
    if (c.kind == DrawKind::Shapes)
        for (const DrawVertex& v : c.vertices)
            if (v.colour.a > 0) take(v.position);
    if (c.kind == DrawKind::Box || c.kind == DrawKind::Picture) {
        take({c.rect.x, c.rect.y});
        take({c.rect.x + c.rect.w, c.rect.y + c.rect.h});
    }
    if (x1 < x0) return std::nullopt;
    return ScreenRect{x0, y0, x1 - x0, y1 - y0};
}

float distance_to(const ScreenRect& r, Vec2 p) {
    // On each axis at most one of the outer terms is positive, and 0 wins inside the span. For a
    // span of 100 to 200 and a point at 250 the terms are -150, 0 and 50, so dx is 50.
    const float dx = std::max({r.x - p.x, 0.0f, p.x - (r.x + r.w)});
    const float dy = std::max({r.y - p.y, 0.0f, p.y - (r.y + r.h)});
    return std::sqrt(dx * dx + dy * dy);
}

std::vector<std::string> play_text_faults(const DrawCommand& c, const std::string& what) {
    std::vector<std::string> faults;
    // Without a visible outline there is no contrast to measure, so this fault stands alone.
    if (c.outline_px <= 0 || c.outline.a == 0) {
        faults.push_back(what + " \"" + c.text + "\" is drawn over the play without an outline");
        return faults;
    }
    const float ratio = outline_contrast(c.colour, c.outline);
    if (ratio < 4.5f)
        faults.push_back(what + " \"" + c.text + "\" keeps only " + std::to_string(ratio) +
                         ":1 against its outline on some ground");
    return faults;
}

}  // namespace

float contrast_ratio(Rgba8 a, Rgba8 b) {
    // The ratio does not depend on the order of the colours. It runs from 1 for equal ones to 1.05
    // / 0.05 = 21 for black and white.
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

float outline_contrast(Rgba8 text, Rgba8 outline) {
    // 21 is the highest ratio possible, so either ground can only lower it.
    float worst = 21.0f;
    for (std::uint8_t ground : {std::uint8_t{0}, std::uint8_t{255}}) {
        // A translucent outline lets the ground through, so it is blended over black and over
        // white before comparing. White text with a black outline of alpha 128 keeps 21:1 over
        // black, but over white the outline becomes grey 127 and the ratio falls to about 4.0. The
        // text's own alpha is ignored.
        const float a = outline.a / 255.0f;
        auto over = [&](std::uint8_t o) {
            return static_cast<std::uint8_t>(std::lround(a * o + (1.0f - a) * static_cast<float>(ground)));
        };
        worst = std::min(worst, contrast_ratio({text.r, text.g, text.b, 255},
                                               {over(outline.r), over(outline.g), over(outline.b), 255}));
    }
    return worst;
}

std::string describe(const ScreenRect& r) {
    std::ostringstream s;
    s << r.x << "," << r.y << " " << r.w << "x" << r.h;
    return s.str();
}

std::vector<std::string> layout_faults(const DrawList& frame, AssetMetrics& metrics, const LayoutExpectation& expect) {
    std::vector<std::string> faults;
    const float W = static_cast<float>(frame.width), H = static_cast<float>(frame.height);
    const ScreenRect screen{0.0f, 0.0f, W, H};
    const std::optional<ScreenRect> banner = banner_of(frame);

    std::vector<Control> controls;
    // Holds positions rather than pointers, because the vector may move its elements as it grows.
    std::map<const Entity*, std::size_t> index;
    const Vec2 middle{W * 0.5f, H * 0.5f};
    for (const DrawCommand& c : frame.commands) {
        // An empty over_play turns the check off for world text as well. Otherwise text without a
        // control is judged, and text with one only on the listed screens.
        if (!expect.over_play.empty() && c.kind == DrawKind::Text && !transparent(c) &&
            (!c.control || expect.over_play.count(screen_of(*c.control.get())->name())))
            for (const std::string& f : play_text_faults(c, c.control ? c.control->path() + ":" : "world text"))
                faults.push_back(f);
        // The zone is matched as a path prefix, so the controls under it are included. The centre
        // is the same from the top or the bottom, so the bounds need no flip for the distance. A
        // clearance of 0.1 on a 1920 px screen means 192 px.
        if (!expect.touch_zone.empty() && c.control && c.control->path().rfind(expect.touch_zone, 0) == 0)
            if (const auto r = drawn_bounds(c); r && distance_to(*r, middle) < expect.touch_zone_clearance * W)
                faults.push_back(c.control->path() + " is drawn at " + describe(flipped(*r, H)) + ", within " +
                                 std::to_string(std::lround(expect.touch_zone_clearance * 100.0f)) +
                                 " % of the screen's width of its centre");
        // World drawing belongs to no entity, so the control bookkeeping below must not see it.
        if (!c.control) {
            if (expect.world_text_inside && c.kind == DrawKind::Text && !transparent(c)) {
                const ScreenRect line = flipped({c.at.x, c.at.y, text_width(metrics, c.text, c.line_height),
                                                 c.line_height},
                                                H);
                if (!inside(line, screen)) faults.push_back("\"" + c.text + "\" is cut off at " + describe(line));
            }
            continue;
        }
        Entity* e = c.control.get();
        // controls.size() is read before the push, so it is the position the new entry will take.
        auto [it, fresh] = index.try_emplace(e, controls.size());
        if (fresh) {
            Control fresh_control;
            fresh_control.entity = e;
            fresh_control.rect = c.control_rect;
            fresh_control.order = controls.size();
            controls.push_back(fresh_control);
        }
        Control& ctl = controls[it->second];
        if (!transparent(c)) ctl.seen = true;
        // The test for empty lists also makes the front() calls below valid.
        const bool shape = (c.kind == DrawKind::Shapes && !c.vertices.empty()) || (c.kind == DrawKind::Flat && !c.flats.empty());
        if (shape && e->get_component<Image>()) {
            const Rgba8 first = c.kind == DrawKind::Flat ? c.flats.front().colour : c.vertices.front().colour;
            // The first colour stands for the whole command, and the most opaque command sets the
            // control's alpha.
            ctl.alpha = std::max(ctl.alpha, first.a / 255.0f);
            ctl.image = ctl.image || !transparent(c);
        }
        if (c.kind == DrawKind::Text && !transparent(c)) {
            // Each text command counts as one line, so three lines of 40 px add up to 120 px for
            // the height check later.
            ctl.text_height += c.line_height;
            ctl.lines.push_back(flipped({c.at.x, c.at.y, text_width(metrics, c.text, c.line_height), c.line_height}, H));
        }
        // Text that is fully transparent is measured too; text whose box lies off the screen is
        // not.
        if (c.kind == DrawKind::Text && intersects(c.control_rect, screen)) {
            const float width = text_width(metrics, c.text, c.line_height);
            if (width > c.control_rect.w + 1.0f)
                faults.push_back(e->path() + ": \"" + c.text + "\" is wider (" + std::to_string(width) +
                                 " px) than its box " + describe(c.control_rect));
        }
    }

    // These lists point into controls, which must not grow from here on.
    std::vector<const Control*> reachable;
    std::vector<const Control*> shapes;
    std::vector<const Control*> open_texts;
    for (const Control& ctl : controls) {
        // Controls that lie wholly off the screen or draw nothing visible are no layout problem;
        // one partly on the screen goes on to the edge check.
        if (!ctl.seen || !intersects(ctl.rect, screen)) continue;
        const std::string name = ctl.entity->path();
        const Entity* top = screen_of(*ctl.entity);
        // Reported once and then dropped, so a screen that should be closed does not add overlap
        // faults as well.
        if (!expect.open.count(top->name())) {
            faults.push_back(name + " shows at " + describe(ctl.rect) + " though " + top->name() + " is not open");
            continue;
        }
        if (!inside(ctl.rect, screen)) faults.push_back(name + " is cut off by the screen edge: " + describe(ctl.rect));
        if (ctl.text_height > ctl.rect.h + 1.0f)
            faults.push_back(name + ": its text (" + std::to_string(ctl.text_height) + " px high) overflows its box " +
                             describe(ctl.rect));
        if (ctl.image) shapes.push_back(&ctl);
        if (!ctl.lines.empty()) open_texts.push_back(&ctl);
        auto* button = ctl.entity->get_component<Button>();
        if (!button) continue;
        const Vec2 centre{ctl.rect.x + ctl.rect.w * 0.5f, ctl.rect.y + ctl.rect.h * 0.5f};
        // The rectangle comes from the frame but the hit test asks UiInput, so both must describe
        // the same moment of the scene.
        if (UiInput::install().button_at(centre) != button) continue;  // under a dialog
        reachable.push_back(&ctl);
        // The shorter side decides: with a minimum of 48, a button of 200x40 fails.
        if (std::min(ctl.rect.w, ctl.rect.h) < expect.min_target_px)
            faults.push_back(name + " is too small to hit: " + describe(ctl.rect) + ", at least " +
                             std::to_string(expect.min_target_px) + " px a side");
        if (banner && intersects(ctl.rect, *banner))
            faults.push_back(name + " touches the banner: " + describe(ctl.rect) + " against " + describe(*banner));
        // The margin absorbs rounding to 8-bit alpha: an opacity of 0.5 stored as 128 reads back
        // as about 0.502.
        if (ctl.alpha > expect.max_control_alpha + 0.01f)
            faults.push_back(name + " hides the play under it: opacity " + std::to_string(ctl.alpha));
    }
    // Starting j after i compares each pair once. Related buttons are not excused here, since
    // touches on the shared area would be ambiguous.
    for (std::size_t i = 0; i < reachable.size(); ++i)
        for (std::size_t j = i + 1; j < reachable.size(); ++j)
            if (intersects(reachable[i]->rect, reachable[j]->rect))
                faults.push_back(reachable[i]->entity->path() + " " + describe(reachable[i]->rect) + " overlaps " +
                                 reachable[j]->entity->path() + " " + describe(reachable[j]->rect));
    // Two shapes either stand apart or one lies within the other: a control
    // half over a panel's edge looks misplaced. What a dialog's backdrop (or a
    // lock over a card) covers is meant to be covered, and lines (an outline's
    // sides) meet at corners by design.
    std::erase_if(shapes, [](const Control* a) { return std::min(a->rect.w, a->rect.h) < kLinePixels; });
    // A control counts as covered only if an unrelated blocker was first drawn after it and
    // contains it whole. A dialog's own children stay, as they are related to the dialog or drawn
    // later.
    auto covered = [&](const Control* a) {
        return std::any_of(controls.begin(), controls.end(), [&](const Control& b) {
            return blocks(b) && b.order > a->order && !related(*a->entity, *b.entity) && inside(a->rect, b.rect);
        });
    };
    std::erase_if(shapes, covered);
    // Thin shapes were dropped from the shapes list only; text in a low box is still checked.
    std::erase_if(open_texts, covered);
    for (std::size_t i = 0; i < shapes.size(); ++i)
        for (std::size_t j = i + 1; j < shapes.size(); ++j) {
            const Control& a = *shapes[i];
            const Control& b = *shapes[j];
            // A child may stick out of its ancestor without being reported, so only unrelated
            // pairs go on.
            if (related(*a.entity, *b.entity) || !intersects(a.rect, b.rect)) continue;
            // Spans 0 to 100 and 80 to 180 overlap with neither holding the other, which is the
            // straddling case; a badge wholly within a card is accepted.
            if (inside(a.rect, b.rect) || inside(b.rect, a.rect)) continue;
            faults.push_back(a.entity->path() + " " + describe(a.rect) + " straddles the edge of " + b.entity->path() +
                             " " + describe(b.rect));
        }
    // Text reads only on its own ground: no line runs over a shape that is not
    // its own or its parent's, nor over a control it does not belong to.
    for (const Control* t : open_texts)
        for (const Control* shape : shapes) {
            if (t == shape || related(*t->entity, *shape->entity)) continue;
            // A line wholly within a plain panel is fine, but over an unrelated button it is a
            // fault even when it fits, as it would read as that button's label.
            for (const ScreenRect& line : t->lines)
                if (intersects(line, shape->rect) &&
                    (!inside(line, shape->rect) || shape->entity->get_component<Button>())) {
                    faults.push_back(t->entity->path() + "'s text " + describe(line) + " runs over " +
                                     shape->entity->path() + " " + describe(shape->rect));
                    // One fault per text and shape is enough, even if several lines run over it.
                    break;
                }
        }
    return faults;
}

std::vector<std::string> hidden_control_faults(int screen_width, int screen_height, const LayoutExpectation& expect) {
    std::vector<std::string> faults;
    const ScreenRect screen{0.0f, 0.0f, static_cast<float>(screen_width), static_cast<float>(screen_height)};
    for (Entity* e : ui_draw_order()) {
        auto* button = e->get_component<Button>();
        // Buttons on open screens are meant to take touches and are skipped.
        if (!button || expect.open.count(screen_of(*e)->name())) continue;
        const ScreenRect r = e->get_component<RectTransform>()->screen_rect();
        // Its centre and points just inside its corners, where they lie on the screen.
        auto reached = [&]() -> std::optional<Vec2> {
            // Tries a grid of nine points and stops at the first hit, so a button gives one fault
            // at most. For a 100 px wide button the columns lie 2, 50 and 98 px from its left
            // edge.
            for (float fx : {0.02f, 0.5f, 0.98f})
                for (float fy : {0.02f, 0.5f, 0.98f}) {
                    const Vec2 p{r.x + r.w * fx, r.y + r.h * fy};
                    // Points beyond the screen are ignored, as no finger can reach them; a closed
                    // screen parked outside therefore passes.
                    if (screen.contains(p) && UiInput::install().button_at(p) == button) return p;
                }
            return std::nullopt;
        };
        if (const auto p = reached())
            faults.push_back(e->path() + " takes a touch at " + std::to_string(p->x) + ", " + std::to_string(p->y) +
                             " though " + screen_of(*e)->name() + " is not open");
    }
    return faults;
}

}  // namespace qel::test
