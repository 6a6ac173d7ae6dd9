// A map as a scene: merged wall boxes, a grid of tiles per layer, and one
// template instance per object.
#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/project.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/schema.h"
#include "engine/core/template.h"
#include "engine/data/tiled/NearName.h"
#include "engine/data/tiled/TiledMap.h"
#include "engine/data/tiled/TiledProperties.h"
#include "engine/presentation/render/TileGrid.h"

namespace qel::tiled {

using json = nlohmann::json;

namespace {

// Objects of this type place the scaffold's top-level entity that they name.
const std::string kScaffoldType = "Scaffold";
// Tiles draw under everything else, layer by layer as the editor draws them.
constexpr int kTileOrder = -10;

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
TileDraw TiledMap::tile_draw(std::uint32_t gid, const TileLayer& layer) const {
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
    TileDraw d;
    d.gid = gid;
    d.size = size;
    d.offset = shift + size * 0.5f;
    d.colour = {layer.tint.r, layer.tint.g, layer.tint.b, layer.tint.a * layer.opacity};
    return d;
}

void TiledMap::lay_out_tiles() {
    for (auto [c, r, rw, rh] : merge_cells(width_, height_, [&](int, int, int c, int r) { return wall(c, r); }))
        wall_boxes_.push_back({Vec2{static_cast<float>(c) + static_cast<float>(rw) * 0.5f,
                                    static_cast<float>(height_ - r) - static_cast<float>(rh) * 0.5f},
                               Vec2{static_cast<float>(rw), static_cast<float>(rh)}});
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
    // What the editor does not show does not play: a designer hides an object to take it out.
    if (o.hidden) return "it is hidden";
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

namespace {
// The tag and layer of the wall boxes, as the project's "maps" settings name
// them; untagged on layer 0 where it names none.
struct WallMarks {
    std::string tag;
    int layer = 0;
};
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
        if (std::string fault = object_fault(o, &tree); !fault.empty())
            throw LoadError(fault.substr(0, fault.find('\n')));
        entities.push_back(std::move(tree));
    }
    // An inspected map keeps its faults listed, a missing scaffold among them.
    const Property* scaffold = property("scaffold");
    if (!scaffold || !scaffold->value.is_string())
        fail("map", "property 'scaffold': the map must name its scaffold scene");
    return {{"name", scene_name},
            {"include", json::array({scaffold->value.get<std::string>()})},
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

void TiledMap::add_tile_grids(Scene& scene) const {
    std::map<std::string, bool> exists;
    auto image_exists = [&](const std::string& path) {
        auto [it, fresh] = exists.try_emplace(path, false);
        if (fresh) it->second = std::filesystem::is_regular_file(path);
        return it->second;
    };
    // A tile's picture, its animation's pictures with it; flat colours without the image.
    auto textured = [&](TileLook& look, std::uint32_t gid, Colour colour) {
        const TileInfo* info = tile_info(gid);
        const TextureRef texture = tile_texture(gid);
        if (!texture || !image_exists(texture.path)) {
            look.colour = default_colour(info && info->wall ? "wall" : (info ? info->kind : "floor"), gid & kGidMask);
            return;
        }
        look.texture = texture;
        look.texture_rect = tile_rect(gid);
        look.colour = colour;
        const Tileset* set = tileset_of(gid);
        look.transparent = set->transparent;
        const auto anim = set->animations.find(static_cast<int>((gid & kGidMask) - set->first_gid));
        if (anim == set->animations.end()) return;
        for (const TileFrameRef& f : anim->second) {
            const std::uint32_t frame_gid = set->first_gid + static_cast<std::uint32_t>(f.tile);
            const TextureRef frame_texture = tile_texture(frame_gid);
            if (!frame_texture || !image_exists(frame_texture.path)) continue;
            const float seconds = static_cast<float>(f.milliseconds) / 1000.0f;
            look.frames.push_back({frame_texture, tile_rect(frame_gid), seconds});
            look.cycle_seconds += seconds;
        }
    };
    const Vec2 parallax_origin{parallax_origin_.x / static_cast<float>(tile_width_),
                               static_cast<float>(height_) - parallax_origin_.y / static_cast<float>(tile_height_)};
    Entity& holder = scene.create_entity("Map Tiles");
    auto add_grid = [&](std::vector<std::uint32_t> cells, std::vector<TileLook> looks, int columns, int rows,
                        int reach, Vec2 parallax) {
        TileGrid& grid = holder.add_component<TileGrid>();
        grid.columns = columns;
        grid.rows = rows;
        grid.sorting_order = kTileOrder;
        grid.reach = reach;
        grid.looks = std::move(looks);
        grid.cells = std::move(cells);
        grid.parallax = parallax;
        grid.parallax_origin = parallax_origin;
    };
    auto reach_of = [](const TileLook& look) {
        const float past = std::max({std::fabs(look.centre.x - 0.5f) + look.size.x * 0.5f,
                                     std::fabs(look.centre.y - 0.5f) + look.size.y * 0.5f}) - 0.5f;
        return static_cast<int>(std::ceil(std::min(past, 4096.0f)));
    };
    // Free pictures of one layer: a grid of one column, one cell each, every
    // look placed from its own cell's corner.
    auto add_pictures = [&](const PictureLayer& layer) {
        if (layer.opacity <= 0.0f) return;
        const Colour colour{layer.tint.r, layer.tint.g, layer.tint.b, layer.tint.a * layer.opacity};
        std::vector<TileLook> looks;
        std::vector<std::uint32_t> cells;
        int reach = 0;
        const float tw = static_cast<float>(tile_width_), th = static_cast<float>(tile_height_);
        for (const FreePicture& p : layer.pictures) {
            // A tile object that plays as a template shows that template's own picture.
            if (p.object > 0 && skip_reason(objects_[p.object - 1]).empty()) continue;
            TileLook look;
            if (p.gid != 0) {
                textured(look, p.gid, colour);
                look.flip_x = (p.gid & kFlipX) != 0;
                look.flip_y = (p.gid & kFlipY) != 0;
            } else {
                look.texture = {p.image, p.image};
                look.colour = colour;
            }
            look.transparent = p.transparent;
            const float turn = p.rotation * 3.14159265358979f / 180.0f;
            const Vec2 from_pivot = p.at + p.size * 0.5f - p.pivot;
            const Vec2 mid = p.pivot + Vec2{from_pivot.x * std::cos(turn) - from_pivot.y * std::sin(turn),
                                            from_pivot.x * std::sin(turn) + from_pivot.y * std::cos(turn)} -
                             first_cell_px_;
            const float row_bottom = static_cast<float>(layer.pictures.size() - cells.size() - 1);
            look.size = {p.size.x / tw, p.size.y / th};
            look.centre = {mid.x / tw, static_cast<float>(height_) - mid.y / th - row_bottom};
            look.rotation = -p.rotation;
            reach = std::max(reach, reach_of(look));
            looks.push_back(std::move(look));
            cells.push_back(static_cast<std::uint32_t>(looks.size()));
        }
        // Cells of pictures left out stay empty, so every look keeps its row.
        cells.resize(layer.pictures.size(), 0);
        if (!looks.empty()) add_grid(std::move(cells), std::move(looks), 1, static_cast<int>(layer.pictures.size()), reach,
                                     layer.parallax);
    };
    const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    auto picture_layer = picture_layers_.begin();
    // A grid for each drawn layer, in the layers' order.
    for (std::size_t index = 0; index <= layers_.size(); ++index) {
        for (; picture_layer != picture_layers_.end() && picture_layer->after_tile_layers == index; ++picture_layer)
            add_pictures(*picture_layer);
        if (index == layers_.size()) break;
        const TileLayer& layer = layers_[index];
        if (!layer.visible || layer.opacity <= 0.0f) continue;
        std::vector<std::uint32_t> grid_cells(cells, 0);
        std::vector<TileLook> looks;
        int reach = 0;
        std::unordered_map<std::uint32_t, std::uint32_t> look_of;  // by gid with its flips
        bool any = false;
        for (std::size_t at = 0; at < cells; ++at) {
            const std::uint32_t gid = layer.cells[at];
            if ((gid & kGidMask) == 0) continue;
            auto [it, fresh] = look_of.try_emplace(gid, 0);
            if (fresh) {
                const TileDraw d = tile_draw(gid, layer);
                TileLook look;
                look.size = d.size;
                look.centre = d.offset;
                look.flip_x = (gid & kFlipX) != 0;
                look.flip_y = (gid & kFlipY) != 0;
                look.flip_diagonal = (gid & kFlipDiagonal) != 0;
                textured(look, gid, d.colour);
                reach = std::max(reach, reach_of(look));
                looks.push_back(std::move(look));
                it->second = static_cast<std::uint32_t>(looks.size());
            }
            grid_cells[at] = it->second;
            any = true;
        }
        if (any) add_grid(std::move(grid_cells), std::move(looks), width_, height_, reach, layer.parallax);
    }
}

void build_map_scene(Scene& scene, const std::string& relative_path) {
    TiledMap map = TiledMap::load(relative_path);
    build_scene(scene, map.scene_document(scene.name()), relative_path);
    map.place_scaffold(scene);
    map.add_tile_grids(scene);
}

namespace {
[[maybe_unused]] const bool registered =
    (register_scene_format(".tmj", build_map_scene), register_scene_format(".tmx", build_map_scene), true);
}

}  // namespace qel::tiled
