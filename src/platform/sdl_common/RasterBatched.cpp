// The draw list as batched triangles, the way for an accelerated renderer.
// The software renderer's caches make a picture of each new shape, quad and
// fan, switching the render target and reading the picture back to test it;
// on a graphics card that is a new texture, two framebuffer switches and a
// stall each, while the triangles themselves cost next to nothing.
#include "platform/sdl_common/Raster.h"

#include <SDL.h>

namespace qel::platform {
namespace {

SDL_Vertex to_sdl(const DrawVertex& d) {
    return {{d.position.x, d.position.y}, {d.colour.r, d.colour.g, d.colour.b, d.colour.a}, {d.uv.x, d.uv.y}};
}

}  // namespace

void Raster::batched(const DrawCommand& c) {
    switch (c.kind) {
        case DrawKind::Clear:
            batch_.flush();
            SDL_SetRenderDrawColor(renderer_, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
            SDL_RenderClear(renderer_);
            break;
        case DrawKind::Shapes: {
            SDL_Texture* tex = texture(c.texture);
            // Whole triangles only, as the software path takes them.
            const std::size_t n = c.vertices.size() / 3 * 3;
            geometry_.resize(n);
            for (std::size_t i = 0; i < n; ++i) geometry_[i] = to_sdl(c.vertices[i]);
            batch_.add(tex, geometry_.data(), n);
            break;
        }
        case DrawKind::Flat: batched_flats(c); break;
        case DrawKind::Text:
            batch_.flush();
            text(c);
            break;
        case DrawKind::Picture:
            if (SDL_Texture* tex = texture(c.texture)) batch_.add_rect(tex, {c.rect.x, c.rect.y, c.rect.w, c.rect.h}, c.colour);
            break;
        case DrawKind::Box:
            if (c.colour.a > 0) batch_.add_rect(nullptr, {c.rect.x, c.rect.y, c.rect.w, c.rect.h}, c.colour);
            break;
    }
}

void Raster::batched_flats(const DrawCommand& c) {
    for (const FlatShape& s : c.flats) {
        if (s.colour.a == 0 || !(s.size.x > 0.0f && s.size.y > 0.0f)) continue;
        if (s.kind == shapes::Kind::Box) {
            batch_.add_rect(nullptr, {s.at.x, s.at.y, s.size.x, s.size.y}, s.colour);
            continue;
        }
        const Vec2 mid = s.at + s.size * 0.5f;
        const std::vector<Vec2> pts = shapes::outline(s.kind, s.size, s.corner_radius, {});
        const SDL_Color sc{s.colour.r, s.colour.g, s.colour.b, s.colour.a};
        geometry_.clear();
        for (std::size_t i = 0; i < pts.size(); ++i)
            for (Vec2 p : {Vec2{}, pts[i], pts[(i + 1) % pts.size()]})
                geometry_.push_back({{mid.x + p.x, mid.y - p.y}, sc, {0, 0}});
        batch_.add(nullptr, geometry_.data(), geometry_.size());
    }
}

}  // namespace qel::platform
