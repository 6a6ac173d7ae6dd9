// The frame's phases, removal at the end of the frame, spawning and weak handles.
#include <algorithm>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/probes.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// Picks one label's calls out of the shared log and strips the label: for "a", "a:physics" gives
// "physics". The colon is part of the prefix, so label "a" does not match "ab:start", and a call
// such as "a:trigger:Wall" keeps its second part.
std::vector<std::string> calls_of(const std::string& label) {
    std::vector<std::string> out;
    for (const auto& c : probe_log())
        if (c.rfind(label + ":", 0) == 0) out.push_back(c.substr(label.size() + 1));
    return out;
}

// Each phase passes through both behaviours before the next begins, so the whole log is compared
// and not each label by itself.
TEST(Frame, PhasesRunInOrderForEveryBehaviour) {
    Sim sim(0.05f);
    // The log outlives a single test, so it is emptied before the load, whose own calls are
    // checked first.
    probe_log().clear();
    sim.load_json(R"({"entities": [
        {"name": "A", "components": [{"type": "ProbeBehaviour", "label": "a"}]},
        {"name": "B", "components": [{"type": "ProbeBehaviour", "label": "b"}]}]})");
    // Creation hooks run during the load, before any frame.
    EXPECT_EQ(calls_of("a"), (std::vector<std::string>{"create", "enable"}));
    // Drops the creation calls, leaving only what the first frame does.
    probe_log().clear();
    sim.step();
    // 0.05 s owes two fixed steps of 0.02 s; the rest carries over.
    std::vector<std::string> expected = {"a:start", "b:start", "a:physics", "b:physics", "a:physics",
                                         "b:physics", "a:frame", "b:frame", "a:late", "b:late"};
    EXPECT_EQ(probe_log(), expected);
    // Cleared again so that the counts below cover the second frame alone.
    probe_log().clear();
    sim.step();
    // 0.01 carried + 0.05 = 0.06: three steps, no second start.
    EXPECT_EQ(std::count(probe_log().begin(), probe_log().end(), "a:physics"), 3);
    EXPECT_EQ(std::count(probe_log().begin(), probe_log().end(), "a:start"), 0);
}

// At scale 0 no game time builds up, so no fixed step falls due in three frames, while the frame
// tick still runs once in each.
TEST(Frame, TimeScaleZeroOwesNoPhysicsButTicksStillRun) {
    Sim sim(0.05f);
    sim.load_json(R"({"entities": [{"name": "A", "components": [{"type": "ProbeBehaviour", "label": "a"}]}]})");
    time::set_scale(0.0f);
    probe_log().clear();
    sim.step(3);
    EXPECT_EQ(std::count(probe_log().begin(), probe_log().end(), "a:physics"), 0);
    EXPECT_EQ(std::count(probe_log().begin(), probe_log().end(), "a:frame"), 3);
    EXPECT_FLOAT_EQ(time::delta(), 0.0f);
    EXPECT_FLOAT_EQ(time::unscaled_delta(), 0.05f);
    // The scale is set through the time namespace and not on sim, so it is put back before the
    // test ends.
    time::set_scale(1.0f);
}

// Only the scaled delta is cut to kMaxFrameDelta; the unscaled one reports the full half second.
TEST(Frame, FrameTimeIsClamped) {
    Sim sim(0.5f);
    sim.load_json(R"({"entities": []})");
    sim.step();
    EXPECT_FLOAT_EQ(time::delta(), time::kMaxFrameDelta);
    EXPECT_FLOAT_EQ(time::unscaled_delta(), 0.5f);
}

// Removes its target in the frame tick; records what the late tick still sees.
class Remover : public Behaviour {
public:
    // Filled from the scene text, where "target": "Victim" names the entity.
    Ref<Entity> target;
    // Static, because the loader creates the behaviour from its type name and the test reads the
    // results without holding the object.
    static inline std::string seen_name;
    static inline bool seen_alive = false;
    static void describe(Schema<Remover>& s) { s.field("target", &Remover::target); }
    void frame_tick() override {
        // In any later frame the victim is gone and the handle gives null, so the pointer is
        // checked before use.
        if (Entity* t = target.get()) destroy(*t);
    }
    void late_tick() override {
        // Runs after the frame tick of the same frame, when the victim is already marked for
        // removal. A second frame would overwrite these with false and an empty name, so the test
        // takes a single step before reading them.
        seen_alive = target != nullptr;
        seen_name = target ? target->name() : "";
    }
};
// Makes the class known by name, so that "type": "Remover" in a scene can create it.
QEL_REGISTER_TYPE(Remover);

