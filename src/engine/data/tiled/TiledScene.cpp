// A map as a scene: merged wall boxes and floor areas carrying one sprite per
// tile, and one template instance per object.
#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/schema.h"
#include "engine/core/scene_loader.h"
#include "engine/core/template.h"
#include "engine/data/tiled/NearName.h"
#include "engine/data/tiled/TiledMap.h"
#include "engine/data/tiled/TiledProperties.h"

namespace qel::tiled {

using json = nlohmann::json;

namespace {

// Objects of this type place the scaffold's top-level entity that they name.
const std::string kScaffoldType = "Scaffold";
// Wall tiles draw over every other tile, and both under everything else.
constexpr int kFloorOrder = -10;
constexpr int kWallOrder = -5;

// Built element by element: nlohmann's brace lists cost several times more, per tile of a map.
template <typename T>
json numbers(std::initializer_list<T> values) {
    json::array_t out;
    out.reserve(values.size());
    for (T v : values) out.emplace_back(v);
    return json(std::move(out));
}

std::string obj_where(int id) { return "object " + std::to_string(id); }

std::string entity_name(const MapObject& o) { return o.name.empty() ? o.type + " " + std::to_string(o.id) : o.name; }

// Component types of a template's root, in order, following template bases.
void root_component_types(const json& def, std::vector<const TypeInfo*>& out, int depth = 0) {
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
    const std::string type = c.is_object() ? c.value("type", "") : "";
    auto positive = [](float v) { return v > 0.0f ? v : 1.0f; };
    if (colliders && type == "CircleCollider") {
        const json r = c.value("radius", json(0.5));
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
        for (bool colliders : {true, false})
            for (const json& c : node["components"])
                if (std::optional<Vec2> e = extent(c, colliders)) return e;
        return std::nullopt;
    };
    if (std::optional<Vec2> own = first(def)) return *own;
    if (def.contains("children") && def["children"].is_array())
        for (const json& child : def["children"])
            if (std::optional<Vec2> e = first(child)) return *e;
    if (def.contains("template") && def["template"].is_string())
        if (const Template* base = Runtime::get().templates().find(def["template"].get<std::string>()))
            return unit_size(base->definition(), depth + 1);
    return {1.0f, 1.0f};
}

bool is_vector(const json& v) {
    if (!v.is_object() || !v.contains("x") || !v.contains("y") || v.size() > 3 || (v.size() == 3 && !v.contains("z")))
        return false;
    for (const auto& [k, member] : v.items())
        if (!member.is_number()) return false;
    return true;
}

Colour default_colour(const std::string& kind, unsigned gid) {
    // Slight variation per tile so neighbouring kinds stay readable.
    const float v = static_cast<float>(gid % 4) * 0.03f;
    if (kind == "wall") return {0.42f + v, 0.30f + v, 0.26f + v, 1.0f};
    if (kind == "door") return {0.30f, 0.45f, 0.60f, 1.0f};
    if (kind == "finish") return {0.25f, 0.70f, 0.35f, 1.0f};
    if (kind == "hazard") return {0.75f, 0.65f, 0.15f, 1.0f};
    return {0.20f + v, 0.21f + v, 0.23f + v, 1.0f};
}

// Greedy rectangles over the cells for which same(first col, first row, col, row) holds.
template <class Pred>
std::vector<std::array<int, 4>> merge_cells(int width, int height, Pred same) {
    std::vector<bool> used(static_cast<std::size_t>(width) * height, false);
    auto at = [&](int c, int r) { return used[static_cast<std::size_t>(r) * width + c]; };
    std::vector<std::array<int, 4>> rects;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            if (at(c, r) || !same(c, r, c, r)) continue;
            int w = 1;
            while (c + w < width && !at(c + w, r) && same(c, r, c + w, r)) ++w;
            int h = 1;
            for (;; ++h) {
                if (r + h >= height) break;
                bool ok = true;
                for (int i = 0; i < w && ok; ++i) ok = !at(c + i, r + h) && same(c, r, c + i, r + h);
                if (!ok) break;
            }
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) used[static_cast<std::size_t>(r + j) * width + c + i] = true;
            rects.push_back({c, r, w, h});
        }
    return rects;
}

}  // namespace

