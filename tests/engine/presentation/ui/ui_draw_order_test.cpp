// UI draw order: canvases by sorting order, then tree order; only active
// elements under a canvas take part.
#include <gtest/gtest.h>

#include "engine/presentation/ui/UiInput.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// Turns the entities into names in the order given, so that a failed comparison prints something
// readable.
std::vector<std::string> names(const std::vector<Entity*>& es) {
    std::vector<std::string> out;
    for (Entity* e : es) out.push_back(e->name());
    return out;
}

// Back comes first although it is listed last, as its default order is below 2. Nested is sorted
// as a canvas of its own, so Popup ends up on top and not among Back's elements. Plain has no rect
// transform and is not listed, but the search goes on through it to Deep. Hidden is inactive and
// Loose has no canvas above it, so both are left out.
TEST(UiDrawOrder, CanvasSortingOrderThenTreeOrder) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(R"({"name": "D", "entities": [
        {"name": "Hud", "components": [{"type": "Canvas", "sorting_order": 2}], "children": [
            {"name": "Gauge", "components": [{"type": "RectTransform"}]},
            {"name": "Plain", "children": [{"name": "Deep", "components": [{"type": "RectTransform"}]}]},
            {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}]}]},
        {"name": "Back", "components": [{"type": "Canvas"}], "children": [
            {"name": "Bg", "components": [{"type": "RectTransform"}]},
            {"name": "Nested", "components": [{"type": "Canvas", "sorting_order": 5}], "children": [
                {"name": "Popup", "components": [{"type": "RectTransform"}]}]}]},
        {"name": "Loose", "components": [{"type": "RectTransform"}]}]})");
    EXPECT_EQ(names(ui_draw_order()), (std::vector<std::string>{"Bg", "Gauge", "Deep", "Popup"}));
}

}  // namespace
}  // namespace qel::test
