/*
 * Draws a list of triangles into a new texture of its own, so the picture can later be copied
 * without its geometry. The renderer's earlier target is put back afterwards, and the returned
 * texture is the caller's to destroy.
 */
#include "platform/sdl_common/TextureCells.h"

namespace qel::platform {

SDL_Texture* triangles_picture(SDL_Renderer* renderer, std::uint32_t format, int w, int h, Rgba8 colour,
                               const std::vector<SDL_Vertex>& triangles, const std::function<void()>& inspect) {
    SDL_Texture* picture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!picture) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    bool ok = false;
    if (SDL_SetRenderTarget(renderer, picture) == 0) {
        // The shape's own colour and coverage, blended once when it is copied.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        // Clearing to the shape's own RGB with alpha 0 keeps another colour from bleeding into its
        // edges if the copy is filtered.
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, 0);
        SDL_RenderClear(renderer);
        ok = SDL_RenderGeometry(renderer, nullptr, triangles.data(), static_cast<int>(triangles.size()), nullptr, 0) == 0;
        if (ok && inspect) inspect();
        // Runs the queued draws while the picture is still the target.
        SDL_RenderFlush(renderer);
        SDL_SetRenderTarget(renderer, previous);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    if (!ok) {
        SDL_DestroyTexture(picture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    return picture;
}

}  // namespace qel::platform
