/*
 * Resamples a textured quad on the CPU, bilinearly, into a texture covering the visible part of
 * its bounding box, then copies that at whole pixels. draw() gets the source's pixels from
 * pixels_of(), which reads a texture back once and remembers the outcome, and calls sample_quad()
 * only when no cell matches the quad's place, uvs, size and colour. Cells go by age through
 * evict(), but the source pixels stay as long as the object, so a texture handle must keep naming
 * the same picture.
 */
#include "platform/sdl_common/SmoothQuads.h"
#include "platform/sdl_common/OutputRect.h"
#include "platform/sdl_common/TextureCells.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include <SDL.h>

namespace qel::platform {
namespace {

// Bigger pictures would hold much memory for one copy; they go as geometry.
constexpr int kMaxPixels = 4096 * 4096;

// Colour scaled by alpha, so that transparent pixels add none of theirs to a weighted sum; all
// four values run from 0 to 255.
struct Premultiplied {
    float r = 0, g = 0, b = 0, a = 0;
};

// The caller keeps x and y inside the picture; sample_quad() does so by clamping.
Premultiplied texel(const SourcePixels& s, int x, int y) {
    const std::uint8_t* p = &s.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(s.w) + x) * 4];
    const float a = p[3] / 255.0f;
    return {p[0] * a, p[1] * a, p[2] * a, static_cast<float>(p[3])};
}

}  // namespace

void sample_quad(const SourcePixels& source, const DrawVertex* v, int x, int y, int w, int h,
                 std::vector<std::uint8_t>& out) {
    // Everything starts transparent, so pixels outside the quad, or a quad without area, need no
    // writing.
    out.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    // Corners 1 and 3 (vertices 1 and 5) give the two edges from corner 0. The quad is taken as a
    // parallelogram; corner 2 counts only for the uv bounds.
    const Vec2 p0 = v[0].position, e1 = v[1].position - p0, e3 = v[5].position - p0;
    const Vec2 u0 = v[0].uv, du1 = v[1].uv - u0, du3 = v[5].uv - u0;
    const float det = e1.x * e3.y - e1.y * e3.x;
    if (det == 0.0f || source.w <= 0 || source.h <= 0) return;
    const float sw = static_cast<float>(source.w), sh = static_cast<float>(source.h);
    // The pixels of the part of the picture the quad shows: neighbours outside it never bleed in.
    float umin = u0.x, umax = u0.x, vmin = u0.y, vmax = u0.y;
    for (const DrawVertex* c : {&v[1], &v[2], &v[5]}) {
        umin = std::min(umin, c->uv.x);
        umax = std::max(umax, c->uv.x);
        vmin = std::min(vmin, c->uv.y);
        vmax = std::max(vmax, c->uv.y);
    }
    // The thousandth of a pixel absorbs rounding in uv times size: a lower edge at 15.9995 gives
    // pixel 16, not 15, and in last() an upper edge at 32.0004 gives 31, not 32.
    auto first = [](float edge, int size) {
        return std::clamp(static_cast<int>(std::floor(edge + 1e-3f)), 0, size - 1);
    };
    auto last = [](float edge, int size) {
        return std::clamp(static_cast<int>(std::ceil(edge - 1e-3f)) - 1, 0, size - 1);
    };
    // The upper bound is raised to the lower one where needed, because std::clamp requires an
    // ordered range even for a uv span of no width.
    const int x_lo = first(umin * sw, source.w), x_hi = std::max(x_lo, last(umax * sw, source.w));
    const int y_lo = first(vmin * sh, source.h), y_hi = std::max(y_lo, last(vmax * sh, source.h));
    const Rgba8 tint = v[0].colour;
    const float tint_a = tint.a / 255.0f;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            // Where the pixel's centre lies along the quad's two edges.
            const Vec2 d{static_cast<float>(x + col) + 0.5f - p0.x, static_cast<float>(y + row) + 0.5f - p0.y};
            // Solves d = s * e1 + t * e3. With e1 = (4, 0), e3 = (0, 2) and d = (1.5, 0.5), det is
            // 8, s is 3 / 8 = 0.375 and t is 2 / 8 = 0.25.
            const float s = (d.x * e3.y - d.y * e3.x) / det;
            const float t = (e1.x * d.y - e1.y * d.x) / det;
            // A centre on an edge is the picture's on its far side only, as rounding the edges to pixels gives.
            if (s <= 0.0f || s > 1.0f || t <= 0.0f || t > 1.0f) continue;
            // Pixel centres lie at halves, hence the 0.5: u = 0.25 in a picture 10 wide gives 2.5
            // - 0.5 = 2, which is pixel 2 alone with no share of pixel 3.
            const float tx = (u0.x + s * du1.x + t * du3.x) * sw - 0.5f;
            const float ty = (u0.y + s * du1.y + t * du3.y) * sh - 0.5f;
            const float fx0 = std::floor(tx), fy0 = std::floor(ty);
            const float fx = tx - fx0, fy = ty - fy0;
            const int ix = static_cast<int>(fx0), iy = static_cast<int>(fy0);
            const int xa = std::clamp(ix, x_lo, x_hi), xb = std::clamp(ix + 1, x_lo, x_hi);
            const int ya = std::clamp(iy, y_lo, y_hi), yb = std::clamp(iy + 1, y_lo, y_hi);
            const Premultiplied q[4] = {texel(source, xa, ya), texel(source, xb, ya), texel(source, xa, yb),
                                        texel(source, xb, yb)};
            // The weights add up to 1: fx = 0.25 and fy = 0.5 give 0.375, 0.125, 0.375 and 0.125.
            const float wt[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            Premultiplied m;
            for (int k = 0; k < 4; ++k) {
                m.r += q[k].r * wt[k];
                m.g += q[k].g * wt[k];
                m.b += q[k].b * wt[k];
                m.a += q[k].a * wt[k];
            }
            const float a = m.a * tint_a;
            // Such an alpha would round to 0. Skipping it also keeps m.a at 0.5 or more, so the
            // division below never meets zero.
            if (a < 0.5f) continue;
            std::uint8_t* o = &out[(static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + col) * 4];
            // Back to straight alpha, as the renderer blends; the colour multiplies.
            auto straight = [&](float premultiplied, std::uint8_t by) {
                // A premultiplied 50 at m.a = 127.5 is 100 straight; a tint of 51 makes that 20.
                return static_cast<std::uint8_t>(
                    std::clamp(premultiplied / (m.a / 255.0f) * by / 255.0f + 0.5f, 0.0f, 255.0f));
            };
            o[0] = straight(m.r, tint.r);
            o[1] = straight(m.g, tint.g);
            o[2] = straight(m.b, tint.b);
            o[3] = static_cast<std::uint8_t>(std::min(a + 0.5f, 255.0f));
        }
}

