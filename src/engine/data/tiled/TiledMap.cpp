#include "engine/data/tiled/TiledMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include "engine/core/entity.h"
#include "engine/core/paths.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/scene_loader.h"
#include "engine/core/schema.h"
#include "engine/data/template.h"

namespace qel::tiled {

using json = nlohmann::json;

namespace {

constexpr int kTileSize = 32;
// Bounds on tilesets keep every cell's pixel position within int.
constexpr int kMaxTilePixels = 4096;
constexpr int kMaxTiles = 65536;
constexpr int kMaxTilesetImagePixels = 1 << 20;
// Tiled keeps flip and rotation flags in the top bits of a gid.
constexpr unsigned kGidMask = 0x0FFFFFFFu;
// Objects of this type place the scaffold's top-level entity that they name.
const std::string kScaffoldType = "Scaffold";

std::string obj_where(int id) { return "object " + std::to_string(id); }

// "#aarrggbb" or "#rrggbb" (Tiled's order) to [r, g, b, a].
bool tiled_colour(const std::string& s, json& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return false;
    auto hex = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    if (s.size() == 9)
        out = json::array({hex(3), hex(5), hex(7), hex(1)});
    else
        out = json::array({hex(1), hex(3), hex(5), 1.0f});
    return true;
}

std::vector<Property> read_properties(const json& holder, const std::function<void(const std::string&)>& fail) {
    std::vector<Property> out;
    if (!holder.contains("properties")) return out;
    const json& props = holder["properties"];
    if (!props.is_array()) fail("'properties' must be an array");
    for (const json& p : props) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("value"))
            fail("a property needs a text 'name' and a 'value'");
        Property prop;
        prop.name = p["name"].get<std::string>();
        prop.type = p.value("type", std::string("string"));
        prop.value = p["value"];
        out.push_back(std::move(prop));
    }
    return out;
}

// A whole number in int's range (a float of whole value too); anything else is
// refused, as converting it would be undefined.
int whole_number(const json& holder, const char* key, int fallback, const std::function<void(const std::string&)>& fail) {
    auto it = holder.find(key);
    if (it == holder.end()) return fallback;
    if (it->is_number()) {
        const double v = it->get<double>();
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) <= std::numeric_limits<int>::max()) return static_cast<int>(v);
    }
    fail(std::string("property '") + key + "': must be a whole number");
    return fallback;
}

const Property* find_property(const std::vector<Property>& props, const std::string& name) {
    for (const Property& p : props)
        if (p.name == name) return &p;
    return nullptr;
}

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

Colour default_colour(const std::string& kind, unsigned gid) {
    // Slight variation per tile so neighbouring kinds stay readable.
    const float v = static_cast<float>(gid % 4) * 0.03f;
    if (kind == "wall") return {0.42f + v, 0.30f + v, 0.26f + v, 1.0f};
    if (kind == "door") return {0.30f, 0.45f, 0.60f, 1.0f};
    if (kind == "finish") return {0.25f, 0.70f, 0.35f, 1.0f};
    if (kind == "hazard") return {0.75f, 0.65f, 0.15f, 1.0f};
    return {0.20f + v, 0.21f + v, 0.23f + v, 1.0f};
}

}  // namespace

const Property* MapObject::property(const std::string& n) const { return find_property(properties, n); }
const Property* TiledMap::property(const std::string& n) const { return find_property(properties_, n); }

void TiledMap::fail(const std::string& where, const std::string& message) const {
    throw LoadError(file_ + ": " + where + ": " + message);
}

TiledMap TiledMap::load(const std::string& relative_path) {
    const std::string abs = paths::asset_path(relative_path);
    json doc;
    try {
        doc = read_json_file(abs);
    } catch (const LoadError&) {
        throw;
    } catch (const std::exception& e) {
        throw LoadError(relative_path + ": " + e.what());
    }
    return parse(doc, relative_path, std::filesystem::path(abs).parent_path().string());
}

TiledMap TiledMap::parse(const json& map, const std::string& file, const std::string& folder) {
    try {
        return parse_document(map, file, folder);
    } catch (const json::exception& e) {
        // A value of the wrong type deep in the map; still a data error of this file.
        throw LoadError(file + ": " + e.what());
    }
}

