#pragma once
// The null platform's measure of text and pictures, also used by layout tests.
#include "engine/presentation/DrawList.h"

namespace qel {

// Metrics without a font or pictures: a fixed advance per character, and no texture loads.
class FixedMetrics : public AssetMetrics {
public:
    PixelSize text_size(const std::string& line, int font_pixels) override;
    std::optional<PixelSize> texture_size(FileId file, bool nearest) override;
};

}  // namespace qel