TEST(Removal, EntityIsReadableUntilTheEndOfItsFrameThenItsRefIsEmpty) {
    Sim sim;
    sim.load_json(R"({"entities": [
        {"name": "Victim", "tag": "Enemy", "children": [{"name": "Part"}]},
        {"name": "Killer", "components": [{"type": "Remover", "target": "Victim"}]}]})");
    // The handles are taken while both entities exist. Part is never destroyed by name: its handle
    // must empty because it goes with its parent.
    Ref<Entity> victim(sim.find("Victim"));
    Ref<Entity> part(sim.find("Part"));
    sim.step();
    EXPECT_TRUE(Remover::seen_alive);
    EXPECT_EQ(Remover::seen_name, "Victim");
    EXPECT_TRUE(victim == nullptr);
    EXPECT_TRUE(part == nullptr);
    EXPECT_EQ(sim.find("Victim"), nullptr);
    EXPECT_EQ(sim.scene().find_with_tag("Enemy"), nullptr);
}

// Three frames of 0.1 s make 0.3 s, short of the 0.35 s delay. Ten frames at scale 0 add nothing,
// and one more at scale 1 brings 0.4 s, which is past it.
TEST(Removal, DelayedRemovalWaitsGameTime) {
    Sim sim(0.1f);
    sim.load_json(R"({"entities": [{"name": "Corpse"}]})");
    // A weak handle can be asked after the removal; a plain pointer would dangle.
    Ref<Entity> corpse(sim.find("Corpse"));
    destroy(*corpse, 0.35f);
    sim.step(3);
    EXPECT_TRUE(corpse != nullptr);
    time::set_scale(0.0f);
    sim.step(10);
    EXPECT_TRUE(corpse != nullptr) << "a delayed removal stands still at time scale 0";
    time::set_scale(1.0f);
    sim.step();
    EXPECT_TRUE(corpse == nullptr);
}

// Spawns a probe clone from a template in its frame tick.
class Spawner : public Behaviour {
public:
    TemplateRef what;
    static void describe(Schema<Spawner>& s) { s.field("what", &Spawner::what); }
    void frame_tick() override {
        // Spawns at (3, 4, 0) turned by 90 degrees, the pose the test reads back from the clone.
        if (!done_) spawn(what, {3, 4, 0}, 90.0f);
        done_ = true;
    }

private:
    // Keeps it to one clone. Without it each frame would add another "Bullet 1(Clone)", and the
    // look-up by name would no longer mean one entity.
    bool done_ = false;
};
QEL_REGISTER_TYPE(Spawner);

// The clone appears in the middle of a frame, with the late phase still to come. The first step
// may therefore show only creation and enabling; start and the ticks belong to the second.
TEST(Spawn, CloneIsNamedWithSuffixAndStartsBeforeItsFirstTick) {
    Sim sim(1.0f / 60.0f, false);
    sim.runtime().templates().add("<fixture>", nlohmann::json::parse(R"({"name": "Bullet 1",
        "components": [{"type": "ProbeBehaviour", "label": "clone"}]})"));
    sim.load_json(R"({"entities": [{"name": "Gun", "components": [{"type": "Spawner", "what": "Bullet 1"}]}]})");
    probe_log().clear();
    sim.step();
    // Created at once in the frame tick, but no tick of any kind before its start.
    EXPECT_EQ(calls_of("clone"), (std::vector<std::string>{"create", "enable"}));
    Entity& clone = sim.get("Bullet 1(Clone)");
    EXPECT_EQ(clone.position(), (Vec3{3, 4, 0}));
    EXPECT_FLOAT_EQ(clone.rotation(), 90.0f);
    probe_log().clear();
    sim.step();
    auto calls = calls_of("clone");
    // Guards the front() below, which is undefined on an empty vector.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "start");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "frame"), calls.end());
}

