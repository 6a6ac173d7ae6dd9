#pragma once
// Rasterises draw lists with an SDL renderer, for every SDL-based backend
// (window, headless screenshots). It also measures text and pictures for the
// runtime's layout, with the same fonts and textures it draws with.
// Needs SDL2, SDL2_image and SDL2_ttf; the font is the bundled DejaVu Sans,
// else the system's copy; without either, text is measured and drawn as nothing.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/presentation/DrawList.h"
#include "platform/sdl_common/FanCache.h"
#include "platform/sdl_common/GeometryBatch.h"
#include "platform/sdl_common/GlyphAtlas.h"
#include "platform/sdl_common/QuadCache.h"
#include "platform/sdl_common/ShapeCache.h"
#include "platform/sdl_common/SmoothQuads.h"
#include "platform/sdl_common/SolidFill.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
typedef struct _TTF_Font TTF_Font;

namespace qel::platform {

// How a draw list reaches the renderer: by the software renderer's caches
// of ready pictures, or as batched triangles as a graphics card takes them.
enum class RasterPath { ByRenderer, Batched };

class Raster : public AssetMetrics {
public:
    // `target_format`: the pixel format of what a software renderer draws into, where it is known.
    explicit Raster(SDL_Renderer* renderer, std::uint32_t target_format = 0, RasterPath path = RasterPath::ByRenderer);
    ~Raster() override;
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    // Clears and draws one frame at the renderer's output size; the caller presents it.
    void draw(const DrawList& frame);
    // The render target's pixels, RGBA rows from the top, made opaque.
    bool read_opaque_pixels(std::vector<std::uint8_t>& rgba, int& w, int& h);
    // Draw calls the batched path has made so far.
    std::size_t batched_calls() const { return batch_.calls(); }
    // Textures made for text so far: line pictures and glyph pages.
    std::size_t text_textures_made() const { return text_textures_made_ + glyphs_.pages_made(); }

    PixelSize text_size(const std::string& line, int font_pixels) override;
    std::optional<PixelSize> texture_size(FileId file, bool nearest) override;

private:
    // A line as the font draws it at one pixel size, in its own colours.
    struct TextKey {
        std::string text;
        int pixels = 0;
        int outline_px = 0;
        Rgba8 fill;  // opaque with an outline, whose copy has the alpha
        Rgba8 outline;
        bool operator<(const TextKey& o) const;
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int w = 0;  // the texture's size, drawn pixel for pixel
        int h = 0;
        int margin = 0;  // the outline's pixels around the glyphs' line
        std::uint64_t used = 0;
    };
    // A picture file in each scaling mode and clear colour it has been drawn with.
    struct FileTexture {
        struct Variant {
            bool nearest = false;
            std::int32_t transparent = -1;
            SDL_Texture* texture = nullptr;
        };
        std::vector<Variant> variants;
        bool failed = false;  // warned once, not tried again
    };
    struct PixelTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        std::uint64_t used = 0;
    };

    void clear(Rgba8 colour);
    // The clear of a frame whose next command may lay an opaque floor: only what the floor leaves showing.
    void clear_under(Rgba8 colour, const DrawCommand& next);
    void shapes(const DrawCommand& c);
    void flat(const DrawCommand& c);
    void geometry(SDL_Texture* texture);
    void fill(const PixelQuad& r, Rgba8 colour);
    void text(const DrawCommand& c);
    void picture(const DrawCommand& c);
    // The batched path: every shape as triangles, consecutive
    // ones of a texture in one call, and no pictures made while playing.
    void batched(const DrawCommand& c);
    void batched_flats(const DrawCommand& c);
    // Text from the glyph pages, in the batch with everything else.
    void batched_text(const DrawCommand& c);
    // The glyphs of line_ with their top-left corner at x, y.
    void batched_line(const DrawCommand& c, Rgba8 colour, float x, float y);
    void evict();

    SDL_Texture* texture(const TextureKey& key);
    // Loaded once per file, scaling mode and transparent colour.
    SDL_Texture* file_texture(FileId file, bool nearest, std::int32_t transparent = -1);
    SDL_Texture* pixel_texture(const TextureKey& key);
    TTF_Font* font(int pixel_size, int outline_px = 0);
    TextTexture* text_texture(const TextKey& key);

    SDL_Renderer* renderer_;
    bool software_;  // the renderer blends by software, where fills cost more than copies
    bool batched_;   // every shape as triangles, no pictures made
    std::uint32_t picture_format_;  // of every translucent picture: the target's channels with alpha
    QuadCache quads_;
    SmoothQuads smooth_;
    FanCache fans_;
    SolidFill solid_;
    ShapeCache flats_;
    GeometryBatch batch_;
    GlyphAtlas glyphs_;
    GlyphAtlas::Line line_;  // kept between frames, so a line allocates nothing
    std::vector<SDL_Vertex> geometry_;  // kept between frames, so a frame allocates nothing
    std::vector<SDL_Rect> covered_;  // by the floor of this frame, and what it leaves showing
    std::vector<SDL_Rect> showing_;
    DrawList folded_;                   // a frame with its dim folded in, kept for the same reason
    std::uint64_t frame_ = 0;
    bool geometry_error_logged_ = false;
    std::string font_path_;
    bool font_warned_ = false;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;  // by pixel size and outline width
    std::map<TextKey, TextTexture> texts_;
    std::size_t text_textures_made_ = 0;
    std::unordered_map<std::string, PixelSize> measured_;  // by font pixels and line
    std::string measure_key_;
    std::vector<FileTexture> files_;                // by file id; files are never unloaded
    std::map<std::uint64_t, PixelTexture> pixels_;  // by the raw image's id
};

}  // namespace qel::platform
