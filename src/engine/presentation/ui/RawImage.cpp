/*
 * Keeps the pixels, their size and a version number in step for an image whose content changes at
 * run time. Each accepted change raises the version, which tells a holder of a texture made from
 * older pixels to build it again.
 */
#include "engine/presentation/ui/RawImage.h"

#include <algorithm>
#include <string>

#include "engine/core/entity.h"
#include "engine/core/log.h"

namespace qel {


void RawImage::describe(Schema<RawImage>& s) {
    s.field("texture", &RawImage::texture).field("colour", &RawImage::colour).field("enabled", &RawImage::enabled_image)
        .field("preserve_aspect", &RawImage::preserve_aspect);
}

std::uint64_t RawImage::next_image_id() {
    static std::uint64_t next = 0;
    return ++next;
}

void RawImage::set_pixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // Widened before multiplying so that large sizes do not overflow int. A 2 x 3 image needs
    // exactly 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) {
        log::warn("raw image on '" + entity().path() + "': pixel buffer does not match " + std::to_string(width) +
                  " x " + std::to_string(height));
        // The earlier pixels and version stay in force after a refusal.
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

ScreenRect RawImage::drawn_rect(const ScreenRect& control) const {
    if (!preserve_aspect || width_ <= 0 || height_ <= 0 || control.w <= 0.0f || control.h <= 0.0f) return control;
    // The smaller ratio fits both sides: 200 x 100 pixels in a 100 x 100 control scale by 0.5 to
    // 100 x 50, placed 25 up from its lower edge.
    const float scale = std::min(control.w / static_cast<float>(width_), control.h / static_cast<float>(height_));
    const float w = static_cast<float>(width_) * scale;
    const float h = static_cast<float>(height_) * scale;
    return {control.x + (control.w - w) * 0.5f, control.y + (control.h - h) * 0.5f, w, h};
}

QEL_REGISTER_TYPE(RawImage);

}  // namespace qel
