#pragma once
// One frame as an ordered list of draw commands in screen pixels (top-left
// origin): the runtime has already applied the camera, the canvas scaling,
// the anchors, the sorting and the text layout, so a platform only
// rasterises, and a test can read a layout without pixels.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/entity.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/presentation/ShapeOutline.h"
#include "engine/presentation/ui/RectTransform.h"

namespace qel {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};
Rgba8 to_rgba8(Colour c);

struct DrawVertex {
    Vec2 position;
    Rgba8 colour;
    Vec2 uv;
};

// What a shape or picture is textured with: a picture file by its id
// (nearest keeps pixel art and atlas cells sharp), or the pixels of a raw
// image by the image's id and the version of its pixels. The pixels belong to
// the scene and are read only while the list is drawn.
struct TextureKey {
    FileId file = 0;
    bool nearest = false;
    // A colour of the picture (0xrrggbb) drawn as clear, as some tile sheets
    // mark their background; -1 for none.
    std::int32_t transparent = -1;
    std::uint64_t image_id = 0;
    std::uint64_t pixels_version = 0;
    int pixels_width = 0;
    int pixels_height = 0;
    const std::vector<std::uint8_t>* pixels = nullptr;
    // Placed where it lies, between pixels, and sampled smoothly, edges too,
    // as a map editor draws a map's whole pictures; else upright quads come
    // on whole pixels.
    bool between_pixels = false;
    bool empty() const { return file == 0 && image_id == 0; }
    bool operator==(const TextureKey& o) const {
        return file == o.file && nearest == o.nearest && transparent == o.transparent && image_id == o.image_id &&
               pixels_version == o.pixels_version && between_pixels == o.between_pixels;
    }
};

// An upright shape of one colour in screen pixels: a box, an ellipse or a
// rounded box by the top-left corner and size of its bounds, so a rasteriser
// can key a ready picture of it without looking at an outline.
struct FlatShape {
    shapes::Kind kind = shapes::Kind::Box;
    Vec2 at;
    Vec2 size;
    float corner_radius = 0.0f;
    Rgba8 colour;
};

enum class DrawKind {
    Clear,    // the whole screen in `colour`
    Shapes,   // a triangle list, textured or by vertex colour
    Flat,     // `flats` in order
    Text,     // one laid-out line of text
    Picture,  // a texture stretched over `rect`, tinted by `colour`
    Box,      // `rect` filled with `colour`
};

struct DrawCommand {
    DrawKind kind = DrawKind::Shapes;
    Rgba8 colour;
    std::vector<DrawVertex> vertices;
    std::vector<FlatShape> flats;
    TextureKey texture;
    ScreenRect rect;
    // Text: the line, its top-left corner, its height, and a turn (degrees,
    // clockwise on screen) about `pivot`, measured from `at`.
    std::string text;
    Vec2 at;
    float line_height = 0.0f;
    float angle = 0.0f;
    Vec2 pivot;
    // Text: a ring of `outline_px` pixels around the glyphs, in `outline`; none when that is 0.
    Rgba8 outline;
    int outline_px = 0;
    // UI commands: the control they come from and its screen rectangle
    // (pixels, lower-left origin, like touches).
    Ref<Entity> control;
    ScreenRect control_rect;
};

struct DrawList {
    int width = 0;
    int height = 0;
    std::vector<DrawCommand> commands;
};

struct PixelSize {
    int width = 0;
    int height = 0;
};

// A line of text is this many times its font's pixel size high.
constexpr float kLineHeightPerFontPixel = 1.17f;

// What the platform knows of text and pictures, for the layout done here.
class AssetMetrics {
public:
    virtual ~AssetMetrics() = default;
    // One line of text as the font draws it at a pixel size; zero when there is no font.
    virtual PixelSize text_size(const std::string& line, int font_pixels) = 0;
    // A texture file as it will be drawn; nothing when it does not load.
    virtual std::optional<PixelSize> texture_size(FileId file, bool nearest) = 0;
};

}  // namespace qel
