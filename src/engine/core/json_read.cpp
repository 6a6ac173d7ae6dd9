/*
 * Turns JSON values into the typed fields the loader fills, one read_value overload per target
 * type. Each overload checks the kind of value first and hands a mismatch to wrong_type, which
 * reports through fail_load and does not return, so the code after a check can rely on it. Sound,
 * texture, template and entity names are looked up while they are read, so what they name must
 * already be findable at that moment.
 */
#include "engine/core/json_read.h"

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/data_read.h"
#include "engine/core/load_context.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"

namespace qel {

using nlohmann::json;

namespace {
// A dump of more than 40 bytes is cut to 37 plus the three dots, so the quoted value stays within
// 40.
std::string describe(const json& j) {
    std::string s = j.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}
[[noreturn]] void wrong_type(const json& j, LoadContext& ctx, const char* expected) {
    fail_load(ctx, std::string("expected ") + expected + ", found " + describe(j));
}
// Beyond float range a number would become infinite.
float number(const json& j, LoadContext& ctx) {
    // The negated <= also refuses a NaN, which fails every comparison. 1e39 is refused, while the
    // integer 3 passes and reads as 3.0.
    if (!j.is_number() || !(std::fabs(j.get<double>()) <= std::numeric_limits<float>::max()))
        wrong_type(j, ctx, "a number within float range");
    return j.get<float>();
}
}  // namespace

void read_value(const json& j, int& out, LoadContext& ctx) {
    constexpr double lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    const char* expected = "an integer from -2147483648 to 2147483647";
    if (!j.is_number()) wrong_type(j, ctx, expected);
    // Every int is exact as a double, so a whole number in range converts back unchanged.
    const double v = j.get<double>();
    // The value counts, not its spelling: 3.0 is taken as 3, while 3.5 and 2147483648 are refused.
    // The range test has to come before the cast, because casting an out-of-range double to int is
    // undefined.
    if (std::trunc(v) != v || !(v >= lowest && v <= highest)) wrong_type(j, ctx, expected);
    out = static_cast<int>(v);
}

void read_value(const json& j, float& out, LoadContext& ctx) { out = number(j, ctx); }

void read_value(const json& j, bool& out, LoadContext& ctx) {
    if (!j.is_boolean()) wrong_type(j, ctx, "true or false");
    out = j.get<bool>();
}

void read_value(const json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) wrong_type(j, ctx, "a text");
    out = j.get<std::string>();
}

void read_value(const json& j, Vec2& out, LoadContext& ctx) {
    if (j.is_array() && j.size() == 2) {
        out = {number(j[0], ctx), number(j[1], ctx)};
        return;
    }
    if (j.is_object() && j.contains("x") && j.contains("y")) {
        out = {number(j["x"], ctx), number(j["y"], ctx)};
        return;
    }
    wrong_type(j, ctx, "a vector [x, y]");
}

void read_value(const json& j, Vec3& out, LoadContext& ctx) {
    if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
        // Two numbers leave z at 0, so [4, 2] reads as (4, 2, 0).
        out = {number(j[0], ctx), number(j[1], ctx), j.size() == 3 ? number(j[2], ctx) : 0.0f};
        return;
    }
    wrong_type(j, ctx, "a vector [x, y] or [x, y, z]");
}

void read_value(const json& j, Colour& out, LoadContext& ctx) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        out = {number(j[0], ctx), number(j[1], ctx), number(j[2], ctx), j.size() == 4 ? number(j[3], ctx) : 1.0f};
        return;
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        auto hex = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
        // The size is tested before s[0], and every character after the '#' must be a hex digit,
        // so std::stoi in hex() cannot meet text it would throw on.
        bool ok = s.size() >= 7 && s[0] == '#' &&
                  s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos &&
                  (s.size() == 7 || s.size() == 9);
        if (ok) {
            // "#ff8000" gives 255/255, 128/255 and 0/255, about (1, 0.502, 0), with alpha 1; a
            // fourth pair of digits sets alpha instead.
            out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
            return;
        }
    }
    wrong_type(j, ctx, "a colour [r, g, b, a] or \"#rrggbb\"");
}

void read_value(const json& j, AudioClip& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_string()) wrong_type(j, ctx, "the name of a sound clip");
    out = Runtime::get().find_clip(j.get<std::string>());
    if (!out) fail_load(ctx, "no sound clip named '" + j.get<std::string>() + "' in data/sounds");
}

void read_value(const json& j, TextureRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_string()) wrong_type(j, ctx, "the name of a texture");
    out = Runtime::get().find_texture(j.get<std::string>());
    if (!out) fail_load(ctx, "no texture named '" + j.get<std::string>() + "' in data/textures");
}

void read_value(const json& j, TemplateRef& out, LoadContext& ctx) {
    // JSON null clears both the name and the target; otherwise the name is kept beside the
    // template it resolved to.
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_string()) wrong_type(j, ctx, "the name of a template");
    out.name = j.get<std::string>();
    out.target = Runtime::get().templates().find(out.name);
    if (!out.target) fail_load(ctx, "no template named '" + out.name + "'");
}

Entity* read_entity_ref(const json& j, LoadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) wrong_type(j, ctx, "an entity path");
    std::string path = j.get<std::string>();
    Entity* found = nullptr;
    if (ctx.base) {
        found = ctx.base->find_child(path);
    } else {
        std::size_t slash = path.find('/');
        std::string head = path.substr(0, slash);
        // In a scene the first segment names a root and the rest is searched below it:
        // "Level/Door/Handle" looks for "Door/Handle" under "Level". A root of the right name that
        // lacks the rest does not end the search, since another root may share its name.
        for (Entity* r : ctx.scene->roots()) {
            if (r->name() != head) continue;
            found = slash == std::string::npos ? r : r->find_child(path.substr(slash + 1));
            if (found) break;
        }
    }
    if (!found) fail_load(ctx, "dangling reference: no entity at '" + path + "'");
    return found;
}

void read_value(const json& j, Ref<Entity>& out, LoadContext& ctx) {
    Entity* e = read_entity_ref(j, ctx);
    out = e ? Ref<Entity>(e) : Ref<Entity>();
}

std::size_t read_array_size(const json& j, LoadContext& ctx) {
    if (!j.is_array()) wrong_type(j, ctx, "an array");
    return j.size();
}

// Makes no bounds check: index must be below the size read_array_size returned for the same value.
const json& array_element(const json& j, std::size_t index) { return j[index]; }

}  // namespace qel
