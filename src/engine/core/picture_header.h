#pragma once
// Reads a picture's kind and declared size from its header alone, so a
// picture too large to show is refused before any pixel memory exists.
#include <optional>
#include <string>

namespace qel::gif {

enum class PictureKind { Png, Jpeg, Gif };

struct PictureHeader {
    PictureKind kind = PictureKind::Png;
    int width = 0;
    int height = 0;
};

// Null with a reason in *error when the data is not a PNG, JPEG or GIF or its header is damaged.
std::optional<PictureHeader> read_picture_header(const std::string& bytes, std::string* error);

}  // namespace qel::gif
