/*
 * Reads a Tiled map into cell grids, objects and picture layers, and answers lookups on the
 * result. The public readers all go through read: tilesets first, because layers look tiles up in
 * them, then the layers, recursing into groups. Tile layers leave patches, which place_patches
 * lays into one grid once its size is known, moving the objects from pixels to cells as well.
 * faults_ steers errors: when null the first one throws, otherwise read_part notes it and reading
 * goes on. Rows count down from the top, while world y runs up.
 */
#include "engine/data/tiled/TiledMap.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>

#include "engine/core/paths.h"
#include "engine/core/physics/physics.h"
#include "engine/core/picture_file.h"
#include "engine/core/picture_header.h"
#include "engine/core/scene_loader.h"
#include "engine/core/trig.h"
#include "engine/data/tiled/TileData.h"
#include "engine/data/tiled/TiledProperties.h"
#include "engine/data/tiled/TiledValues.h"
#include "engine/data/tiled/TiledXml.h"

namespace qel::tiled {

using json = nlohmann::json;

namespace {

// Far beyond any level; they keep cell counts and pixel arithmetic in range.
constexpr int kMaxCells = 1024;
constexpr int kMaxPixels = 4096;
constexpr int kMaxTiles = 65536;
constexpr std::size_t kMaxObjects = 1024;  // a level has a few dozen
// All layers' cells together: a few compressed bytes can claim megabytes, so the total is capped.
constexpr std::size_t kMaxLayerCells = std::size_t{16} * kMaxCells * kMaxCells;

std::string obj_where(int id) { return "object " + std::to_string(id); }

// A colour written "#rrggbb" (or "#aarrggbb", its alpha ignored) as 0xrrggbb; -1 when none is given.
std::int32_t clear_colour(const json& holder, const TiledValues& at) {
    const std::string text = at.text(holder, "transparentcolor", "");
    if (text.empty()) return -1;
    const std::string hex = text.front() == '#' ? text.substr(1) : text;
    // Only hex digits in a known length get past here, so the conversion below cannot throw.
    if ((hex.size() != 6 && hex.size() != 8) || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        at.fail_key("transparentcolor", "expected a colour '#rrggbb', found '" + text + "'");
    // The last six digits are the colour: "#ff102030" is cut to "102030", giving 0x102030.
    return static_cast<std::int32_t>(std::stoul(hex.substr(hex.size() - 6), nullptr, 16));
}

// Checked as the texture loader checks it, so a map check refuses it too; a
// missing picture is left to the drawing, which warns and draws nothing.
// Its size, for older files that name an image without one (the editor reads
// the picture's own then, and so does the game).
std::optional<gif::PictureHeader> check_picture(const std::string& path, const TiledValues& at, const char* key) {
    // The error_code overload reports trouble as false instead of throwing, so a path that cannot
    // be examined counts as a missing picture.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::string error;
    const std::optional<std::string> bytes = gif::read_picture_file(path, &error);
    if (!bytes) at.fail_key(key, "'" + path + "': " + error);
    return gif::read_picture_header(*bytes, nullptr);
}

}  // namespace

// The cells of one layer or chunk, placed in Tiled's cell coordinates.
struct TiledMap::Patch {
    // An index into layers_, which stays valid because layers are only appended while patches
    // exist.
    std::size_t layer = 0;
    // Cell of the patch's top-left corner. In an infinite map it may be negative.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Row by row from the top, width * height entries, flip flags included.
    std::vector<std::uint32_t> gids;
};

// What a group hands down to the layers inside it.
struct TiledMap::Inherited {
    // Visibility combines by "and", opacity, tint and parallax by multiplying, and offsets by
    // adding, so these defaults change nothing at the top level.
    bool visible = true;
    float opacity = 1.0f;
    Colour tint;
    Vec2 offset;
    Vec2 parallax{1.0f, 1.0f};
    // Counts the nesting so that read_layers can stop runaway recursion.
    int depth = 0;
};

const Property* MapObject::property(const std::string& n) const { return find_property(properties, n); }
const Property* TiledMap::property(const std::string& n) const { return find_property(properties_, n); }

// Throws in either mode; a caller that can carry on after the error uses fault instead.
void TiledMap::fail(const std::string& where, const std::string& message) const {
    throw LoadError(file_ + ": " + where + ": " + message);
}

// With a list this returns, so the caller must be able to go on as if the value were acceptable.
// Without one it throws.
void TiledMap::fault(const std::string& message) const {
    if (!faults_) throw LoadError(message);
    faults_->push_back(message);
}

// A LoadError gives up only the part that raised it: a broken tileset does not keep the layers
// from being read. What the part stored before the error stays, and exceptions of other types pass
// through.
void TiledMap::read_part(const std::function<void()>& part) {
    if (!faults_) return part();
    try {
        part();
    } catch (const LoadError& e) {
        faults_->push_back(e.what());
    }
}

TiledMap TiledMap::load(const std::string& relative_path) {
    // The absolute path opens the file, while messages show the relative one.
    const std::string abs = paths::asset_path(relative_path);
    return read(read_tiled_file(abs, relative_path), relative_path, std::filesystem::path(abs).parent_path().string(),
                nullptr);
}

// A missing file still throws: there is nothing to gather faults from. Later faults go to the
// caller's vector, which must outlive this call only.
TiledMap TiledMap::inspect(const std::string& path, std::vector<std::string>& faults) {
    if (!std::filesystem::is_regular_file(path)) throw LoadError(path + ": no such map file");
    return read(read_tiled_file(path, path), path, std::filesystem::path(path).parent_path().string(), &faults);
}

TiledMap TiledMap::parse(const json& map, const std::string& file, const std::string& folder) {
    return read(map, file, folder, nullptr);
}

TiledMap TiledMap::read(const json& map, const std::string& file, const std::string& folder,
                        std::vector<std::string>* faults) {
    TiledMap m;
    m.file_ = file;
    m.faults_ = faults;
    const TiledValues at(file, "map");
    if (!map.is_object()) at.fail("a map is a JSON object");
    const std::string orientation = at.text(map, "orientation", "");
    if (orientation != "orthogonal")
        at.fail("property 'orientation': the game reads orthogonal maps, this one is '" + orientation + "'");
    m.tile_width_ = at.whole(map, "tilewidth", 0, 1, kMaxPixels);
    m.tile_height_ = at.whole(map, "tileheight", 0, 1, kMaxPixels);
    // The fallback 0 stands for "not given" and is caught here. Later code divides by both sizes,
    // so neither may be 0.
    if (m.tile_width_ <= 0 || m.tile_height_ <= 0) at.fail("property 'tilewidth'/'tileheight': must be given");
    const bool infinite = at.flag(map, "infinite", false);
    m.infinite_ = infinite;
    // An infinite map may give 0 here, since place_patches replaces both values with the box of
    // the chunks.
    m.width_ = at.whole(map, "width", 0, infinite ? 0 : 1, kMaxCells);
    m.height_ = at.whole(map, "height", 0, infinite ? 0 : 1, kMaxCells);
    if (!infinite && (m.width_ <= 0 || m.height_ <= 0)) at.fail("property 'width'/'height': must be positive");
    m.properties_ = read_properties(map, at);
    m.parallax_origin_ = {at.number(map, "parallaxoriginx", 0.0f), at.number(map, "parallaxoriginy", 0.0f)};

    const json& tilesets = at.array(map, "tilesets");
    for (std::size_t i = 0; i < tilesets.size(); ++i)
        m.read_part([&] { m.read_tileset(tilesets[i], at.at("tilesets[" + std::to_string(i) + "]"), folder); });
    // tileset_of takes the last set that starts at or below a gid, so the order matters, and it
    // must stand before the layers are read because tile objects look up their set there.
    std::sort(m.tilesets_.begin(), m.tilesets_.end(),
              [](const Tileset& a, const Tileset& b) { return a.first_gid < b.first_gid; });

    std::vector<Patch> patches;
    std::set<int> ids;
    m.read_layers(at.array(map, "layers"), at, Inherited{}, patches, ids, folder);
    // Files of old editors have objects without ids: they get the next free ones.
    int next_id = ids.empty() ? 1 : *ids.rbegin() + 1;
    // Id 0 marks an object without one, as a written id of 0 is refused. With ids 3 and 7 in the
    // map the new ones are 8, 9 and so on, and they join the set so that they count as existing
    // objects.
    for (MapObject& o : m.objects_)
        if (o.id == 0) ids.insert(o.id = next_id++);
    // Runs once, after all layers: until now object positions are pixels, and a second run would
    // convert them again.
    m.place_patches(patches, infinite);
    // Object references must name objects of this map.
    for (const MapObject& o : m.objects_)
        for (const Property& p : o.properties)
            if (p.type == "object") {
                const int ref = p.value.get<int>();
                // Reference 0 means no object and is accepted. An unknown id is noted through
                // fault, so an inspection lists each bad reference instead of stopping at the
                // first.
                if (ref != 0 && !ids.count(ref))
                    m.fault(file + ": " + obj_where(o.id) + ": property '" + p.name + "': no object with id " +
                            std::to_string(ref));
            }
    // Wrapped in read_part so that an inspection lists a missing scaffold next to the other
    // faults.
    m.read_part([&] {
        const Property* scaffold = m.property("scaffold");
        if (!scaffold || !scaffold->value.is_string() || scaffold->value.get<std::string>().empty())
            at.fail("property 'scaffold': the map must name its scaffold scene");
    });
    m.lay_out_tiles();
    // The list belongs to the caller and may be gone before the map is. From here on a fault in
    // this map throws.
    m.faults_ = nullptr;
    return m;
}

// Embedded, or external (JSON or XML): a path relative to the map, whose errors name its own file.
void TiledMap::read_tileset(const json& entry, const TiledValues& at, const std::string& folder) {
    if (!entry.is_object()) at.fail("a tileset entry is an object");
    const int first = at.whole(entry, "firstgid", 0, 1, static_cast<int>(kGidMask));
    if (first == 0) at.fail("property 'firstgid': a tileset needs one");
    // An embedded tileset is the entry itself. For an external one the definition, the error
    // location and the image folder are all replaced below, while firstgid still comes from the
    // map's entry.
    json def = entry;
    TiledValues in = at;
    // An image path is relative to the file that names it.
    std::filesystem::path base(folder);
    std::string source;
    if (entry.contains("source")) {
        const std::string src = at.text(entry, "source", "");
        const std::string shown = (std::filesystem::path(file_).parent_path() / src).lexically_normal().string();
        const std::filesystem::path path = std::filesystem::path(folder) / src;
        if (!std::filesystem::is_regular_file(path)) at.fail("property 'source': no tileset file '" + src + "'");
        def = read_tiled_file(path.string(), shown);
        base = path.parent_path();
        // with_template finds a template's tileset by comparing this text, so both sides must
        // normalise the path in the same way.
        source = path.lexically_normal().string();
        in = TiledValues(shown, "tileset");
        if (!def.is_object()) in.fail("a tileset is a JSON object");
    }
    Tileset set;
    set.first_gid = static_cast<unsigned>(first);
    set.source_path = source;
    set.name = in.text(def, "name", "");
    set.transparent = clear_colour(def, in);
    set.tile_width = in.whole(def, "tilewidth", tile_width_, 1, kMaxPixels);
    set.tile_height = in.whole(def, "tileheight", tile_height_, 1, kMaxPixels);
    set.margin = in.whole(def, "margin", 0, 0, kMaxPixels);
    set.spacing = in.whole(def, "spacing", 0, 0, kMaxPixels);
    // 0 means the count is unknown; tile_rect then falls back to its general limit.
    set.tile_count = in.whole(def, "tilecount", 0, 0, kMaxTiles);
    set.columns = in.whole(def, "columns", 0, 0, kMaxTiles);
    if (def.contains("tileoffset")) {
        const json& off = def["tileoffset"];
        if (!off.is_object()) in.fail_key("tileoffset", "expected an object with 'x' and 'y'");
        const TiledValues o = in.at("tileoffset");
        set.offset_x = o.whole(off, "x", 0, -kMaxPixels, kMaxPixels);
        set.offset_y = o.whole(off, "y", 0, -kMaxPixels, kMaxPixels);
    }
    if (def.contains("image")) {
        set.image = in.text(def, "image", "");
        set.image_path = (base / set.image).lexically_normal().string();
        const std::optional<gif::PictureHeader> own = check_picture(set.image_path, in, "image");
        int image_w = in.whole(def, "imagewidth", 0, 0, kMaxTiles * kMaxPixels);
        if (image_w == 0 && own) image_w = own->width;
        // Margins surround the sheet and spacing lies only between tiles, so one spacing is added
        // back before dividing. A sheet 54 wide with margin 1, spacing 2 and tiles of 16 gives (54
        // - 2 + 2) / 18 = 3. With no known width the result is 0 or less, and tile_rect finds no
        // tile.
        if (set.columns <= 0)
            set.columns = (image_w - 2 * set.margin + set.spacing) / (set.tile_width + set.spacing);
    }
    read_tile_properties(def, set, in, base);
}

// The tileset's tiles as a list. Files before the editor's 1.2 keyed them by
// id ({"5": {...}}) and kept their properties apart, in "tileproperties".
json TiledMap::tile_list(const json& def, const TiledValues& in) {
    // The list form passes through untouched; only the keyed form is rebuilt below.
    if (!def.contains("tileproperties") && (!def.contains("tiles") || def["tiles"].is_array()))
        return in.array(def, "tiles");
    // Keyed by number so that the tiles come out in id order, where text keys would put "10"
    // before "2".
    std::map<int, json> by_id;
    auto id_of = [&](const std::string& key, const char* where) {
        const TiledValues at = in.at(std::string(where) + " '" + key + "'");
        // Nine digits at most keep std::stoi within the range of int.
        if (key.empty() || key.size() > 9 || key.find_first_not_of("0123456789") != std::string::npos)
            at.fail("a tile id is a whole number from 0");
        return std::stoi(key);
    };
    auto keyed = [&](const char* name) -> const json& {
        // Static because the lambda returns a reference, which must stay valid when the name is
        // absent.
        static const json none = json::object();
        if (!def.contains(name)) return none;
        if (!def[name].is_object()) in.fail_key(name, "expected an object keyed by tile id");
        return def[name];
    };
    for (const auto& [key, tile] : keyed("tiles").items()) {
        const int id = id_of(key, "tiles");
        json& t = by_id[id];
        t = tile.is_object() ? tile : json::object();
        t["id"] = id;
    }
    const json& types = keyed("tilepropertytypes");
    for (const auto& [key, props] : keyed("tileproperties").items()) {
        // Creates the entry when "tiles" had none for this id, so a tile with properties alone
        // still appears. When both name id 5, the two halves end up in one object.
        json& t = by_id[id_of(key, "tileproperties")];
        t["id"] = id_of(key, "tileproperties");
        t["properties"] = props;
        if (types.contains(key)) t["propertytypes"] = types[key];
    }
    json out = json::array();
    for (auto& [id, t] : by_id) out.push_back(std::move(t));
    return out;
}

void TiledMap::read_tile_properties(const json& def, const Tileset& from, const TiledValues& in,
                                    const std::filesystem::path& base) {
    // Works on a copy that joins tilesets_ at the very end, so a set whose tiles raise an error is
    // not added half read.
    Tileset set = from;
    if (def.contains("tiles") || def.contains("tileproperties")) {
        const json tiles = tile_list(def, in);
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            const json& t = tiles[i];
            if (!t.is_object()) in.fail("tiles[" + std::to_string(i) + "]: a tile is an object");
            const int id = in.at("tiles[" + std::to_string(i) + "]").whole(t, "id", 0, 0, kMaxTiles);
            const TiledValues tile = in.at("tile " + std::to_string(id));
            if (t.contains("image")) {
                TileImage img;
                img.image = tile.text(t, "image", "");
                img.path = (base / img.image).lexically_normal().string();
                const std::optional<gif::PictureHeader> own = check_picture(img.path, tile, "image");
                // Three sources in order: the size written in the file, the picture's own, then
                // the tileset's tile size when the picture is missing.
                img.width = tile.whole(t, "imagewidth", own ? own->width : set.tile_width, 1, kMaxPixels);
                img.height = tile.whole(t, "imageheight", own ? own->height : set.tile_height, 1, kMaxPixels);
                set.images[id] = img;
            }
            if (t.contains("animation")) {
                const json& frames = tile.array(t, "animation");
                std::vector<TileFrameRef>& out = set.animations[id];
                for (std::size_t f = 0; f < frames.size(); ++f) {
                    const TiledValues frame = tile.at("animation[" + std::to_string(f) + "]");
                    if (!frames[f].is_object()) frame.fail("a frame is an object with 'tileid' and 'duration'");
                    out.push_back({frame.whole(frames[f], "tileid", 0, 0, kMaxTiles),
                                   frame.whole(frames[f], "duration", 0, 0, 3600000)});
                }
            }
            TileInfo info;
            for (const Property& p : read_properties(t, tile)) {
                // The types are checked before the get calls below, which would otherwise throw a
                // JSON error instead of a LoadError that names the tile.
                if (p.name == "wall" && !p.value.is_boolean())
                    tile.fail_key("wall", "expected true or false, found " + TiledValues::quote(p.value));
                if (p.name == "kind" && !p.value.is_string())
                    tile.fail_key("kind", "expected a text, found " + TiledValues::quote(p.value));
                if (p.name == "wall") info.wall = p.value.get<bool>();
                if (p.name == "kind") info.kind = p.value.get<std::string>();
            }
            // A tile already marked as a wall blocks its whole cell, so its shapes would add
            // nothing and are not read.
            if (t.contains("objectgroup") && !info.wall) {
                info.shapes = read_tile_shapes(t["objectgroup"], tile);
                // A rectangle over the whole cell is a wall cell: it merges with its neighbours.
                const auto img = set.images.find(id);
                const Vec2 pixels =
                    img != set.images.end()
                        ? Vec2{static_cast<float>(img->second.width), static_cast<float>(img->second.height)}
                        : Vec2{static_cast<float>(set.tile_width), static_cast<float>(set.tile_height)};
                // Covering the tile equals covering the cell only when the picture has the map's
                // cell size and is drawn without an offset. A 32 x 32 tile on 16 x 16 cells
                // reaches past its cell and keeps its shapes.
                const bool on_cell =
                    pixels == Vec2{static_cast<float>(tile_width_), static_cast<float>(tile_height_)} &&
                    set.offset_x == 0 && set.offset_y == 0;
                if (on_cell && std::any_of(info.shapes.begin(), info.shapes.end(),
                                           [&](const TileShape& shape) { return covers_tile(shape, pixels); })) {
                    info.wall = true;
                    // The other shapes go too, as they lie under a wall that fills the cell.
                    info.shapes.clear();
                }
            }
            // Keyed by the gid without flip flags, as tile_info looks it up: id 5 in a set
            // starting at 101 is stored under 106.
            tiles_[set.first_gid + static_cast<unsigned>(id)] = info;
        }
    }
    tilesets_.push_back(std::move(set));
}

void TiledMap::read_layers(const json& layers, const TiledValues& at, const Inherited& from,
                           std::vector<Patch>& patches, std::set<int>& ids, const std::string& folder) {
    if (from.depth > kMaxGroupDepth) at.fail("groups nest deeper than " + std::to_string(kMaxGroupDepth));
    // Each layer is a part of its own, so an inspection goes on with the next layer after a broken
    // one.
    for (std::size_t i = 0; i < layers.size(); ++i) read_part([&] {
        const json& layer = layers[i];
        if (!layer.is_object()) at.fail("layers[" + std::to_string(i) + "]: a layer is an object");
        const TiledValues in = at.at("layer '" + at.at("layers[" + std::to_string(i) + "]").text(layer, "name", "") + "'");
        Inherited here = from;
        // A hidden group hides its whole content, whatever the inner layers say.
        here.visible = from.visible && in.flag(layer, "visible", true);
        const float opacity = in.number(layer, "opacity", 1.0f);
        if (!(opacity >= 0.0f && opacity <= 1.0f)) in.fail_key("opacity", "expected a number from 0 to 1");
        // Factors multiply down the groups: a layer at 0.5 in a group at 0.5 is drawn at 0.25.
        here.opacity = from.opacity * opacity;
        const std::string tint = in.text(layer, "tintcolor", "");
        if (!tint.empty()) {
            Colour c;
            if (!tiled_colour(tint, c)) in.fail_key("tintcolor", "expected a colour '#rrggbb' or '#aarrggbb'");
            // Multiplied channel by channel. A layer without a tint keeps its group's through the
            // copy above.
            here.tint = {from.tint.r * c.r, from.tint.g * c.g, from.tint.b * c.b, from.tint.a * c.a};
        }
        // Offsets add up in pixels with y down, so moving a group moves what is inside it.
        here.offset = from.offset + Vec2{in.number(layer, "offsetx", 0.0f), in.number(layer, "offsety", 0.0f)};
        here.parallax = {from.parallax.x * in.number(layer, "parallaxx", 1.0f),
                         from.parallax.y * in.number(layer, "parallaxy", 1.0f)};
        ++here.depth;
        const std::string type = in.text(layer, "type", "");
        if (type == "tilelayer")
            read_tile_layer(layer, in, here, patches);
        else if (type == "objectgroup")
            read_object_layer(layer, in, here, ids, folder);
        else if (type == "group")
            read_layers(in.array(layer, "layers"), at, here, patches, ids, folder);
        else if (type == "imagelayer")
            read_image_layer(layer, in, here, folder);
        else
            in.fail("unknown layer type '" + type + "'");
    });
}

void TiledMap::read_tile_layer(const json& layer, const TiledValues& in, const Inherited& from,
                               std::vector<Patch>& patches) {
    TileLayer out;
    out.name = in.text(layer, "name", "");
    out.visible = from.visible;
    out.opacity = from.opacity;
    out.tint = from.tint;
    out.offset = from.offset;
    out.parallax = from.parallax;
    // The layer is stored before its cells are read. Patches refer to it by this index, and if
    // reading the cells fails in an inspection, the layer stays as an empty grid and the order of
    // layers is kept.
    const std::size_t index = layers_.size();
    layers_.push_back(std::move(out));
    const std::string encoding = in.text(layer, "encoding", "csv");
    const std::string compression = in.text(layer, "compression", "");
    if (layer.contains("chunks")) {
        const json& chunks = in.array(layer, "chunks");
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            const TiledValues c = in.at("chunks[" + std::to_string(i) + "]");
            if (!chunks[i].is_object()) c.fail("a chunk is an object");
            Patch p;
            p.layer = index;
            // Wide bounds on the chunk's corner keep the sums and box sizes computed from it well
            // inside int.
            p.x = c.whole(chunks[i], "x", 0, -kMaxCells * 64, kMaxCells * 64);
            p.y = c.whole(chunks[i], "y", 0, -kMaxCells * 64, kMaxCells * 64);
            p.width = c.whole(chunks[i], "width", 0, 1, kMaxCells);
            p.height = c.whole(chunks[i], "height", 0, 1, kMaxCells);
            // Only an infinite map's grid grows to hold its chunks.
            if (!infinite_ && (p.x < 0 || p.y < 0 || p.x + p.width > width_ || p.y + p.height > height_))
                c.fail("the chunk of " + std::to_string(p.width) + " x " + std::to_string(p.height) + " cells at (" +
                       std::to_string(p.x) + ", " + std::to_string(p.y) + ") lies outside the map's " +
                       std::to_string(width_) + " x " + std::to_string(height_) + " cells");
            if (!chunks[i].contains("data")) c.fail_key("data", "missing");
            // Claimed before decoding, so a chunk that would exceed the total is refused before
            // memory is spent on its cells.
            claim_cells(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), c);
            p.gids = read_tile_data(chunks[i]["data"], encoding, compression,
                                    static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), c);
            patches.push_back(std::move(p));
        }
        return;
    }
    if (!layer.contains("data")) in.fail_key("data", "missing: expected the layer's cells");
    claim_cells(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), in);
    // x and y stay 0: a layer without chunks covers the grid from its top-left cell.
    Patch p;
    p.layer = index;
    p.width = width_;
    p.height = height_;
    p.gids = read_tile_data(layer["data"], encoding, compression,
                            static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), in);
    patches.push_back(std::move(p));
}

