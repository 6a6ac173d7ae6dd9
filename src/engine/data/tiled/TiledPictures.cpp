// A map's pictures as tile grids: a grid per tile layer, and one for the
// free pictures (tile objects, an image) of each object or image layer, in the
// editor's order of layers.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/data/tiled/TiledMap.h"
#include "engine/presentation/render/TileGrid.h"

namespace qel::tiled {

namespace {

// Tiles draw under everything else, layer by layer as the editor draws them.
constexpr int kTileOrder = -10;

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
    auto add_grid = [&](std::vector<std::uint32_t> cells, std::vector<TileLook> looks, int columns, int rows, int reach,
                        Vec2 parallax) {
        TileGrid& grid = holder.add_component<TileGrid>();
        grid.columns = columns;
        grid.rows = rows;
        grid.sorting_order = kTileOrder;
        grid.reach = reach;
        grid.repeats =
            std::any_of(looks.begin(), looks.end(), [](const TileLook& l) { return l.repeat_x || l.repeat_y; });
        grid.looks = std::move(looks);
        grid.cells = std::move(cells);
        grid.parallax = parallax;
        grid.parallax_origin = parallax_origin;
    };
    auto reach_of = [](const TileLook& look) {
        const float past = std::max({std::fabs(look.centre.x - 0.5f) + look.size.x * 0.5f,
                                     std::fabs(look.centre.y - 0.5f) + look.size.y * 0.5f}) -
                           0.5f;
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
            look.repeat_x = p.repeat_x;
            look.repeat_y = p.repeat_y;
            const float turn = p.rotation * 3.14159265358979f / 180.0f;
            const Vec2 from_pivot = p.at + p.size * 0.5f - p.pivot;
            const Vec2 mid = p.pivot +
                             Vec2{from_pivot.x * std::cos(turn) - from_pivot.y * std::sin(turn),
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
        if (!looks.empty())
            add_grid(std::move(cells), std::move(looks), 1, static_cast<int>(layer.pictures.size()), reach,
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

}  // namespace qel::tiled
