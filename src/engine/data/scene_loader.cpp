/*
 * Turns scene and template JSON into entities, in two passes. The first creates the entities and
 * components and queues each component field; the second reads the queued fields, when an entity
 * path can already find its target. Templates run both passes on their own before the entity that
 * uses them goes on. Scenes and their includes are gathered into one batch, and the roots are
 * finished after the last field is read. Bad data ends the load with a LoadError that names the
 * file and, where known, the entity and key.
 */
#include "engine/data/scene_loader.h"

#include <cmath>
#include <deque>
#include <filesystem>
#include <limits>
#include <sstream>
#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/data/json_node.h"
#include "engine/data/json_read.h"
#include "engine/data/load_context.h"
#include "engine/core/file_read.h"
#include "engine/core/paths.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/schema.h"
#include "engine/data/template.h"

namespace qel {

using nlohmann::json;

namespace {

// A field read once the whole batch exists, so references between entities resolve.
struct PendingField {
    const LoadContext* place;  // the component's file and entity, shared by its fields
    const TypeInfo* type;
    const std::string* name;
    Component* component;
    const FieldInfo* field;
    // Points into the JSON tree being built, which must stay alive until apply_pending has run.
    const json* value;
};

struct Builder {
    Scene& scene;
    std::vector<PendingField> pending;
    // Stable addresses for the pending fields' places; a copy per field cost more than the read.
    std::deque<LoadContext> places;
    std::size_t created = 0;  // entities of this load, templates' included

    [[noreturn]] void fail(const LoadContext& ctx, const std::string& message) {
        // fail_load takes a context it could change, so a const one is copied first.
        LoadContext copy = ctx;
        fail_load(copy, message);
    }

    static std::string describe(const json& j) {
        std::string s = j.dump();
        // At most 40 characters reach a message: a dump of 41 is cut to its first 37 plus three
        // dots.
        return s.size() > 40 ? s.substr(0, 37) + "..." : s;
    }

    // Each setting is applied only when its key is present, so on a template instance the absent
    // ones keep the template's values. ctx.key is set before each read because the readers report
    // errors through it.
    void apply_basics(Entity& e, const json& def, LoadContext& ctx) {
        static const std::set<std::string> known = {"name", "tag", "layer", "active", "position", "rotation",
                                                    "scale", "components", "children", "template", "settings",
                                                    "_comment"};
        for (auto& [k, v] : def.items()) {
            ctx.key = k;
            if (!known.count(k)) fail(ctx, "unknown key");
        }
        if (def.contains("tag")) {
            ctx.key = "tag";
            std::string tag;
            read_value(def["tag"], tag, ctx);
            e.set_tag(tag);
        }
        if (def.contains("layer")) {
            ctx.key = "layer";
            const json& l = def["layer"];
            if (l.is_string()) {
                auto idx = scene.runtime().project().layer_index(l.get<std::string>());
                if (!idx) fail(ctx, "no layer named '" + l.get<std::string>() + "' in the project");
                e.set_layer(*idx);
            } else {
                int v = 0;
                read_value(l, v, ctx);
                // Checked for numbers only; a layer given by name takes its index from the
                // project.
                if (v < 0 || v > 31) fail(ctx, "a layer is 0 to 31");
                e.set_layer(v);
            }
        }
        if (def.contains("position")) {
            ctx.key = "position";
            Vec3 p;
            read_value(def["position"], p, ctx);
            if (!within_world(p))
                fail(ctx, "a position lies within " + describe(json(kWorldLimit)) + " units of the origin on each axis");
            e.set_local_position(p);
        }
        if (def.contains("rotation")) {
            ctx.key = "rotation";
            float r = 0;
            read_value(def["rotation"], r, ctx);
            e.set_local_rotation(r);
        }
        if (def.contains("scale")) {
            ctx.key = "scale";
            const json& s = def["scale"];
            Vec3 v{1, 1, 1};
            // One number scales all three axes: 2 gives (2, 2, 2).
            if (s.is_number()) {
                float f = 1.0f;
                read_value(s, f, ctx);
                v = {f, f, f};
            } else {
                read_value(s, v, ctx);
                // The vector reader fills a missing z with 0, which would flatten the entity: [2,
                // 3] is read as (2, 3, 0) and becomes (2, 3, 1).
                if (s.is_array() && s.size() == 2) v.z = 1.0f;
            }
            e.set_local_scale(v);
        }
        if (def.contains("active")) {
            ctx.key = "active";
            bool a = true;
            read_value(def["active"], a, ctx);
            e.set_active(a);
        }
    }

