// Animator: flags choose clips, keyframes pose the entity, events call bound operations.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/template.h"

#include "../presentation_probe.h"
#include "engine/core/scene_loader.h"
#include "engine/presentation/render/Animator.h"
#include "engine/presentation/render/Sprite.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// Builds scenes from JSON, steps a simulated game and checks which clip an Animator plays, how its
// keyframes pose the entity and when its events call operations on a counting probe. This scene
// gives Gun a looping clip and a one-shot clip, both chosen by flags, and Idle, which has no flag
// and so plays by default. Flags are set before a step, because the clip is chosen during one. The
// step that starts a clip leaves it at time 0, so n further steps of 0.1 s bring it to n * 0.1.
const char* kScene = R"({"name": "A", "entities": [
    {"name": "Level", "components": [{"type": "OpCounterProbe"}]},
    {"name": "Gun", "components": [{"type": "Sprite"}, {"type": "OpCounterProbe"}, {"type": "Animator", "clips": [
        {"name": "Fire", "flag": "Fire", "loop": true, "length": 0.4,
         "tracks": {"position": [[0, 0, 0], [0.2, 1, 0], [0.4, 0, 0]]},
         "events": [{"time": 0.1, "target": ".", "component": "OpCounterProbe", "op": "Add", "int": 1}]},
        {"name": "Intro", "flag": "Intro", "length": 1.0,
         "tracks": {"rotation": [[0, 0], [1, 90]], "active": [[0, "Flash", false], [0.5, "Flash", true]],
                    "colour": [[0, 1, 1, 1, 1], [1, 1, 0, 0, 0]]},
         "events": [{"time": 0.6, "target": "Level", "component": "OpCounterProbe", "op": "Hit"}]},
        {"name": "Idle", "length": 1.0}]}],
     "children": [{"name": "Flash"}]}]})";

// Loads kScene and keeps pointers into it, so the load has to come first. The pointers refer to
// components of entities held by sim and can be used only while those entities exist.
struct AnimFixture {
    Sim sim{0.1f, false};
    Animator* anim;
    OpCounterProbe* gun;
    OpCounterProbe* level;
    AnimFixture() {
        sim.load_json(kScene);
        anim = sim.get("Gun").get_component<Animator>();
        gun = sim.get("Gun").get_component<OpCounterProbe>();
        level = sim.get("Level").get_component<OpCounterProbe>();
    }
};

// A flag takes effect at the next step, so each change is followed by one before the clip is read.
// Fire takes over from Intro although Intro is already playing, because the order of the list
// decides and not which flag was set first.
TEST(Animator, FlagSelectsTheClipAndTheDefaultPlaysOtherwise) {
    AnimFixture f;
    f.sim.step();
    EXPECT_EQ(f.anim->current_clip(), "Idle");
    f.anim->set_bool("Intro", true);
    f.sim.step();
    EXPECT_EQ(f.anim->current_clip(), "Intro");
    EXPECT_TRUE(f.anim->get_bool("Intro"));
    // Both flags set: the first listed clip wins.
    f.anim->set_bool("Fire", true);
    f.sim.step();
    EXPECT_EQ(f.anim->current_clip(), "Fire");
    f.anim->set_bool("Fire", false);
    f.anim->set_bool("Intro", false);
    f.sim.step();
    EXPECT_EQ(f.anim->current_clip(), "Idle");
    EXPECT_FALSE(f.anim->get_bool("Unset"));
}

