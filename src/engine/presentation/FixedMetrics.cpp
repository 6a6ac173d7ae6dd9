#include "engine/presentation/FixedMetrics.h"

#include <cmath>

namespace qel {

PixelSize FixedMetrics::text_size(const std::string& line, int font_pixels) {
    // Counts characters, not bytes: continuation bytes of UTF-8 add no width.
    int characters = 0;
    for (unsigned char ch : line)
        if ((ch & 0xC0) != 0x80) ++characters;
    return {static_cast<int>(std::lround(0.55f * static_cast<float>(font_pixels * characters))),
            static_cast<int>(std::lround(kLineHeightPerFontPixel * static_cast<float>(font_pixels)))};
}

std::optional<PixelSize> FixedMetrics::texture_size(FileId, bool) { return std::nullopt; }

}  // namespace qel