    // Checks the field names now but leaves the values for apply_pending. skip_type is set for
    // entries of "components", where "type" names the component; under "settings" the type is the
    // key, so "type" would be looked up as a field.
    void queue_fields(Component& c, const TypeInfo& type, const json& fields, LoadContext& ctx, bool skip_type) {
        if (!fields.is_object()) fail(ctx, "component settings must be an object");
        const LoadContext* place = nullptr;
        for (auto& [k, v] : fields.items()) {
            if (skip_type && k == "type") continue;
            if (k == "_comment") continue;
            auto it = type.fields.find(k);
            if (it == type.fields.end()) {
                ctx.key = type.name + "." + k;
                fail(ctx, "unknown field of " + type.name);
            }
            // One copy of the context serves the whole component, and none is made when it has no
            // fields to set. It records the file and entity path as they are now, since ctx moves
            // on before the fields are read.
            if (!place) place = &places.emplace_back(ctx);
            pending.push_back({place, &type, &it->first, &c, &it->second, &v});
        }
    }

    // Builds one entity and, by recursion, its children. The context is taken by value, so a
    // child's path and key do not leak back into its parent's or siblings' messages.
    Entity& create(const json& def, Entity* parent, LoadContext ctx) {
        ctx.key.clear();
        // Checked before going deeper: the builders and entity paths recurse.
        int depth = 1;
        // Counted up the real parent chain, so a template placed under a deep entity counts the
        // levels above it too. A root has depth 1.
        for (const Entity* p = parent; p; p = p->parent()) ++depth;
        if (depth > kMaxEntityDepth)
            fail(ctx, "entities nest deeper than " + std::to_string(kMaxEntityDepth) + " levels");
        // Counted before the entity is made: exactly kMaxEntitiesPerLoad entities pass and the
        // next one fails.
        if (++created > kMaxEntitiesPerLoad)
            fail(ctx, "more than " + std::to_string(kMaxEntitiesPerLoad) + " entities in one load");
        if (!def.is_object()) fail(ctx, "an entity must be a JSON object");
        Entity* e = nullptr;
        std::string name;
        if (def.contains("name")) {
            ctx.key = "name";
            read_value(def["name"], name, ctx);
        }
        if (def.contains("template")) {
            ctx.key = "template";
            if (!def["template"].is_string()) fail(ctx, "expected the name of a template");
            const Template* t = scene.runtime().templates().find(def["template"].get<std::string>());
            if (!t) fail(ctx, "no template named '" + def["template"].get<std::string>() + "'");
            // The template's own fields have been read by the time this returns. The position,
            // settings and other keys given beside "template" are applied later, and so win over
            // the template's.
            e = &instantiate_into(*t, parent);
            if (!name.empty()) e->set_name(name);
        } else {
            e = &scene.create_entity(name.empty() ? "Entity" : name, parent);
        }
        // Taken after naming and parenting, so later messages show the entity's final path.
        ctx.entity_path = e->path();
        apply_basics(*e, def, ctx);
        if (def.contains("components")) {
            ctx.key = "components";
            const json& comps = def["components"];
            if (!comps.is_array()) fail(ctx, "expected an array of components");
            for (const json& cdef : comps) {
                ctx.key = "components";
                if (!cdef.is_object() || !cdef.contains("type") || !cdef["type"].is_string())
                    fail(ctx, "each component needs a text 'type'");
                std::string type_name = cdef["type"].get<std::string>();
                const TypeInfo* type = types::find(type_name);
                if (!type) fail(ctx, "unknown component type '" + type_name + "'");
                Component& c = e->add_component_of_type(*type, false);
                queue_fields(c, *type, cdef, ctx, true);
            }
        }
        // Handled after "components", so settings can also reach a component added just above, and
        // being queued later they override its fields.
        if (def.contains("settings")) {
            ctx.key = "settings";
            const json& settings = def["settings"];
            if (!settings.is_object()) fail(ctx, "expected an object of component type to settings");
            for (auto& [type_name, fields] : settings.items()) {
                ctx.key = "settings." + type_name;
                const TypeInfo* type = types::find(type_name);
                if (!type) fail(ctx, "unknown component type '" + type_name + "'");
                Component* target = nullptr;
                // Where an entity has several components of one type, the first one takes the
                // settings.
                for (auto& c : e->components())
                    if (c->type() == type) {
                        target = c.get();
                        break;
                    }
                if (!target) fail(ctx, "the entity has no " + type_name + " to set");
                queue_fields(*target, *type, fields, ctx, false);
            }
        }
        if (def.contains("children")) {
            ctx.key = "children";
            if (!def["children"].is_array()) fail(ctx, "expected an array of entities");
            // Under a template instance these come in addition to the children the template made.
            for (const json& child : def["children"]) create(child, e, ctx);
        }
        return *e;
    }