// The result must not depend on where the keys stand in the data. A default that names no clip
// leaves nothing playing; it does not fall back to Idle.
TEST(Animator, FlagsAndTheDefaultClipHoldInEitherOrderOfTheData) {
    struct Case {
        const char* what;
        const char* before_clips;  // keys of the animator ahead of "clips"
        const char* after_clips;   // and after it
        const char* expected;      // the clip playing after one tick; empty: none
    };
    const Case cases[] = {
        {"flag before the clips", R"("bools": {"Intro": true},)", "", "Intro"},
        {"flag after the clips", "", R"(, "bools": {"Intro": true})", "Intro"},
        {"default before the clips", R"("default_clip": "Fire",)", "", "Fire"},
        {"default after the clips", "", R"(, "default_clip": "Fire")", "Fire"},
        {"default of no clip", R"("default_clip": "Gone",)", "", ""},
        {"no default: the first clip without a flag", "", "", "Idle"},
    };
    for (const Case& c : cases) {
        Sim sim(0.1f, false);
        const std::string clips = R"("clips": [{"name": "Fire", "flag": "Fire"}, {"name": "Intro", "flag": "Intro"},
            {"name": "Idle"}])";
        // The fragments bring their own commas, trailing ahead of the clips and leading after
        // them, so an empty one still leaves valid JSON.
        sim.load_json(R"({"name": "A", "entities": [{"name": "Gun", "components": [{"type": "Animator", )" +
                      std::string(c.before_clips) + clips + c.after_clips + "}]}]}");
        sim.step();
        EXPECT_EQ(sim.get("Gun").get_component<Animator>()->current_clip(), c.expected) << c.what;
    }
    AnimFixture f;
    f.sim.step();
    // A new default replaces the playing one at the next step, without any flag changing. A flag
    // that is set still comes before the default.
    f.anim->set_default_clip("Intro");
    f.sim.step();
    EXPECT_EQ(f.anim->current_clip(), "Intro") << "a default named while playing";
    f.anim->set_bool("Fire", true);
    f.sim.step();
    EXPECT_EQ(f.anim->current_clip(), "Fire");
}

TEST(Animator, EventCallsItsBoundOperationOnce) {
    AnimFixture f;
    f.anim->set_bool("Intro", true);
    // The first step only starts the clip, so six steps reach 5 * 0.1 = 0.5, just short of the
    // event at 0.6.
    f.sim.step(6);  // clip time 0.5
    EXPECT_EQ(f.level->hits, 0);
    f.sim.step();  // 0.6
    EXPECT_EQ(f.level->hits, 1);
    f.sim.step(20);  // past the end of a clip that does not loop
    EXPECT_EQ(f.level->hits, 1);
    // After 27 steps an unlimited clock would read 2.6. The time of a clip that does not loop
    // stops at its length, so the event is not passed again.
    EXPECT_FLOAT_EQ(f.anim->clip_time(), 1.0f);
}

TEST(Animator, KeyframesPoseTheEntityAndItsChildren) {
    AnimFixture f;
    Entity& gun = f.sim.get("Gun");
    Entity& flash = f.sim.get("Gun/Flash");
    f.anim->set_bool("Intro", true);
    f.sim.step();  // clip starts: time 0
    EXPECT_FALSE(flash.active_self());
    f.sim.step(3);  // 0.3
    // Values run linearly between keys: 0.3 of the way from 0 to 90 is 27, and green on its way
    // from 1 to 0 stands at 0.7.
    EXPECT_NEAR(gun.local_rotation(), 27.0f, 1e-3);
    EXPECT_NEAR(gun.get_component<Sprite>()->colour.g, 0.7f, 1e-5);
    EXPECT_FALSE(flash.active_self());
    f.sim.step(2);  // 0.5
    // The active track switches instead of blending: the row for time 0 holds Flash off until the
    // row for 0.5 is reached.
    EXPECT_TRUE(flash.active_self());
    // These steps would take the clip to 1.5, past its length of 1.0; the pose of the last keys
    // stays in place.
    f.sim.step(10);
    EXPECT_NEAR(gun.local_rotation(), 90.0f, 1e-4);
    EXPECT_NEAR(gun.get_component<Sprite>()->colour.a, 0.0f, 1e-6);
}

TEST(Animator, LoopingClipFiresItsEventsEveryPass) {
    AnimFixture f;
    f.anim->set_bool("Fire", true);
    f.sim.step();  // time 0
    f.sim.step(2);  // 0.2: peak of the recoil
    EXPECT_NEAR(f.sim.get("Gun").local_position().x, 1.0f, 1e-5);
    // The event lies at 0.1 in a pass of 0.4, so it falls due at 0.1, 0.5, 0.9 and 1.3. One call
    // has been made by 0.2, two by 0.6 and four by 1.4.
    EXPECT_EQ(f.gun->total, 1);
    f.sim.step(4);  // 0.6 = second pass at 0.2
    EXPECT_EQ(f.gun->total, 2);
    f.sim.step(8);  // 1.4 = fourth pass at 0.2
    EXPECT_EQ(f.gun->total, 4);
}

