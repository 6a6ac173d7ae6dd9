#pragma once
// Text as quads of glyphs kept in a few large textures shared by every font
// size and outline width, for the batched path. A texture per line would make
// a new one each time a counter or a popup shows a string not seen before, and
// a page per size one each time a text grows or shrinks in an animation; a
// glyph is drawn into the page once and every later line reuses it.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace qel::platform {

class GlyphAtlas {
public:
    // One glyph's picture as placed on a line, relative to the line's top-left corner.
    struct Placed {
        SDL_Texture* page = nullptr;
        SDL_FRect at{};  // where on the line, in pixels
        SDL_FRect uv{};  // where on its page, as fractions
    };
    // A laid-out line: its size as the font would draw it whole, and its glyphs in order.
    struct Line {
        int w = 0;
        int h = 0;
        std::vector<Placed> glyphs;
    };

    // `format`: the pages' pixel format, with alpha.
    GlyphAtlas(SDL_Renderer* renderer, std::uint32_t format) : renderer_(renderer), format_(format) {}
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Lays out UTF-8 `text` in `font` (white glyphs, to be tinted), placing each glyph
    // where the font's own line drawing puts it; false when a glyph cannot be made.
    bool layout(TTF_Font* font, const char* text, Line& out);
    // Textures made so far, for the measurements of the page.
    std::size_t pages_made() const { return pages_made_; }

private:
    struct Glyph {
        SDL_Texture* page = nullptr;
        int page_side = 0;
        SDL_Rect cell{};      // the glyph drawn alone, on its page
        int origin_x = 0;     // the pen's place in that picture
        int origin_y = 0;     // the line's top in that picture
        int left = 0;         // the glyph's ink from the pen
        int right = 0;
        int top = 0;          // the ink's top and bottom below the line's top
        int bottom = 0;
        int advance = 0;
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        int side = 0;
        int x = 0;  // the free place in the current shelf
        int y = 0;
        int shelf = 0;  // the current shelf's height
    };
    using FontGlyphs = std::map<std::uint32_t, Glyph>;

    const Glyph* glyph(TTF_Font* font, FontGlyphs& set, std::uint32_t code);
    bool place(SDL_Surface* picture, Glyph& g);

    SDL_Renderer* renderer_;
    std::uint32_t format_;
    std::map<TTF_Font*, FontGlyphs> fonts_;
    std::vector<Page> pages_;
    // Kept between lines, so a line allocates nothing.
    struct Pending {
        const Glyph* g;
        int pen;
    };
    std::vector<std::uint32_t> codes_;
    std::vector<Pending> pending_;
    std::size_t pages_made_ = 0;
};

}  // namespace qel::platform
