#pragma once
// A draw list drawn on an offscreen canvas and read back as opaque RGBA, for
// tests that compare what the rasteriser shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/presentation/DrawList.h"
#include "platform/headless/OffscreenCanvas.h"
#include "platform/sdl_common/Raster.h"

namespace qel::test {

inline std::vector<std::uint8_t> drawn_pixels(platform::OffscreenCanvas& canvas, const DrawList& list) {
    canvas.raster()->draw(list);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(canvas.raster()->read_opaque_pixels(rgba, w, h));
    return rgba;
}

}  // namespace qel::test