TEST(Animator, ReactivatedEntityStartsItsClipOver) {
    AnimFixture f;
    f.anim->set_bool("Intro", true);
    // Ten steps reach 0.9, so the event at 0.6 has already fired once before the entity is
    // switched off.
    f.sim.step(10);
    EXPECT_EQ(f.level->hits, 1);
    Entity& gun = f.sim.get("Gun");
    gun.set_active(false);
    f.sim.step(3);
    gun.set_active(true);
    f.sim.step();
    // Progress is lost while inactive, and the first step after the return starts the clip at 0.
    // Seven more reach 0.7 and pass the event at 0.6 again, which gives the second hit.
    EXPECT_FLOAT_EQ(f.anim->clip_time(), 0.0f);
    EXPECT_TRUE(f.anim->get_bool("Intro")) << "flags are kept";
    f.sim.step(7);
    EXPECT_EQ(f.level->hits, 2);
}

TEST(Animator, EventDotIsTheAnimatorsOwnEntityAlsoInATemplate) {
    Sim sim(0.1f, false);
    // The template has to be registered before it can be found and spawned. Its two events reach
    // the same entity in two ways, "." from the Animator itself and "Cam" from the template root.
    sim.runtime().templates().add("<fixture>", nlohmann::json::parse(R"({"name": "Intro",
        "components": [{"type": "OpCounterProbe"}], "children": [
        {"name": "Cam", "components": [{"type": "OpCounterProbe"}, {"type": "Animator", "clips": [
            {"name": "Run", "length": 1, "events": [
                {"time": 0.2, "target": ".", "component": "OpCounterProbe", "op": "Hit"},
                {"time": 0.3, "target": "Cam", "component": "OpCounterProbe", "op": "Add", "int": 3}]}]}]}]})"));
    sim.load_json(R"({"name": "A", "entities": []})");
    Entity* root = spawn(TemplateRef{"Intro", sim.runtime().templates().find("Intro")}, {}, 0.0f);
    ASSERT_NE(root, nullptr);
    sim.step(5);
    auto* cam = root->find_child("Cam")->get_component<OpCounterProbe>();
    EXPECT_EQ(cam->hits, 1);
    EXPECT_EQ(cam->total, 3) << "other paths are relative to the template root";
    EXPECT_EQ(root->get_component<OpCounterProbe>()->hits, 0);
}

TEST(Animator, BadClipDataIsALoadError) {
    struct Case {
        const char* what;
        const char* clips;
        const char* message;
    };
    // The 3 values of a position row include its time: time, x, y. The row [0, 1] has only two.
    const Case cases[] = {
        {"unknown track", R"([{"name": "X", "tracks": {"scale": [[0, 1]]}}])", "unknown track"},
        {"short row", R"([{"name": "X", "tracks": {"position": [[0, 1]]}}])", "needs 3 values"},
        {"missing child", R"([{"name": "X", "tracks": {"active": [[0, "Nope", true]]}}])", "no child at 'Nope'"},
        {"bad event op", R"([{"name": "X", "events": [{"time": 0, "target": ".", "component": "Sprite", "op": "Go"}]}])",
         "unknown operation 'Go'"},
        {"no name", R"([{"length": 1}])", "needs a name"},
    };
    for (const Case& c : cases) {
        Sim sim(0.1f, false);
        std::string scene = std::string(R"({"name": "A", "entities": [{"name": "Gun", "components": [{"type": "Sprite"},
            {"type": "Animator", "clips": )") + c.clips + "}]}]}";
        try {
            sim.load_json(scene);
            // Getting here means the load did not throw. ADD_FAILURE records that and lets the
            // remaining cases run.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const LoadError& e) {
            std::string m = e.what();
            // The message has to name the entity, the field and the cause, so that a mistake can
            // be found in a large scene.
            EXPECT_NE(m.find("'Gun'"), std::string::npos) << m;
            EXPECT_NE(m.find("Animator.clips"), std::string::npos) << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ": " << m;
        }
    }
}

}  // namespace
}  // namespace qel::test