TiledMap TiledMap::parse_document(const json& map, const std::string& file, const std::string& folder) {
    TiledMap m;
    m.file_ = file;
    auto fail_map = [&](const std::string& msg) { m.fail("map", msg); };
    if (!map.is_object()) fail_map("a map is a JSON object");
    if (map.value("orientation", std::string()) != "orthogonal") fail_map("property 'orientation': must be orthogonal");
    if (whole_number(map, "tilewidth", 0, fail_map) != kTileSize || whole_number(map, "tileheight", 0, fail_map) != kTileSize)
        fail_map("property 'tilewidth'/'tileheight': tiles must be 32 x 32");
    if (map.value("infinite", false)) fail_map("property 'infinite': infinite maps are not supported");
    m.width_ = whole_number(map, "width", 0, fail_map);
    m.height_ = whole_number(map, "height", 0, fail_map);
    if (m.width_ <= 0 || m.height_ <= 0) fail_map("property 'width'/'height': must be positive");
    m.properties_ = read_properties(map, fail_map);

    // Tilesets, embedded or external (a path relative to the map).
    if (!map.contains("tilesets") || !map["tilesets"].is_array()) fail_map("property 'tilesets': missing");
    for (const json& ts : map["tilesets"]) {
        const int first_number = ts.is_object() ? whole_number(ts, "firstgid", 0, fail_map) : 0;
        if (first_number <= 0) fail_map("property 'firstgid': a tileset needs one");
        const auto first = static_cast<unsigned>(first_number);
        json def = ts;
        // An image path is relative to the file that names it.
        std::filesystem::path base(folder);
        if (ts.contains("source")) {
            const std::string src = ts["source"].get<std::string>();
            try {
                def = read_json_file((std::filesystem::path(folder) / src).string());
            } catch (const std::exception& e) {
                fail_map("property 'source': cannot read tileset '" + src + "': " + e.what());
            }
            base = (std::filesystem::path(folder) / src).parent_path();
        }
        Tileset set;
        set.first_gid = first;
        if (!def.is_object()) fail_map("a tileset is a JSON object");
        set.tile_width = whole_number(def, "tilewidth", kTileSize, fail_map);
        set.tile_height = whole_number(def, "tileheight", kTileSize, fail_map);
        set.margin = whole_number(def, "margin", 0, fail_map);
        set.spacing = whole_number(def, "spacing", 0, fail_map);
        set.tile_count = whole_number(def, "tilecount", 0, fail_map);
        set.columns = whole_number(def, "columns", 0, fail_map);
        if (set.tile_width < 1 || set.tile_height < 1 || set.tile_width > kMaxTilePixels ||
            set.tile_height > kMaxTilePixels || set.margin < 0 || set.margin > kMaxTilePixels || set.spacing < 0 ||
            set.spacing > kMaxTilePixels || set.tile_count < 0 || set.tile_count > kMaxTiles || set.columns < 0)
            fail_map("tileset: tile sizes, margin and spacing must lie within 0 to 4096 pixels, and at most 65536 tiles");
        if (def.contains("image") && def["image"].is_string()) {
            set.image = def["image"].get<std::string>();
            set.image_path = (base / set.image).lexically_normal().string();
            const int image_w = whole_number(def, "imagewidth", 0, fail_map);
            if (image_w < 0 || image_w > kMaxTilesetImagePixels) fail_map("tileset: property 'imagewidth': out of range");
            if (set.columns <= 0 && set.tile_width > 0)
                set.columns = (image_w - 2 * set.margin + set.spacing) / (set.tile_width + set.spacing);
        }
        m.tilesets_.push_back(set);
        if (def.contains("tiles") && def["tiles"].is_array()) {
            for (const json& t : def["tiles"]) {
                TileInfo info;
                auto props = read_properties(t, fail_map);
                if (auto* w = find_property(props, "wall")) info.wall = w->value.is_boolean() && w->value.get<bool>();
                if (auto* k = find_property(props, "kind")) info.kind = k->value.is_string() ? k->value.get<std::string>() : "";
                m.tiles_[first + t.value("id", 0u)] = info;
            }
        }
    }

    std::sort(m.tilesets_.begin(), m.tilesets_.end(),
              [](const Tileset& a, const Tileset& b) { return a.first_gid < b.first_gid; });

    const std::size_t cells = static_cast<std::size_t>(m.width_) * static_cast<std::size_t>(m.height_);
    m.walls_.assign(cells, false);
    m.gids_wall_.assign(cells, 0);
    m.gids_floor_.assign(cells, 0);
    std::set<int> ids;
    if (!map.contains("layers") || !map["layers"].is_array()) fail_map("property 'layers': missing");
    for (const json& layer : map["layers"]) {
        const std::string type = layer.value("type", std::string());
        const std::string lname = layer.value("name", std::string());
        if (type == "tilelayer") {
            if (layer.contains("encoding") && layer["encoding"] != "csv")
                fail_map("layer '" + lname + "': only uncompressed array data is supported");
            const json& data = layer["data"];
            if (!data.is_array() || data.size() != cells)
                fail_map("layer '" + lname + "': 'data' must hold width x height cells");
            for (std::size_t i = 0; i < cells; ++i) {
                if (!data[i].is_number_integer() || data[i].get<std::int64_t>() < 0 ||
                    data[i].get<std::int64_t>() > 0xFFFFFFFFll)
                    fail_map("layer '" + lname + "': cell " + std::to_string(i) + ": a tile id is a whole number from 0");
                unsigned gid = data[i].get<unsigned>() & kGidMask;
                if (gid == 0) continue;
                auto it = m.tiles_.find(gid);
                if (it != m.tiles_.end() && it->second.wall) {
                    m.walls_[i] = true;
                    m.gids_wall_[i] = gid;
                } else
                    m.gids_floor_[i] = gid;
            }
        } else if (type == "objectgroup") {
            for (const json& o : layer["objects"]) {
                MapObject obj;
                obj.id = o.value("id", 0);
                const std::string where = obj_where(obj.id);
                if (obj.id <= 0 || !ids.insert(obj.id).second) m.fail(where, "property 'id': missing or repeated");
                obj.name = o.value("name", std::string());
                obj.type = o.value("type", std::string());
                if (obj.type.empty()) obj.type = o.value("class", std::string());
                if (obj.type.empty()) m.fail(where, "property 'type': names no template");
                float x = o.value("x", 0.0f), y = o.value("y", 0.0f);
                const float w = o.value("width", 0.0f), h = o.value("height", 0.0f);
                if (o.contains("gid"))
                    y -= h;  // tile objects hang from their bottom-left corner
                x += w * 0.5f;
                y += h * 0.5f;
                obj.position = {x / kTileSize, static_cast<float>(m.height_) - y / kTileSize};
                obj.rotation = -o.value("rotation", 0.0f);
                obj.properties = read_properties(o, [&](const std::string& msg) { m.fail(where, msg); });
                m.objects_.push_back(std::move(obj));
            }
        } else if (type != "group" && type != "imagelayer") {
            fail_map("layer '" + lname + "': unknown layer type '" + type + "'");
        }
    }
    // Object references must name objects of this map.
    for (const MapObject& o : m.objects_)
        for (const Property& p : o.properties)
            if (p.type == "object") {
                if (!p.value.is_number_integer())
                    m.fail(obj_where(o.id), "property '" + p.name + "': an object reference is an object id");
                int ref = p.value.get<int>();
                if (ref != 0 && !ids.count(ref))
                    m.fail(obj_where(o.id), "property '" + p.name + "': no object with id " + std::to_string(ref));
            }
    const Property* scaffold = m.property("scaffold");
    if (!scaffold || !scaffold->value.is_string() || scaffold->value.get<std::string>().empty())
        fail_map("property 'scaffold': the map must name its scaffold scene");
    return m;
}