// As Tiled draws a tile: its picture's lower-left corner on its cell's
// lower-left corner (plus the tileset's and the layer's offsets), reaching up
// and right at the map's pixels per cell; a diagonal flip swaps its sides.
TileDraw TiledMap::tile_draw(std::uint32_t gid, const TileLayer& layer, int col, int row, Vec2 entity_centre) const {
    const Tileset* set = tileset_of(gid);
    float w = static_cast<float>(set ? set->tile_width : tile_width_);
    float h = static_cast<float>(set ? set->tile_height : tile_height_);
    if (set)
        if (auto it = set->images.find(static_cast<int>((gid & kGidMask) - set->first_gid)); it != set->images.end()) {
            w = static_cast<float>(it->second.width);
            h = static_cast<float>(it->second.height);
        }
    if (gid & kFlipDiagonal) std::swap(w, h);
    const float tw = static_cast<float>(tile_width_), th = static_cast<float>(tile_height_);
    const Vec2 shift{(layer.offset.x + static_cast<float>(set ? set->offset_x : 0)) / tw,
                     -(layer.offset.y + static_cast<float>(set ? set->offset_y : 0)) / th};
    const Vec2 size{w / tw, h / th};
    const Vec2 lower_left = Vec2{static_cast<float>(col), static_cast<float>(height_ - row - 1)} + shift;
    TileDraw d;
    d.gid = gid;
    d.size = size;
    d.offset = lower_left + size * 0.5f - entity_centre;
    d.colour = {layer.tint.r, layer.tint.g, layer.tint.b, layer.tint.a * layer.opacity};
    const TileInfo* info = tile_info(gid);
    d.wall = info && info->wall;
    return d;
}

void TiledMap::lay_out_tiles() {
    auto centre_of = [&](int c, int r, int w, int h) {
        return Vec2{static_cast<float>(c) + static_cast<float>(w) * 0.5f,
                    static_cast<float>(height_ - r) - static_cast<float>(h) * 0.5f};
    };
    auto drawn = [](const TileLayer& l) { return l.visible && l.opacity > 0.0f; };
    const std::size_t w = static_cast<std::size_t>(width_);
    int floors = 0;
    for (const TileLayer& layer : layers_) {
        if (!drawn(layer)) continue;
        auto gid_at = [&](int c, int r) { return layer.cells[static_cast<std::size_t>(r) * w + c]; };
        auto floor_tile = [&](int c, int r) {
            const TileInfo* info = tile_info(gid_at(c, r));
            return (gid_at(c, r) & kGidMask) != 0 && !(info && info->wall);
        };
        for (auto [c, r, rw, rh] : merge_cells(width_, height_, [&](int c0, int r0, int c, int r) {
                 return floor_tile(c, r) && gid_at(c, r) == gid_at(c0, r0);
             })) {
            TileEntity e{"Floor " + std::to_string(++floors), centre_of(c, r, rw, rh), {}, {}};
            for (int row = r; row < r + rh; ++row)
                for (int col = c; col < c + rw; ++col) e.draws.push_back(tile_draw(gid_at(col, row), layer, col, row, e.centre));
            tile_entities_.push_back(std::move(e));
        }
    }
    int walls = 0;
    for (auto [c, r, rw, rh] : merge_cells(width_, height_, [&](int, int, int c, int r) { return wall(c, r); })) {
        TileEntity e{"Wall " + std::to_string(++walls), centre_of(c, r, rw, rh),
                     {static_cast<float>(rw), static_cast<float>(rh)}, {}};
        for (const TileLayer& layer : layers_) {
            if (!drawn(layer)) continue;
            for (int row = r; row < r + rh; ++row)
                for (int col = c; col < c + rw; ++col) {
                    const std::uint32_t gid = layer.cells[static_cast<std::size_t>(row) * w + col];
                    const TileInfo* info = tile_info(gid);
                    if ((gid & kGidMask) != 0 && info && info->wall) e.draws.push_back(tile_draw(gid, layer, col, row, e.centre));
                }
        }
        tile_entities_.push_back(std::move(e));
    }
}

