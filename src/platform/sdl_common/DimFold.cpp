#include "platform/sdl_common/DimFold.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qel::platform {
namespace {

bool covers(float x, float y, float w, float h, int width, int height) {
    return x <= 0.0f && y <= 0.0f && x + w >= static_cast<float>(width) && y + h >= static_cast<float>(height);
}

// How much of what lies under the command shows through it, when it is a dim over the whole output.
std::optional<int> dim_keeps(const DrawCommand& c, int width, int height) {
    Rgba8 colour;
    if (c.kind == DrawKind::Box && covers(c.rect.x, c.rect.y, c.rect.w, c.rect.h, width, height)) {
        colour = c.colour;
    } else if (c.kind == DrawKind::Flat && c.flats.size() == 1 && c.flats[0].kind == shapes::Kind::Box) {
        const FlatShape& f = c.flats[0];
        if (!covers(f.at.x, f.at.y, f.size.x, f.size.y, width, height)) return std::nullopt;
        colour = f.colour;
    } else {
        return std::nullopt;
    }
    if (colour.r != 0 || colour.g != 0 || colour.b != 0 || colour.a == 0 || colour.a == 255) return std::nullopt;
    return 255 - colour.a;
}

// What can be drawn darker by its colours alone: no picture under it.
bool foldable(const DrawCommand& c) {
    return c.kind != DrawKind::Picture && (c.kind != DrawKind::Shapes || c.texture.empty());
}

Rgba8 darker(Rgba8 c, int keep) {
    auto scale = [keep](std::uint8_t v) { return static_cast<std::uint8_t>((v * keep + 127) / 255); };
    return {scale(c.r), scale(c.g), scale(c.b), c.a};
}

void darken(DrawCommand& c, int keep) {
    c.colour = darker(c.colour, keep);
    c.outline = darker(c.outline, keep);
    for (DrawVertex& v : c.vertices) v.colour = darker(v.colour, keep);
    for (FlatShape& f : c.flats) f.colour = darker(f.colour, keep);
}

}  // namespace

bool fold_dim(const DrawList& frame, int width, int height, DrawList& out) {
    const std::vector<DrawCommand>& all = frame.commands;
    std::size_t dim = all.size();
    std::optional<int> keep;
    for (std::size_t i = all.size(); i-- > 0 && !keep;) {
        keep = dim_keeps(all[i], width, height);
        if (keep) dim = i;
    }
    if (!keep) return false;
    // Under the dim the frame starts from an opaque clear, else the last frame's pixels would show undimmed.
    bool cleared = false;
    for (std::size_t i = 0; i < dim; ++i) {
        if (!foldable(all[i])) return false;
        cleared = cleared || (all[i].kind == DrawKind::Clear && all[i].colour.a == 255);
    }
    if (!cleared) return false;
    out.width = frame.width;
    out.height = frame.height;
    // Assigned element by element, so the commands' storage is reused from frame to frame.
    out.commands.resize(all.size() - 1);
    for (std::size_t i = 0, k = 0; i < all.size(); ++i) {
        if (i == dim) continue;
        out.commands[k] = all[i];
        if (i < dim) darken(out.commands[k], *keep);
        ++k;
    }
    return true;
}

}  // namespace qel::platform
