#pragma once
// Level maps in the Tiled JSON format (.tmj, orthogonal, 32 x 32 pixel tiles).
// A map names a scaffold scene in its property "scaffold"; the level scene is
// that scaffold plus the map's walls, floor and objects. One tile is one world
// unit and y points up (Tiled's rows go down, so they are flipped).
#include "engine/internal.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/presentation/render/Sprite.h"

namespace qel {

class Scene;

namespace tiled {

class TiledValues;

struct Property {
    std::string name;
    std::string type;  // string, int, float, bool, color, file, object
    nlohmann::json value;
};

struct MapObject {
    int id = 0;
    std::string name;
    std::string type;  // the template it instantiates ("type", or "class" in newer files)
    Vec2 position;     // world units, the object's centre for rectangles
    float rotation = 0.0f;  // degrees, counter-clockwise
    std::vector<Property> properties;
    const Property* property(const std::string& name) const;
};

struct TileInfo {
    bool wall = false;
    std::string kind;
};

struct Tileset {
    unsigned first_gid = 0;
    int columns = 0;
    int tile_count = 0;
    int tile_width = 32;
    int tile_height = 32;
    int margin = 0;
    int spacing = 0;
    std::string image;       // as the tileset names it
    std::string image_path;  // the file, found beside the tileset; empty without an image
};

class TiledMap {
public:
    // Reads and checks a map under the assets folder; throws LoadError naming
    // the map's file, the object id and the property at fault.
    static TiledMap load(const std::string& relative_path);
    static TiledMap parse(const nlohmann::json& map, const std::string& file, const std::string& folder);

    const std::string& file() const { return file_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<MapObject>& objects() const { return objects_; }
    const std::vector<Property>& properties() const { return properties_; }
    const Property* property(const std::string& name) const;

    // Cells by column and row from the top-left, as in the file.
    bool wall(int col, int row) const;
    // A non-wall tile lies in some layer.
    bool floor(int col, int row) const;
    // The world centre of a cell and the cell holding a world point.
    Vec2 cell_centre(int col, int row) const;
    void cell_of(Vec2 world, int& col, int& row) const;

    // A tile's picture: its tileset's image and its cell there in pixels.
    // Empty (and a whole rectangle) for gid 0 or a tile of no image.
    TextureRef tile_texture(unsigned gid) const;
    TextureRect tile_rect(unsigned gid) const;
    // The last wall gid and the last other gid of a cell (0 for none).
    unsigned wall_gid(int col, int row) const;
    unsigned floor_gid(int col, int row) const;

    // The scene document: {"name", "include": [scaffold], "entities": [...]}.
    nlohmann::json scene_document(const std::string& scene_name) const;
    // Moves the scaffold's top-level entities named by objects of type
    // "Scaffold" to those objects, before any start-up has run.
    void place_scaffold(Scene& scene) const;
    // Gives the floor and wall tile sprites of a scene built from this map their
    // tileset image. Its file lies beside the map, outside the textures folder,
    // so the references are made here rather than named in the document.
    void dress_tiles(Scene& scene) const;

private:
    nlohmann::json object_tree(const MapObject& o) const;
    nlohmann::json wall_trees() const;
    nlohmann::json floor_trees() const;
    [[noreturn]] void fail(const std::string& where, const std::string& message) const;
    void read_tileset(const nlohmann::json& entry, const TiledValues& at, const std::string& folder);
    void read_tile_layer(const nlohmann::json& layer, const TiledValues& in);
    void read_object_layer(const nlohmann::json& layer, const TiledValues& in, std::set<int>& ids);

    std::string file_;
    int width_ = 0;
    int height_ = 0;
    const Tileset* tileset_of(unsigned gid) const;
    nlohmann::json tile_sprites(int c, int r, int w, int h, bool walls) const;

    std::vector<unsigned> gids_floor_;  // the last non-wall gid per cell
    std::vector<unsigned> gids_wall_;   // the last wall gid per cell
    std::vector<bool> walls_;
    std::vector<Tileset> tilesets_;     // by first gid
    std::map<unsigned, TileInfo> tiles_;
    std::vector<MapObject> objects_;
    std::vector<Property> properties_;
};

// Builds the level scene for a map (registered for ".tmj").
void build_map_scene(Scene& scene, const std::string& relative_path);

}  // namespace tiled
}  // namespace qel
