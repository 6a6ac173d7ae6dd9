// Textures: the input is a picture file loaded the way sprites and tiles are,
// by the renderer of the SDL backends (a software one here), and measured.
#include <SDL.h>

#include "FuzzFiles.h"
#include "FuzzRuntime.h"
#include "platform/sdl_common/Raster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SDL_Renderer* renderer = [] {
        qel::fuzz::runtime();
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        return target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    }();
    if (!renderer) __builtin_trap();
    const std::string path = qel::fuzz::write_input("texture.png", data, size);
    // A fresh renderer cache for each input: it keeps every picture it has loaded.
    qel::platform::Raster raster(renderer, SDL_PIXELFORMAT_RGBA32);
    raster.texture_size(qel::file_id(path), false);
    raster.texture_size(qel::file_id(path), true);
    return 0;
}