// The child's local (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by
// (10, 0), giving (10, 2). Rotations add up: 90 + 10 = 100.
TEST(Hierarchy, ActiveOnlyWhenEveryParentIsAndWorldPoseFollowsParents) {
    Sim sim;
    sim.load_json(R"({"entities": [
        {"name": "Root", "position": [10, 0], "rotation": 90, "scale": [2, 2],
         "children": [{"name": "Child", "position": [1, 0], "rotation": 10,
                       "components": [{"type": "ProbeBehaviour", "label": "c"}]}]}]})");
    Entity& child = sim.get("Child");
    EXPECT_NEAR(child.position().x, 10.0f, 1e-4);
    EXPECT_NEAR(child.position().y, 2.0f, 1e-4);
    EXPECT_FLOAT_EQ(child.rotation(), 100.0f);
    // Setting a world position runs the same steps backwards: (10, 5) less the root's (10, 0) is
    // (0, 5), turned back by 90 degrees is (5, 0), and halved is (2.5, 0).
    child.set_position({10, 5, 0});
    EXPECT_NEAR(child.local_position().x, 2.5f, 1e-4);
    EXPECT_NEAR(child.local_position().y, 0.0f, 1e-4);

    Entity& root = sim.get("Root");
    probe_log().clear();
    // Only the root's own flag changes. The child keeps active_self() true, which is why it comes
    // back by itself once the root is active again.
    root.set_active(false);
    EXPECT_FALSE(child.active());
    EXPECT_TRUE(child.active_self());
    sim.step();
    EXPECT_TRUE(calls_of("c").empty()) << "no ticks while a parent is inactive";
    root.set_active(true);
    sim.step();
    auto calls = calls_of("c");
    // The log was emptied before the root was switched off, so this enable call comes from
    // switching it on again and not from the load.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "enable"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "frame"), calls.end());
}

TEST(Find, ByNameTagAndComponentSkipInactive) {
    Sim sim;
    sim.load_json(R"({"entities": [
        {"name": "E1", "tag": "Enemy"},
        {"name": "E2", "tag": "Enemy", "active": false},
        {"name": "E3", "tag": "Enemy", "components": [{"type": "ProbeBehaviour", "label": "x"}]},
        {"name": "Holder", "children": [{"name": "Deep"}]}]})");
    EXPECT_EQ(sim.scene().find_with_tag("Enemy")->name(), "E1");
    // Three entities carry the tag, but E2 is inactive and is left out.
    EXPECT_EQ(sim.scene().find_all_with_tag("Enemy").size(), 2u);
    EXPECT_EQ(sim.find("E2"), nullptr);
    // A slash leads from a parent's name to its child's.
    EXPECT_EQ(sim.find("Holder/Deep")->name(), "Deep");
    ASSERT_NE(sim.scene().find_component<ProbeBehaviour>(), nullptr);
    EXPECT_EQ(sim.scene().find_component<ProbeBehaviour>()->entity().name(), "E3");

    // The tag lookups follow retagging and removal.
    sim.get("E1").set_tag("Player");
    // E1 now has another tag and E2 is inactive, so the next match is E3.
    EXPECT_EQ(sim.scene().find_with_tag("Enemy")->name(), "E3");
    EXPECT_EQ(sim.scene().find_with_tag("Player")->name(), "E1");
    destroy(sim.get("E3"));
    // The removal asked for above is carried out at the end of this frame.
    sim.step();
    EXPECT_EQ(sim.scene().find_with_tag("Enemy"), nullptr);
    EXPECT_EQ(sim.scene().find_all_with_tag("Player").size(), 1u);
}