// The total runs over all tile layers of the map, not per layer, and nothing is given back when a
// layer fails later.
void TiledMap::claim_cells(std::size_t cells, const TiledValues& at) {
    claimed_cells_ += cells;
    if (claimed_cells_ > kMaxLayerCells)
        at.fail("the tile layers hold more than " + std::to_string(kMaxLayerCells) + " cells in all");
}

// Every layer gets the map's grid; an infinite map's grid is the box of its chunks.
void TiledMap::place_patches(const std::vector<Patch>& patches, bool infinite) {
    int x0 = 0, y0 = 0;
    if (infinite) {
        int x1 = 1, y1 = 1;
        // The first patch sets the box instead of being merged with the origin, so chunks far from
        // (0, 0) do not stretch the grid. Chunks of 16 x 16 at (-16, 0) and (0, 0) give x0 = -16,
        // x1 = 16 and a width of 32. Without patches the grid is a single cell.
        bool any = false;
        for (const Patch& p : patches) {
            x0 = any ? std::min(x0, p.x) : p.x;
            y0 = any ? std::min(y0, p.y) : p.y;
            x1 = any ? std::max(x1, p.x + p.width) : p.x + p.width;
            y1 = any ? std::max(y1, p.y + p.height) : p.y + p.height;
            any = true;
        }
        width_ = x1 - x0;
        height_ = y1 - y0;
        // This throws even in an inspection, because the call is not wrapped in read_part and no
        // grid can be laid out.
        if (width_ > kMaxCells || height_ > kMaxCells)
            fail("map", "the chunks span " + std::to_string(width_) + " x " + std::to_string(height_) +
                            " cells, more than " + std::to_string(kMaxCells) + " a side");
    }
    const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    // Not the same as the claimed cells: each layer gets the full box, however few chunks it has.
    // The limit is 16777216 cells, so 17 layers of 1024 x 1024 are refused.
    if (layers_.size() * cells > kMaxLayerCells)
        fail("map", std::to_string(layers_.size()) + " tile layers of " + std::to_string(cells) +
                        " cells are more than " + std::to_string(kMaxLayerCells) + " cells in all");
    origin_col_ = x0;
    origin_row_ = y0;
    walls_.assign(cells, false);
    floors_.assign(cells, false);
    for (TileLayer& l : layers_) l.cells.assign(cells, 0);
    for (const Patch& p : patches)
        for (int r = 0; r < p.height; ++r)
            for (int c = 0; c < p.width; ++c) {
                const std::uint32_t gid = p.gids[static_cast<std::size_t>(r) * p.width + c];
                // Shifts the patch into the grid, whose first cell is (x0, y0). With x0 = -16, y0
                // = 0 and a width of 32, cell (3, 2) of a chunk at (0, 0) lands at 2 * 32 + 16 + 3
                // = 83.
                const std::size_t at = static_cast<std::size_t>(p.y - y0 + r) * width_ + (p.x - x0 + c);
                layers_[p.layer].cells[at] = gid;
                // An empty cell is neither wall nor floor, so a cell with no tile in any layer
                // answers false to both.
                if ((gid & kGidMask) == 0) continue;
                const TileInfo* info = tile_info(gid);
                // The marks add up over the layers, so a cell can be wall and floor at once.
                // Hidden layers count as well, and a tile without an entry in tiles_ is floor.
                if (info && info->wall)
                    walls_[at] = true;
                else
                    floors_[at] = true;
            }
    // The grid's top-left corner in Tiled's pixels. Objects are measured from there, then turned
    // to cells with y up: with the corner at (0, 0), 16 pixel cells and 20 rows, (40, 64) becomes
    // (2.5, 16).
    first_cell_px_ = {static_cast<float>(x0 * tile_width_), static_cast<float>(y0 * tile_height_)};
    // Objects were read in pixels from Tiled's origin; cells now start at the chunks' corner.
    for (MapObject& o : objects_)
        o.position = {(o.position.x - static_cast<float>(x0 * tile_width_)) / static_cast<float>(tile_width_),
                      static_cast<float>(height_) -
                          (o.position.y - static_cast<float>(y0 * tile_height_)) / static_cast<float>(tile_height_)};
}

