/*
 * Turns JSON entity trees into live entities in two stages. Builder first walks the trees, making
 * entities and components and checking field names, and queues each component field with a pointer
 * to its JSON value. Once a batch or template exists in full, the queued values are read into the
 * components, so a field may refer to an entity made later. Scene documents then have their
 * creation hooks run, while a cloned template is handed back without them. The queue and the batch
 * hold pointers into the parsed JSON, so the documents must outlive the build.
 */
#include "engine/core/scene_loader.h"

#include <cmath>
#include <deque>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/file_read.h"
#include "engine/core/json_node.h"
#include "engine/core/json_read.h"
#include "engine/core/load_context.h"
#include "engine/core/paths.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/schema.h"
#include "engine/core/template.h"

namespace qel {

using nlohmann::json;

namespace {

// A field read once the whole batch exists, so references between entities resolve.
struct PendingField {
    const LoadContext* place;  // the component's file and entity, shared by its fields
    // Type and name only build the key shown in errors; the read itself goes through field,
    // component and value.
    const TypeInfo* type;
    const std::string* name;
    Component* component;
    const FieldInfo* field;
    const json* value;
};

// One Builder serves one load. Each template inside it gets a Builder of its own, so the
// template's fields are read against its own root before the outer fields are read.
struct Builder {
    Scene& scene;
    std::vector<PendingField> pending;
    // Stable addresses for the pending fields' places; a copy per field cost more than the read.
    std::deque<LoadContext> places;
    std::size_t created = 0;  // entities of this load, templates' included

    [[noreturn]] void fail(const LoadContext& ctx, const std::string& message) {
        LoadContext copy = ctx;
        fail_load(copy, message);
    }

    // Applies only the keys that are present. On an entity made from a template, def is the
    // referring definition, so its keys replace the template's values and absent ones leave them
    // alone. ctx.key is set before each read so that an error names the right key.
    void apply_basics(Entity& e, const json& def, LoadContext& ctx) {
        static const std::set<std::string> known = {"name", "tag", "layer", "active", "position", "rotation",
                                                    "scale", "components", "children", "template", "settings",
                                                    "_comment"};
        // Keys are checked before any setter runs, so a misspelt one stops the load instead of
        // being ignored.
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
            // A layer is given as a name from the project or as a number from 0 to 31.
            if (l.is_string()) {
                auto idx = scene.runtime().project().layer_index(l.get<std::string>());
                if (!idx) fail(ctx, "no layer named '" + l.get<std::string>() + "' in the project");
                e.set_layer(*idx);
            } else {
                int v = 0;
                read_value(l, v, ctx);
                if (v < 0 || v > 31) fail(ctx, "a layer is 0 to 31");
                e.set_layer(v);
            }
        }
        if (def.contains("position")) {
            ctx.key = "position";
            Vec3 p;
            read_value(def["position"], p, ctx);
            if (!within_world(p))
                fail(ctx, "a position lies within " + json(kWorldLimit).dump() + " units of the origin on each axis");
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
            // One number scales all three axes: 2 gives {2, 2, 2}. An array of two leaves depth
            // unscaled: [2, 3] gives {2, 3, 1}, with z set after the read whatever the read left
            // there.
            if (s.is_number()) {
                float f = 1.0f;
                read_value(s, f, ctx);
                v = {f, f, f};
            } else {
                read_value(s, v, ctx);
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

    // Checks field names now and leaves the values for apply_pending. skip_type is true for
    // entries of "components", where "type" picks the component, and false for "settings", where
    // the type is the key outside and "type" would be looked up like any other field.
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
            // Made at the first real field, so a component with nothing to set stores no place.
            // All fields of this call share it.
            if (!place) place = &places.emplace_back(ctx);
            pending.push_back({place, &type, &it->first, &c, &it->second, &v});
        }
    }

    // ctx is taken by value, so the key and path set for one child do not leak into its siblings
    // or its parent. The order matters: a template's entities come first, then the basics,
    // components, settings and children laid over them.
    Entity& create(const json& def, Entity* parent, LoadContext ctx) {
        ctx.key.clear();
        // Checked before going deeper: the builders and entity paths recurse.
        int depth = 1;
        // Walks the live parents, so levels made by enclosing templates count too. An entity with
        // no parent is at depth 1; one with 64 ancestors is at 65 and is refused.
        for (const Entity* p = parent; p; p = p->parent()) ++depth;
        if (depth > kMaxEntityDepth)
            fail(ctx, "entities nest deeper than " + std::to_string(kMaxEntityDepth) + " levels");
        // Counts definitions as they are entered. One that names a template counts itself and then
        // the template's root, so a template of 3 entities adds 4.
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
            e = &instantiate_into(*t, parent);
            // Without a name of its own the entity keeps the one the template gave it.
            if (!name.empty()) e->set_name(name);
        } else {
            e = &scene.create_entity(name.empty() ? "Entity" : name, parent);
        }
        // Taken only now, when the name and parent are settled. Errors raised earlier carry the
        // path of the parent instead.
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
        if (def.contains("settings")) {
            ctx.key = "settings";
            const json& settings = def["settings"];
            if (!settings.is_object()) fail(ctx, "expected an object of component type to settings");
            for (auto& [type_name, fields] : settings.items()) {
                ctx.key = "settings." + type_name;
                const TypeInfo* type = types::find(type_name);
                if (!type) fail(ctx, "unknown component type '" + type_name + "'");
                Component* target = nullptr;
                // Takes the first component of exactly this type, whether it came from the
                // template or from "components" above; a second one of the same type cannot be
                // reached from here.
                for (auto& c : e->components())
                    if (c->type() == type) {
                        target = c.get();
                        break;
                    }
                if (!target) fail(ctx, "the entity has no " + type_name + " to set");
                // Queued after the fields from "components", so when both set the same field this
                // value is read last and wins.
                queue_fields(*target, *type, fields, ctx, false);
            }
        }
        if (def.contains("children")) {
            ctx.key = "children";
            if (!def["children"].is_array()) fail(ctx, "expected an array of entities");
            // These join any children the template has already made under e.
            for (const json& child : def["children"]) create(child, e, ctx);
        }
        return *e;
    }

