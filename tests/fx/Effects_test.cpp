// Blinking, Delete, Fade, PlaySound, TEXTS, TextSize, JSize, the inert
// classes and the registered settings, each in a small inline scene.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/audio/AudioSource.h"
#include "engine/presentation/render/Sprite.h"
#include "engine/presentation/render/WorldText.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/core/schema.h"
#include "engine/presentation/ui/RectTransform.h"
#include "engine/presentation/ui/Text.h"
#include "fx/NativeReviewRequest.h"
#include "state/SharedState.h"
#include "support/case_name.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// An exact binary frame time keeps the frame counts below free of rounding.
constexpr float kFrame = 0.0625f;

// Finds an entity by path also under inactive parents.
Entity* find_any(Sim& sim, const std::string& root, const std::string& child) {
    // The first root with the given name decides the result. No such root gives nullptr, so
    // callers assert on the pointer.
    for (Entity* r : sim.scene().roots())
        if (r->name() == root) return r->find_child(child);
    return nullptr;
}

TEST(Blinking, TogglesOnTheFirstTickThenAfterEachInterval) {
    Sim sim(kFrame);
    sim.load_json(R"({"entities": [
        {"name": "Marker"},
        {"name": "Blinker", "components": [{"type": "Blinking", "go": "Marker", "time": 0.5}]}]})");
    Ref<Entity> marker(sim.find("Marker"));
    // 0.5 s is 8 frames: toggles at frames 1, 9 and 17.
    for (int frame = 1; frame <= 17; ++frame) {
        sim.step();
        // The marker starts switched on, so the first toggle hides it: off in frames 1 to 8, on in
        // 9 to 16, off again at 17.
        const bool expected = frame >= 9 && frame < 17;
        EXPECT_EQ(marker->active_self(), expected) << "frame " << frame;
    }
}

// Whether the parent is active, and whether the marker must be seen shown and hidden at some point
// during the run.
struct BlinkParentCase {
    bool parent_active;
    bool expect_shown;
    bool expect_hidden;
};

class BlinkingParent : public ::testing::TestWithParam<BlinkParentCase> {};

// The toggle goes by whether the target is active in the hierarchy, not by its own flag. Under an
// inactive parent the target always looks off, so each toggle sets its own flag on and it stays
// on.
TEST_P(BlinkingParent, TargetUnderAnInactiveParentIsSwitchedOnAtEveryToggle) {
    const BlinkParentCase c = GetParam();
    Sim sim(kFrame);
    sim.load_json(std::string(R"({"entities": [
        {"name": "Holder", "active": )") +
                  (c.parent_active ? "true" : "false") + R"(, "children": [{"name": "Marker"}]},
        {"name": "Blinker", "components": [{"type": "Blinking", "go": "Holder/Marker", "time": 0.25}]}]})");
    // The marker may sit under an inactive parent here, hence this helper in place of the usual
    // lookup.
    Entity* marker = find_any(sim, "Holder", "Marker");
    ASSERT_NE(marker, nullptr);
    bool shown = false, hidden = false, ever_off_self = false;
    // 0.25 s is 4 frames, so 40 frames contain ten toggles, at frames 1, 5, 9 and so on up to 37.
    for (int i = 0; i < 40; ++i) {
        sim.step();
        shown = shown || marker->active();
        hidden = hidden || !marker->active();
        ever_off_self = ever_off_self || !marker->active_self();
    }
    EXPECT_EQ(shown, c.expect_shown);
    EXPECT_EQ(hidden, c.expect_hidden);
    EXPECT_EQ(ever_off_self, c.parent_active) << "own flag only ever switched off when it was seen active";
}

INSTANTIATE_TEST_SUITE_P(Parents, BlinkingParent,
                         ::testing::Values(BlinkParentCase{true, true, true}, BlinkParentCase{false, false, true}),
                         [](const auto& info) {
                             return case_name(info.param.parent_active ? "ParentActive" : "ParentInactive");
                         });

