#pragma once
// A small level for the player's tests: the figure "Hero" with its visual,
// heading arrow and pickup effect, a level controller with its two tutorial
// panels, and two tiny templates (corpse, blood) so spawns can be counted.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/entity.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "player/Player.h"
#include "support/sim.h"

namespace qel::test {

inline void add_player_test_templates(Sim& sim) {
    sim.runtime().templates().add("<fixture>", nlohmann::json::parse(R"({"name": "Test Corpse"})"));
    sim.runtime().templates().add("<fixture>", nlohmann::json::parse(R"({"name": "Test Blood"})"));
    sim.runtime().templates().add("<fixture>", nlohmann::json::parse(R"({"name": "Test Splash"})"));
}

// The figure at the origin; `extra` is appended to the scene's entity list.
inline std::string player_scene(const std::string& extra = "", float damping = 0.0f) {
    std::string hero = R"(
        {"name": "Hero", "tag": "Player", "layer": "Player", "position": [0, 0],
         "components": [
            {"type": "Body", "mass": 1, "linear_damping": )" + std::to_string(damping) + R"(, "fixed_rotation": true},
            {"type": "CircleCollider", "radius": 0.3},
            {"type": "AudioSource"},
            {"type": "Player", "Body": "Hero", "DeadBady": "Hero/Look", "DeadSprite": "Test Corpse",
             "Blood1": "Test Splash", "BloodParticle": "Test Blood", "bonus": "pickup",
             "YouareDead": "death", "PickUpsPartical": "Hero/Sparkle"}],
         "children": [
            {"name": "Look", "components": [{"type": "Sprite", "shape": "circle"}]},
            {"name": "Pointer", "tag": "Arrow"},
            {"name": "Sparkle", "components": [{"type": "ParticleSystem", "play_on_start": false}]}]},
        {"name": "Level", "position": [0, 0],
         "components": [{"type": "GameController", "TestMinePanel": "MinePanel",
                         "TestTurretPanel": "TurretPanel"}]},
        {"name": "MinePanel", "active": false},
        {"name": "TurretPanel", "active": false})";
    return R"({"entities": [)" + hero + (extra.empty() ? "" : ",\n" + extra) + "]}";
}

inline Player& hero(Sim& sim) { return *sim.get("Hero").get_component<Player>(); }

// A top-level entity by name, also when it is inactive.
inline Entity& root(Sim& sim, const std::string& name) {
    for (Entity* e : sim.scene().roots())
        if (e->name() == name) return *e;
    ADD_FAILURE() << "no top-level entity named '" << name << "'";
    throw std::runtime_error("missing entity " + name);
}

inline int count_spawned(Sim& sim, const std::string& template_name) {
    int n = 0;
    for (Entity* e : sim.scene().all_entities())
        if (e->template_name() == template_name && !e->removal_pending()) ++n;
    return n;
}

inline int count_sounds(Sim& sim, const std::string& clip) {
    int n = 0;
    for (const auto& s : sim.audio().one_shots())
        if (s.clip == clip) ++n;
    return n;
}

}  // namespace qel::test
