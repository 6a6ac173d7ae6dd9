/*
 * Builds a menu scene as a JSON document and hands it to a Sim, either directly or through a
 * project whose build list names temporary files. Entity names hold the document together:
 * controller and mover fields such as "LevelPanel" or "Joy" carry the name of an entity pushed
 * later, so a rename has to be made in both places. A test picks its project, loads the menu and
 * then looks entities up by name.
 */
#include "menu/MenuFixture.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/json_node.h"
#include "engine/core/paths.h"
#include "engine/core/project.h"

namespace qel::test::menu {
namespace {

using nlohmann::json;

// Keys in extra are copied last and replace what is there. An extra "components" would therefore
// drop RectTransform and Image instead of adding to them.
json image(const std::string& name, json extra = json::object()) {
    json e = {{"name", name}, {"components", json::array({json{{"type", "RectTransform"}}, json{{"type", "Image"}}})}};
    for (auto& [k, v] : extra.items()) e[k] = v;
    return e;
}

// The WeaponPrice goes in after the two components image() supplies. For k = 3 and price 200 the
// result is entity "a3" with GunNum 3, GunPrice 200 and four children that have names only.
json gun_button(int k, int price) {
    json b = image("a" + std::to_string(k));
    b["components"].push_back({{"type", "WeaponPrice"}, {"GunNum", k}, {"GunPrice", price}});
    b["children"] = json::array({json{{"name", "Price"}}, json{{"name", "Picture"}}, json{{"name", "Mark"}},
                                 json{{"name", "Frame"}}});
    return b;
}

}  // namespace

// The document is built afresh on each call, so a test may alter its copy freely. The fields of
// controller and mover are filled first, then the entities they name are appended.
std::string fixture_json(bool with_ads) {
    json controller = {{"type", "MainMenuController"},
                       {"LevelPanel", "LevelPanel"},
                       {"WeaponPanel", "WeaponPanel"},
                       {"SettingPanel", "SettingPanel"},
                       {"joy", "Joy"},
                       {"SoundOn", "SoundOn"},
                       {"SoundOff", "SoundOff"},
                       {"moneytext", "Money"},
                       {"moneytextforweapon", "MoneyW"},
                       {"select", "click"},
                       {"AreYouSurePanel", "Sure"},
                       {"NotEnoughMoneyPanel", "Short"},
                       {"MMA", "Menu"},
                       {"CameraAnim", "Cam"},
                       {"CutScene", "CutScene"},
                       {"SkipBtn", "Skip"},
                       {"WatchAdsToGetMoneyBtn", "WatchAd"},
                       {"MoneyGivenForWatchingAd", 60}};
    // Ordered by gun number, with gun k at index k - 1. The strings double as controller field
    // names, so their spelling and capitals count: gun 3 sets field "AK" to entity "PicAK".
    const char* pictures[6] = {"Pistol", "Kar", "AK", "SHotgun", "Sniper", "Machinegun"};
    for (int k = 1; k <= 10; ++k) controller["L" + std::to_string(k)] = "L" + std::to_string(k);
    for (int k = 1; k <= 6; ++k) {
        controller["a" + std::to_string(k)] = "a" + std::to_string(k);
        // Key and value are the same text, for example "a2R2" for gun 2. The matching entity is
        // pushed in the second loop over the guns.
        controller["a" + std::to_string(k) + "R" + std::to_string(k)] = "a" + std::to_string(k) + "R" + std::to_string(k);
        controller[pictures[k - 1]] = std::string("Pic") + pictures[k - 1];
    }
    json mover = {{"type", "MainMenuAnim"},
                  {"PlayBtn", "PlayBtn"},
                  {"SettingsBtn", "SettingsBtn"},
                  {"QuitBtn", "QuitBtn"},
                  {"SettingPanel", "SettingPanel"},
                  {"SettingPanelBackBtn", "SettingBack"},
                  {"LevelPanel", "LevelPanel"},
                  {"LevelPanelBackBtn", "LevelBack"},
                  {"WeaponPanel", "WeaponPanel"},
                  {"WeaponBackBtn", "WeaponBack"},
                  {"WeaponPlayBtn", "WeaponPlay"}};
    json entities = json::array();
    // Controller and mover share one entity, and its name is the one the controller's "MMA" field
    // holds.
    entities.push_back({{"name", "Menu"}, {"components", json::array({controller, mover, json{{"type", "AudioSource"}}})}});
    entities.push_back({{"name", "BGSound"}});
    // Starting x and y of everything the mover names. Each name here has to equal a value in
    // mover, or that field would point at no entity.
    const std::pair<const char*, std::array<float, 2>> moving[] = {
        {"PlayBtn", {-1500, 200}},     {"SettingsBtn", {-1500, 0}},  {"QuitBtn", {-1500, -200}},
        {"SettingPanel", {-1000, 0}},  {"SettingBack", {0, -600}},   {"LevelPanel", {-1000, 0}},
        {"LevelBack", {0, -600}},      {"WeaponPanel", {1000, 0}},   {"WeaponBack", {-300, -600}},
        {"WeaponPlay", {300, -600}}};
    for (const auto& [name, pos] : moving) entities.push_back({{"name", name}, {"position", {pos[0], pos[1]}}});
    entities.push_back(image("Joy"));
    entities.push_back(image("SoundOn"));
    entities.push_back(image("SoundOff"));
    entities.push_back({{"name", "Money"}, {"components", json::array({json{{"type", "Text"}}})}});
    entities.push_back({{"name", "MoneyW"}, {"components", json::array({json{{"type", "Text"}}})}});
    for (int k = 1; k <= 10; ++k) entities.push_back(image("L" + std::to_string(k)));
    // Index k - 1 again. Gun 1 costs nothing, and the others rise from 100 to 500.
    const int prices[6] = {0, 100, 200, 350, 400, 500};
    for (int k = 1; k <= 6; ++k) {
        entities.push_back(gun_button(k, prices[k - 1]));
        entities.push_back({{"name", "a" + std::to_string(k) + "R" + std::to_string(k)}});
        entities.push_back(image(std::string("Pic") + pictures[k - 1]));
    }
    // These five start inactive. Tests can still reach them through entity(), which does not
    // filter on the active state.
    entities.push_back({{"name", "Sure"}, {"active", false}});
    entities.push_back({{"name", "Short"}, {"active", false}});
    entities.push_back({{"name", "CutScene"}, {"active", false}});
    entities.push_back({{"name", "Skip"}, {"active", false}});
    entities.push_back({{"name", "WatchAd"}, {"active", false}});
    // Idle loops and comes first. Intro carries the "Cutscene" flag and lasts 2, with its
    // StartGame event at time 2, the very end of the clip. The event names ScriptOnCameraAnim, so
    // that component has to stay on "Cam" beside the Animator.
    json clips = json::array(
        {json{{"name", "Idle"}, {"length", 1}, {"loop", true}, {"tracks", {{"position", {{0, 0, 0}}}}}},
         json{{"name", "Intro"},
              {"flag", "Cutscene"},
              {"length", 2},
              {"tracks", {{"position", {{0, 0, 0}, {2, 10, 0}}}}},
              {"events", {{{"time", 2}, {"target", "."}, {"component", "ScriptOnCameraAnim"}, {"op", "StartGame"}}}}}});
    entities.push_back({{"name", "Cam"},
                        {"tag", "MainCamera"},
                        {"components", json::array({json{{"type", "Animator"}, {"clips", clips}},
                                                    json{{"type", "ScriptOnCameraAnim"}}})}});
    if (with_ads) entities.push_back({{"name", "Ads"}, {"components", json::array({json{{"type", "AdsManager"}}})}});
    json doc = {{"name", "MainMenu"}, {"entities", entities}};
    return doc.dump();
}

void use_fixture_project(Sim& sim) {
    namespace fs = std::filesystem;
    // Written outside the source tree; the build list names them relative to the assets folder.
    const fs::path dir = fs::temp_directory_path() / ("qel_menu_test_" + std::to_string(::getpid()));
    // The process id keeps test programs running side by side out of each other's files. An
    // existing folder is no error, so a second call in one process just rewrites both files.
    fs::create_directories(dir);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the project refers to it.
    std::ofstream(dir / "Menu.json") << fixture_json();
    std::ofstream(dir / "Level.json") << R"({"entities": [{"name": "LevelMarker"}]})";
    const fs::path assets = fs::absolute(paths::asset_path(""));
    // With assets in /work/assets and the files in /tmp/qel_menu_test_42 this gives
    // "../../tmp/qel_menu_test_42", with forward slashes.
    const std::string rel = fs::relative(dir, assets).generic_string();
    // Starting from the shipped project and replacing only "build" keeps its other settings in
    // force.
    json project = json::parse(std::ifstream(paths::asset_path("project.json")));
    json build = json::array({json{{"name", "MainMenu"}, {"file", rel + "/Menu.json"}}});
    // The menu already holds index 0, so level k lands at index k. All ten entries share one file
    // and differ only in name.
    for (int k = 1; k <= 10; ++k)
        build.push_back({{"name", "Level" + std::to_string(k)}, {"file", rel + "/Level.json"}});
    project["build"] = build;
    sim.runtime().set_project(Project::from_json(data_node(project), "<menu test project>"));
}

Entity& entity(Sim& sim, const std::string& name) {
    for (Entity* e : sim.scene().all_entities())
        if (e->name() == name) return *e;
    // ADD_FAILURE records the failure but does not leave the function. The throw does that, since
    // a reference cannot stand for a missing entity. When names repeat, the first match wins.
    ADD_FAILURE() << "no entity named '" << name << "'";
    throw std::runtime_error("missing entity " + name);
}

// Does not touch the build list, so call use_fixture_project() as well when a test depends on it.
// One step is not enough for the menu moves; settle() follows for those.
void load_menu(Sim& sim, bool with_ads) {
    sim.load_json(fixture_json(with_ads));
    sim.step();
}

}  // namespace qel::test::menu
