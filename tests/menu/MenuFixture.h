#pragma once
// A small menu scene for the menu tests: the controller, its panel mover, the
// widgets it refreshes and a camera with an intro clip. Level scenes are
// stand-ins so that a started level can be seen loading.
#include <string>

#include "support/sim.h"

namespace qel::test::menu {

// The scene document; with_ads adds an entity carrying the ad wrapper.
std::string fixture_json(bool with_ads = false);

// Replaces the build list: 0 is the fixture menu (a file the helper writes),
// 1 … 10 are empty levels named "Level1" … "Level10".
void use_fixture_project(Sim& sim);

// Loads the fixture and runs the first frame (start-ups).
void load_menu(Sim& sim, bool with_ads = false);

// Finds an entity by name, inactive ones included; fails the test if absent.
Entity& entity(Sim& sim, const std::string& name);

// Steps long enough for every menu move to arrive.
inline void settle(Sim& sim) { sim.step(90); }

}  // namespace qel::test::menu
