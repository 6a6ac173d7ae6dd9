// What keeps a run repeatable: portable random streams, contacts and switches in a
// fixed order, and no reference that outlives what it named.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/physics/physics.h"
#include "engine/core/random.h"
#include "engine/presentation/render/Animator.h"
#include "engine/core/runtime.h"
#include "probes.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// Keeps log order, so callers can compare the result with an expected sequence. The log is shared,
// and tests clear it after loading to drop entries made during setup.
std::vector<std::string> entries_with(const std::string& part) {
    std::vector<std::string> out;
    for (const std::string& e : probe_log())
        if (e.find(part) != std::string::npos) out.push_back(e);
    return out;
}

TEST(RandomStream, DrawsTheSameNumbersInEveryBuild) {
    // Fixed by the generator the language defines and our own mapping, not by a library's distributions.
    random::Stream s{1};
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(s.range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{28, 62, 30, 46, 84, 9, 28, 65}));
    // Drawn from the same stream after the eight integers, so it also pins how much of the
    // generator they consume.
    EXPECT_FLOAT_EQ(s.range(-2.0f, 2.0f), -0.183624983f);
}

TEST(RandomStream, IntegersStayBelowTheUpperBoundAndFloatsWithinBoth) {
    random::Stream s{42};
    std::set<int> seen;
    // The seed is fixed, so seeing all six values, -3 to 2, does not depend on luck from run to
    // run.
    for (int i = 0; i < 2000; ++i) {
        const int v = s.range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 2);
        seen.insert(v);
        const float f = s.range(0.25f, 0.5f);
        ASSERT_GE(f, 0.25f);
        ASSERT_LE(f, 0.5f);
    }
    EXPECT_EQ(seen.size(), 6u) << "every value from a to b-1 comes up";
    // An empty integer range gives its lower bound, and a reversed float range gives its first
    // argument, without failing.
    EXPECT_EQ(s.range(5, 5), 5);
    EXPECT_EQ(s.range(2.0f, 1.0f), 2.0f);
}

TEST(RandomStream, EffectsNeverChangeTheGamesNextNumber) {
    random::seed(9);
    std::vector<int> plain;
    for (int i = 0; i < 5; ++i) plain.push_back(random::range(0, 1000));
    random::seed(9);
    std::vector<int> with_effects;
    for (int i = 0; i < 5; ++i) {
        // Both kinds of effects draw are interleaved. If they shared the game's stream, the second
        // sequence would drift away from the first, although both start from seed 9.
        random::effects().range(0, 1000);
        random::effects().range(-1.0f, 1.0f);
        with_effects.push_back(random::range(0, 1000));
    }
    EXPECT_EQ(with_effects, plain);
}

// Four zones over one mover: every zone reports in the order the zones were made.
TEST(ContactOrder, TriggersReportInCreationOrder) {
    Sim sim(0.02f);
    sim.load_json(R"({"entities": [
        {"name": "Mover", "layer": "Player", "position": [0, 0],
         "components": [{"type": "Body"}, {"type": "CircleCollider", "radius": 0.5},
                        {"type": "ProbeBehaviour", "label": "mover"}]},
        {"name": "Z1", "position": [0.1, 0], "components": [{"type": "BoxCollider", "trigger": true}]},
        {"name": "Z2", "position": [-0.1, 0], "components": [{"type": "BoxCollider", "trigger": true}]},
        {"name": "Z3", "position": [0, 0.1], "components": [{"type": "BoxCollider", "trigger": true}]},
        {"name": "Z4", "position": [0, -0.1], "components": [{"type": "BoxCollider", "trigger": true}]}]})");
    probe_log().clear();
    // Three steps, yet one entry is expected per zone: an overlap that continues must not be
    // reported again. The zones sit on four sides of the mover, so sorting by x or by y would not
    // give creation order.
    sim.step(3);
    EXPECT_EQ(entries_with("mover:trigger"), (std::vector<std::string>{"mover:trigger:Z1", "mover:trigger:Z2",
                                                                       "mover:trigger:Z3", "mover:trigger:Z4"}));
}

