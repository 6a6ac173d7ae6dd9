/*
 * Assembles a scene and its templates from JSON text and boots them in a Sim, so that a test body
 * begins one frame into a running level. LevelSim's constructor registers the fake services and
 * the templates, then loads the scene and steps once; afterwards its accessors look components up
 * by entity path. Component settings in the text also refer to other objects by path, so renaming
 * an entity means changing the paths that name it. The figure is reached through the static
 * PlayerShared, which kill_player also writes directly.
 */
#pragma once
// A small level for the level-flow tests: a level controller with its panels
// and countdown gauge, the HUD with six gauges, an ad wrapper on a fake ad
// network, and a player figure template with a gun.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "support/FakeAdNetwork.h"
#include "support/RecordingAnalytics.h"
#include "engine/core/entity.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/presentation/ui/Image.h"
#include "level/GameController.h"
#include "level/UI.h"
#include "player/Player.h"
#include "services/AdsManager.h"
#include "support/sim.h"

namespace qel::test {

// parse throws on malformed JSON, so a typo in a template fails here and not at a later spawn.
// Callers run this before load_json, because the scenes name these templates.
inline void add_level_test_templates(Sim& sim) {
    auto add = [&](const char* text) { sim.runtime().templates().add("<fixture>", nlohmann::json::parse(text)); };
    add(R"({"name": "Lvl Corpse"})");
    add(R"({"name": "Lvl Dummy", "tag": "Enemy"})");
    add(R"({"name": "Lvl Figure", "tag": "Player", "layer": "Player",
            "components": [
              {"type": "Body", "mass": 1, "linear_damping": 5, "fixed_rotation": true},
              {"type": "CircleCollider", "radius": 0.3},
              {"type": "AudioSource"},
              {"type": "Player", "Body": ".", "DeadBady": "Look", "DeadSprite": "Lvl Corpse",
               "YouareDead": "death"}],
            "children": [
              {"name": "Look"},
              {"name": "Arrow", "tag": "Arrow"},
              {"name": "Aim", "components": [
                 {"type": "AudioSource"},
                 {"type": "PlayerShooting", "Bullet_1": "Bullet 1", "shoot5": "shot_pistol", "reload": "reload"}]}]})");
}

// Returns one entity without a trailing comma; the caller places the separators. The name goes in
// unescaped, so a quote in it would break the JSON.
inline std::string gauge(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Image", "fill_method": "horizontal"}]})";
}