// Tests and look-ups by a tag's id answer as those by its text, through retagging, deactivation and removal.
TEST(Find, ByTagIdAgreesWithTheText) {
    // A literal and a string with the same text give equal ids, and upper and lower case count as
    // different.
    EXPECT_EQ(TagId("Enemy"), TagId(std::string("Enemy")));
    EXPECT_NE(TagId("Enemy"), TagId("enemy"));
    EXPECT_EQ(TagId("Wall").text(), "Wall");

    Sim sim;
    sim.load_json(R"({"entities": [
        {"name": "E1", "tag": "Enemy"},
        {"name": "E2", "tag": "Enemy", "active": false},
        {"name": "E3", "tag": "Enemy"},
        {"name": "Plain"}]})");
    const TagId enemy("Enemy"), player("Player"), untagged("Untagged");
    // Unlike find_with_tag, tagged() also gives inactive entities, so E2 appears in these lists.
    // Every name is followed by a space, the last one too.
    auto names = [&](TagId tag) {
        std::string out;
        for (const Entity* e : sim.scene().tagged(tag)) out += e->name() + " ";
        return out;
    };
    EXPECT_EQ(names(enemy), "E1 E2 E3 ") << "inactive ones too, in creation order";
    EXPECT_EQ(sim.scene().find_with_tag(enemy)->name(), "E1");
    // An entity whose scene entry has no tag answers to "Untagged".
    EXPECT_TRUE(sim.get("Plain").compare_tag(untagged));
    EXPECT_EQ(names(TagId("Nobody has this tag")), "");

    Entity& e1 = sim.get("E1");
    // Retagging moves E1 from one tag's list to the other at once; no frame has to pass.
    e1.set_tag("Player");
    EXPECT_TRUE(e1.compare_tag(player));
    EXPECT_FALSE(e1.compare_tag(enemy));
    EXPECT_EQ(names(enemy), "E2 E3 ");
    EXPECT_EQ(sim.scene().find_with_tag(player), &e1);
    e1.set_tag("Enemy");
    EXPECT_EQ(names(enemy), "E2 E3 E1 ") << "a retagged entity comes last, as by the text";
    // E2 now heads the list but is inactive, so the look-up passes over it and gives E3.
    EXPECT_EQ(sim.scene().find_with_tag(enemy)->name(), "E3");

    destroy(sim.get("E3"));
    sim.step();
    EXPECT_EQ(names(enemy), "E2 E1 ");
    // With E3 gone the list is E2, E1, and E2 is inactive, so both forms must arrive at E1.
    EXPECT_EQ(sim.scene().find_with_tag(enemy), sim.scene().find_with_tag("Enemy"));
    EXPECT_EQ(sim.scene().find_with_tag(player), nullptr);
}

}  // namespace
}  // namespace qel::test

namespace qel::test {
namespace {

// Each phase ticks the behaviours whose class overrides it, also through a base class of the game's own.
TEST(Ticks, EveryOverriddenPhaseRunsAlsoThroughABaseClass) {
    // Leaf does not override late_tick itself but inherits it from Base, so a check that looked
    // only at the most derived class would miss that phase.
    struct Base : Behaviour {
        int late = 0;
        void late_tick() override { ++late; }
    };
    struct Leaf : Base {
        int frame = 0, physics = 0;
        void frame_tick() override { ++frame; }
        void physics_tick() override { ++physics; }
    };
    // Overrides on_gui alone, so it shows that this phase runs for a behaviour with no other tick.
    struct GuiOnly : Behaviour {
        int gui = 0;
        void on_gui() override { ++gui; }
    };
    // A frame as long as the 0.02 s fixed step owes one physics step each time, so three frames
    // give three of every tick.
    Sim sim(0.02f);
    sim.load_json(R"({"entities": [{"name": "Host"}]})");
    // These types are added directly in code and are not registered by name, which only scene text
    // needs.
    auto& leaf = sim.get("Host").add_component<Leaf>();
    auto& gui = sim.get("Host").add_component<GuiOnly>();
    sim.step(3);
    EXPECT_EQ(leaf.frame, 3);
    EXPECT_EQ(leaf.physics, 3);
    EXPECT_EQ(leaf.late, 3);
    EXPECT_EQ(gui.gui, 3);
}

}  // namespace
}  // namespace qel::test