// An object naming a template: the template's object, with the map object's own members over it.
json TiledMap::with_template(const json& object, const TiledValues& at, const std::string& folder) {
    const std::string src = at.text(object, "template", "");
    const std::filesystem::path path = (std::filesystem::path(folder) / src).lexically_normal();
    // Each template file is read once and kept under its normalised path, so many objects can
    // share it cheaply.
    auto it = templates_.find(path.string());
    if (it == templates_.end()) {
        if (!std::filesystem::is_regular_file(path)) at.fail("property 'template': no template file '" + src + "'");
        const std::string shown = (std::filesystem::path(file_).parent_path() / src).lexically_normal().string();
        json doc = read_tiled_file(path.string(), shown);
        if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object())
            throw LoadError(shown + ": a template holds an 'object'");
        json object_of = doc["object"];
        if (doc.contains("tileset") && doc["tileset"].is_object()) {
            const json& ts = doc["tileset"];
            const TiledValues tv = at.at("template's tileset");
            // The tileset travels inside the cached object under two helper keys, which are erased
            // from the merged copy before it is returned.
            object_of["tileset_source"] = (path.parent_path() / tv.text(ts, "source", "")).lexically_normal().string();
            object_of["tileset_first"] = tv.whole(ts, "firstgid", 1, 1, static_cast<int>(kGidMask));
        }
        it = templates_.emplace(path.string(), std::move(object_of)).first;
    }
    // A copy, so the map object's values do not leak into the cache and from there into the next
    // object.
    json merged = it->second;
    // A template's tile names its gid in the template's own tileset; the map lists that tileset too.
    if (merged.contains("gid") && !object.contains("gid") && it->second.contains("tileset_source")) {
        const std::string source = it->second["tileset_source"].get<std::string>();
        const auto set =
            std::find_if(tilesets_.begin(), tilesets_.end(), [&](const Tileset& t) { return t.source_path == source; });
        const json& gid = merged["gid"];
        if (set == tilesets_.end() || !gid.is_number_integer() || gid.get<std::int64_t>() < 0)
            at.fail("property 'template': its tile comes from the tileset '" + source +
                    "', which the map does not list; add it to the map (Map > Add External Tileset)");
        const std::uint64_t g = gid.get<std::uint64_t>();
        const std::uint64_t first = it->second["tileset_first"].get<std::uint64_t>();
        // Moves the tile number from the template's numbering to the map's and keeps the flip
        // flags above the mask. Tile 3 of a set starting at 1 in the template and at 101 in the
        // map becomes 3 - 1 + 101 = 103.
        merged["gid"] = (g & ~std::uint64_t{kGidMask}) | ((g & kGidMask) - first + set->first_gid);
    }
    merged.erase("tileset_source");
    merged.erase("tileset_first");
    // Members are replaced whole, so the map's value wins over the template's. Properties are left
    // out here because they merge one by one below.
    for (auto& [key, value] : object.items())
        if (key != "template" && key != "properties") merged[key] = value;
    // Properties merge by name: the map's object overrides the template's.
    if (object.contains("properties") && object["properties"].is_array()) {
        json props = merged.contains("properties") && merged["properties"].is_array() ? merged["properties"]
                                                                                       : json::array();
        for (const json& p : object["properties"]) {
            auto same = std::find_if(props.begin(), props.end(), [&](const json& q) {
                return p.is_object() && q.is_object() && q.value("name", "") == p.value("name", "");
            });
            // An overridden property keeps its place in the template's list, and a new one goes to
            // the end.
            if (same != props.end())
                *same = p;
            else
                props.push_back(p);
        }
        merged["properties"] = props;
    }
    return merged;
}

