// The draw list as batched triangles, the way for an accelerated renderer.
// The software renderer's caches make a picture of each new shape, quad and
// fan, switching the render target and reading the picture back to test it;
// on a graphics card that is a new texture, two framebuffer switches and a
// stall each, while the triangles themselves cost next to nothing.
#include "platform/sdl_common/Raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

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
        case DrawKind::Text: batched_text(c); break;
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

void Raster::batched_text(const DrawCommand& c) {
    if (c.text.empty() || c.colour.a == 0) return;
    TTF_Font* f = font(static_cast<int>(std::lround(c.line_height / kLineHeightPerFontPixel)));
    if (!f || !glyphs_.layout(f, c.text.c_str(), line_)) return;
    const int margin = c.outline_px > 0 && c.outline.a > 0 ? c.outline_px : 0;
    // Placed as the cached line pictures are: the glyphs' line centred on the
    // laid-out line, on whole pixels, inside the outline's margin.
    const float x = std::round(c.at.x);
    const float y = std::round(c.at.y + (c.line_height - static_cast<float>(line_.h)) * 0.5f);
    if (margin > 0) {
        // The ring: the glyphs in the outline's colour at every whole offset within its width.
        const Rgba8 ring{c.outline.r, c.outline.g, c.outline.b,
                         static_cast<std::uint8_t>((c.outline.a * c.colour.a + 127) / 255)};
        for (int dy = -margin; dy <= margin; ++dy)
            for (int dx = -margin; dx <= margin; ++dx)
                if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= margin * margin + margin)
                    batched_line(c, ring, x + static_cast<float>(dx), y + static_cast<float>(dy));
    }
    batched_line(c, c.colour, x, y);
}

void Raster::batched_line(const DrawCommand& c, Rgba8 colour, float x, float y) {
    // Turned about the pivot as a copy of the whole line would be (clockwise on screen).
    const float turn = c.angle * 3.14159265358979f / 180.0f;
    const float cs = std::cos(turn), sn = std::sin(turn);
    const float px = c.at.x + c.pivot.x, py = c.at.y + c.pivot.y;
    const SDL_Color sc{colour.r, colour.g, colour.b, colour.a};
    auto vertex = [&](float vx, float vy, float u, float v) {
        if (c.angle == 0.0f) return SDL_Vertex{{vx, vy}, sc, {u, v}};
        const float dx = vx - px, dy = vy - py;
        return SDL_Vertex{{px + dx * cs - dy * sn, py + dx * sn + dy * cs}, sc, {u, v}};
    };
    for (const GlyphAtlas::Placed& g : line_.glyphs) {
        const float x0 = x + g.at.x, y0 = y + g.at.y, x1 = x0 + g.at.w, y1 = y0 + g.at.h;
        const float u0 = g.uv.x, v0 = g.uv.y, u1 = g.uv.x + g.uv.w, v1 = g.uv.y + g.uv.h;
        const SDL_Vertex quad[6] = {vertex(x0, y0, u0, v0), vertex(x1, y0, u1, v0), vertex(x1, y1, u1, v1),
                                    vertex(x0, y0, u0, v0), vertex(x1, y1, u1, v1), vertex(x0, y1, u0, v1)};
        batch_.add(g.page, quad, 6);
    }
}

}  // namespace qel::platform
