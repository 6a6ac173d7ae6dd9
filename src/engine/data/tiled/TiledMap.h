#pragma once
// Level maps in Tiled's JSON (.tmj) or XML (.tmx) format, orthogonal, of any tile size.
// A map names a scaffold scene in its property "scaffold"; the level scene is
// that scaffold plus the map's walls, floor and objects. One map cell is one
// world unit whatever its pixels, and y points up (Tiled's rows go down, so
// they are flipped).
#include "engine/internal.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/data/tiled/TileShapes.h"
#include "engine/presentation/render/Sprite.h"

namespace qel {

class Scene;

namespace tiled {

class TiledValues;

// Tiled keeps flip flags in the top bits of a gid; the fourth bit only means
// something on hexagonal maps.
constexpr std::uint32_t kFlipX = 0x80000000u;
constexpr std::uint32_t kFlipY = 0x40000000u;
constexpr std::uint32_t kFlipDiagonal = 0x20000000u;
constexpr std::uint32_t kGidMask = 0x0FFFFFFFu;

struct Property {
    std::string name;
    std::string type;  // string, int, float, bool, color, file, object
    nlohmann::json value;
};

struct MapObject {
    int id = 0;
    std::string name;
    std::string type;  // the template it instantiates ("type", or "class" in newer files)
    std::string layer;
    Vec2 position;     // world units, the object's centre for rectangles
    Vec2 editor_at;    // its x and y as the editor shows them: pixels, y down
    float rotation = 0.0f;  // degrees, counter-clockwise
    Vec2 drawn_cells;       // the drawn size in cells; zero for a point
    bool hidden = false;    // itself or a layer holding it: the editor does not show it
    std::vector<Property> properties;
    const Property* property(const std::string& name) const;
};

struct TileInfo {
    bool wall = false;  // the whole cell: its `wall` flag, or a collision rectangle over all of it
    std::string kind;
    std::vector<TileShape> shapes;  // its collision shapes, when they do not cover the whole cell
};

// One picture of an image-collection tileset.
struct TileImage {
    std::string image;
    std::string path;
    int width = 0;
    int height = 0;
};

// One picture of an animated tile: another tile of its tileset, for a time.
struct TileFrameRef {
    int tile = 0;
    int milliseconds = 0;
};

struct Tileset {
    std::string name;
    std::string source_path;  // the file of an external tileset; empty when embedded
    unsigned first_gid = 0;
    int columns = 0;
    int tile_count = 0;
    int tile_width = 32;
    int tile_height = 32;
    int margin = 0;
    int spacing = 0;
    int offset_x = 0;  // pixels, right and down, as Tiled's tileoffset
    int offset_y = 0;
    std::string image;       // as the tileset names it
    std::string image_path;  // the file, found beside the tileset; empty without an image
    std::map<int, TileImage> images;  // by tile id, for a tileset of one image per tile
    std::int32_t transparent = -1;    // a colour (0xrrggbb) of the image(s) drawn as clear; -1 for none
    std::map<int, std::vector<TileFrameRef>> animations;  // by tile id
};

// A tile layer as drawn: groups already applied to its visibility, opacity,
// tint and offset. Cells hold gids with their flip flags, by row from the top.
struct TileLayer {
    std::string name;
    bool visible = true;
    float opacity = 1.0f;
    Colour tint;
    Vec2 offset;  // pixels, right and down
    Vec2 parallax{1.0f, 1.0f};
    std::vector<std::uint32_t> cells;
};

// A picture drawn freely over the map: a tile object (gid, its flips in it)
// or an image layer (gid 0). Editor's pixels, y down.
struct FreePicture {
    std::size_t object = 0;  // a tile object's index in the map's objects, plus 1; 0 for an image layer
    std::uint32_t gid = 0;
    std::string image;  // an image layer's picture file
    std::int32_t transparent = -1;
    Vec2 at;                // the picture's top-left corner before turning
    Vec2 size;              // as drawn
    Vec2 pivot;             // what it turns about
    float rotation = 0.0f;  // degrees, clockwise as the editor turns
    bool repeat_x = false;  // an image layer's picture again and again, across and down
    bool repeat_y = false;
};

// The free pictures of one object layer or image layer, drawn after the tile
// layers read before it.
struct PictureLayer {
    std::string name;
    std::size_t after_tile_layers = 0;
    float opacity = 1.0f;
    Colour tint;
    Vec2 parallax{1.0f, 1.0f};
    std::vector<FreePicture> pictures;
};

// An image layer's picture that is not where the layer says: the layer
// draws nothing.
struct MissingPicture {
    std::string layer;
    std::string image;  // as the map names it
    std::string path;   // where it was looked for
};

// Where and how one tile is drawn.
struct TileDraw {
    std::uint32_t gid = 0;  // with its flip flags
    Vec2 offset;            // from its cell's lower-left corner to the picture's centre, world units
    Vec2 size;              // world units
    Colour colour;          // the layer's tint and opacity
};

class TiledMap {
public:
    // Reads and checks a map under the assets folder; throws LoadError naming
    // the map's file, the layer, tileset or object id and the property at fault.
    static TiledMap load(const std::string& relative_path);
    static TiledMap parse(const nlohmann::json& map, const std::string& file, const std::string& folder);
    // A map file anywhere, its faults of single objects (no type, a reference
    // to no object) gathered in `faults` instead of thrown; a broken file still throws.
    static TiledMap inspect(const std::string& path, std::vector<std::string>& faults);

