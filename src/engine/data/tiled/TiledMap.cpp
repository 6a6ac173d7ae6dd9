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
#include "engine/data/tiled/TiledValues.h"

namespace qel::tiled {

using json = nlohmann::json;

namespace {

constexpr int kTileSize = 32;
// Far beyond any level; they keep cell counts and pixel arithmetic in range.
constexpr int kMaxCells = 1024;
constexpr int kMaxPixels = 4096;
constexpr int kMaxTiles = 65536;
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

// What a value must be for the type Tiled wrote beside it; null when it fits
// (or the type is one the game does not read itself).
const char* expected_for(const std::string& type, const json& value) {
    if (type == "int") return value.is_number_integer() ? nullptr : "a whole number";
    if (type == "float") return value.is_number() ? nullptr : "a number";
    if (type == "bool") return value.is_boolean() ? nullptr : "true or false";
    if (type == "string" || type == "file" || type == "color") return value.is_string() ? nullptr : "a text";
    if (type == "object") return value.is_number_integer() ? nullptr : "an object id";
    return nullptr;
}

std::vector<Property> read_properties(const json& holder, const TiledValues& at) {
    std::vector<Property> out;
    if (!holder.contains("properties")) return out;
    const json& props = at.array(holder, "properties");
    for (std::size_t i = 0; i < props.size(); ++i) {
        const json& p = props[i];
        const TiledValues entry = at.at("properties[" + std::to_string(i) + "]");
        if (!p.is_object() || !p.contains("value")) entry.fail("a property needs a text 'name' and a 'value'");
        Property prop;
        prop.name = entry.text(p, "name", "");
        if (prop.name.empty()) entry.fail("a property needs a text 'name' and a 'value'");
        prop.type = entry.text(p, "type", "string");
        prop.value = p["value"];
        if (const char* expected = expected_for(prop.type, prop.value))
            at.fail_key(prop.name, std::string("expected ") + expected + " for a property of type " + prop.type +
                                       ", found " + TiledValues::quote(prop.value));
        out.push_back(std::move(prop));
    }
    return out;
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
    TiledMap m;
    m.file_ = file;
    const TiledValues at(file, "map");
    if (!map.is_object()) at.fail("a map is a JSON object");
    if (at.text(map, "orientation", "") != "orthogonal") at.fail("property 'orientation': must be orthogonal");
    if (at.whole(map, "tilewidth", 0, 0, kMaxPixels) != kTileSize ||
        at.whole(map, "tileheight", 0, 0, kMaxPixels) != kTileSize)
        at.fail("property 'tilewidth'/'tileheight': tiles must be 32 x 32");
    if (at.flag(map, "infinite", false)) at.fail("property 'infinite': infinite maps are not supported");
    m.width_ = at.whole(map, "width", 0, 1, kMaxCells);
    m.height_ = at.whole(map, "height", 0, 1, kMaxCells);
    if (m.width_ <= 0 || m.height_ <= 0) at.fail("property 'width'/'height': must be positive");
    m.properties_ = read_properties(map, at);

    const json& tilesets = at.array(map, "tilesets");
    for (std::size_t i = 0; i < tilesets.size(); ++i)
        m.read_tileset(tilesets[i], at.at("tilesets[" + std::to_string(i) + "]"), folder);
    std::sort(m.tilesets_.begin(), m.tilesets_.end(),
              [](const Tileset& a, const Tileset& b) { return a.first_gid < b.first_gid; });

    const std::size_t cells = static_cast<std::size_t>(m.width_) * static_cast<std::size_t>(m.height_);
    m.walls_.assign(cells, false);
    m.gids_wall_.assign(cells, 0);
    m.gids_floor_.assign(cells, 0);
    std::set<int> ids;
    const json& layers = at.array(map, "layers");
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const json& layer = layers[i];
        if (!layer.is_object()) at.fail("layers[" + std::to_string(i) + "]: a layer is an object");
        const TiledValues in = at.at("layer '" + at.at("layers[" + std::to_string(i) + "]").text(layer, "name", "") + "'");
        const std::string type = in.text(layer, "type", "");
        if (type == "tilelayer")
            m.read_tile_layer(layer, in);
        else if (type == "objectgroup")
            m.read_object_layer(layer, in, ids);
        else if (type != "group" && type != "imagelayer")
            in.fail("unknown layer type '" + type + "'");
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
        at.fail("property 'scaffold': the map must name its scaffold scene");
    return m;
}

// Embedded, or external: a path relative to the map, whose errors name its own file.
void TiledMap::read_tileset(const json& entry, const TiledValues& at, const std::string& folder) {
    if (!entry.is_object()) at.fail("a tileset entry is an object");
    const int first = at.whole(entry, "firstgid", 0, 1, std::numeric_limits<int>::max());
    if (first == 0) at.fail("property 'firstgid': a tileset needs one");
    json def = entry;
    TiledValues in = at;
    // An image path is relative to the file that names it.
    std::filesystem::path base(folder);
    if (entry.contains("source")) {
        const std::string src = at.text(entry, "source", "");
        try {
            def = read_json_file((std::filesystem::path(folder) / src).string());
        } catch (const std::exception& e) {
            at.fail("property 'source': cannot read tileset '" + src + "': " + e.what());
        }
        base = (std::filesystem::path(folder) / src).parent_path();
        in = TiledValues((std::filesystem::path(file_).parent_path() / src).lexically_normal().string(), "tileset");
        if (!def.is_object()) in.fail("a tileset is a JSON object");
    }
    Tileset set;
    set.first_gid = static_cast<unsigned>(first);
    set.tile_width = in.whole(def, "tilewidth", kTileSize, 0, kMaxPixels);
    set.tile_height = in.whole(def, "tileheight", kTileSize, 0, kMaxPixels);
    set.margin = in.whole(def, "margin", 0, 0, kMaxPixels);
    set.spacing = in.whole(def, "spacing", 0, 0, kMaxPixels);
    set.tile_count = in.whole(def, "tilecount", 0, 0, kMaxTiles);
    set.columns = in.whole(def, "columns", 0, 0, kMaxTiles);
    if (def.contains("image")) {
        set.image = in.text(def, "image", "");
        set.image_path = (base / set.image).lexically_normal().string();
        const int image_w = in.whole(def, "imagewidth", 0, 0, kMaxTiles * kMaxPixels);
        if (set.columns <= 0 && set.tile_width > 0)
            set.columns = (image_w - 2 * set.margin + set.spacing) / (set.tile_width + set.spacing);
    }
    tilesets_.push_back(set);
    if (!def.contains("tiles")) return;
    const json& tiles = in.array(def, "tiles");
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const json& t = tiles[i];
        if (!t.is_object()) in.fail("tiles[" + std::to_string(i) + "]: a tile is an object");
        const int id = in.at("tiles[" + std::to_string(i) + "]").whole(t, "id", 0, 0, kMaxTiles);
        const TiledValues tile = in.at("tile " + std::to_string(id));
        TileInfo info;
        for (const Property& p : read_properties(t, tile)) {
            if (p.name == "wall" && !p.value.is_boolean())
                tile.fail_key("wall", "expected true or false, found " + TiledValues::quote(p.value));
            if (p.name == "kind" && !p.value.is_string())
                tile.fail_key("kind", "expected a text, found " + TiledValues::quote(p.value));
            if (p.name == "wall") info.wall = p.value.get<bool>();
            if (p.name == "kind") info.kind = p.value.get<std::string>();
        }
        tiles_[set.first_gid + static_cast<unsigned>(id)] = info;
    }
}

void TiledMap::read_tile_layer(const json& layer, const TiledValues& in) {
    if (in.text(layer, "encoding", "csv") != "csv") in.fail("only uncompressed array data is supported");
    const json& data = in.array(layer, "data");
    const std::size_t cells = walls_.size();
    if (data.size() != cells) in.fail("property 'data': must hold width x height cells");
    for (std::size_t i = 0; i < cells; ++i) {
        const unsigned gid = in.tile(data, i) & kGidMask;
        if (gid == 0) continue;
        auto it = tiles_.find(gid);
        if (it != tiles_.end() && it->second.wall) {
            walls_[i] = true;
            gids_wall_[i] = gid;
        } else
            gids_floor_[i] = gid;
    }
}

void TiledMap::read_object_layer(const json& layer, const TiledValues& in, std::set<int>& ids) {
    const json& objects = in.array(layer, "objects");
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const json& o = objects[i];
        if (!o.is_object()) in.fail("objects[" + std::to_string(i) + "]: an object is a JSON object");
        MapObject obj;
        obj.id = in.at("objects[" + std::to_string(i) + "]").whole(o, "id", 0, 0, std::numeric_limits<int>::max());
        const TiledValues at = in.at(obj_where(obj.id));
        if (obj.id <= 0 || !ids.insert(obj.id).second) at.fail("property 'id': missing or repeated");
        obj.name = at.text(o, "name", "");
        obj.type = at.text(o, "type", "");
        if (obj.type.empty()) obj.type = at.text(o, "class", "");
        if (obj.type.empty()) at.fail("property 'type': names no template");
        float x = at.number(o, "x", 0.0f), y = at.number(o, "y", 0.0f);
        const float w = at.number(o, "width", 0.0f), h = at.number(o, "height", 0.0f);
        if (o.contains("gid")) y -= h;  // tile objects hang from their bottom-left corner
        x += w * 0.5f;
        y += h * 0.5f;
        obj.position = {x / kTileSize, static_cast<float>(height_) - y / kTileSize};
        if (!within_world(obj.position.x)) at.fail_key("x", "the object lies outside the world");
        if (!within_world(obj.position.y)) at.fail_key("y", "the object lies outside the world");
        obj.rotation = -at.number(o, "rotation", 0.0f);
        obj.properties = read_properties(o, at);
        objects_.push_back(std::move(obj));
    }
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
    // Without a tile count, an id far past any tileset must not overflow the pixel position.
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
