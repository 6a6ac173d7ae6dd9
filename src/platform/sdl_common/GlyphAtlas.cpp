#include "platform/sdl_common/GlyphAtlas.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace qel::platform {
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;
// Thousands of glyphs of the sizes a game's texts take: one page, made with the first line.
constexpr int kPageSide = 2048;
constexpr int kGap = 1;  // clear pixels between glyphs, so linear filtering never picks a neighbour

// UTF-8 to code points; a broken sequence reads as one replacement character.
void decode(const char* text, std::vector<std::uint32_t>& out) {
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        const unsigned char b = *s;
        const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        std::uint32_t code = extra == 0 ? b : extra == 1 ? b & 0x1Fu : extra == 2 ? b & 0x0Fu : b & 0x07u;
        int used = 1;
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k, ++used) {
            if ((s[k] & 0xC0) != 0x80) ok = false;
            else code = code << 6 | (s[k] & 0x3Fu);
        }
        out.push_back(ok && code <= 0x10FFFF ? code : kReplacement);
        s += ok ? used : 1;
    }
}

}  // namespace

GlyphAtlas::~GlyphAtlas() {
    for (Page& p : pages_) SDL_DestroyTexture(p.texture);
}

bool GlyphAtlas::layout(TTF_Font* font, const char* text, Line& out) {
    out.glyphs.clear();
    out.w = out.h = 0;
    FontGlyphs& set = fonts_[font];
    decode(text, codes_);
    const int outline = TTF_GetFontOutline(font);
    // The bounds the font's line drawing takes: pen from 0, ink at floor(pen) + left.
    int pen = 0, min_x = 0, max_x = 0, min_y = 0, max_y = TTF_FontHeight(font);
    std::uint32_t previous = 0;
    std::vector<Pending>& pending = pending_;
    pending.clear();
    for (std::uint32_t code : codes_) {
        const Glyph* g = glyph(font, set, code);
        if (!g) return false;
        if (previous) pen += TTF_GetFontKerningSizeGlyphs32(font, previous, code);
        previous = code;
        min_x = std::min(min_x, pen + g->left);
        max_x = std::max(max_x, pen + g->right);
        min_y = std::min(min_y, g->top);
        max_y = std::max(max_y, g->bottom);
        pending.push_back({g, pen});
        pen += g->advance;
    }
    max_x = std::max(max_x, pen);
    out.w = max_x - min_x + (max_x > min_x ? 2 * outline : 0);
    out.h = max_y - min_y + 2 * outline;
    // The font's shaping keeps fractions of a pixel in its kerning, and whole
    // pixels add up apart along a line: spread the difference over the pens.
    int shaped_w = 0, shaped_h = 0;
    if (pen > 0 && TTF_SizeUTF8(font, text, &shaped_w, &shaped_h) == 0 && shaped_w != out.w) {
        const int spread = shaped_w - out.w;
        for (Pending& p : pending) p.pen += static_cast<int>(std::lround(static_cast<double>(spread) * p.pen / pen));
        out.w = shaped_w;
    }
    const int start_x = -min_x + outline;
    const int start_y = -min_y + outline;
    for (const Pending& p : pending) {
        const Glyph& g = *p.g;
        if (g.cell.w <= 0 || g.cell.h <= 0) continue;
        const auto side = static_cast<float>(g.page_side);
        Placed placed;
        placed.page = g.page;
        placed.at = {static_cast<float>(start_x + p.pen - g.origin_x), static_cast<float>(start_y - g.origin_y),
                     static_cast<float>(g.cell.w), static_cast<float>(g.cell.h)};
        placed.uv = {static_cast<float>(g.cell.x) / side, static_cast<float>(g.cell.y) / side,
                     static_cast<float>(g.cell.w) / side, static_cast<float>(g.cell.h) / side};
        out.glyphs.push_back(placed);
    }
    return true;
}

const GlyphAtlas::Glyph* GlyphAtlas::glyph(TTF_Font* font, FontGlyphs& set, std::uint32_t code) {
    if (auto it = set.find(code); it != set.end()) return &it->second;
    if (!TTF_GlyphIsProvided32(font, code) && code != kReplacement) return glyph(font, set, kReplacement);
    int min_x = 0, max_x = 0, min_y = 0, max_y = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, code, &min_x, &max_x, &min_y, &max_y, &advance) != 0) return nullptr;
    const int outline = TTF_GetFontOutline(font);
    const int ascent = TTF_FontAscent(font);
    Glyph g;
    // The metrics' right and top count the outline twice; the ink's own box is without it.
    const int ink_top = max_y - 2 * outline;
    g.left = min_x;
    g.right = max_x - 2 * outline;
    g.top = ascent - ink_top;
    g.bottom = ascent - min_y;
    g.advance = advance;
    // The glyph drawn alone as a line of one: the font puts its pen and the line's top here.
    g.origin_x = std::max(0, -g.left) + outline;
    g.origin_y = std::max(0, -g.top) + outline;
    if (g.right <= g.left) return &(set[code] = g);
    SDL_Surface* picture = TTF_RenderGlyph32_Blended(font, code, SDL_Color{255, 255, 255, 255});
    if (!picture) return nullptr;
    const bool placed = place(picture, g);
    SDL_FreeSurface(picture);
    if (!placed) return nullptr;
    return &(set[code] = g);
}

bool GlyphAtlas::place(SDL_Surface* picture, Glyph& g) {
    const int w = picture->w, h = picture->h;
    if (w > kPageSide || h > kPageSide) return false;
    auto fits = [&](const Page& p) {
        return (p.x + w <= p.side && p.y + std::max(p.shelf, h) <= p.side) || p.y + p.shelf + kGap + h <= p.side;
    };
    if (pages_.empty() || !fits(pages_.back())) {
        Page p;
        p.side = kPageSide;
        p.texture = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, p.side, p.side);
        if (!p.texture) return false;
        ++pages_made_;
        // Clear first: linear filtering at a cell's edge reads the gap around it.
        std::vector<std::uint32_t> clear(static_cast<std::size_t>(p.side) * static_cast<std::size_t>(p.side), 0);
        SDL_UpdateTexture(p.texture, nullptr, clear.data(), p.side * 4);
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        pages_.push_back(p);
    }
    Page& page = pages_.back();
    if (page.x + w > page.side) {
        page.x = 0;
        page.y += page.shelf + kGap;
        page.shelf = 0;
    }
    SDL_Surface* own = SDL_ConvertSurfaceFormat(picture, format_, 0);
    if (!own) return false;
    g.page = page.texture;
    g.page_side = page.side;
    g.cell = {page.x, page.y, w, h};
    const bool updated = SDL_UpdateTexture(page.texture, &g.cell, own->pixels, own->pitch) == 0;
    SDL_FreeSurface(own);
    page.x += w + kGap;
    page.shelf = std::max(page.shelf, h);
    return updated;
}

}  // namespace qel::platform
