#include "engine/presentation/ui/RawImage.h"

#include <string>

#include "engine/core/entity.h"
#include "engine/core/log.h"

namespace qel {


void RawImage::describe(Schema<RawImage>& s) {
    s.field("texture", &RawImage::texture).field("colour", &RawImage::colour).field("enabled", &RawImage::enabled_image);
}

std::uint64_t RawImage::next_image_id() {
    static std::uint64_t next = 0;
    return ++next;
}

void RawImage::set_pixels(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) {
        log::warn("raw image on '" + entity().path() + "': pixel buffer does not match " + std::to_string(width) +
                  " x " + std::to_string(height));
        return;
    }
    pixels_ = std::move(rgba);
    width_ = width;
    height_ = height;
    ++version_;
}

void RawImage::set_texture(const TextureRef& t) {
    texture = t;
    pixels_.clear();
    width_ = height_ = 0;
    ++version_;
}

void RawImage::clear() {
    texture = TextureRef{};
    pixels_.clear();
    width_ = height_ = 0;
    ++version_;
}

QEL_REGISTER_TYPE(RawImage);

}  // namespace qel
