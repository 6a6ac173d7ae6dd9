/*
 * Checks and converts single JSON values for the map and tileset readers. The readers look a key
 * up in the holder object, return the fallback when it is absent, and otherwise test type and
 * range before converting, so no value is silently narrowed. Each refusal ends in fail, which
 * throws with the file and place the object was built with.
 */
#include "engine/data/tiled/TiledValues.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/scene_loader.h"

namespace qel::tiled {

using json = nlohmann::json;

// Escaping to ASCII keeps the cut from splitting a character, and the replace handler keeps broken
// UTF-8 from throwing while an error is being built. 40 characters stay whole; 41 become 37 plus
// "...".
std::string TiledValues::quote(const json& value) {
    std::string s = value.dump(-1, ' ', true, json::error_handler_t::replace);
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

void TiledValues::fail(const std::string& message) const { throw LoadError(file_ + ": " + where_ + ": " + message); }

void TiledValues::fail_key(const std::string& key, const std::string& message) const {
    fail("property '" + key + "': " + message);
}

int TiledValues::whole(const json& holder, const char* key, int fallback, int low, int high) const {
    auto it = holder.find(key);
    if (it == holder.end()) return fallback;
    // Anything but a number becomes NaN, which equals nothing and so fails the test below. 3.0
    // passes as 3; 3.5 is refused.
    const double v = it->is_number() ? it->get<double>() : std::nan("");
    if (!(std::trunc(v) == v && v >= low && v <= high))
        fail_key(key, "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                          ", found " + quote(*it));
    return static_cast<int>(v);
}

float TiledValues::number(const json& holder, const char* key, float fallback) const {
    auto it = holder.find(key);
    if (it == holder.end()) return fallback;
    // Written as a negated <= so that NaN is refused along with values such as 1e39.
    if (!it->is_number() || !(std::fabs(it->get<double>()) <= std::numeric_limits<float>::max()))
        fail_key(key, "expected a number within float range, found " + quote(*it));
    return it->get<float>();
}

bool TiledValues::flag(const json& holder, const char* key, bool fallback) const {
    auto it = holder.find(key);
    if (it == holder.end()) return fallback;
    if (!it->is_boolean()) fail_key(key, "expected true or false, found " + quote(*it));
    return it->get<bool>();
}

std::string TiledValues::text(const json& holder, const char* key, const std::string& fallback) const {
    auto it = holder.find(key);
    if (it == holder.end()) return fallback;
    if (!it->is_string()) fail_key(key, "expected a text, found " + quote(*it));
    return it->get<std::string>();
}

// The result refers into holder, which must outlive it.
const json& TiledValues::array(const json& holder, const char* key) const {
    auto it = holder.find(key);
    if (it == holder.end()) fail_key(key, "missing: expected an array");
    if (!it->is_array()) fail_key(key, "expected an array, found " + quote(*it));
    return *it;
}

unsigned TiledValues::tile(const json& data, std::size_t index) const {
    const json& cell = data[index];
    // Numbers converted from XML text are stored signed, so the sign is tested before the unsigned
    // read, where -1 would wrap to a huge value.
    if (!cell.is_number_integer() || (!cell.is_number_unsigned() && cell.get<std::int64_t>() < 0) ||
        cell.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
        fail("data[" + std::to_string(index) + "]: expected a tile id (a whole number from 0 to 4294967295), found " +
             quote(cell));
    return static_cast<unsigned>(cell.get<std::uint64_t>());
}

}  // namespace qel::tiled
