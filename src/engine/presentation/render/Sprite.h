#pragma once
// A flat shape or a texture drawn in the world at its entity's pose.
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"
#include "engine/presentation/ShapeOutline.h"

namespace qel {

// A part of a texture in pixels from its top-left; width 0 means the whole texture.
struct TextureRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool whole() const { return w <= 0 || h <= 0; }
    bool operator==(const TextureRect&) const = default;
};

// The texture coordinate shown at a corner of a drawn quad, given as fractions
// from its top-left ({1, 0} is the top-right corner), between the picture's
// top-left uv0 and bottom-right uv1, for a picture mirrored as given (the
// diagonal first, as map tiles store it).
Vec2 flipped_uv(Vec2 corner, Vec2 uv0, Vec2 uv1, bool flip_x, bool flip_y, bool flip_diagonal);

class Sprite : public Component {
public:
    shapes::Kind shape = shapes::Kind::Box;
    Vec2 size{1.0f, 1.0f};      // world units before the entity's scale
    std::vector<Vec2> points;   // polygon corners, local units
    Colour colour;
    int sorting_order = 0;      // higher draws on top
    TextureRef texture;         // drawn instead of the shape when set
    bool visible = true;
    float corner_radius = 0.1f;  // rounded_box, world units
    TextureRect texture_rect;    // the part of the texture drawn
    Vec2 offset;                 // from the entity's origin, local units: several sprites can share an entity
    // The picture mirrored left-right, top-bottom, or about its top-left to
    // bottom-right diagonal; the diagonal goes first, as map tiles store it.
    bool flip_x = false;
    bool flip_y = false;
    bool flip_diagonal = false;

    // The texture coordinate shown at a corner of the drawn quad, given as
    // fractions from its top-left ({1, 0} is the top-right corner), between
    // the picture's top-left uv0 and bottom-right uv1.
    Vec2 corner_uv(Vec2 corner, Vec2 uv0, Vec2 uv1) const;

    void read_texture_rect(const DataNode& j, LoadContext& ctx);

    static void describe(Schema<Sprite>& s);
};

}  // namespace qel
