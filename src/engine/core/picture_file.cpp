/*
 * Loads a picture in two gates, a capped read of the whole file and then a check of its declared
 * size, and hands back the bytes still encoded.
 */
#include "engine/core/picture_file.h"

#include "engine/core/file_read.h"
#include "engine/core/picture_header.h"

namespace qel::gif {

std::optional<std::string> read_picture_file(const std::string& path, std::string* error) {
    std::optional<std::string> bytes = files::read_whole(path, kMaxPictureFileBytes, error);
    if (!bytes) return std::nullopt;
    const std::optional<PictureHeader> header = read_picture_header(*bytes, error);
    if (!header) return std::nullopt;
    // Either side alone is enough to refuse: 4096x4096 passes, 4097x1 does not.
    if (header->width > kMaxTextureSide || header->height > kMaxTextureSide) {
        if (error)
            *error = "picture of " + std::to_string(header->width) + "x" + std::to_string(header->height) +
                     " is over the cap of " + std::to_string(kMaxTextureSide) + " a side";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace qel::gif