bool SmoothQuads::Key::operator==(const Key& o) const {
    // Corners are compared bit for bit, so even 0.0 against -0.0 makes a separate cell.
    return source == o.source && std::memcmp(corners, o.corners, sizeof corners) == 0 && w == o.w && h == o.h &&
           colour == o.colour;
}

std::size_t SmoothQuads::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.source);
    auto mix = [&h](std::size_t x) { h ^= x + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    for (float f : k.corners) mix(std::hash<float>()(f));
    mix(static_cast<std::size_t>(k.w) << 20 | static_cast<std::size_t>(k.h));
    mix(static_cast<std::size_t>(k.colour.r) | k.colour.g << 8 | k.colour.b << 16 |
        static_cast<std::size_t>(k.colour.a) << 24);
    return h;
}

SmoothQuads::SmoothQuads(SDL_Renderer* renderer, std::uint32_t format) : renderer_(renderer), format_(format) {}

SmoothQuads::~SmoothQuads() { destroy_cells(cells_); }

const SourcePixels* SmoothQuads::pixels_of(SDL_Texture* source) {
    // An entry without pixels marks a picture that could not be read.
    if (auto it = sources_.find(source); it != sources_.end()) return it->second.rgba.empty() ? nullptr : &it->second;
    // Entered empty before the attempt, so each early return below leaves the failure on record
    // and later frames do not repeat the read.
    SourcePixels& p = sources_[source];
    int w = 0, h = 0;
    if (SDL_QueryTexture(source, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0 || w * h > kMaxPixels)
        return nullptr;
    // The renderer keeps no copy a caller can read: the picture is drawn unblended into one and read back.
    SDL_Texture* canvas = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!canvas) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &mode);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    bool read = false;
    if (SDL_SetRenderTarget(renderer_, canvas) == 0) {
        // Unblended, the source's colour and alpha reach the canvas unchanged. Its own mode and
        // the previous render target are put back afterwards, as the frame's drawing goes on with
        // them.
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        read = SDL_RenderCopy(renderer_, source, nullptr, nullptr) == 0 &&
               SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
        SDL_SetTextureBlendMode(source, mode);
        SDL_SetRenderTarget(renderer_, previous);
    }
    SDL_DestroyTexture(canvas);
    if (!read) return nullptr;
    p = {w, h, std::move(rgba)};
    return &p;
}