TEST(Blinking, FinishZoneMarkerBlinks) {
    Sim sim(kFrame);
    // An empty scene is loaded first, so the template is spawned into it and nothing else can
    // affect the marker.
    sim.load_json(R"({"entities": []})");
    const Template* finish = Runtime::get().templates().find("Finish");
    ASSERT_NE(finish, nullptr);
    Entity* zone = spawn(TemplateRef{"Finish", finish}, {2.0f, 3.0f, 0.0f}, 0.0f);
    ASSERT_NE(zone, nullptr);
    Entity* marker = zone->find_child("Marker");
    ASSERT_NE(marker, nullptr);
    sim.step();
    EXPECT_FALSE(marker->active());
    // The first step hid the marker; it is visible again 8 frames, or 0.5 s, later.
    sim.step(8);
    EXPECT_TRUE(marker->active());
    EXPECT_TRUE(zone->active()) << "only the marker blinks, the zone stays";
}

TEST(Blinking, MissingTargetWarnsOnce) {
    Sim sim(kFrame);
    sim.load_json(R"({"entities": [{"name": "Blinker", "components": [{"type": "Blinking", "time": 0.1}]}]})");
    // Ten frames are 0.625 s, several times the interval of 0.1 s, so a warning given at each
    // toggle would be counted more than once.
    sim.step(10);
    EXPECT_EQ(std::count_if(sim.log_lines().begin(), sim.log_lines().end(),
                            [](const std::string& l) { return l.find("no entity to blink") != std::string::npos; }),
              1);
}

TEST(Delete, TimerZeroKeepsTheEntityOtherwiseItGoesAfterTheTimer) {
    Sim sim(kFrame);
    sim.load_json(R"({"entities": [
        {"name": "Keep", "components": [{"type": "Delete"}]},
        {"name": "Go", "components": [{"type": "Delete", "timer": 0.5}]}]})");
    // A Ref compares equal to nullptr once its entity has been removed, where a plain pointer
    // would dangle.
    Ref<Entity> keep(sim.find("Keep"));
    Ref<Entity> go(sim.find("Go"));
    // 7 frames are 0.4375 s, just short of the timer; the eighth reaches 0.5 s exactly.
    sim.step(7);
    EXPECT_TRUE(go != nullptr);
    sim.step(1);
    EXPECT_TRUE(go == nullptr) << "removed 0.5 s (8 frames) after start-up";
    // "Keep" leaves its timer unset and is still there after a further 6.25 s.
    sim.step(100);
    EXPECT_TRUE(keep != nullptr);
}

struct FadeCase {
    bool destroy;
};

class FadeOut : public ::testing::TestWithParam<FadeCase> {};

