#pragma once
// Picture files made into textures. PNG and JPEG go through the same limited
// decoder as downloaded pictures (chunks skipped unread, scans capped, a time
// budget), so a map's tileset image is no easier a way in than the feed.
#include <cstdint>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

namespace qel::platform {

// Null with the reason in *error; files over the caps of engine/core/picture_file.h are refused unread.
// `format`: the texture's pixel format, 32 bits a pixel with alpha; 0 is RGBA bytes.
// `transparent`: a colour (0xrrggbb) whose pixels become clear; -1 for none.
SDL_Texture* load_picture_texture(SDL_Renderer* renderer, const std::string& path, std::string* error,
                                  std::uint32_t format = 0, std::int32_t transparent = -1);

}  // namespace qel::platform
