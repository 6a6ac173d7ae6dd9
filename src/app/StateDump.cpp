#include "app/StateDump.h"


#include <nlohmann/json.hpp>

#include "engine/core/file_write.h"
#include "engine/services/prefs/prefs.h"
#include "state/PrefKeys.h"
#include "state/SharedState.h"

namespace qel::app {
namespace {

using nlohmann::ordered_json;

ordered_json vec(Vec2 v) { return ordered_json::array({v.x, v.y}); }

template <class T>
bool is_set(const Ref<T>& r) {
    return static_cast<bool>(r);
}

ordered_json shared_values() {
    ordered_json s;
    s["Player"] = {{"instance", is_set(PlayerShared::instance)},
                   {"Player_Pos", vec(PlayerShared::Player_Pos)},
                   {"go", PlayerShared::go},
                   {"Move_Angle", PlayerShared::Move_Angle},
                   {"speed", PlayerShared::speed},
                   {"maxHP", PlayerShared::maxHP},
                   {"delay", PlayerShared::delay},
                   {"HP", PlayerShared::HP},
                   {"delayTimer", PlayerShared::delayTimer}};
    using PS = PlayerShootingShared;
    s["PlayerShooting"] = {{"instance", is_set(PS::instance)},
                           {"GUN", PS::GUN},
                           {"KD", PS::KD},
                           {"Magazine", PS::Magazine},
                           {"Ammo", PS::Ammo},
                           {"Reload", PS::Reload},
                           {"weight", PS::weight},
                           {"repulsion", PS::repulsion},
                           {"curKD", PS::curKD},
                           {"curMagazine", PS::curMagazine},
                           {"curAmmo", PS::curAmmo},
                           {"curReload", PS::curReload},
                           {"turret", PS::turret},
                           {"mines", PS::mines},
                           {"curmine", PS::curmine}};
    s["PlayerAIM"] = {{"HasTarget", PlayerAIMShared::HasTarget}};
    using MC = MainMenuControllerShared;
    s["MainMenuController"] = {{"instance", is_set(MC::instance)}, {"MONEY", MC::MONEY},
                               {"LEVELS", MC::LEVELS},             {"joystickSize", MC::joystickSize},
                               {"volume", MC::volume},             {"Level", MC::Level}};
    using MM = MainMenuShared;
    s["MainMenu"] = {{"MONEY", MM::MONEY},
                     {"LEVELS", MM::LEVELS},
                     {"joystickSize", MM::joystickSize},
                     {"volume", MM::volume},
                     {"Level", MM::Level}};
    s["Finish"] = {{"instance", is_set(FinishShared::instance)}, {"currentKills", FinishShared::currentKills}};
    s["GameController"] = {{"instance", is_set(GameControllerShared::instance)}};
    s["UI"] = {{"instance", is_set(UIShared::instance)}};
    s["MainMenuAnim"] = {{"instance", is_set(MainMenuAnimShared::instance)}};
    s["WeaponPrice"] = {{"instance", is_set(WeaponPriceShared::instance)}, {"Money", WeaponPriceShared::Money}};
    s["CrossAdPromotion"] = {{"instance", is_set(CrossAdPromotionShared::instance)}};
    s["AdsManager"] = {{"instance", is_set(AdsManagerShared::instance)}};
    s["GameCamera"] = {{"main", is_set(GameCameraShared::main)},
                       {"onScreenResize", GameCameraShared::onScreenResize.size()}};
    return s;
}

ordered_json pref_values(const PrefStore& prefs) {
    ordered_json p;
    auto entry = [&](const char* key, ordered_json value) {
        p[key] = {{"has_key", prefs.has_key(key)}, {"value", std::move(value)}};
    };
    entry(PrefKeys::money, prefs.get_int(PrefKeys::money));
    entry(PrefKeys::levels, prefs.get_int(PrefKeys::levels));
    // Stored as int by the menu and as float by the legacy menu; a float read shows both.
    entry(PrefKeys::sound, prefs.get_float(PrefKeys::sound));
    entry(PrefKeys::joystick, prefs.get_float(PrefKeys::joystick));
    entry(PrefKeys::MainMenuController, prefs.get_int(PrefKeys::MainMenuController));
    entry(PrefKeys::FirstTime, prefs.get_int(PrefKeys::FirstTime));
    entry(PrefKeys::NoThanksCount, prefs.get_int(PrefKeys::NoThanksCount));
    for (int gun = 1; gun <= 6; ++gun) entry(PrefKeys::gun_keys[gun], prefs.get_string(PrefKeys::gun_keys[gun]));
    return p;
}

}  // namespace

std::string dump_state_json(const PrefStore& prefs) {
    ordered_json doc;
    doc["shared"] = shared_values();
    doc["prefs"] = pref_values(prefs);
    return doc.dump(2) + "\n";
}

std::string write_state_dump(const std::string& path, const PrefStore& prefs) {
    return files::write_whole(path, dump_state_json(prefs));
}

}  // namespace qel::app
