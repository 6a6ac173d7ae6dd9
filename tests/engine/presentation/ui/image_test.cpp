// The fill amount of an image stays within 0 to 1, from code and from data.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/presentation/ui/Image.h"
#include "support/sim.h"

namespace qel::test {
namespace {

TEST(Image, FillAmountIsClampedToZeroOne) {
    struct Case {
        float in, out;
    };
    // The last row matters because NaN fails every ordered comparison: a clamp made only of "less
    // than" and "greater than" tests would let it through. It has to read as 0.
    const Case cases[] = {{0.3f, 0.3f}, {-0.5f, 0.0f}, {1.7f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {NAN, 0.0f}};
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(R"({"name": "G", "entities": [{"name": "Gauge", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})");
    Image* img = sim.get("Gauge").get_component<Image>();
    EXPECT_FLOAT_EQ(img->fill_amount(), 1.0f) << "full by default";
    for (const Case& c : cases) {
        img->set_fill_amount(c.in);
        EXPECT_FLOAT_EQ(img->fill_amount(), c.out) << c.in;
    }
    // The countdown gauge pattern: lower by a step, read back, never below 0.
    img->set_fill_amount(0.05f);
    // 0.05 - 0.1 is -0.05, which must be stored as 0. Code that counts a gauge down can therefore
    // compare the value it reads back with 0 to see that it has run out.
    img->set_fill_amount(img->fill_amount() - 0.1f);
    EXPECT_LE(img->fill_amount(), 0.0f);
    EXPECT_FLOAT_EQ(img->fill_amount(), 0.0f);
}

// A value from scene data passes the same limits as one set in code: 3 is read as 1.
TEST(Image, DataSettingsAreReadAndClamped) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(R"({"name": "G", "entities": [{"name": "Gauge", "components": [{"type": "RectTransform"},
        {"type": "Image", "fill_amount": 3, "fill_method": "radial", "fill_origin": 2, "enabled": false,
         "colour": [0, 1, 0, 0.3], "blocks_touches": true}]}]})");
    Image* img = sim.get("Gauge").get_component<Image>();
    EXPECT_FLOAT_EQ(img->fill_amount(), 1.0f);
    EXPECT_EQ(img->fill_method, Image::Fill::Radial);
    EXPECT_EQ(img->fill_origin, 2);
    EXPECT_FALSE(img->image_enabled());
    EXPECT_FALSE(img->drawn());
    // The image loaded with "enabled" false, so it is not drawn until this call; the remaining
    // settings were read all the same.
    img->set_image_enabled(true);
    EXPECT_TRUE(img->drawn());
    EXPECT_FLOAT_EQ(img->colour.a, 0.3f);
    EXPECT_TRUE(img->blocks_touches);
}

}  // namespace
}  // namespace qel::test
