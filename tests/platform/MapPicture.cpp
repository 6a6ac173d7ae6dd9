/*
 * Turns a map file into a picture without a window and measures how far two pictures differ.
 * draw_whole_map loads a scene holding just a camera, adds the map's tile grids to it, runs the
 * clock, writes a PNG and reads that file back, so the caller gets what was saved. Failures come
 * back as an empty result with the reason in `error`.
 */
#include "platform/MapPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/scene_loader.h"
#include "engine/data/tiled/TiledMap.h"
#include "support/sim.h"

namespace qel::test {

std::optional<platform::Picture> draw_whole_map(const std::string& map_path, const std::string& png_path,
                                                std::string& error, float seconds, float scale) {
    constexpr float kFrame = 1.0f / 60.0f;
    Sim sim(kFrame, true);
    std::vector<std::string> faults;  // a map of another game has no scaffold and objects of no template
    try {
        const tiled::TiledMap map = tiled::TiledMap::inspect(map_path, faults);
        if (map.tile_width() != map.tile_height()) {
            error = map_path + ": cells of " + std::to_string(map.tile_width()) + " x " +
                    std::to_string(map.tile_height()) + " pixels cannot be drawn at one scale";
            return std::nullopt;
        }
        // One cell is one world unit and the camera's size is half the view's height: a 4 x 2 map
        // gets a camera at (2, 1) of size 1.
        const float w = static_cast<float>(map.width()), h = static_cast<float>(map.height());
        sim.load_json(R"({"name": "Whole map", "entities": [{"name": "Cam", "tag": "MainCamera", "position": [)" +
                      std::to_string(w * 0.5f) + ", " + std::to_string(h * 0.5f) +
                      R"(, -10], "components": [{"type": "Camera", "size": )" + std::to_string(h * 0.5f) +
                      R"(, "background": [0, 0, 0, 1]}]}]})");
        map.add_tile_grids(sim.scene());
        // The added half rounds to the nearest frame: 0.15 s is 9 steps, and 0 s draws with no
        // step.
        sim.step(static_cast<int>(seconds / kFrame + 0.5f));
        const int pw = static_cast<int>(std::lround(static_cast<float>(map.width() * map.tile_width()) * scale));
        const int ph = static_cast<int>(std::lround(static_cast<float>(map.height() * map.tile_height()) * scale));
        if (!platform::render_screenshot(sim.runtime(), png_path, pw, ph)) {
            error = png_path + ": cannot draw the map's picture";
            return std::nullopt;
        }
    } catch (const LoadError& e) {
        error = e.what();
        return std::nullopt;
    }
    std::optional<platform::Picture> pic = platform::read_picture(png_path);
    if (!pic) error = png_path + ": cannot read the picture back";
    return pic;
}

double differing_share(const platform::Picture& ours, const platform::Picture& reference, int tolerance) {
    // This also keeps the division below from meeting zero pixels.
    if (ours.width != reference.width || ours.height != reference.height || ours.width <= 0 || ours.height <= 0)
        return 1.0;
    long differing = 0;
    for (int y = 0; y < ours.height; ++y)
        for (int x = 0; x < ours.width; ++x) {
            const platform::Picture::Pixel a = ours.at(x, y), b = reference.at(x, y);
            // Adding 127 rounds to nearest: 200 at alpha 128 becomes 100. The alpha of `ours` is
            // ignored.
            auto on_black = [&](int c) { return (c * b.a + 127) / 255; };
            if (std::abs(a.r - on_black(b.r)) > tolerance || std::abs(a.g - on_black(b.g)) > tolerance ||
                std::abs(a.b - on_black(b.b)) > tolerance)
                ++differing;
        }
    return static_cast<double>(differing) / (static_cast<double>(ours.width) * ours.height);
}

}  // namespace qel::test
