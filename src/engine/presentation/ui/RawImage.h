#pragma once
// A UI image showing a texture file or pixels made at run time (a decoded
// GIF frame, a downloaded picture). A texture made from the pixels is kept
// under the image's id and made again when version() changes.
#include <cstdint>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"
#include "engine/presentation/ui/RectTransform.h"

namespace qel {

class RawImage : public Component {
public:
    TextureRef texture;
    Colour colour;
    bool enabled_image = true;  // data: "enabled"
    // Pixels keep their width to height ratio, centred in the rectangle.
    bool preserve_aspect = false;

    bool image_enabled() const { return enabled_image; }
    void set_image_enabled(bool v) { enabled_image = v; }

    // RGBA, 4 bytes a pixel, rows from the top. A buffer of the wrong size
    // is refused with a warning.
    void set_pixels(int width, int height, std::vector<std::uint8_t> rgba);
    void set_texture(const TextureRef& t);
    // Drops the pixels and the texture: nothing is drawn.
    void clear();
    bool has_pixels() const { return !pixels_.empty(); }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    int pixel_width() const { return width_; }
    int pixel_height() const { return height_; }
    std::uint64_t version() const { return version_; }
    // Where the pixels are drawn inside the control's rectangle.
    ScreenRect drawn_rect(const ScreenRect& control) const;
    // Never shared with another image, also not with one made later at the same address.
    std::uint64_t image_id() const { return image_id_; }

    static void describe(Schema<RawImage>& s);

private:
    std::vector<std::uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    std::uint64_t version_ = 0;
    std::uint64_t image_id_ = next_image_id();
    static std::uint64_t next_image_id();
};

}  // namespace qel