    // Builds a template with a builder of its own, so its fields are applied while its places hold
    // the template's base and none of the outer scene's fields are mixed in. The entity count goes
    // in and comes back: with 10 made so far, a template of 3 leaves the outer count at 13, so
    // templates cannot get round the limit.
    Entity& instantiate_into(const Template& t, Entity* parent) {
        Builder inner{scene, {}, {}, created};
        LoadContext ctx;
        ctx.scene = &scene;
        ctx.file = t.file();
        Entity& root = inner.create(t.definition(), parent, ctx);
        created = inner.created;
        // Paths inside a template are relative to its root.
        for (LoadContext& place : inner.places) place.base = &root;
        inner.apply_pending();
        return root;
    }

    void apply_pending() {
        LoadContext ctx;
        const LoadContext* current = nullptr;
        for (const PendingField& p : pending) {
            // Fields of one component sit next to each other in the queue, so the context is
            // copied once per component and not once per field.
            if (p.place != current) {
                ctx = *p.place;
                current = p.place;
            }
            // Readers of nested values change the key, so it is set for every field.
            ctx.key.assign(p.type->name).append(".").append(*p.name);
            p.field->read(*p.component, data_node(*p.value), ctx);
        }
        // The queued fields point into places, so the two are emptied together.
        pending.clear();
        places.clear();
    }
};

// Builders for scene files that are not plain JSON scenes, keyed by extension. The table is made
// on first use, so a format can be registered during static initialisation.
std::map<std::string, SceneFormat>& formats() {
    static std::map<std::string, SceneFormat> f;
    return f;
}

}  // namespace

// Parts that are empty are left out. With all of them set, a message reads like "a.json: entity
// 'Door': key 'layer': a layer is 0 to 31".
[[noreturn]] void fail_load(LoadContext& ctx, const std::string& message) {
    std::string where = ctx.file;
    if (!ctx.entity_path.empty()) where += ": entity '" + ctx.entity_path + "'";
    if (!ctx.key.empty()) where += ": key '" + ctx.key + "'";
    throw LoadError(where + ": " + message);
}

namespace {
[[noreturn]] void wrong_type(const json& j, LoadContext& ctx, const char* expected) {
    fail_load(ctx, std::string("expected ") + expected + ", found " + Builder::describe(j));
}
// Beyond float range a number would become infinite.
float number(const json& j, LoadContext& ctx) {
    // The test is written as a negated <= so that a NaN fails too. 1e39 is refused, as the largest
    // float is about 3.4e38.
    if (!j.is_number() || !(std::fabs(j.get<double>()) <= std::numeric_limits<float>::max()))
        wrong_type(j, ctx, "a number within float range");
    return j.get<float>();
}
std::string describe_number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

void read_value(const json& j, int& out, LoadContext& ctx) {
    constexpr double lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    const char* expected = "an integer from -2147483648 to 2147483647";
    if (!j.is_number()) wrong_type(j, ctx, expected);
    // Every int is exact as a double, so a whole number in range converts back unchanged.
    const double v = j.get<double>();
    // 3.0 is accepted as 3, while 3.5 and 2147483648 are refused. The range must be tested before
    // the cast, because casting a double that does not fit an int is undefined.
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

void check_limit(float v, Limit limit, LoadContext& ctx) {
    // Both tests are negated so that a NaN fails them. Zero fails Positive and passes NonNegative.
    if (limit == Limit::Positive && !(v > 0.0f)) fail_load(ctx, "expected a number above 0, found " + describe_number(v));
    if (limit == Limit::NonNegative && !(v >= 0.0f))
        fail_load(ctx, "expected a number from 0 up, found " + describe_number(v));
}

void check_cap(int v, Cap cap, LoadContext& ctx) {
    // The sign is tested first: a negative count cast to size_t would wrap to a huge value, and
    // the cap is compared unsigned.
    if (v < 0 || static_cast<std::size_t>(v) > cap.most)
        fail_load(ctx, "expected a count from 0 to " + std::to_string(cap.most) + ", found " + std::to_string(v));
}

void check_cap(const std::string& v, Cap cap, LoadContext& ctx) {
    // Bytes, not letters: in UTF-8 an accented letter such as é takes two of them.
    if (v.size() > cap.most)
        fail_load(ctx, "a text of at most " + std::to_string(cap.most) + " bytes, found " + std::to_string(v.size()));
}

void check_limit(Vec2 v, Limit limit, LoadContext& ctx) {
    check_limit(v.x, limit, ctx);
    check_limit(v.y, limit, ctx);
}

void read_value(const json& j, Vec2& out, LoadContext& ctx) {
    if (j.is_array() && j.size() == 2) {
        out = {number(j[0], ctx), number(j[1], ctx)};
        return;
    }
    // The object form needs both x and y; other keys in it are ignored.
    if (j.is_object() && j.contains("x") && j.contains("y")) {
        out = {number(j["x"], ctx), number(j["y"], ctx)};
        return;
    }
    wrong_type(j, ctx, "a vector [x, y]");
}

void read_value(const json& j, Vec3& out, LoadContext& ctx) {
    if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
        // Two numbers leave z at 0. Callers that need another default, such as the scale above,
        // correct it afterwards.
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
        // Reads two hex digits as 0 to 1. Called only once the whole text has been checked, since
        // std::stoi throws on a pair with no digits. "#ff8000" gives 255/255 = 1, 128/255 = about
        // 0.502 and 0, with alpha 1; a fourth pair sets the alpha.
        auto hex = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
        bool ok = s.size() >= 7 && s[0] == '#' &&
                  s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos &&
                  (s.size() == 7 || s.size() == 9);
        if (ok) {
            out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
            return;
        }
    }
    wrong_type(j, ctx, "a colour [r, g, b, a] or \"#rrggbb\"");
}

void read_value(const json& j, AudioClip& out, LoadContext& ctx) {
    // Null clears the setting, while a name that is not found is an error, so a misspelt clip does
    // not pass as silence. Textures and templates follow the same rule.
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
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_string()) wrong_type(j, ctx, "the name of a template");
    out.name = j.get<std::string>();
    // The target is looked up now, so the template has to be in the library before a field that
    // names it is read.
    out.target = Runtime::get().templates().find(out.name);
    if (!out.target) fail_load(ctx, "no template named '" + out.name + "'");
}

// Finds an entity by path. Null gives nullptr, an empty reference; a path that leads nowhere fails
// the load. Inside a template the path starts below the template's root, so each instance refers
// to its own entities.
Entity* read_entity_ref(const json& j, LoadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) wrong_type(j, ctx, "an entity path");
    std::string path = j.get<std::string>();
    Entity* found = nullptr;
    if (ctx.base) {
        found = ctx.base->find_child(path);
    } else {
        // Outside a template the first part names a root: "Level/Door/Handle" looks for a root
        // "Level" and then "Door/Handle" beneath it. With no slash, the whole path is the root's
        // name.
        std::size_t slash = path.find('/');
        std::string head = path.substr(0, slash);
        for (Entity* r : ctx.scene->roots()) {
            // Roots may share a name, so the search goes on to the next one when the rest of the
            // path is not found under this one.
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

// The index must be below what read_array_size returned, as this operator does not check it.
const json& array_element(const json& j, std::size_t index) { return j[index]; }

// path is what gets opened; shown is the name used for it in the error message.
std::string read_data_file(const std::string& path, const std::string& shown) {
    std::string error;
    std::optional<std::string> bytes = files::read_whole(path, kMaxDataFileBytes, &error);
    if (!bytes) throw LoadError(shown + ": " + error);
    return std::move(*bytes);
}

namespace {
// The parser keeps its own stack, but copies, dumps and the builders recurse
// over the values, so nesting is measured on the text before parsing.
bool nests_too_deep(const std::string& text) {
    int depth = 0;
    bool in_text = false;
    // Brackets inside a text do not count: {"a": "[["} has depth 1.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_text) {
            // Skips the escaped character, so that \" does not end the text early.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_text = false;
        } else if (c == '"') {
            in_text = true;
        } else if (c == '[' || c == '{') {
            // Exactly kMaxDataNesting levels pass; one more is refused at once, without scanning
            // the rest.
            if (++depth > kMaxDataNesting) return true;
        } else if (c == ']' || c == '}') {
            // An unmatched closing bracket may take the count below 0; the parser refuses such a
            // text afterwards.
            --depth;
        }
    }
    return false;
}
}  // namespace

json read_json_file(const std::string& absolute_path) {
    // Parsed from memory: the stream reader takes several times longer per byte.
    const std::string bytes = read_data_file(absolute_path, absolute_path);
    if (nests_too_deep(bytes))
        throw LoadError(absolute_path + ": values nest deeper than " + std::to_string(kMaxDataNesting) + " levels");
    try {
        return json::parse(bytes);
    } catch (const json::parse_error& e) {
        throw LoadError(absolute_path + ": not valid JSON: " + e.what());
    }
}

// Builds the whole batch with one builder, so an entity may refer to one from another item or
// file, whatever their order. The batch holds pointers to its trees, which the caller must keep
// alive during the call.
void build_entities(Scene& scene, const EntityBatch& batch) {
    Builder b{scene, {}, {}};
    std::vector<Entity*> roots;
    for (const EntityBatchItem& item : batch) {
        LoadContext ctx;
        ctx.scene = &scene;
        ctx.file = item.file;
        roots.push_back(&b.create(*item.tree, nullptr, ctx));
    }
    b.apply_pending();
    // Comes last, so that no root is finished before the fields of all of them are set. If an
    // earlier step throws, none is finished.
    for (Entity* r : roots) scene.finish_creation(*r);
}

void build_scene(Scene& scene, const json& document, const std::string& file) {
    // Owns the included documents until build_entities returns, since the batch points into them.
    std::vector<json> includes;
    EntityBatch batch;
    std::vector<std::string> include_files;
    LoadContext ctx;
    ctx.scene = &scene;
    ctx.file = file;
    if (!document.is_object()) fail_load(ctx, "a scene file holds a JSON object");
    for (auto& [k, v] : document.items()) {
        ctx.key = k;
        if (k != "name" && k != "include" && k != "entities" && k != "_comment") fail_load(ctx, "unknown key");
    }
    if (document.contains("include")) {
        ctx.key = "include";
        if (!document["include"].is_array()) fail_load(ctx, "expected an array of scene files");
        for (const json& inc : document["include"]) {
            if (!inc.is_string()) fail_load(ctx, "expected the path of a scene file");
            include_files.push_back(inc.get<std::string>());
            try {
                includes.push_back(read_json_file(paths::asset_path(inc.get<std::string>())));
            } catch (const LoadError& e) {
                // Wraps the error so that the message names the including scene as well as the
                // file that failed.
                fail_load(ctx, e.what());
            }
        }
    }
    // Included entities go into the batch before the scene's own, in the order the includes are
    // listed. Just the "entities" of an included scene are used: an "include" inside it is not
    // followed.
    for (std::size_t i = 0; i < includes.size(); ++i) {
        const json& doc = includes[i];
        LoadContext ictx;
        ictx.file = include_files[i];
        if (!doc.is_object() || !doc.contains("entities") || !doc["entities"].is_array())
            fail_load(ictx, "an included scene needs an 'entities' array");
        for (const json& tree : doc["entities"]) batch.push_back({include_files[i], &tree});
    }
    if (document.contains("entities")) {
        ctx.key = "entities";
        if (!document["entities"].is_array()) fail_load(ctx, "expected an array of entities");
        for (const json& tree : document["entities"]) batch.push_back({file, &tree});
    }
    build_entities(scene, batch);
}

void build_scene_file(Scene& scene, const std::string& relative_path) {
    // The extension keeps its dot, so formats are registered under keys like ".json". A registered
    // format is tried first and receives the relative path as given, while the JSON route resolves
    // it through asset_path.
    std::string ext = std::filesystem::path(relative_path).extension().string();
    auto it = formats().find(ext);
    if (it != formats().end()) {
        it->second(scene, relative_path);
        return;
    }
    json doc = read_json_file(paths::asset_path(relative_path));
    build_scene(scene, doc, relative_path);
}

// Counts entities from 0 for each call, but depth still includes the parent's ancestors. Unlike
// build_entities, it does not call finish_creation on the new root.
Entity& instantiate_template(Scene& scene, const Template& source, Entity* parent) {
    Builder b{scene, {}, {}};
    return b.instantiate_into(source, parent);
}

void register_scene_format(const std::string& extension, SceneFormat builder) {
    // Registering an extension again replaces its earlier builder.
    formats()[extension] = std::move(builder);
}

}  // namespace qel
