// Look-ups by type: every component of the type and of types derived from
// it, in the order they were added, without the removed or the inactive.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/physics/physics.h"
#include "engine/presentation/render/Sprite.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// One-letter names let a look-up's result read as a short string. A, C and E carry two components
// each, and D is inactive.
constexpr const char* kScene = R"({"entities": [
    {"name": "A", "components": [{"type": "CircleCollider"}, {"type": "Sprite"}]},
    {"name": "B", "components": [{"type": "BoxCollider"}]},
    {"name": "C", "components": [{"type": "CircleCollider"}, {"type": "Sprite"}]},
    {"name": "D", "active": false, "components": [{"type": "BoxCollider"}]},
    {"name": "E", "components": [{"type": "BoxCollider"}, {"type": "Sprite"}]}
]})";

// Adds one letter for each component found, not for each entity: asked for Component, A gives
// "AA", once for its collider and once for its sprite.
template <class T>
std::string owners(Scene& scene, bool include_inactive = false) {
    std::string out;
    for (T* c : scene.find_components<T>(include_inactive)) out += c->entity().name();
    return out;
}

// Circle and box colliders alternate between entities, so a look-up that listed one derived type
// after the other would give "ACBE" instead of "ABCE".
TEST(FindComponents, KeepsTheOrderOfAddingAcrossDerivedTypes) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(kScene);
    struct Case {
        std::string found, expected;
    } cases[] = {
        {owners<Collider>(sim.scene()), "ABCE"},
        {owners<Collider>(sim.scene(), true), "ABCDE"},
        {owners<CircleCollider>(sim.scene()), "AC"},
        {owners<Sprite>(sim.scene()), "ACE"},
        {owners<Component>(sim.scene()), "AABCCEE"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.found, c.expected);
    EXPECT_EQ(sim.scene().find_component<Collider>()->entity().name(), "A");
    EXPECT_EQ(sim.scene().find_component<BoxCollider>()->entity().name(), "B");
}

TEST(FindComponents, ForgetsTheComponentsOfRemovedEntities) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(kScene);
    // A has a circle and B a box, so both derived types lose a member and the look-up by base type
    // must drop the two.
    sim.scene().destroy(sim.get("A"));
    sim.scene().destroy(sim.get("B"));
    // Removal takes effect at the end of a frame, so one step is needed before the look-ups are
    // checked.
    sim.step();
    EXPECT_EQ(owners<Collider>(sim.scene()), "CE");
    EXPECT_EQ(owners<Sprite>(sim.scene()), "CE");
    EXPECT_EQ(sim.scene().find_component<BoxCollider>()->entity().name(), "E");
    // A component added by code after the load must be found as well, and comes last because it is
    // the newest.
    Entity& late = sim.scene().create_entity("F");
    late.add_component<BoxCollider>();
    sim.scene().finish_creation(late);
    EXPECT_EQ(owners<Collider>(sim.scene()), "CEF");
}

}  // namespace
}  // namespace qel::test