// At speed 2 the opacity falls by 2 * 0.0625 = 0.125 each frame, and the wait of 1 s is 16 frames.
// The first drop comes in frame 16, giving 0.875; six more frames give 0.125 and the next one
// gives 0. These values are exact in binary.
TEST_P(FadeOut, WaitsThenFadesAndRemovesOnlyWhenAsked) {
    const bool destroy = GetParam().destroy;
    Sim sim(kFrame);
    sim.load_json(std::string(R"({"entities": [{"name": "Blood",
        "components": [{"type": "Sprite", "colour": [1, 0, 0, 0.5]},
                       {"type": "Fade", "sprite": "Blood", "wait": 1, "speed": 2, "destroy": )") +
                  (destroy ? "true" : "false") + "}]}]}");
    Ref<Entity> blood(sim.find("Blood"));
    auto* sprite = blood->get_component<Sprite>();
    // The scene data sets opacity 0.5, and no step has run yet, so the change to 1 comes from
    // enabling the component.
    EXPECT_EQ(sprite->colour, (Colour{1.0f, 0.0f, 0.0f, 1.0f})) << "enabling sets full opacity, colour kept";
    sim.step(15);
    EXPECT_FLOAT_EQ(sprite->colour.a, 1.0f) << "full opacity during the wait";
    sim.step(1);
    EXPECT_FLOAT_EQ(sprite->colour.a, 0.875f) << "fading starts once 1 s has passed";
    sim.step(6);
    EXPECT_FLOAT_EQ(sprite->colour.a, 0.125f);
    sim.step(1);
    if (destroy) {
        EXPECT_TRUE(blood == nullptr) << "removed in the frame it became transparent";
        // The sprite pointer is no longer valid once the entity is gone, so the rest of the test
        // applies to the other case alone.
        return;
    }
    ASSERT_TRUE(blood != nullptr);
    EXPECT_FLOAT_EQ(sprite->colour.a, 0.0f);
    // Opacity must stop at 0 and not run on below it, and the entity must stay while the component
    // goes on running.
    sim.step(20);
    EXPECT_TRUE(blood != nullptr);
    EXPECT_FLOAT_EQ(sprite->colour.a, 0.0f);
    // Enabling again starts over: full opacity and a new wait.
    blood->set_active(false);
    blood->set_active(true);
    EXPECT_FLOAT_EQ(sprite->colour.a, 1.0f);
    // The same 15 + 1 frames as after loading: a timer that kept its old count would start fading
    // earlier.
    sim.step(15);
    EXPECT_FLOAT_EQ(sprite->colour.a, 1.0f);
    sim.step(1);
    EXPECT_FLOAT_EQ(sprite->colour.a, 0.875f);
}

INSTANTIATE_TEST_SUITE_P(Destroy, FadeOut, ::testing::Values(FadeCase{true}, FadeCase{false}),
                         [](const auto& info) { return case_name(info.param.destroy ? "Removed" : "Kept"); });

class PlaySoundVolume : public ::testing::TestWithParam<int> {};

TEST_P(PlaySoundVolume, PlaysOnceAtStartUpAtTheSoundSetting) {
    Sim sim(kFrame);
    // Set before the scene is loaded, so the component finds the setting in place when it starts.
    MainMenuControllerShared::volume = GetParam();
    sim.load_json(R"({"entities": [{"name": "Door",
        "components": [{"type": "AudioSource"}, {"type": "PlaySound", "sound": "door_open"}]}]})");
    EXPECT_TRUE(sim.audio().one_shots().empty()) << "plays at start-up, not on creation";
    // Ten frames and still one sound, so it is not repeated on later frames. With the setting at 0
    // the sound is still played, at volume 0.
    sim.step(10);
    ASSERT_EQ(sim.audio().one_shots().size(), 1u);
    EXPECT_EQ(sim.audio().one_shots()[0].clip, "door_open");
    EXPECT_FLOAT_EQ(sim.audio().one_shots()[0].volume, static_cast<float>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Setting, PlaySoundVolume, ::testing::Values(0, 1),
                         [](const auto& info) { return case_name("Volume", info.param); });

// The text has a depth and the player has not, so the expected size depends on the distance in
// three dimensions.
struct TextsCase {
    Vec3 text_at;
    Vec2 player_at;
    float expected;
};

class TextsDistance : public ::testing::TestWithParam<TextsCase> {};

TEST_P(TextsDistance, CharacterSizeFollowsTheDistanceToThePlayer) {
    const TextsCase c = GetParam();
    Sim sim(kFrame);
    sim.load_json(R"({"entities": [{"name": "Hint",
        "components": [{"type": "WorldText", "text": "Pick up", "character_size": 7}, {"type": "TEXTS"}]}]})");
    Entity& hint = sim.get("Hint");
    // Both positions are set before the first step. The size 7 from the scene data must be
    // replaced in that one frame.
    hint.set_position(c.text_at);
    PlayerShared::Player_Pos = c.player_at;
    sim.step();
    EXPECT_NEAR(hint.get_component<WorldText>()->character_size, c.expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, TextsDistance,
    ::testing::Values(TextsCase{{0.5f, 0.0f, 0.0f}, {0.0f, 0.0f}, 0.1f},
                      TextsCase{{0.75f, 0.0f, 0.0f}, {0.0f, 0.0f}, 0.1f},
                      TextsCase{{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f}, (1.0f - 1.0f / 1.5f) * 0.2f},
                      TextsCase{{1.5f, 0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f},
                      TextsCase{{9.0f, 0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f},
                      // The player's position counts, and so does the text's own depth.
                      TextsCase{{3.0f, 4.0f, 0.0f}, {3.0f, 3.5f}, 0.1f},
                      TextsCase{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f}, (1.0f - 1.0f / 1.5f) * 0.2f}),
    [](const auto& info) {
        const TextsCase& c = info.param;
        return case_name("Text", c.text_at.x, c.text_at.y, c.text_at.z, "Player", c.player_at.x, c.player_at.y);
    });

TEST(TEXTS, FollowsThePlayerEveryFrame) {
    Sim sim(kFrame);
    sim.load_json(R"({"entities": [{"name": "Hint",
        "components": [{"type": "WorldText", "text": "Mine"}, {"type": "TEXTS"}]}]})");
    auto* mesh = sim.get("Hint").get_component<WorldText>();
    PlayerShared::Player_Pos = {5.0f, 0.0f};
    sim.step();
    EXPECT_FLOAT_EQ(mesh->character_size, 0.0f);
    // At a distance of 0.2 the formula gives about 0.173, which is cut to 0.1. The text had shrunk
    // to 0 in the frame before, so the size is worked out anew and not just once at start-up.
    PlayerShared::Player_Pos = {0.2f, 0.0f};
    sim.step();
    EXPECT_FLOAT_EQ(mesh->character_size, 0.1f);
}

