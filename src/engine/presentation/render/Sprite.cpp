/*
 * Binds a sprite's data fields, reads its texture rectangle and works out which part of the
 * picture each corner of the quad shows.
 */
#include "engine/presentation/render/Sprite.h"

#include <utility>

#include "engine/core/json_node.h"
#include "engine/core/json_read.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"

namespace qel {

void Sprite::describe(Schema<Sprite>& s) {
    s.field("shape", &Sprite::shape)
        .field("size", &Sprite::size)
        .field("points", &Sprite::points)
        .field("colour", &Sprite::colour)
        .field("sorting_order", &Sprite::sorting_order)
        .field("texture", &Sprite::texture)
        .field("visible", &Sprite::visible)
        .field("corner_radius", &Sprite::corner_radius)
        .custom("texture_rect", &Sprite::read_texture_rect)
        .field("offset", &Sprite::offset)
        .field("flip_x", &Sprite::flip_x)
        .field("flip_y", &Sprite::flip_y)
        .field("flip_diagonal", &Sprite::flip_diagonal);
}

// Goes from a drawn corner back to the picture. With flip_x and flip_diagonal, corner {0, 0}
// becomes {1, 0} and then {0, 1}, so the top-left shows the picture's bottom-left. Swapping before
// mirroring would give a different corner.
Vec2 Sprite::corner_uv(Vec2 corner, Vec2 uv0, Vec2 uv1) const {
    // Undo the flips in reverse order: the mirrors, then the diagonal.
    if (flip_y) corner.y = 1.0f - corner.y;
    if (flip_x) corner.x = 1.0f - corner.x;
    if (flip_diagonal) std::swap(corner.x, corner.y);
    return {uv0.x + corner.x * (uv1.x - uv0.x), uv0.y + corner.y * (uv1.y - uv0.y)};
}

// Null resets to the whole texture, and so does a zero width or height, by TextureRect::whole.
// Otherwise exactly four numbers are needed, and the member is set only after the loop has read
// them all.
void Sprite::read_texture_rect(const DataNode& node, LoadContext& ctx) {
    const nlohmann::json& j = json_of(node);
    if (j.is_null()) {
        texture_rect = {};
        return;
    }
    if (!j.is_array() || j.size() != 4) fail_load(ctx, "expected a rectangle [x, y, w, h] in pixels");
    int v[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        read_value(j[i], v[i], ctx);
        if (v[i] < 0) fail_load(ctx, "a texture rectangle has no negative numbers");
    }
    texture_rect = {v[0], v[1], v[2], v[3]};
}

void Sprite::on_attach() {
    const std::optional<shapes::Kind> kind = shapes::kind_of(shape);
    if (!kind) log::warn("sprite on '" + entity().path() + "' has unknown shape '" + shape + "', drawn as a box");
    shape_kind_ = kind.value_or(shapes::Kind::Box);
}

QEL_REGISTER_TYPE(Sprite);

}  // namespace qel