// Empty when the object can be built; else why not. Fills the tree when given.
std::string TiledMap::object_fault(const MapObject& o, json* tree) const {
    const std::string where = file_ + ": " + obj_where(o.id) + ": ";
    const TemplateLibrary& templates = Runtime::get().templates();
    const Template* t = templates.find(o.type);
    if (!t) {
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
    if (!faults.empty() || !tree) return faults;
    // What is drawn is what plays: the drawn size scales the template, unless a 'scale' says otherwise.
    if (o.drawn_cells.x > 0.0f && !entity_basics.contains("scale")) {
        const Vec2 unit = unit_size(t->definition());
        entity_basics["scale"] = numbers({o.drawn_cells.x / unit.x, o.drawn_cells.y / unit.y});
    }
    *tree = {{"name", entity_name(o)}, {"template", o.type}, {"position", {o.position.x, o.position.y, 0.0f}}};
    if (o.rotation != 0.0f) (*tree)["rotation"] = o.rotation;
    for (auto& [k, v] : entity_basics.items()) (*tree)[k] = v;
    if (!settings.empty()) (*tree)["settings"] = settings;
    return {};
}

std::string TiledMap::skip_reason(const MapObject& o) const {
    if (o.type == kScaffoldType) return {};
    if (o.type.empty()) return "it has no class";
    const TemplateLibrary& templates = Runtime::get().templates();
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

std::vector<std::string> TiledMap::object_faults() const {
    std::vector<std::string> out;
    std::set<std::string> names;
    for (const MapObject& o : objects_) {
        if (o.type == kScaffoldType || !skip_reason(o).empty()) continue;
        const std::string n = entity_name(o);
        if (n.find('/') != std::string::npos || !names.insert(n).second)
            out.push_back(file_ + ": " + obj_where(o.id) + ": property 'name': '" + n + "' is repeated or holds '/'");
        std::string faults = object_fault(o, nullptr);
        for (std::size_t at = 0; !faults.empty();) {
            const std::size_t end = faults.find('\n', at);
            out.push_back(faults.substr(at, end - at));
            if (end == std::string::npos) break;
            at = end + 1;
        }
    }
    return out;
}

json TiledMap::scene_document(const std::string& scene_name) const {
    std::set<std::string> names;
    json entities = json::array();
    for (const TileEntity& t : tile_entities_) {
        json components = json::array();
        if (t.box.x > 0.0f) components.push_back({{"type", "BoxCollider"}, {"size", {t.box.x, t.box.y}}});
        for (const TileDraw& d : t.draws) {
            const TileInfo* info = tile_info(d.gid);
            const Colour colour = default_colour(d.wall ? "wall" : (info ? info->kind : "floor"), d.gid & kGidMask);
            json sprite(json::value_t::object);
            sprite["type"] = "Sprite";
            sprite["size"] = numbers({d.size.x, d.size.y});
            sprite["colour"] = numbers({colour.r, colour.g, colour.b, colour.a});
            sprite["sorting_order"] = d.wall ? kWallOrder : kFloorOrder;
            if (const TextureRect rect = tile_rect(d.gid); !rect.whole())
                sprite["texture_rect"] = numbers({rect.x, rect.y, rect.w, rect.h});
            sprite["offset"] = numbers({d.offset.x, d.offset.y});
            if (d.gid & kFlipX) sprite["flip_x"] = true;
            if (d.gid & kFlipY) sprite["flip_y"] = true;
            if (d.gid & kFlipDiagonal) sprite["flip_diagonal"] = true;
            components.push_back(std::move(sprite));
        }
        json e = {{"name", t.name}, {"position", {t.centre.x, t.centre.y, 0.0f}}, {"components", std::move(components)}};
        if (t.box.x > 0.0f) {
            e["tag"] = "Wall";
            e["layer"] = 0;
        }
        entities.push_back(std::move(e));
    }
    for (const std::string& w : object_warnings()) log::warn(w);
    for (const MapObject& o : objects_) {
        if (o.type == kScaffoldType || !skip_reason(o).empty()) continue;
        const std::string n = entity_name(o);
        if (n.find('/') != std::string::npos || !names.insert(n).second)
            fail(obj_where(o.id), "property 'name': '" + n + "' is repeated or holds '/'");
        json tree;
        if (std::string fault = object_fault(o, &tree); !fault.empty())
            throw LoadError(fault.substr(0, fault.find('\n')));
        entities.push_back(std::move(tree));
    }
    return {{"name", scene_name},
            {"include", json::array({property("scaffold")->value.get<std::string>()})},
            {"entities", std::move(entities)}};
}

void TiledMap::place_scaffold(Scene& scene) const {
    for (const MapObject& o : objects_) {
        if (o.type != kScaffoldType) continue;
        Entity* target = nullptr;
        for (Entity* root : scene.roots())
            if (root->name() == o.name) target = root;
        if (!target) fail(obj_where(o.id), "property 'name': no scaffold entity named '" + o.name + "'");
        target->set_position({o.position.x, o.position.y, target->position().z});
        if (o.rotation != 0.0f) target->set_rotation(o.rotation);
    }
}

void TiledMap::dress_tiles(Scene& scene) const {
    std::map<std::string, const TileEntity*> by_name;
    for (const TileEntity& t : tile_entities_) by_name[t.name] = &t;
    std::map<std::string, bool> exists;
    for (Entity* root : scene.roots()) {
        auto found = by_name.find(root->name());
        if (found == by_name.end()) continue;
        const std::vector<Sprite*> sprites = root->get_components<Sprite>();
        const std::vector<TileDraw>& draws = found->second->draws;
        for (std::size_t i = 0; i < sprites.size() && i < draws.size(); ++i) {
            const TextureRef texture = tile_texture(draws[i].gid);
            if (!texture) continue;
            auto [it, fresh] = exists.try_emplace(texture.path, false);
            if (fresh) it->second = std::filesystem::is_regular_file(texture.path);
            // Without the image the flat colours stay.
            if (!it->second) continue;
            sprites[i]->texture = texture;
            sprites[i]->colour = draws[i].colour;
        }
    }
}

void build_map_scene(Scene& scene, const std::string& relative_path) {
    TiledMap map = TiledMap::load(relative_path);
    build_scene(scene, map.scene_document(scene.name()), relative_path);
    map.place_scaffold(scene);
    map.dress_tiles(scene);
}

namespace {
[[maybe_unused]] const bool registered =
    (register_scene_format(".tmj", build_map_scene), register_scene_format(".tmx", build_map_scene), true);
}

}  // namespace qel::tiled