bool TiledMap::wall(int col, int row) const {
    if (col < 0 || row < 0 || col >= width_ || row >= height_) return true;
    return walls_[static_cast<std::size_t>(row) * width_ + col];
}

bool TiledMap::floor(int col, int row) const {
    if (col < 0 || row < 0 || col >= width_ || row >= height_) return false;
    return gids_floor_[static_cast<std::size_t>(row) * width_ + col] != 0;
}

unsigned TiledMap::wall_gid(int col, int row) const {
    if (col < 0 || row < 0 || col >= width_ || row >= height_) return 0;
    return gids_wall_[static_cast<std::size_t>(row) * width_ + col];
}

unsigned TiledMap::floor_gid(int col, int row) const {
    if (col < 0 || row < 0 || col >= width_ || row >= height_) return 0;
    return gids_floor_[static_cast<std::size_t>(row) * width_ + col];
}

const Tileset* TiledMap::tileset_of(unsigned gid) const {
    const Tileset* found = nullptr;
    for (const Tileset& t : tilesets_)
        if (t.first_gid <= gid) found = &t;
    return gid == 0 ? nullptr : found;
}

TextureRect TiledMap::tile_rect(unsigned gid) const {
    const Tileset* t = tileset_of(gid);
    if (!t || t->image_path.empty() || t->columns <= 0) return {};
    const int index = static_cast<int>(gid - t->first_gid);
    if (index >= (t->tile_count > 0 ? t->tile_count : kMaxTiles)) return {};
    const int col = index % t->columns, row = index / t->columns;
    return {t->margin + col * (t->tile_width + t->spacing), t->margin + row * (t->tile_height + t->spacing),
            t->tile_width, t->tile_height};
}