    // The count goes in and comes back, so one limit covers the whole load: entering with 10 and
    // creating from 3 plain definitions returns 13. The template's fields are read before this
    // returns, so values the outer definition queues for the same components are read later and
    // override them.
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

    // Reads the values in the order they were queued. Every entity a field may refer to must exist
    // by now.
    void apply_pending() {
        LoadContext ctx;
        const LoadContext* current = nullptr;
        for (const PendingField& p : pending) {
            // Fields of one component sit next to each other, so three of them cost a single copy
            // of the context.
            if (p.place != current) {
                ctx = *p.place;
                current = p.place;
            }
            // Readers of nested values change the key, so it is set for every field.
            ctx.key.assign(p.type->name).append(".").append(*p.name);
            p.field->read(*p.component, data_node(*p.value), ctx);
        }
        pending.clear();
        places.clear();
    }
};

std::map<std::string, SceneFormat>& formats() {
    // Built on first use, so a format can be registered from another file's static initialiser,
    // whichever runs first.
    static std::map<std::string, SceneFormat> f;
    return f;
}

}  // namespace

std::string read_data_file(const std::string& path, const std::string& shown) {
    // path is what gets opened; shown is only the name put in the error.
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
    // Counts brackets outside quoted text: [[1]] reaches 2, 256 levels pass and the 257th stops
    // the scan. Unbalanced text is left for the parser to refuse.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_text) {
            // Skips the escaped character, so \" does not end the text and a bracket after it is
            // still not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_text = false;
        } else if (c == '"') {
            in_text = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDataNesting) return true;
        } else if (c == ']' || c == '}') {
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
    // Parser errors become LoadError, the one type build_scene catches for its includes.
    try {
        return json::parse(bytes);
    } catch (const json::exception& e) {
        // Also a number past a double's range ("4e4444"), which the parser reports apart.
        throw LoadError(absolute_path + ": not valid JSON: " + e.what());
    }
}

// Three passes over the whole batch: create, read fields, run hooks. Sharing one Builder lets a
// field in one tree refer to an entity in another, and hooks start only when all trees have their
// settings.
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
    for (Entity* r : roots) scene.finish_creation(*r);
}

void build_scene(Scene& scene, const json& document, const std::string& file) {
    // Holds the included documents until build_entities returns, because the batch points into
    // them.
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
    // Included entities go into the batch before the document's own, in the order listed. Only the
    // "entities" of an included file are used; an "include" of its own is not followed.
    if (document.contains("include")) {
        ctx.key = "include";
        if (!document["include"].is_array()) fail_load(ctx, "expected an array of scene files");
        for (const json& inc : document["include"]) {
            if (!inc.is_string()) fail_load(ctx, "expected the path of a scene file");
            include_files.push_back(inc.get<std::string>());
            try {
                includes.push_back(read_json_file(paths::asset_path(inc.get<std::string>())));
            } catch (const LoadError& e) {
                // Raised again with this document's context, so the message names the including
                // file as well as the cause.
                fail_load(ctx, e.what());
            }
        }
    }
    for (std::size_t i = 0; i < includes.size(); ++i) {
        const json& doc = includes[i];
        // A separate context, so that a fault in the included document is reported under its own
        // file name. Unlike the main document, it must have "entities".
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
    // The extension keeps its dot, so "maps/a.xyz" looks up ".xyz". Unregistered extensions are
    // read as JSON.
    std::string ext = std::filesystem::path(relative_path).extension().string();
    auto it = formats().find(ext);
    if (it != formats().end()) {
        it->second(scene, relative_path);
        return;
    }
    json doc = read_json_file(paths::asset_path(relative_path));
    build_scene(scene, doc, relative_path);
}

// Starts a fresh entity count for each clone, while depth still includes the levels above parent.
// The caller must pass the result to finish_creation to run its hooks.
Entity& instantiate_template(Scene& scene, const Template& source, Entity* parent) {
    Builder b{scene, {}, {}};
    return b.instantiate_into(source, parent);
}

void register_scene_format(const std::string& extension, SceneFormat builder) {
    // The extension must include the dot to match the look-up in build_scene_file. Registering it
    // again replaces the earlier builder.
    formats()[extension] = std::move(builder);
}

}  // namespace qel