void TiledMap::read_object_layer(const json& layer, const TiledValues& in, const Inherited& from,
                                 std::set<int>& ids, const std::string& folder) {
    const json& objects = in.array(layer, "objects");
    const std::string layer_name = in.text(layer, "name", "");
    // Made before the objects so that it notes how many tile layers lie beneath this layer.
    PictureLayer pictures = picture_layer(layer, in, from);
    // Each object is a part of its own: a bad one is left out of objects_ and the rest are still
    // read.
    for (std::size_t i = 0; i < objects.size(); ++i) read_part([&] {
        if (!objects[i].is_object()) in.fail("objects[" + std::to_string(i) + "]: an object is a JSON object");
        if (objects_.size() >= kMaxObjects)
            in.fail("objects[" + std::to_string(i) + "]: the map holds more than " + std::to_string(kMaxObjects) +
                    " objects");
        MapObject obj;
        const TiledValues item = in.at("objects[" + std::to_string(i) + "]");
        // No id at all: one is given once every layer is read.
        const bool has_id = objects[i].contains("id");
        obj.id = item.whole(objects[i], "id", 0, 0, std::numeric_limits<int>::max());
        // Messages name the object by its id where it has one, else by its place in the layer.
        const TiledValues at = has_id ? in.at(obj_where(obj.id)) : item;
        // The id is recorded before the rest is read. If the object fails later in an inspection,
        // references to it still find the id and raise no second fault.
        if (has_id && (obj.id <= 0 || !ids.insert(obj.id).second)) at.fail("property 'id': repeated or not positive");
        const json o = objects[i].contains("template") ? with_template(objects[i], at, folder) : objects[i];
        obj.layer = layer_name;
        obj.hidden = !from.visible || !at.flag(o, "visible", true);
        obj.name = at.text(o, "name", "");
        obj.type = at.text(o, "type", "");
        // Either member may hold the type; "type" wins when both are filled.
        if (obj.type.empty()) obj.type = at.text(o, "class", "");
        float x = at.number(o, "x", 0.0f), y = at.number(o, "y", 0.0f);
        // Kept as the editor shows it, before turning and offset, so that messages point to
        // numbers the designer can find.
        obj.editor_at = {x, y};
        const float w = at.number(o, "width", 0.0f), h = at.number(o, "height", 0.0f);
        const float turn = at.number(o, "rotation", 0.0f);
        // The centre, turned with the object about its origin as the editor turns
        // it: the top-left corner, or the bottom-left for a tile object (pixels, y down).
        const Vec2 to_centre{w * 0.5f, o.contains("gid") ? -h * 0.5f : h * 0.5f};
        const float rad = turn * 3.14159265358979f / 180.0f, c = trig::cos(rad), s = trig::sin(rad);
        // With y down this formula turns clockwise. A 32 x 16 rectangle at (100, 50) turned by 90
        // degrees has to_centre (16, 8), so without a layer offset its centre is (100 - 8, 50 +
        // 16) = (92, 66).
        x += to_centre.x * c - to_centre.y * s + from.offset.x;
        y += to_centre.x * s + to_centre.y * c + from.offset.y;
        const bool point = at.flag(o, "point", false);
        if (w > 0.0f && h > 0.0f && !point)
            obj.drawn_cells = {w / static_cast<float>(tile_width_), h / static_cast<float>(tile_height_)};
        // Tested before the position is stored, so later cell arithmetic starts from a value in
        // range.
        if (!within_world(x / static_cast<float>(tile_width_))) at.fail_key("x", "the object lies outside the world");
        if (!within_world(y / static_cast<float>(tile_height_))) at.fail_key("y", "the object lies outside the world");
        obj.position = {x, y};  // pixels until the cells are placed
        // The editor counts clockwise with y down and the world has y up, so the sign changes.
        obj.rotation = -turn;
        // Taken from the merged object, so a tile that comes from a template is drawn as well.
        // Hidden objects get no picture.
        std::optional<FreePicture> pic = obj.hidden ? std::nullopt : tile_picture(o, at, from.offset);
        obj.properties = read_properties(o, at);
        // read calls get<int> on object references later, which relies on this check.
        for (const Property& p : obj.properties)
            if (p.type == "object" && !p.value.is_number_integer())
                at.fail_key(p.name, "an object reference is an object id");
        objects_.push_back(std::move(obj));
        if (pic) {
            // Set after the push, so it counts from one: the first object of the map has 1.
            // Removing or reordering objects_ would break the link.
            pic->object = objects_.size();
            pictures.pictures.push_back(std::move(*pic));
        }
    });
    if (pictures.pictures.empty()) return;
    // The editor draws a layer's objects from the top down unless told to keep their order.
    if (in.text(layer, "draworder", "topdown") != "index")
        std::stable_sort(pictures.pictures.begin(), pictures.pictures.end(),
                         [](const FreePicture& a, const FreePicture& b) { return a.pivot.y < b.pivot.y; });
    picture_layers_.push_back(std::move(pictures));
}