// `extra` is appended to the scene's entity list.
inline std::string level_scene(const std::string& extra = "", const std::string& name = "LvlFixture") {
    // This literal closes the Canvas entity but leaves the entity list open, so that extra can
    // still be added before the final brackets.
    std::string s = R"({"name": ")" + name + R"(", "entities": [
        {"name": "GC", "position": [2, 3],
         "components": [{"type": "GameController", "PlayerGo": "Lvl Figure",
            "WatchVideoToContinuePanel": "Canvas/Offer", "GameOverPanel": "Canvas/Over",
            "GameOverPanelBG": "Canvas/Over/BG", "ContinueFiller": "Canvas/Offer/Filler",
            "TestMinePanel": "Canvas/MinePanel", "TestTurretPanel": "Canvas/TurretPanel"}]},
        {"name": "Ads", "components": [{"type": "AdsManager"}]},
        {"name": "BGSound", "components": [{"type": "AudioSource", "clip": "music_loop", "loop": true,
                                            "play_on_start": true}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "AudioSource"}], "children": [
            {"name": "Offer", "active": false, "children": [)" + gauge("Filler") + R"(]},
            {"name": "Over", "active": false, "children": [{"name": "BG", "position": [0, 1100]}]},
            {"name": "MinePanel", "active": false},
            {"name": "TurretPanel", "active": false},
            {"name": "Pause", "active": false},
            {"name": "Complete", "active": false, "children": [
                {"name": "BG", "position": [-1920, 0]}, {"name": "Character", "position": [1920, 0]}]},
            {"name": "HUD", "components": [{"type": "UI",
                "cooldown": "Canvas/HUD/Cooldown", "reload": "Canvas/HUD/Reload", "HP": "Canvas/HUD/HP",
                "Ammo": "Canvas/HUD/Ammo", "Turret": "Canvas/HUD/Turret", "Mine": "Canvas/HUD/Mine",
                "PausePanel": "Canvas/Pause", "CompletePanel": "Canvas/Complete",
                "CompletePanelBG": "Canvas/Complete/BG", "CompletePanelBGCharacter": "Canvas/Complete/Character",
                "audio": "Canvas", "clickSound": "click", "VictorySound": "victory"}],
             "children": [)" + gauge("Cooldown") + "," + gauge("Reload") + "," + gauge("HP") + "," + gauge("Ammo") +
                    "," + gauge("Turret") + "," + gauge("Mine") + R"(]}]})";
    // The comma is supplied here, so extra must begin with an entity and must not end in a comma.
    // Several entities are separated inside extra itself.
    if (!extra.empty()) s += ",\n" + extra;
    return s + "]}";
}

// Everything a level-flow test needs; the fake network is installed before the scene starts.
struct LevelSim {
    Sim sim;
    // Shared with the runtime, so a test can drive and inspect the same object that the game code
    // uses.
    std::shared_ptr<ads::FakeAdNetwork> net = std::make_shared<ads::FakeAdNetwork>();
    std::shared_ptr<analytics::RecordingAnalytics> events = std::make_shared<analytics::RecordingAnalytics>();

    // Without arguments the level runs on an in-memory preference store. A test passes its own
    // store to preset values or to make a write fail.
    explicit LevelSim(const std::string& extra = "", const std::string& name = "LvlFixture",
                      std::unique_ptr<PrefStore> store = make_memory_store())
        : sim(std::move(store)) {
        // The template argument registers the fake under its interface type, not under its
        // concrete one.
        sim.runtime().set_service<ads::AdNetwork>(net);
        sim.runtime().set_service<analytics::Analytics>(events);
        add_level_test_templates(sim);
        sim.load_json(level_scene(extra, name));
        // One frame runs here, so start-up is over and shared instances such as
        // PlayerShared::instance are set when the constructor returns.
        sim.step();
    }

    // The lookup is repeated on each call and dereferenced unchecked, so the entity and its
    // component must exist at that moment.
    GameController& gc() { return *sim.get("GC").get_component<GameController>(); }
    UI& ui() { return *sim.get("Canvas/HUD").get_component<UI>(); }
    AdsManager& ads() { return *sim.get("Ads").get_component<AdsManager>(); }
    // The figure is not an entity in the scene text, only a template named by the GameController,
    // so it has no fixed path to look up.
    Player& player() { return *PlayerShared::instance.get(); }
    Image& filler() { return *gc().ContinueFiller.get(); }
    // Both panels start inactive in level_scene, so true means that something has switched the
    // panel on since.
    bool offer_shown() { return gc().WatchVideoToContinuePanel->active_self(); }
    bool game_over_shown() { return gc().GameOverPanel->active_self(); }

    // Health at 0 while regeneration waits: the figure dies in its next frame tick.
    void kill_player() {
        PlayerShared::HP = 0.0f;
        PlayerShared::delayTimer = 100.0f;
        sim.step();
    }
    // Frames until cond holds (at most max); -1 if it never does.
    template <class F>
    int frames_until(F&& cond, int max) {
        // The condition is checked before the first step, so one that already holds returns 0.
        // With max 3 it is checked after 0, 1, 2 and 3 steps.
        for (int i = 0; i <= max; ++i) {
            if (cond()) return i;
            sim.step();
        }
        // The last failed check is still followed by a step, so max + 1 frames have run by now.
        return -1;
    }
};

}  // namespace qel::test
