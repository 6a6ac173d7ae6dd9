/*
 * Builds one JSON document from the shared values and the stored preferences. The overloads of
 * dump_value give each kind of value a JSON form, and the macros call them for the values in the
 * QEL_SHARED lists. ordered_json keeps keys in the order they were added, so equal state gives
 * equal text.
 */
#include "app/StateDump.h"


#include <nlohmann/json.hpp>

#include "engine/core/file_write.h"
#include "engine/core/prefs.h"
#include "state/PrefKeys.h"
#include "state/SharedState.h"

namespace qel::app {
namespace {

using nlohmann::ordered_json;

ordered_json dump_value(Vec2 v) { return ordered_json::array({v.x, v.y}); }
// Callbacks have no JSON form, so their number stands in.
ordered_json dump_value(const ResizeCallbacks& callbacks) { return callbacks.size(); }
// Says whether the reference is set, not what it points to.
template <class T>
ordered_json dump_value(const Ref<T>& r) {
    return static_cast<bool>(r);
}
template <class T>
ordered_json dump_value(const T& v) {
    return v;
}

// For a value HP of class Player this becomes block["HP"] = dump_value(PlayerShared::HP); type and
// initial go unused.
#define QEL_DUMP_VALUE(type, name, initial) block[#name] = dump_value(Block::name);
// The braces keep Block and block local to one class, so expansions can follow each other.
#define QEL_DUMP_BLOCK(Class)              \
    {                                      \
        using Block = Class##Shared;       \
        ordered_json& block = s[#Class];   \
        QEL_SHARED_##Class(QEL_DUMP_VALUE) \
    }

ordered_json shared_values() {
    ordered_json s;
    QEL_SHARED_CLASSES(QEL_DUMP_BLOCK)
    return s;
}

ordered_json pref_values(const PrefStore& prefs) {
    ordered_json p;
    auto entry = [&](const char* key, ordered_json value) {
        // has_key tells a stored 0 from a key that was not written.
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
