/*
 * Draws finished draw lists into memory and writes them out as PNG files, and decodes picture
 * files into plain RGBA bytes. A canvas builds its surface, then the renderer on it, then the
 * raster; the raster is set last, so its presence marks the whole chain as usable. Callers that
 * take many pictures keep one canvas, while render_screenshot makes one for a single picture.
 */
#include "platform/headless/OffscreenCanvas.h"

#include <algorithm>
#include <optional>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.h"
#include "engine/core/picture_file.h"
#include "engine/presentation/DrawListBuilder.h"
#include "platform/sdl_common/PngEncode.h"
#include "platform/sdl_common/Raster.h"

namespace qel::platform {

OffscreenCanvas::OffscreenCanvas(int w, int h) : w_(w), h_(h) {
    // Both limits are inclusive: 16384 x 16384 passes and takes 1 GiB at 4 bytes a pixel.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        log::warn("screenshot size out of range");
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log::warn(std::string("cannot make a screenshot surface: ") + SDL_GetError());
        return;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        log::warn(std::string("cannot make a software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return;
    }
    // Stored only after both calls succeeded, so after an early return the members stay null and
    // the destructor skips them.
    surface_ = surface;
    sdl_renderer_ = sdl;
    raster_ = std::make_unique<Raster>(sdl, SDL_PIXELFORMAT_RGBA32);
}

OffscreenCanvas::~OffscreenCanvas() {
    // Reverse order of creation: the raster uses the renderer, and the renderer draws into the
    // surface.
    raster_.reset();
    if (sdl_renderer_) SDL_DestroyRenderer(static_cast<SDL_Renderer*>(sdl_renderer_));
    if (surface_) SDL_FreeSurface(static_cast<SDL_Surface*>(surface_));
}

bool OffscreenCanvas::shoot(const DrawList& frame, const std::string& png_path) {
    if (!raster_) return false;
    raster_->draw(frame);
    return save_png(*raster_, png_path);
}

bool render_screenshot(Runtime& runtime, const std::string& png_path, int w, int h) {
    OffscreenCanvas canvas(w, h);
    if (!canvas.valid()) return false;
    return canvas.shoot(build_draw_list(runtime, *canvas.raster(), w, h), png_path);
}

Picture::Pixel Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Rows are packed without padding: in a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 +
    // 3) * 4 = 92.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

std::optional<Picture> read_picture(const std::string& path) {
    const std::optional<std::string> bytes = gif::read_picture_file(path, nullptr);
    if (!bytes) return std::nullopt;
    // The final 1 makes the loader close the stream, even on failure. The stream only borrows the
    // bytes, so they must outlive this call.
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    if (!loaded) return std::nullopt;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return std::nullopt;
    Picture pic;
    pic.width = s->w;
    pic.height = s->h;
    pic.rgba.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4);
    const auto* src = static_cast<const std::uint8_t*>(s->pixels);
    // Copied row by row because SDL may pad each row to its pitch, while the target has exactly
    // width * 4 bytes a row.
    for (int y = 0; y < s->h; ++y)
        std::copy(src + y * s->pitch, src + y * s->pitch + s->w * 4,
                  pic.rgba.begin() + static_cast<std::ptrdiff_t>(y) * s->w * 4);
    SDL_FreeSurface(s);
    return pic;
}

}  // namespace qel::platform