TEST(TEXTS, TheTutorialsFirstHintReadsInFullAtTheSpawnPoint) {
    Sim sim;
    sim.load_scene("Level1Tutorial");
    sim.step(3);
    const WorldText* hint = nullptr;
    // The hint is recognised by how its text begins, as the scene may hold other world texts. If
    // several matched, the last one would be used.
    for (Entity* e : sim.scene().all_entities())
        if (const auto* text = e->get_component<WorldText>(); text && text->text.rfind("Move:", 0) == 0) hint = text;
    ASSERT_NE(hint, nullptr);
    // 0.1 is the upper limit, so this holds while the player starts within 0.75 of the hint.
    EXPECT_FLOAT_EQ(hint->character_size, 0.1f);
}

TEST(TEXTS, HintTextTemplateIsAProximityHint) {
    Sim sim(kFrame);
    sim.load_json(R"({"entities": []})");
    const Template* hint_template = Runtime::get().templates().find("Hint Text");
    ASSERT_NE(hint_template, nullptr);
    Entity* hint = spawn(TemplateRef{"Hint Text", hint_template}, {10.0f, 10.0f, 0.0f}, 0.0f);
    ASSERT_NE(hint, nullptr);
    auto* mesh = hint->get_component<WorldText>();
    // Half a unit from the hint, inside the range of full size. The later position at the origin
    // is about 14 units away, where the size is 0.
    PlayerShared::Player_Pos = {10.0f, 10.5f};
    sim.step();
    EXPECT_FLOAT_EQ(mesh->character_size, 0.1f);
    PlayerShared::Player_Pos = {0.0f, 0.0f};
    sim.step();
    EXPECT_FLOAT_EQ(mesh->character_size, 0.0f);
}

struct TextSizeCase {
    int width;
    int expected;
};

class TextSizeWidth : public ::testing::TestWithParam<TextSizeCase> {};

// The division by 100 drops the remainder before the multiplication: 1099 / 100 gives 10, times 3
// is 30, the same as for 1080. A width of 99 gives 0.
TEST_P(TextSizeWidth, FontSizeIsWholeHundredsOfPixelsTimesSizeOnceAtStartUp) {
    const TextSizeCase c = GetParam();
    Sim sim(kFrame);
    sim.set_screen(c.width, 800);
    sim.load_json(R"({"entities": [{"name": "Title",
        "components": [{"type": "Text", "text": "Level 1", "font_size": 77}, {"type": "TextSize", "Size": 3}]}]})");
    auto* text = sim.get("Title").get_component<Text>();
    EXPECT_EQ(text->font_size, 77) << "nothing before start-up";
    sim.step();
    EXPECT_EQ(text->font_size, c.expected);
    // A width of 2000 would give 60 if the size were worked out again.
    sim.set_screen(2000, 800);
    sim.step(3);
    EXPECT_EQ(text->font_size, c.expected) << "a later width change does not rescale";
}

INSTANTIATE_TEST_SUITE_P(Widths, TextSizeWidth,
                         ::testing::Values(TextSizeCase{1080, 30}, TextSizeCase{1099, 30}, TextSizeCase{99, 0}),
                         [](const auto& info) { return case_name("Width", info.param.width); });

// The setting is used directly as the horizontal anchor and 1.5 times over as the vertical one:
// 0.3 gives 0.45 and 0.5 gives 0.75.
struct JSizeCase {
    float setting;
    Vec2 expected;
};

class JSizeSetting : public ::testing::TestWithParam<JSizeCase> {};