    const std::string& file() const { return file_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int tile_width() const { return tile_width_; }
    int tile_height() const { return tile_height_; }
    const std::vector<MapObject>& objects() const { return objects_; }
    const std::vector<Property>& properties() const { return properties_; }
    const Property* property(const std::string& name) const;
    const std::vector<TileLayer>& tile_layers() const { return layers_; }
    const std::vector<PictureLayer>& picture_layers() const { return picture_layers_; }
    const std::vector<MissingPicture>& missing_pictures() const { return missing_pictures_; }
    const std::vector<Tileset>& tilesets() const { return tilesets_; }

    // Cells by column and row from the top-left, as in the file (for an
    // infinite map, from the top-left of all its chunks).
    bool wall(int col, int row) const;
    // A non-wall tile lies in some layer.
    bool floor(int col, int row) const;
    // The world centre of a cell and the cell holding a world point.
    Vec2 cell_centre(int col, int row) const;
    void cell_of(Vec2 world, int& col, int& row) const;
    // The object lies on the map's cells.
    bool inside(const MapObject& o) const;

    // A tile's picture: its tileset's image and its cell there in pixels (the
    // whole image for a tileset of one image per tile). Empty for gid 0 or a
    // tile of no image; flip flags are ignored.
    TextureRef tile_texture(std::uint32_t gid) const;
    TextureRect tile_rect(std::uint32_t gid) const;
    const TileInfo* tile_info(std::uint32_t gid) const;

    // The scene document: {"name", "include": [scaffold], "entities": [...]}.
    nlohmann::json scene_document(const std::string& scene_name) const;
    // The faults that would refuse each object, all of them: unknown
    // templates and properties, repeated names.
    std::vector<std::string> object_faults() const;
    // Why an object is left out of the scene (hidden, no class, or a class that
    // is no template's and near none: a note, another game's object), or empty.
    std::string skip_reason(const MapObject& o) const;
    // One line for each object left out ("file: object N: skipped, why") and
    // for each drawn object whose 'scale' property overrides its drawn size.
    std::vector<std::string> object_warnings() const;
    // One line for each collision shape that makes no wall, with the first cell using it in the editor's pixels.
    const std::vector<std::string>& shape_warnings() const { return shape_warnings_; }
    // How many colliders the walls take: merged boxes of whole wall cells, and the pieces of collision shapes.
    std::size_t wall_colliders() const;
    // Moves the scaffold's top-level entities named by objects of type
    // "Scaffold" to those objects, before any start-up has run.
    void place_scaffold(Scene& scene) const;
    // Adds the drawn tile layers to a scene built from this map: an entity
    // "Map Tiles" holding a grid per layer, in the layers' order, with their
    // tileset image, tint and opacity (flat colours when the image is missing). The images lie beside the map,
    // outside the textures folder, so they are referred to here rather than in the document.
    void add_tile_grids(Scene& scene) const;
    // Adds the walls of the tiles' collision shapes: an entity per chunk of
    // cells holding its circles and polygons, tagged and layered as the boxes.
    void add_shape_walls(Scene& scene) const;

private:
    struct Patch;
    struct Inherited;
    static TiledMap read(const nlohmann::json& map, const std::string& file, const std::string& folder,
                         std::vector<std::string>* faults);
    [[noreturn]] void fail(const std::string& where, const std::string& message) const;
    void fault(const std::string& message) const;
    // Runs one part of the reading; while inspecting, a refusal of that part
    // is listed and reading goes on, so one fault hides no others.
    void read_part(const std::function<void()>& part);
    void read_tileset(const nlohmann::json& entry, const TiledValues& at, const std::string& folder);
    static nlohmann::json tile_list(const nlohmann::json& def, const TiledValues& in);
    void read_tile_properties(const nlohmann::json& def, const Tileset& set, const TiledValues& in,
                              const std::filesystem::path& base);
    void read_layers(const nlohmann::json& layers, const TiledValues& at, const Inherited& from,
                     std::vector<Patch>& patches, std::set<int>& ids, const std::string& folder);
    void read_tile_layer(const nlohmann::json& layer, const TiledValues& in, const Inherited& from,
                         std::vector<Patch>& patches);
    void read_object_layer(const nlohmann::json& layer, const TiledValues& in, const Inherited& from,
                           std::set<int>& ids, const std::string& folder);
    void read_image_layer(const nlohmann::json& layer, const TiledValues& in, const Inherited& from,
                          const std::string& folder);
    PictureLayer picture_layer(const nlohmann::json& layer, const TiledValues& in, const Inherited& from) const;
    // A tile object's picture, or nothing for an object of no tile.
    std::optional<FreePicture> tile_picture(const nlohmann::json& object, const TiledValues& at, Vec2 offset) const;
    nlohmann::json with_template(const nlohmann::json& object, const TiledValues& at, const std::string& folder);
    void place_patches(const std::vector<Patch>& patches, bool infinite);
    void claim_cells(std::size_t cells, const TiledValues& at);
    void lay_out_tiles();
    void lay_out_shapes();
    std::string object_fault(const MapObject& o, nlohmann::json* tree) const;
    TileDraw tile_draw(std::uint32_t gid, const TileLayer& layer) const;
    const Tileset* tileset_of(std::uint32_t gid) const;

    std::string file_;
    int width_ = 0;
    int height_ = 0;
    int tile_width_ = 32;
    int tile_height_ = 32;
    bool infinite_ = false;
    int origin_col_ = 0;  // the editor's cell of the grid's top-left (an infinite map's chunks start anywhere)
    int origin_row_ = 0;
    std::vector<std::string>* faults_ = nullptr;  // only while inspecting
    std::size_t claimed_cells_ = 0;               // by the layers read so far

    std::vector<bool> walls_;
    std::vector<bool> floors_;
    std::vector<TileLayer> layers_;
    std::vector<PictureLayer> picture_layers_;
    std::vector<MissingPicture> missing_pictures_;
    Vec2 parallax_origin_;           // pixels from the map's top-left
    Vec2 first_cell_px_;             // the editor's pixels of cell (0, 0): an infinite map's chunks start anywhere
    std::vector<Tileset> tilesets_;  // by first gid
    std::map<std::uint32_t, TileInfo> tiles_;
    std::vector<MapObject> objects_;
    std::vector<Property> properties_;
    std::map<std::string, nlohmann::json> templates_;  // object templates read, by path

    // Neighbouring wall cells merged into boxes: centre and size, world units.
    struct WallBox {
        Vec2 centre;
        Vec2 size;
    };
    std::vector<WallBox> wall_boxes_;
    // The pieces of collision shapes, by chunk of cells: its lower-left corner.
    struct ShapeChunk {
        Vec2 corner;
        std::vector<WallPiece> pieces;
    };
    std::vector<ShapeChunk> shape_chunks_;
    std::vector<std::string> shape_warnings_;
};

// Builds the level scene for a map (registered for ".tmj" and ".tmx").
void build_map_scene(Scene& scene, const std::string& relative_path);

}  // namespace tiled
}  // namespace qel