PictureLayer TiledMap::picture_layer(const json& layer, const TiledValues& in, const Inherited& from) const {
    PictureLayer out;
    out.name = in.text(layer, "name", "");
    // Gives the layer its place in the drawing order: with two tile layers read so far it holds 2,
    // so it follows those two and precedes the next.
    out.after_tile_layers = layers_.size();
    out.opacity = from.opacity;
    out.tint = from.tint;
    out.parallax = from.parallax;
    return out;
}

// As the editor draws a tile object: its tile stretched to the object's size,
// the bottom-left corner on the object's position, turned about that corner.
std::optional<FreePicture> TiledMap::tile_picture(const json& o, const TiledValues& at, Vec2 offset) const {
    if (!o.contains("gid")) return std::nullopt;
    const json& g = o["gid"];
    // The sign is tested before the value is read as unsigned, where a negative number would turn
    // into a huge one.
    if (!g.is_number_integer() || g.get<std::int64_t>() < 0 ||
        g.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
        at.fail_key("gid", "expected a tile id (a whole number from 0 to 4294967295), found " + TiledValues::quote(g));
    const auto gid = static_cast<std::uint32_t>(g.get<std::uint64_t>());
    const Tileset* set = tileset_of(gid);
    // Gid 0 or one below the first tileset has no tile, so the object stays but gets no picture.
    if (!set) return std::nullopt;
    Vec2 tile{static_cast<float>(set->tile_width), static_cast<float>(set->tile_height)};
    // In a tileset of single pictures each tile has its own size, which replaces the common one.
    if (auto it = set->images.find(static_cast<int>((gid & kGidMask) - set->first_gid)); it != set->images.end())
        tile = {static_cast<float>(it->second.width), static_cast<float>(it->second.height)};
    float w = at.number(o, "width", 0.0f), h = at.number(o, "height", 0.0f);
    // An object with no drawn size takes the tile's; both sides are replaced even if only one is
    // missing.
    if (w <= 0.0f || h <= 0.0f) {
        w = tile.x;
        h = tile.y;
    }
    FreePicture p;
    p.gid = gid;
    p.transparent = set->transparent;
    p.pivot = Vec2{at.number(o, "x", 0.0f), at.number(o, "y", 0.0f)} + offset;
    // The pivot is the bottom-left corner and y runs down, so the height is taken off to reach the
    // top-left. A 16 x 16 tile at (64, 96) without tileset offset starts at (64, 80).
    p.at = p.pivot + Vec2{static_cast<float>(set->offset_x), static_cast<float>(set->offset_y) - h};
    p.size = {w, h};
    p.rotation = at.number(o, "rotation", 0.0f);
    return p;
}

void TiledMap::read_image_layer(const json& layer, const TiledValues& in, const Inherited& from,
                                const std::string& folder) {
    const std::string image = in.text(layer, "image", "");
    // Leaves before the picture is looked for, so a hidden layer's missing image is not reported.
    if (!from.visible || image.empty()) return;
    FreePicture p;
    p.image = (std::filesystem::path(folder) / image).lexically_normal().string();
    p.transparent = clear_colour(layer, in);
    const std::optional<gif::PictureHeader> own = check_picture(p.image, in, "image");
    if (!own) {
        // Drawn as nothing, as the editor shows it; the designer is told.
        missing_pictures_.push_back({in.text(layer, "name", ""), image, p.image});
        return;
    }
    // The size comes from the picture file itself, not from the map.
    p.size = {static_cast<float>(own->width), static_cast<float>(own->height)};
    p.at = from.offset + Vec2{in.number(layer, "x", 0.0f), in.number(layer, "y", 0.0f)};
    // An image layer has no rotation of its own, so its top-left corner serves as pivot.
    p.pivot = p.at;
    p.repeat_x = in.flag(layer, "repeatx", false);
    p.repeat_y = in.flag(layer, "repeaty", false);
    PictureLayer out = picture_layer(layer, in, from);
    out.pictures.push_back(std::move(p));
    picture_layers_.push_back(std::move(out));
}

// Cells outside the map count as wall, so callers may ask about the neighbours of a border cell
// without a range check.
bool TiledMap::wall(int col, int row) const {
    if (col < 0 || row < 0 || col >= width_ || row >= height_) return true;
    return walls_[static_cast<std::size_t>(row) * width_ + col];
}

// The opposite answer to wall outside the map: there is nothing to stand on.
bool TiledMap::floor(int col, int row) const {
    if (col < 0 || row < 0 || col >= width_ || row >= height_) return false;
    return floors_[static_cast<std::size_t>(row) * width_ + col];
}

// Tests the object's centre in cells, not its outline, and the map's edges count as inside. Only
// meaningful after place_patches has converted the positions.
bool TiledMap::inside(const MapObject& o) const {
    return o.position.x >= 0.0f && o.position.y >= 0.0f && o.position.x <= static_cast<float>(width_) &&
           o.position.y <= static_cast<float>(height_);
}

// Relies on the sorted order: with sets starting at 1 and 101, gid 100 belongs to the first and
// 101 to the second. There is no upper end, so a gid past the last set's tiles still returns that
// set, and tile_rect has to check the index.
const Tileset* TiledMap::tileset_of(std::uint32_t gid) const {
    gid &= kGidMask;
    const Tileset* found = nullptr;
    for (const Tileset& t : tilesets_)
        if (t.first_gid <= gid) found = &t;
    return gid == 0 ? nullptr : found;
}

// Null when no tileset listed the tile, which is common for plain tiles, so callers must test the
// result.
const TileInfo* TiledMap::tile_info(std::uint32_t gid) const {
    auto it = tiles_.find(gid & kGidMask);
    return it == tiles_.end() ? nullptr : &it->second;
}

TextureRect TiledMap::tile_rect(std::uint32_t gid) const {
    const Tileset* t = tileset_of(gid);
    // Without a shared sheet or a known column count there is no rectangle to give, and the
    // division below would have no valid divisor.
    if (!t || t->image_path.empty() || t->columns <= 0) return {};
    const int index = static_cast<int>((gid & kGidMask) - t->first_gid);
    // Without a tile count, an id far past any tileset must not overflow the pixel position.
    if (index >= (t->tile_count > 0 ? t->tile_count : kMaxTiles)) return {};
    // Tiles are numbered along the rows of the sheet. Index 7 in 3 columns is column 1, row 2;
    // with margin 1, spacing 2 and tiles of 16 its corner is (1 + 18, 1 + 36) = (19, 37).
    const int col = index % t->columns, row = index / t->columns;
    return {t->margin + col * (t->tile_width + t->spacing), t->margin + row * (t->tile_height + t->spacing),
            t->tile_width, t->tile_height};
}

TextureRef TiledMap::tile_texture(std::uint32_t gid) const {
    const Tileset* t = tileset_of(gid);
    if (!t) return {};
    const int index = static_cast<int>((gid & kGidMask) - t->first_gid);
    // A tile's own picture wins over the shared sheet.
    if (auto it = t->images.find(index); it != t->images.end()) return {it->second.image, it->second.path};
    // The sheet is named only together with a rectangle that picks a part of it; otherwise a bad
    // id would draw the entire sheet on one cell.
    if (tile_rect(gid).whole()) return {};
    return {t->image, t->image_path};
}

// Row 0 is the top row but world y runs up: in a map 10 rows high, cell (2, 0) has its centre at
// (2.5, 9.5).
Vec2 TiledMap::cell_centre(int col, int row) const {
    return {static_cast<float>(col) + 0.5f, static_cast<float>(height_ - row) - 0.5f};
}

// The inverse of cell_centre: (2.5, 9.5) in that map gives column 2, row 0. Floor is needed
// because a plain cast would round -0.3 to column 0 instead of -1. The result is not clamped and
// may lie outside the map, which wall and floor accept.
void TiledMap::cell_of(Vec2 world, int& col, int& row) const {
    col = static_cast<int>(std::floor(world.x));
    row = static_cast<int>(std::floor(static_cast<float>(height_) - world.y));
}

}  // namespace qel::tiled