TEST_P(JSizeSetting, UpperRightAnchorFollowsTheTouchZoneSetting) {
    const JSizeCase c = GetParam();
    Sim sim(kFrame);
    // Set before loading, so that it is in place for the first step. The anchor of 0.9 in the data
    // differs from both expected results, so a component that did nothing would fail.
    MainMenuControllerShared::joystickSize = c.setting;
    sim.load_json(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Zone", "components": [
            {"type": "RectTransform", "anchor_min": [0.02, 0.01], "anchor_max": [0.9, 0.9]},
            {"type": "Image", "colour": [1, 1, 1, 0.2]}, {"type": "JSize"}]}]}]})");
    auto* rect = sim.get("Canvas").find_child("Zone")->get_component<RectTransform>();
    sim.step();
    EXPECT_FLOAT_EQ(rect->anchor_max.x, c.expected.x);
    EXPECT_FLOAT_EQ(rect->anchor_max.y, c.expected.y);
    EXPECT_EQ(rect->anchor_min, (Vec2{0.02f, 0.01f})) << "the lower-left anchor stays as the data sets it";
}

INSTANTIATE_TEST_SUITE_P(Settings, JSizeSetting,
                         ::testing::Values(JSizeCase{0.3f, {0.3f, 0.45f}}, JSizeCase{0.5f, {0.5f, 0.75f}}),
                         [](const auto& info) { return case_name("Size", info.param.setting); });

TEST(InertClasses, TimedParticleRemoverDoesNothingAndReviewRequestOnlyLogs) {
    Sim sim(kFrame);
    sim.load_json(R"({"entities": [{"name": "Sparks", "position": [1, 2, 0],
        "components": [{"type": "PEDestoryTimed"}]}]})");
    Ref<Entity> sparks(sim.find("Sparks"));
    // 200 frames are 12.5 s, a long run in which the entity must be neither removed nor moved.
    sim.step(200);
    ASSERT_TRUE(sparks != nullptr);
    EXPECT_EQ(sparks->position(), (Vec3{1.0f, 2.0f, 0.0f}));
    NativeReviewRequest::RequestReview();
    EXPECT_TRUE(sim.logged("review requested"));
}

// A component type by its registered name, with the complete lists of its fields and operations.
// An empty list means that the type must expose none.
struct Settings {
    std::string type;
    std::vector<std::string> fields;
    std::vector<std::string> ops;
};

class Registered : public ::testing::TestWithParam<Settings> {};

TEST_P(Registered, ExposesExactlyThePublicSettings) {
    const Settings& s = GetParam();
    const TypeInfo* info = types::find(s.type);
    ASSERT_NE(info, nullptr) << s.type;
    std::vector<std::string> fields, ops;
    // Names are collected in the order in which the registry iterates, while the expected lists
    // are sorted below. The comparison thus relies on the registry being ordered by name.
    for (const auto& [name, _] : info->fields) fields.push_back(name);
    for (const auto& [name, _] : info->ops) ops.push_back(name);
    std::vector<std::string> want_fields = s.fields, want_ops = s.ops;
    // Sorting goes by character code, so capitals come first and "AS" precedes "delayToStart". The
    // lists in the cases can therefore be written in any order.
    std::sort(want_fields.begin(), want_fields.end());
    std::sort(want_ops.begin(), want_ops.end());
    // Whole lists are compared, so an extra name fails as well as a missing one. Adding or
    // renaming a setting means updating its case below.
    EXPECT_EQ(fields, want_fields);
    EXPECT_EQ(ops, want_ops);
}

INSTANTIATE_TEST_SUITE_P(
    Types, Registered,
    ::testing::Values(Settings{"GameCamera", {"playing"}, {"HideField", "ShowField"}},
                      Settings{"Blinking", {"go", "time"}, {}}, Settings{"Delete", {"timer"}, {}},
                      Settings{"Fade", {"destroy", "sprite", "speed", "wait"}, {}},
                      Settings{"PlaySound", {"sound"}, {}}, Settings{"TEXTS", {}, {}},
                      Settings{"TextSize", {"Size"}, {}}, Settings{"JSize", {}, {}},
                      Settings{"UITextTypeWriter",
                               {"AS", "delayAfterPunctuation", "delayBetweenChars", "delayToStart", "playOnAwake", "text",
                                "typeSOund"},
                               {"ChangeText", "Start_PlayText"}},
                      Settings{"PEDestoryTimed", {}, {}}),
    [](const ::testing::TestParamInfo<Settings>& p) { return p.param.type; });

}  // namespace
}  // namespace qel::test