bool SmoothQuads::draw(SDL_Texture* source, const DrawVertex* v, std::uint64_t frame) {
    const SourcePixels* pixels = source ? pixels_of(source) : nullptr;
    if (!pixels) return false;
    // Vertices 3 and 4 repeat corners 0 and 2.
    const DrawVertex* corners[4] = {&v[0], &v[1], &v[2], &v[5]};
    float x0 = corners[0]->position.x, x1 = x0, y0 = corners[0]->position.y, y1 = y0;
    for (const DrawVertex* c : corners) {
        x0 = std::min(x0, c->position.x);
        x1 = std::max(x1, c->position.x);
        y0 = std::min(y0, c->position.y);
        y1 = std::max(y1, c->position.y);
    }
    // Bounds the coordinates before they are cast to int.
    if (!(std::fabs(x0) < 1e6f && std::fabs(x1) < 1e6f && std::fabs(y0) < 1e6f && std::fabs(y1) < 1e6f)) return false;
    // Only what the output shows: a picture seen close up is far bigger than the screen.
    const SDL_Rect out = output_rect(renderer_);
    // Clips the box to the output: from -30.5 to 50.2 on an output 40 wide, x is 0 and w is
    // min(51, 40) - 0 = 40.
    const int x = std::max(static_cast<int>(std::floor(x0)), 0), y = std::max(static_cast<int>(std::floor(y0)), 0);
    const int w = std::min(static_cast<int>(std::ceil(x1)), out.w) - x;
    const int h = std::min(static_cast<int>(std::ceil(y1)), out.h) - y;
    // Nothing of the quad is visible, which counts as drawn.
    if (w <= 0 || h <= 0) return true;
    if (static_cast<long long>(w) * h > kMaxPixels) return false;
    Key key{source, {}, w, h, v[0].colour};
    for (int i = 0; i < 4; ++i) {
        // Places are kept relative to the first pixel, so unclipped quads at 10.25 and 300.25 both
        // store 0.25 and can share a cell.
        key.corners[i * 4] = corners[i]->position.x - static_cast<float>(x);
        key.corners[i * 4 + 1] = corners[i]->position.y - static_cast<float>(y);
        key.corners[i * 4 + 2] = corners[i]->uv.x;
        key.corners[i * 4 + 3] = corners[i]->uv.y;
    }
    auto [it, fresh] = cells_.try_emplace(key);
    if (fresh) {
        sample_quad(*pixels, v, x, y, w, h, scratch_);
        SDL_Texture* cell = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, w, h);
        // Samples are in RGBA byte order and the texture in format_, so they are converted first.
        // Size and pitch take four bytes per pixel for both.
        std::vector<std::uint8_t> own(scratch_.size());
        if (cell &&
            SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, scratch_.data(), w * 4, format_, own.data(), w * 4) == 0 &&
            SDL_UpdateTexture(cell, nullptr, own.data(), w * 4) == 0) {
            SDL_SetTextureBlendMode(cell, SDL_BLENDMODE_BLEND);
            it->second.texture = cell;
        } else if (cell) {
            // The cell then stays without a texture, and draw() returns false for this quad until
            // it is evicted.
            SDL_DestroyTexture(cell);
        }
    }
    it->second.used = frame;
    if (!it->second.texture) return false;
    const SDL_Rect dst{x, y, w, h};
    return SDL_RenderCopy(renderer_, it->second.texture, nullptr, &dst) == 0;
}

// Only sampled quads go; sources_ keeps its pixels, so a quad that returns is resampled without
// another read from the renderer.
void SmoothQuads::evict(std::uint64_t oldest) { evict_cells(cells_, oldest); }

}  // namespace qel::platform
