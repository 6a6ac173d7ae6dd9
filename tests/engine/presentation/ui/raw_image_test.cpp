// Raw images take pixel buffers made at run time; the version tells the renderer to re-upload.
#include <gtest/gtest.h>

#include "engine/presentation/ui/RawImage.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// A buffer must hold four bytes per pixel, so 2 x 3 needs 24.
TEST(RawImage, PixelsOfTheRightSizeAreTakenOthersRefused) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(R"({"name": "R", "entities": [{"name": "Ad", "components": [{"type": "RectTransform"}, {"type": "RawImage"}]}]})");
    RawImage* img = sim.get("Ad").get_component<RawImage>();
    EXPECT_FALSE(img->has_pixels());
    std::uint64_t v0 = img->version();
    img->set_pixels(2, 3, std::vector<std::uint8_t>(2 * 3 * 4, 255));
    EXPECT_TRUE(img->has_pixels());
    EXPECT_EQ(img->pixel_width(), 2);
    EXPECT_EQ(img->pixel_height(), 3);
    EXPECT_GT(img->version(), v0);
    std::uint64_t v1 = img->version();
    struct Bad {
        int w, h;
        std::size_t bytes;
    };
    // One byte short; a zero width whose empty buffer does match the product; a negative width;
    // and three bytes per pixel where four are needed.
    for (const Bad& b : {Bad{2, 3, 23}, Bad{0, 3, 0}, Bad{-1, 2, 8}, Bad{4, 4, 48}}) {
        img->set_pixels(b.w, b.h, std::vector<std::uint8_t>(b.bytes, 1));
        // A refused buffer changes nothing: the old size and the old 255 bytes stay, and an
        // unmoved version asks for no upload.
        EXPECT_EQ(img->version(), v1) << b.w << "x" << b.h;
        EXPECT_EQ(img->pixel_width(), 2);
        EXPECT_EQ(img->pixels().front(), 255);
    }
    EXPECT_TRUE(sim.logged("pixel buffer does not match"));
    img->clear();
    EXPECT_FALSE(img->has_pixels());
    // Clearing raises the version too, so a renderer that compares versions notices that the
    // pixels are gone.
    EXPECT_GT(img->version(), v1);
}

}  // namespace
}  // namespace qel::test
