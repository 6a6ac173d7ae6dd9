/*
 * Turns anchors, pivot, size and local position into a rectangle in screen pixels. screen_rect
 * finds the parent rectangle and scale factor by walking up the entity tree, and layout applies
 * the arithmetic to them. Nothing is cached, so a change to an ancestor shows in the next call, at
 * the cost of a walk each time.
 */
#include "engine/presentation/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/runtime.h"
#include "engine/presentation/ui/Canvas.h"
#include "engine/presentation/ui/GridLayout.h"

namespace qel {

void RectTransform::describe(Schema<RectTransform>& s) {
    s.field("anchor_min", &RectTransform::anchor_min)
        .field("anchor_max", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot)
        .field("size", &RectTransform::size)
        .field("max_size", &RectTransform::max_size);
}

Vec2 RectTransform::anchored_position() const { return entity().local_position().xy(); }

// The local z is kept, since only x and y belong to the layout.
void RectTransform::set_anchored_position(Vec2 p) {
    Vec3 old = entity().local_position();
    entity().set_local_position({p.x, p.y, old.z});
}

Canvas* RectTransform::canvas() const { return entity().get_component_in_parent<Canvas>(); }

ScreenRect RectTransform::layout(const ScreenRect& parent_rect, float scale_factor) const {
    ScreenRect parent = parent_rect;
    const Entity* up = entity().parent();
    // The index picks a cell only when the direct parent has the grid; otherwise the element is
    // laid out in the whole parent rectangle.
    if (const auto* cell = entity().get_component<GridCell>(); cell && up)
        if (const auto* grid = up->get_component<GridLayout>()) parent = grid->cell_rect(cell->index, parent_rect, scale_factor);
    float ax0 = parent.x + anchor_min.x * parent.w;
    float ay0 = parent.y + anchor_min.y * parent.h;
    float ax1 = parent.x + anchor_max.x * parent.w;
    float ay1 = parent.y + anchor_max.y * parent.h;
    Vec3 scale = entity().local_scale();
    // With anchors 0 and 1 across a parent 800 wide, size -40 and scale factor 2 give 800 - 80 =
    // 720.
    float w = (ax1 - ax0) + size.x * scale_factor;
    float h = (ay1 - ay0) + size.y * scale_factor;
    // Capped before the local scale is applied, so a scaled element can still exceed max_size.
    if (max_size.x > 0.0f) w = std::min(w, max_size.x * scale_factor);
    if (max_size.y > 0.0f) h = std::min(h, max_size.y * scale_factor);
    w *= scale.x;
    h *= scale.y;
    Vec2 anchored = anchored_position();
    // The pivot sits at the pivot's share of the anchor box, moved by the anchored position.
    float px = ax0 + pivot.x * (ax1 - ax0) + anchored.x * scale_factor;
    float py = ay0 + pivot.y * (ay1 - ay0) + anchored.y * scale_factor;
    // Steps back from the pivot by its share of the final size: a pivot at x 400 with share 0.5
    // and width 100 puts the left edge at 350.
    return {px - pivot.x * w, py - pivot.y * h, w, h};
}

ScreenRect RectTransform::screen_rect() const {
    int sw = Runtime::exists() ? Runtime::get().input().screen_width() : 0;
    int sh = Runtime::exists() ? Runtime::get().input().screen_height() : 0;
    ScreenRect screen{0.0f, 0.0f, static_cast<float>(sw), static_cast<float>(sh)};
    // A canvas on the entity itself decides the rectangle, and the anchors are not used.
    if (const Canvas* own = entity().get_component<Canvas>()) return own->rect();
    Canvas* c = canvas();
    float scale = c ? c->scale_factor() : Canvas::scale_factor_for(sw, sh);
    ScreenRect parent = screen;
    // Ancestors with neither a canvas nor a rect transform are passed over. The canvas is tested
    // first because its rectangle overrides a rect transform on the same entity.
    for (Entity* p = entity().parent(); p; p = p->parent()) {
        if (const Canvas* root = p->get_component<Canvas>()) {
            parent = root->rect();
            break;
        }
        if (auto* rt = p->get_component<RectTransform>()) {
            parent = rt->screen_rect();
            break;
        }
    }
    return layout(parent, scale);
}

QEL_REGISTER_TYPE(RectTransform);

}  // namespace qel