TEST(ContactOrder, TouchingPairsStayInCreationOrder) {
    Sim sim(0.02f);
    sim.load_json(R"({"entities": [
        {"name": "Block", "position": [0, 0],
         "components": [{"type": "BoxCollider", "size": [1, 1]}, {"type": "ProbeBehaviour", "label": "block"}]},
        {"name": "B1", "position": [0.9, 0], "components": [{"type": "Body"}, {"type": "CircleCollider", "radius": 0.45}]},
        {"name": "B2", "position": [-0.9, 0], "components": [{"type": "Body"}, {"type": "CircleCollider", "radius": 0.45}]},
        {"name": "B3", "position": [0, 0.9], "components": [{"type": "Body"}, {"type": "CircleCollider", "radius": 0.45}]}]})");
    // These steps let the contacts begin, so that the measured step reports them as staying. Each
    // circle overlaps the block at first: 0.5 + 0.45 exceeds the distance of 0.9.
    sim.step(2);
    // Cleared after the warm-up, so the list holds the reports of a single step.
    probe_log().clear();
    sim.step(1);
    EXPECT_EQ(entries_with("block:stay"),
              (std::vector<std::string>{"block:stay:B1", "block:stay:B2", "block:stay:B3"}));
}

// Children made first, second, third; the clip switches them on third, first, second.
TEST(AnimatorOrder, SwitchesChildrenInTheClipsOrder) {
    // All three switches sit at time 0 of the clip, so only their order in the track can decide
    // which child comes first. The children start inactive, so each enable entry comes from the
    // clip.
    Sim sim(0.1f, false);
    sim.load_json(R"({"entities": [
        {"name": "Host", "components": [{"type": "Animator", "clips": [
            {"name": "On", "length": 1.0, "tracks": {"active": [
                [0, "Third", true], [0, "First", true], [0, "Second", true]]}}]}],
         "children": [
            {"name": "First", "active": false, "components": [{"type": "ProbeBehaviour", "label": "first"}]},
            {"name": "Second", "active": false, "components": [{"type": "ProbeBehaviour", "label": "second"}]},
            {"name": "Third", "active": false, "components": [{"type": "ProbeBehaviour", "label": "third"}]}]}]})");
    probe_log().clear();
    sim.step(2);
    EXPECT_EQ(entries_with(":enable"), (std::vector<std::string>{"third:enable", "first:enable", "second:enable"}));
}

TEST(RayHitReference, IsEmptyOnceTheColliderIsRemovedAndStaysSoForANewEntity) {
    Sim sim(0.02f);
    sim.load_json(R"({"entities": [
        {"name": "Target", "position": [3, 0], "components": [{"type": "CircleCollider", "radius": 0.5}]}]})");
    // The call takes no scene, so it relies on the live Sim above. The ray runs along +x and meets
    // the circle at x = 2.5, well within the length of 10.
    auto hit = raycast({0, 0}, {1, 0}, 10.0f, 0xFFFFFFFFu);
    ASSERT_TRUE(hit.has_value());
    ASSERT_TRUE(hit->collider);
    EXPECT_EQ(&hit->collider->entity(), &sim.get("Target"));
    destroy(sim.get("Target"));
    // The references are checked only after this step, so the test makes no claim about their
    // state between the destroy call and the step.
    sim.step();
    // A new collider may take the removed one's memory; the kept hit must not name it.
    Entity& fresh = sim.scene().create_entity("Fresh");
    fresh.add_component<CircleCollider>();
    // Both references must read as empty, although the hit itself is still held and a new collider
    // now exists.
    EXPECT_FALSE(hit->collider);
    EXPECT_FALSE(hit->entity);
}

}  // namespace
}  // namespace qel::test
