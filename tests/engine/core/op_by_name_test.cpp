/*
 * Tests for calling a behaviour's operation by its registered name through a reference, for
 * finding a component by its type name, and for switching an entity through a reference that may
 * be unset. Bell counts or stores what reaches it, which shows exactly which instance was called.
 * Each test loads the same three entities into its own Sim, so ring counts and reported errors do
 * not carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/schema.h"
#include "support/sim.h"

namespace qel {
namespace {

class Bell : public Behaviour {
public:
    int rings = 0;
    std::string last;
    void Ring() { ++rings; }
    void RingWith(const std::string& text) { last = text; }
    static void describe(Schema<Bell>& s) { s.op("Ring", &Bell::Ring).op("RingWith", &Bell::RingWith); }
};
QEL_REGISTER_TYPE(Bell);

// Off comes first and is inactive, so a search by type name that ignored the active flag would
// return its Bell instead of A's.
const char* kTwoBells = R"({"entities": [
    {"name": "Off", "active": false, "components": [{"type": "Bell"}]},
    {"name": "A", "components": [{"type": "Bell"}]},
    {"name": "B", "components": [{"type": "Bell"}]}
]})";

TEST(OpByName, CallsTheOperationOnTheReferencedBehaviourOnly) {
    test::Sim sim;
    sim.load_json(kTwoBells);
    Bell* a = sim.get("A").get_component<Bell>();
    Bell* b = sim.get("B").get_component<Bell>();
    const Ref<Bell> ref(b);
    EXPECT_TRUE(call_op(ref, "Ring"));
    EXPECT_TRUE(call_op(ref, "RingWith", 0, "loud"));
    EXPECT_EQ(a->rings, 0);
    EXPECT_EQ(b->rings, 1);
    EXPECT_EQ(b->last, "loud");

    EXPECT_FALSE(call_op(ref, "Toll"));
    // An unknown name on a live reference both returns false and reports an error quoting the
    // name; an empty reference returns false with no error.
    ASSERT_FALSE(sim.errors().empty());
    EXPECT_NE(sim.errors().back().find("'Toll'"), std::string::npos) << sim.errors().back();
    EXPECT_EQ(b->rings, 1);
}

TEST(OpByName, AnEmptyOrRemovedReferenceCallsNothing) {
    test::Sim sim;
    sim.load_json(kTwoBells);
    EXPECT_FALSE(call_op(Ref<Bell>{}, "Ring"));
    const Ref<Bell> ref(sim.get("A").get_component<Bell>());
    destroy(sim.get("A"));
    sim.step();
    EXPECT_EQ(ref.component(), nullptr);
    EXPECT_FALSE(call_op(ref, "Ring"));
    EXPECT_TRUE(sim.errors().empty());
    EXPECT_EQ(Ref<Entity>(&sim.get("B")).component(), nullptr) << "an entity is not a component";
}

TEST(OpByName, FindsTheFirstActiveComponentByTypeName) {
    test::Sim sim;
    sim.load_json(kTwoBells);
    EXPECT_EQ(sim.scene().find_component_named("Bell"), sim.get("A").get_component<Bell>());
    EXPECT_EQ(sim.scene().find_component_named("Gong"), nullptr);
}

TEST(SetActiveOrWarn, SetsTheEntityOrNamesTheOwnerOfTheMissingReference) {
    test::Sim sim;
    sim.load_json(kTwoBells);
    set_active_or_warn(Ref<Entity>(&sim.get("A")), false, "Tower");
    // The lookup by name passes over inactive entities, so null shows that A was switched off.
    EXPECT_EQ(sim.find("A"), nullptr);
    set_active_or_warn(Ref<Entity>{}, true, "Tower");
    EXPECT_TRUE(sim.logged("Tower: an entity is not set"));
}

}  // namespace
}  // namespace qel
