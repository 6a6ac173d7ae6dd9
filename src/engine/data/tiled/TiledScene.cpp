// A map as a scene: wall boxes and shapes (laid out in TiledWalls.cpp) and one
// template instance per object (its pictures: TiledPictures.cpp).
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/physics/physics.h"
#include "engine/core/project.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/schema.h"
#include "engine/core/template.h"
#include "engine/data/tiled/NearName.h"
#include "engine/data/tiled/TiledMap.h"
#include "engine/data/tiled/TiledProperties.h"

namespace qel::tiled {

using json = nlohmann::json;

namespace {

// Objects of this type place the scaffold's top-level entity that they name.
const std::string kScaffoldType = "Scaffold";

// Built element by element: nlohmann's brace lists cost several times more, per tile of a map.
template <typename T>
json numbers(std::initializer_list<T> values) {
    json::array_t out;
    out.reserve(values.size());
    for (T v : values) out.emplace_back(v);
    return json(std::move(out));
}

std::string obj_where(int id) { return "object " + std::to_string(id); }

// An object without a name gets its type and id, as "Crate 12". References between objects resolve
// through this same function, so they match the entity's name in the scene.
std::string entity_name(const MapObject& o) { return o.name.empty() ? o.type + " " + std::to_string(o.id) : o.name; }

// Component types of a template's root, in order, following template bases.
void root_component_types(const json& def, std::vector<const TypeInfo*>& out, int depth = 0) {
    // The depth limit ends a chain of templates that name each other as bases. A template's own
    // components come before its base's, and that order decides which one takes a property written
    // without a component name.
    if (depth > 8 || !def.is_object()) return;
    if (def.contains("components") && def["components"].is_array())
        for (const json& c : def["components"])
            if (c.is_object() && c.contains("type") && c["type"].is_string())
                if (const TypeInfo* t = types::find(c["type"].get<std::string>())) out.push_back(t);
    if (def.contains("template") && def["template"].is_string())
        if (const Template* base = Runtime::get().templates().find(def["template"].get<std::string>()))
            root_component_types(base->definition(), out, depth + 1);
}

// The size of a component that gives its entity an extent, if it is one.
std::optional<Vec2> extent(const json& c, bool colliders) {
    // Gives nothing for a component of another kind, so the search goes on. A size that is
    // missing, malformed, zero or negative counts as 1, because the result is used as a divisor.
    const std::string type = c.is_object() ? c.value("type", "") : "";
    auto positive = [](float v) { return v > 0.0f ? v : 1.0f; };
    if (colliders && type == "CircleCollider") {
        const json r = c.value("radius", json(0.5));
        // The extent is the diameter: the default radius of 0.5 makes one cell.
        const float d = r.is_number() ? 2.0f * r.get<float>() : 1.0f;
        return Vec2{positive(d), positive(d)};
    }
    if (type != (colliders ? "BoxCollider" : "Sprite")) return std::nullopt;
    const json s = c.value("size", json::array({1, 1}));
    if (!s.is_array() || s.size() < 2 || !s[0].is_number() || !s[1].is_number()) return Vec2{1.0f, 1.0f};
    return Vec2{positive(s[0].get<float>()), positive(s[1].get<float>())};
}

// A template's size at scale 1, in cells: its root's first collider (else
// sprite), else its first child's, else its base template's; else one cell.
Vec2 unit_size(const json& def, int depth = 0) {
    if (depth > 8 || !def.is_object()) return {1.0f, 1.0f};
    auto first = [](const json& node) -> std::optional<Vec2> {
        if (!node.is_object() || !node.contains("components") || !node["components"].is_array()) return std::nullopt;
        // Two passes over the components, so a collider wins even over a sprite listed before it.
        for (bool colliders : {true, false})
            for (const json& c : node["components"])
                if (std::optional<Vec2> e = extent(c, colliders)) return e;
        return std::nullopt;
    };
    if (std::optional<Vec2> own = first(def)) return *own;
    // Only direct children are looked at, and the first with an extent decides; their own children
    // are not searched.
    if (def.contains("children") && def["children"].is_array())
        for (const json& child : def["children"])
            if (std::optional<Vec2> e = first(child)) return *e;
    if (def.contains("template") && def["template"].is_string())
        if (const Template* base = Runtime::get().templates().find(def["template"].get<std::string>()))
            return unit_size(base->definition(), depth + 1);
    return {1.0f, 1.0f};
}

// Exactly x and y, or x, y and z, all numbers. A class with a further member, or with a third one
// not called z, stays an object.
bool is_vector(const json& v) {
    if (!v.is_object() || !v.contains("x") || !v.contains("y") || v.size() > 3 || (v.size() == 3 && !v.contains("z")))
        return false;
    for (const auto& [k, member] : v.items())
        if (!member.is_number()) return false;
    return true;
}

}  // namespace

// Empty when the object can be built; else why not. Fills the tree when given.
std::string TiledMap::object_fault(const MapObject& o, json* tree) const {
    // Every fault carries this prefix, so each line still names its file and object after the
    // joined text is split.
    const std::string where = file_ + ": " + obj_where(o.id) + ": ";
    const TemplateLibrary& templates = Runtime::get().templates();
    const Template* t = templates.find(o.type);
    if (!t) {
        // Without a template no property can be checked, so this fault is returned alone.
        const std::optional<std::string> meant = near_name(o.type, templates.names());
        return where + "property 'type': no template named '" + o.type + "'" +
               (meant ? "; did you mean '" + *meant + "'?" : "");
    }
    std::vector<const TypeInfo*> comps;
    root_component_types(t->definition(), comps);

    json settings = json::object();
    json entity_basics = json::object();
    std::string faults;
    auto add = [&](const std::string& text) { faults += (faults.empty() ? "" : "\n") + where + text; };
    for (const Property& p : o.properties) {
        json value = p.value;
        if (p.type == "object") {
            // The id becomes the name of the entity built for that object, and null when no object
            // has it. The get is sound because read_properties accepts only integers for this
            // type.
            const int ref = p.value.get<int>();
            value = nullptr;
            for (const MapObject& other : objects_)
                if (other.id == ref) value = entity_name(other);
        } else if (p.type == "class" && is_vector(p.value)) {
            // A class property of members x and y (and z) is a vector, as "[x, y]" is.
            value = p.value.contains("z") ? json::array({p.value["x"], p.value["y"], p.value["z"]})
                                          : json::array({p.value["x"], p.value["y"]});
        } else if (p.type == "color") {
            Colour c;
            if (!p.value.is_string() || !tiled_colour(p.value.get<std::string>(), c)) {
                add("property '" + p.name + "': not a colour");
                continue;
            }
            value = json::array({c.r, c.g, c.b, c.a});
        } else if (p.value.is_string()) {
            // Vectors and lists are written as JSON text, e.g. "[1, 2]".
            const std::string s = p.value.get<std::string>();
            // Text that does not start with '[' stays text. The false makes parse return a
            // discarded value instead of throwing, so a bad list becomes one more fault and the
            // other properties are still checked.
            if (!s.empty() && s.front() == '[') {
                value = json::parse(s, nullptr, false);
                if (value.is_discarded()) {
                    add("property '" + p.name + "': bad JSON list");
                    continue;
                }
            }
        }
        // A few entity basics are not component fields: they are set on the instance.
        if (p.name == "scale" || p.name == "active" || p.name == "tag") {
            entity_basics[p.name] = value;
            continue;
        }
        std::string comp, field = p.name;
        // The first dot splits component from field: "Mover.speed" sets speed on Mover, and is
        // refused unless the template has that component with that field.
        if (auto dot = p.name.find('.'); dot != std::string::npos) {
            comp = p.name.substr(0, dot);
            field = p.name.substr(dot + 1);
            const auto has = std::find_if(comps.begin(), comps.end(), [&](const TypeInfo* ti) {
                return ti->name == comp && ti->fields.count(field);
            });
            if (has == comps.end()) {
                add("property '" + p.name + "': template '" + o.type + "' has no such component field");
                continue;
            }
        } else {
            // A name without a dot goes to the first component that has the field, the template's
            // own before its base's. A field found in several components needs the dotted form to
            // reach a later one.
            for (const TypeInfo* ti : comps)
                if (ti->fields.count(field)) {
                    comp = ti->name;
                    break;
                }
            if (comp.empty()) {
                add("property '" + p.name + "': no component of template '" + o.type + "' has this field");
                continue;
            }
        }
        settings[comp][field] = value;
    }
    // Several faults come back as one text, a line each. A null tree asks for the check only, and
    // a given tree stays untouched when there are faults.
    if (!faults.empty() || !tree) return faults;
    // What is drawn is what plays: the drawn size scales the template, unless a 'scale' says otherwise.
    if (o.drawn_cells.x > 0.0f && !entity_basics.contains("scale")) {
        const Vec2 unit = unit_size(t->definition());
        // The factor per axis is drawn size over template size: drawn 3 by 1 cells with a template
        // of 1.5 by 0.5 gives a scale of [2, 2].
        entity_basics["scale"] = numbers({o.drawn_cells.x / unit.x, o.drawn_cells.y / unit.y});
    }
    *tree = {{"name", entity_name(o)}, {"template", o.type}, {"position", {o.position.x, o.position.y, 0.0f}}};
    if (o.rotation != 0.0f) (*tree)["rotation"] = o.rotation;
    // These go on the instance itself, beside its name and position, while component fields go
    // under "settings".
    for (auto& [k, v] : entity_basics.items()) (*tree)[k] = v;
    if (!settings.empty()) (*tree)["settings"] = settings;
    return {};
}

// Tested before hidden, so a hidden scaffold object still places its entity. An empty answer does
// not mean the object becomes an entity: callers that build or check entities leave out the
// scaffold type themselves.
std::string TiledMap::skip_reason(const MapObject& o) const {
    if (o.type == kScaffoldType) return {};
    // What the editor does not show does not play: a designer hides an object to take it out.
    if (o.hidden) return "it is hidden";
    if (o.type.empty()) return "it has no class";
    const TemplateLibrary& templates = Runtime::get().templates();
    // A class close to a template's name is taken for a misspelling and kept, so object_fault
    // reports it with a suggestion instead of the object vanishing with a warning.
    if (templates.find(o.type) || near_name(o.type, templates.names())) return {};
    return "no template is named '" + o.type + "'";
}

std::vector<std::string> TiledMap::object_warnings() const {
    std::vector<std::string> out;
    for (const MapObject& o : objects_) {
        if (std::string why = skip_reason(o); !why.empty())
            out.push_back(file_ + ": " + obj_where(o.id) + ": skipped, " + why);
        else if (o.drawn_cells.x > 0.0f && o.property("scale"))
            out.push_back(file_ + ": " + obj_where(o.id) + ": property 'scale': given as well as a drawn size; 'scale' wins");
    }
    return out;
}

// Makes the same checks as scene_document, but gathers every fault where that one throws at the
// first.
std::vector<std::string> TiledMap::object_faults() const {
    std::vector<std::string> out;
    std::set<std::string> names;
    for (const MapObject& o : objects_) {
        if (o.type == kScaffoldType || !skip_reason(o).empty()) continue;
        const std::string n = entity_name(o);
        // The first object of a name is accepted and each later one reported. The object's other
        // faults are still looked for below.
        if (n.find('/') != std::string::npos || !names.insert(n).second)
            out.push_back(file_ + ": " + obj_where(o.id) + ": property 'name': '" + n + "' is repeated or holds '/'");
        std::string faults = object_fault(o, nullptr);
        // Splits the joined text at its line breaks. For "a\nb" the first round takes "a" and
        // moves at to 2; the second finds no break and takes the rest.
        for (std::size_t at = 0; !faults.empty();) {
            const std::size_t end = faults.find('\n', at);
            out.push_back(faults.substr(at, end - at));
            if (end == std::string::npos) break;
            at = end + 1;
        }
    }
    return out;
}

namespace {
// The tag and layer of the wall boxes, as the project's "maps" settings name
// them; untagged on layer 0 where it names none.
struct WallMarks {
    // Empty means that no tag is set on the wall entities.
    std::string tag;
    int layer = 0;
};
// An unset layer name leaves layer 0, but a name the project does not know throws, so a misspelt
// setting cannot put the walls on the wrong layer unnoticed.
WallMarks wall_marks(const Project& project) {
    WallMarks out{project.setting_text("maps", "wall_tag"), 0};
    if (const std::string name = project.setting_text("maps", "wall_layer"); !name.empty()) {
        const std::optional<int> layer = project.layer_index(name);
        if (!layer) throw LoadError("project setting maps.wall_layer: no layer is named '" + name + "'");
        out.layer = *layer;
    }
    return out;
}
}  // namespace

// Lists the merged wall boxes first, then an instance for each object that is not skipped. Walls
// made of collision shapes and the tile pictures are not in the document: build_map_scene adds
// them to the built scene.
json TiledMap::scene_document(const std::string& scene_name) const {
    const WallMarks walls = wall_marks(Runtime::get().project());
    std::set<std::string> names;
    json entities = json::array();
    for (std::size_t i = 0; i < wall_boxes_.size(); ++i) {
        const WallBox& b = wall_boxes_[i];
        json collider(json::value_t::object);
        collider["type"] = "BoxCollider";
        collider["size"] = numbers({b.size.x, b.size.y});
        json e(json::value_t::object);
        e["name"] = "Wall " + std::to_string(i + 1);
        e["position"] = numbers({b.centre.x, b.centre.y, 0.0f});
        e["components"] = json::array({std::move(collider)});
        if (!walls.tag.empty()) e["tag"] = walls.tag;
        e["layer"] = walls.layer;
        entities.push_back(std::move(e));
    }
    for (const std::string& w : object_warnings()) log::warn(w);
    for (const MapObject& o : objects_) {
        if (o.type == kScaffoldType || !skip_reason(o).empty()) continue;
        const std::string n = entity_name(o);
        if (n.find('/') != std::string::npos || !names.insert(n).second)
            fail(obj_where(o.id), "property 'name': '" + n + "' is repeated or holds '/'");
        json tree;
        // The text may hold several faults, and the exception carries only the first line.
        if (std::string fault = object_fault(o, &tree); !fault.empty())
            throw LoadError(fault.substr(0, fault.find('\n')));
        entities.push_back(std::move(tree));
    }
    // An inspected map keeps its faults listed, a missing scaffold among them.
    const Property* scaffold = property("scaffold");
    // fail does not return, so scaffold can be dereferenced below.
    if (!scaffold || !scaffold->value.is_string())
        fail("map", "property 'scaffold': the map must name its scaffold scene");
    return {{"name", scene_name},
            {"include", json::array({scaffold->value.get<std::string>()})},
            {"entities", std::move(entities)}};
}

// Needs the scaffold's entities to exist already, since it looks them up by name among the scene's
// roots. An object that names none of them is an error, unlike an ordinary object of unknown
// class.
void TiledMap::place_scaffold(Scene& scene) const {
    for (const MapObject& o : objects_) {
        if (o.type != kScaffoldType) continue;
        Entity* target = nullptr;
        // The loop does not stop at a match, so the last root of that name is the one moved.
        for (Entity* root : scene.roots())
            if (root->name() == o.name) target = root;
        if (!target) fail(obj_where(o.id), "property 'name': no scaffold entity named '" + o.name + "'");
        // A map object has no depth, so the entity keeps its own z. A rotation of 0 likewise
        // leaves the scaffold's own turn in place.
        target->set_position({o.position.x, o.position.y, target->position().z});
        if (o.rotation != 0.0f) target->set_rotation(o.rotation);
    }
}

void TiledMap::add_shape_walls(Scene& scene) const {
    if (shape_chunks_.empty()) return;
    const WallMarks marks = wall_marks(scene.runtime().project());
    for (std::size_t i = 0; i < shape_chunks_.size(); ++i) {
        const ShapeChunk& chunk = shape_chunks_[i];
        // Chunks are numbered from 1, as the wall boxes are.
        Entity& e = scene.create_entity("Wall Shapes " + std::to_string(i + 1));
        e.set_position({chunk.corner.x, chunk.corner.y, 0.0f});
        if (!marks.tag.empty()) e.set_tag(marks.tag);
        e.set_layer(marks.layer);
        // One static body holds the chunk's pieces: a body each would cost several times the memory.
        e.add_component<Body>().body_type = Body::Type::Static;
        // A radius above 0 marks a circle; any other piece is a polygon given by its points.
        for (const WallPiece& piece : chunk.pieces)
            if (piece.radius > 0.0f) {
                CircleCollider& circle = e.add_component<CircleCollider>();
                circle.radius = piece.radius;
                // The entity stands on the chunk's corner, so pieces are stored relative to it: a
                // centre of (18.5, 3.5) in a chunk at (16, 0) becomes (2.5, 3.5). The polygon
                // points below are shifted the same way.
                circle.offset = piece.centre - chunk.corner;
            } else {
                PolygonCollider& polygon = e.add_component<PolygonCollider>();
                for (Vec2 p : piece.points) polygon.points.push_back(p - chunk.corner);
            }
        // Comes after the tag, layer, body and colliders, so the entity is complete when its
        // creation is finished.
        scene.finish_creation(e);
    }
}

// The order matters: build_scene makes the scaffold's entities, which place_scaffold then finds by
// name. A fault in the map throws from load or scene_document, before anything is added to the
// scene.
void build_map_scene(Scene& scene, const std::string& relative_path) {
    TiledMap map = TiledMap::load(relative_path);
    for (const std::string& w : map.shape_warnings()) log::warn(w);
    build_scene(scene, map.scene_document(scene.name()), relative_path);
    map.place_scaffold(scene);
    map.add_shape_walls(scene);
    map.add_tile_grids(scene);
}

namespace {
// Runs while the program's globals are initialised. The comma expression makes both calls and
// yields true, which only gives the constant a value; nothing here reads it.
[[maybe_unused]] const bool registered =
    (register_scene_format(".tmj", build_map_scene), register_scene_format(".tmx", build_map_scene), true);
}

}  // namespace qel::tiled