TextureRef TiledMap::tile_texture(unsigned gid) const {
    const Tileset* t = tileset_of(gid);
    if (!t || tile_rect(gid).whole()) return {};
    return {t->image, t->image_path};
}

Vec2 TiledMap::cell_centre(int col, int row) const {
    return {static_cast<float>(col) + 0.5f, static_cast<float>(height_ - row) - 0.5f};
}

void TiledMap::cell_of(Vec2 world, int& col, int& row) const {
    col = static_cast<int>(std::floor(world.x));
    row = static_cast<int>(std::floor(static_cast<float>(height_) - world.y));
}

namespace {

std::string entity_name(const MapObject& o) { return o.name.empty() ? o.type + " " + std::to_string(o.id) : o.name; }

// Greedy rectangles over the cells for which same(col, row) holds.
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

// One sprite per cell of a merged rectangle, all on the rectangle's entity
// (offset to their cells), so each shows its own tile without adding entities
// that every scene-wide search would walk.
json TiledMap::tile_sprites(int c, int r, int w, int h, bool walls) const {
    json out = json::array();
    const float cx = static_cast<float>(c) + w * 0.5f;
    const float cy = static_cast<float>(height_ - r) - h * 0.5f;
    for (int row = r; row < r + h; ++row)
        for (int col = c; col < c + w; ++col) {
            const unsigned gid = walls ? wall_gid(col, row) : floor_gid(col, row);
            auto it = tiles_.find(gid);
            const Colour colour = default_colour(walls ? "wall" : (it == tiles_.end() ? "floor" : it->second.kind), gid);
            json sprite = {{"type", "Sprite"},
                           {"size", {1, 1}},
                           {"colour", {colour.r, colour.g, colour.b, colour.a}},
                           {"sorting_order", walls ? -5 : -10}};
            if (const TextureRect rect = tile_rect(gid); !rect.whole())
                sprite["texture_rect"] = {rect.x, rect.y, rect.w, rect.h};
            const Vec2 at = cell_centre(col, row);
            sprite["offset"] = {at.x - cx, at.y - cy};
            out.push_back(std::move(sprite));
        }
    return out;
}

json TiledMap::wall_trees() const {
    json out = json::array();
    auto rects = merge_cells(width_, height_, [&](int, int, int c, int r) { return wall(c, r); });
    int n = 0;
    for (auto [c, r, w, h] : rects) {
        const float cx = static_cast<float>(c) + w * 0.5f;
        const float cy = static_cast<float>(height_ - r) - h * 0.5f;
        out.push_back({{"name", "Wall " + std::to_string(++n)},
                       {"tag", "Wall"},
                       {"layer", 0},
                       {"position", {cx, cy, 0.0f}},
                       {"components", tile_sprites(c, r, w, h, true)}});
        out.back()["components"].insert(out.back()["components"].begin(),
                                        json{{"type", "BoxCollider"}, {"size", {w, h}}});
    }
    return out;
}

json TiledMap::floor_trees() const {
    json out = json::array();
    auto gid_at = [&](int c, int r) { return gids_floor_[static_cast<std::size_t>(r) * width_ + c]; };
    auto rects = merge_cells(width_, height_, [&](int c0, int r0, int c, int r) {
        return !wall(c, r) && gid_at(c, r) != 0 && gid_at(c, r) == gid_at(c0, r0);
    });
    int n = 0;
    for (auto [c, r, w, h] : rects) {
        const float cx = static_cast<float>(c) + w * 0.5f;
        const float cy = static_cast<float>(height_ - r) - h * 0.5f;
        out.push_back({{"name", "Floor " + std::to_string(++n)},
                       {"position", {cx, cy, 0.0f}},
                       {"components", tile_sprites(c, r, w, h, false)}});
    }
    return out;
}

json TiledMap::object_tree(const MapObject& o) const {
    const std::string where = obj_where(o.id);
    const Template* t = Runtime::get().templates().find(o.type);
    if (!t) fail(where, "property 'type': no template named '" + o.type + "'");
    std::vector<const TypeInfo*> comps;
    root_component_types(t->definition(), comps);

    json settings = json::object();
    json entity_basics = json::object();
    for (const Property& p : o.properties) {
        json value = p.value;
        if (p.type == "object") {
            int ref = p.value.get<int>();
            value = nullptr;
            for (const MapObject& other : objects_)
                if (other.id == ref) value = entity_name(other);
        } else if (p.type == "color") {
            json c;
            if (!p.value.is_string() || !tiled_colour(p.value.get<std::string>(), c))
                fail(where, "property '" + p.name + "': not a colour");
            value = c;
        } else if (p.value.is_string()) {
            // Vectors and lists are written as JSON text, e.g. "[1, 2]".
            const std::string s = p.value.get<std::string>();
            if (!s.empty() && s.front() == '[') {
                value = json::parse(s, nullptr, false);
                if (value.is_discarded()) fail(where, "property '" + p.name + "': bad JSON list");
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
            if (has == comps.end())
                fail(where, "property '" + p.name + "': template '" + o.type + "' has no such component field");
        } else {
            for (const TypeInfo* ti : comps)
                if (ti->fields.count(field)) {
                    comp = ti->name;
                    break;
                }
            if (comp.empty())
                fail(where, "property '" + p.name + "': no component of template '" + o.type + "' has this field");
        }
        settings[comp][field] = value;
    }
    json tree = {{"name", entity_name(o)},
                 {"template", o.type},
                 {"position", {o.position.x, o.position.y, 0.0f}}};
    if (o.rotation != 0.0f) tree["rotation"] = o.rotation;
    for (auto& [k, v] : entity_basics.items()) tree[k] = v;
    if (!settings.empty()) tree["settings"] = settings;
    return tree;
}

json TiledMap::scene_document(const std::string& scene_name) const {
    std::set<std::string> names;
    json entities = json::array();
    for (json& t : floor_trees()) entities.push_back(std::move(t));
    for (json& t : wall_trees()) entities.push_back(std::move(t));
    for (const MapObject& o : objects_) {
        if (o.type == kScaffoldType) continue;
        const std::string n = entity_name(o);
        if (n.find('/') != std::string::npos || !names.insert(n).second)
            fail(obj_where(o.id), "property 'name': '" + n + "' is repeated or holds '/'");
        entities.push_back(object_tree(o));
    }
    return {{"name", scene_name},
            {"include", json::array({property("scaffold")->value.get<std::string>()})},
            {"entities", entities}};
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
    std::map<std::string, bool> exists;
    for (Entity* root : scene.roots()) {
        const std::string& n = root->name();
        const bool walls = n.rfind("Wall ", 0) == 0;
        if (!walls && n.rfind("Floor ", 0) != 0) continue;
        for (Sprite* sprite : root->get_components<Sprite>()) {
            int col = 0, row = 0;
            cell_of(root->position().xy() + sprite->offset, col, row);
            const TextureRef texture = tile_texture(walls ? wall_gid(col, row) : floor_gid(col, row));
            if (!texture) continue;
            auto [it, fresh] = exists.try_emplace(texture.path, false);
            if (fresh) it->second = std::filesystem::is_regular_file(texture.path);
            // Without the image the flat colours stay.
            if (!it->second) continue;
            sprite->texture = texture;
            sprite->colour = {1.0f, 1.0f, 1.0f, 1.0f};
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
[[maybe_unused]] const bool registered = (register_scene_format(".tmj", build_map_scene), true);
}

}  // namespace qel::tiled
