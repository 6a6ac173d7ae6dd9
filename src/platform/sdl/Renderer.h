#pragma once
// Draws the active scene with an SDL renderer: the world through the main
// camera (sprites, world text, particles by sorting order, then depth), then
// the UI canvases by sorting order, then the immediate-mode UI's draw list.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
typedef struct _TTF_Font TTF_Font;

namespace qel {
class Runtime;
class RawImage;
}  // namespace qel

namespace qel::platform {

class Renderer {
public:
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears and draws one frame at the renderer's output size; the caller presents it.
    void draw(Runtime& runtime);
    // The render target as a PNG file.
    bool save_png(const std::string& path);

    // A point in world units to renderer pixels (top-left origin), through
    // the camera of the last draw. Exposed for tests of the projection.
    Vec2 world_to_pixels(Vec2 world) const;

private:
    bool geometry_error_logged_ = false;
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int w = 0;
        int h = 0;
        std::uint64_t used = 0;
    };
    struct PixelTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        std::uint64_t used = 0;
    };
    struct View {
        Vec2 centre;
        float cos_r = 1.0f;
        float sin_r = 0.0f;
        float pixels_per_unit = 1.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    void draw_world(Runtime& runtime);
    void draw_canvases(Runtime& runtime);
    void draw_gui();
    void evict();

    // Loaded once per path and scaling mode; nearest keeps pixel art (and atlas cells) sharp.
    SDL_Texture* file_texture(const std::string& path, bool nearest = false);
    SDL_Texture* pixel_texture(const RawImage& image);
    TTF_Font* font(int pixel_size);
    const TextTexture* text_texture(const std::string& text, int pixel_size);
    // Draws one line of text with its top-left at (x, y) in renderer pixels, scaled to height h.
    void draw_text_line(const std::string& line, float x, float y, float h, Colour colour, float angle = 0.0f,
                        float pivot_x = 0.0f, float pivot_y = 0.0f);
    float text_width(const std::string& line, float h);
    // Triangles with per-vertex colours; texture may be null.
    void geometry(const std::vector<SDL_Vertex>& vertices, SDL_Texture* texture);

    SDL_Renderer* renderer_;
    View view_;
    std::uint64_t frame_ = 0;
    std::string font_path_;
    bool font_warned_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::pair<std::string, int>, TextTexture> texts_;
    std::map<std::string, SDL_Texture*> files_;
    std::map<std::string, bool> failed_files_;
    std::map<std::uint64_t, PixelTexture> pixels_;  // by RawImage::image_id()
};

}  // namespace qel::platform
