// Frames drawn now against the same scenes drawn by the revision in
// tests/data/draw-baseline/REVISION (tools/make-draw-baseline.sh): the
// rasteriser's shortcuts may move an edge by a pixel, never change a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/App.h"
#include "platform/headless/OffscreenCanvas.h"

namespace qel::platform {
namespace {

namespace fs = std::filesystem;

// The gap is strict: a channel 16 levels off still matches, 17 makes the pixel count as differing.
constexpr int kLevels = 16;
// For a 1280x720 frame of 921600 pixels this lets up to 9216 differ.
constexpr double kMostDiffering = 0.01;

std::string baseline(const std::string& scene) {
    return (fs::path(QEL_TEST_DATA_DIR) / "draw-baseline" / (scene + ".png")).string();
}

// The share of pixels where some channel differs by more than kLevels.
double differing_share(const Picture& a, const Picture& b) {
    // Pictures of unequal size score as wholly different, which also keeps the loop from indexing
    // past the smaller one; zero width would end in a division by zero.
    if (a.width != b.width || a.height != b.height || a.width == 0) return 1.0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int most = 0;
        // The largest gap of red, green and blue decides, not their sum: gaps of 10, 10 and 10
        // give 10. Alpha is left out.
        for (std::size_t k = 0; k < 3; ++k) most = std::max(most, std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])));
        if (most > kLevels) ++differing;
    }
    return static_cast<double>(differing) / (static_cast<double>(a.rgba.size()) / 4.0);
}

class DrawBaseline : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir_ = fs::path(::testing::TempDir()) / ("qel_baseline_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // As the baseline script shoots it.
    std::optional<Picture> shoot(const std::string& scene) {
        app::Options o;
        o.headless = true;
        o.scene = scene;
        o.frames = 60;
        o.seed = 1;
        o.window_width = 1280;
        o.window_height = 720;
        o.data_dir = (dir_ / "data").string();
        o.screenshot = (dir_ / "shot.png").string();
        if (app::run(o) != 0) return std::nullopt;
        return read_picture(o.screenshot);
    }
    fs::path dir_;
};

TEST_P(DrawBaseline, TheFrameShowsWhatTheBaselineShows) {
    auto before = read_picture(baseline(GetParam()));
    ASSERT_TRUE(before.has_value()) << baseline(GetParam());
    auto now = shoot(GetParam());
    // A failed run or unreadable shot comes back empty and must stop here, before the dereference
    // below.
    ASSERT_TRUE(now.has_value());
    const double share = differing_share(*now, *before);
    EXPECT_LE(share, kMostDiffering);
    // Reached even when the limit is exceeded, since EXPECT_LE does not end the test.
    RecordProperty("differing_share", std::to_string(share));
}

INSTANTIATE_TEST_SUITE_P(Scenes, DrawBaseline, ::testing::Values("MainMenu", "Level3", "Level10", "Chase"),
                         [](const auto& info) { return std::string(info.param); });

// Guards the measure itself: if it scored two different levels within the limit, the comparisons
// above would prove nothing.
TEST(DrawBaselineMeasure, TellsTwoScenesApart) {
    auto a = read_picture(baseline("Level3"));
    auto b = read_picture(baseline("Level10"));
    ASSERT_TRUE(a.has_value() && b.has_value());
    EXPECT_GT(differing_share(*a, *b), kMostDiffering);
    EXPECT_EQ(differing_share(*a, *a), 0.0);
}

}  // namespace
}  // namespace qel::platform
