#include "engine/presentation/render/Sprite.h"

#include <utility>

#include "engine/core/json_node.h"
#include "engine/core/json_read.h"

namespace qel {

void Sprite::describe(Schema<Sprite>& s) {
    s.field("shape", &Sprite::shape, "shape", shapes::kNames)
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

Vec2 Sprite::corner_uv(Vec2 corner, Vec2 uv0, Vec2 uv1) const {
    return flipped_uv(corner, uv0, uv1, flip_x, flip_y, flip_diagonal);
}

Vec2 flipped_uv(Vec2 corner, Vec2 uv0, Vec2 uv1, bool flip_x, bool flip_y, bool flip_diagonal) {
    // Undo the flips in reverse order: the mirrors, then the diagonal.
    if (flip_y) corner.y = 1.0f - corner.y;
    if (flip_x) corner.x = 1.0f - corner.x;
    if (flip_diagonal) std::swap(corner.x, corner.y);
    return {uv0.x + corner.x * (uv1.x - uv0.x), uv0.y + corner.y * (uv1.y - uv0.y)};
}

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

QEL_REGISTER_TYPE(Sprite);

}  // namespace qel
