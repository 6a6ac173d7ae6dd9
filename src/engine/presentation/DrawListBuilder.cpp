/*
 * Turns the current scene and the immediate GUI into one ordered list of draw commands in screen
 * pixels. A frame is built in a fixed order that is also the paint order: background, world,
 * canvases, GUI, then a trim of leftover commands. The world step first sets the camera view that
 * sprites, tiles, texts and particles are projected through, then gathers and sorts them and emits
 * them one by one. Sprites and tiles that follow each other with the same kind and texture share a
 * command, while canvas controls get commands of their own marked with their entity. Storage from
 * the list passed in is reused, so command references last only until the next command is added.
 */
#include "engine/presentation/DrawListBuilder.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/entity.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/presentation/Shake.h"
#include "engine/presentation/ShapeOutline.h"
#include "engine/presentation/render/Camera.h"
#include "engine/presentation/render/ParticleSystem.h"
#include "engine/presentation/render/Sprite.h"
#include "engine/presentation/render/TileGrid.h"
#include "engine/presentation/render/WorldText.h"
#include "engine/presentation/ui/Canvas.h"
#include "engine/presentation/ui/Image.h"
#include "engine/presentation/ui/ImmediateGui.h"
#include "engine/presentation/ui/RawImage.h"
#include "engine/presentation/ui/Text.h"
#include "engine/presentation/ui/TextOutline.h"

namespace qel {
namespace {

using shapes::box_reach;
using shapes::centroid;
using shapes::outline;

int font_pixels_for(float line_height) { return static_cast<int>(std::lround(line_height / kLineHeightPerFontPixel)); }

// Texture coordinates of a point in a rect; rounding can land just outside
// 0..1, and a rasteriser may refuse a whole draw call for that.
Vec2 rect_uv(Vec2 q, const ScreenRect& r) {
    // The rect has its origin at the lower left but texture rows count from the top, so v is
    // turned over: a point on the rect's bottom edge gets v = 1. The divisions need a rect of
    // non-zero width and height.
    return {std::clamp((q.x - r.x) / r.w, 0.0f, 1.0f), std::clamp(1.0f - (q.y - r.y) / r.h, 0.0f, 1.0f)};
}

// A pixel edge of a texture as a texture coordinate that reads back as that
// edge, not below it: edge / size is rarely exact, and a rasteriser that
// truncates the coordinate times the size would start a tile a pixel early,
// on the next cell's (or the spacing's) pixels, or end it a pixel short.
// Copies of a repeating picture along one axis of the view.
constexpr float kMostCopies = 4096.0f;

float pixel_edge(int edge, int size) {
    const float e = static_cast<float>(edge), s = static_cast<float>(size);
    float uv = e / s;
    // Steps up one float at a time until the product is no longer below the edge. Edge 16 of 64 is
    // exactly 0.25 and takes no step; the limit of four keeps the loop bounded.
    for (int i = 0; i < 4 && uv * s < e; ++i) uv = std::nextafter(uv, 2.0f);
    return uv;
}

Colour tint(Colour a, Colour b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

DrawVertex vertex(Vec2 p, Rgba8 c, Vec2 uv = {}) { return {p, c, uv}; }

// All of the vertices lie beyond one edge of a w x h screen.
bool off_screen(const DrawVertex* v, std::size_t n, float w, float h) {
    // No vertices counts as off screen, which also guards the read of v[0] below.
    if (n == 0) return true;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (std::size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, v[i].position.x);
        x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        y1 = std::max(y1, v[i].position.y);
    }
    return x1 < 0.0f || y1 < 0.0f || x0 > w || y0 > h;
}

bool off_screen(const FlatShape& f, float w, float h) {
    // Strict comparisons: a shape that just touches a screen edge is kept.
    return f.at.x + f.size.x < 0.0f || f.at.y + f.size.y < 0.0f || f.at.x > w || f.at.y > h;
}

// Triangle fan from the centroid: right for the convex and star-shaped outlines used here.
template <class Corner>
void fan(const std::vector<Vec2>& pts, std::vector<DrawVertex>& out, Corner corner) {
    // Fewer than three points enclose no area and add nothing. Otherwise n points give n
    // triangles, 3n vertices, with the modulo joining the last point back to the first.
    if (pts.size() < 3) return;
    Vec2 mid = centroid(pts);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        out.push_back(corner(mid));
        out.push_back(corner(pts[i]));
        out.push_back(corner(pts[(i + 1) % pts.size()]));
    }
}

// How far a polygon's corners reach from its origin, in local units.
float reach_of(const std::vector<Vec2>& points) {
    float r = 0.0f;
    for (Vec2 p : points) r = std::max(r, p.length());
    return r;
}

// Gives at least one line, even for an empty string, and keeps blank ones: "a" followed by a
// newline yields "a" and "". Callers count these in the height of the block, so blank lines still
// take up space.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        auto nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Something to paint in the world, with its sort keys copied out so that sorting doesn't go back
// to the components. The pointer that is set tells world() which way to draw it; the others must
// be null, as they are tested in turn.
struct WorldItem {
    int order;
    float z;
    std::size_t seq;
    // One of these.
    const Sprite* sprite;
    const WorldText* text;
    const ParticleSystem* particles;
    // Last and defaulted, so the entries for sprites, texts and particles can leave it out of
    // their initialisers.
    const TileGrid* tiles = nullptr;
};

// The camera's view: world units to screen pixels.
struct View {
    Vec2 centre;
    float cos_r = 1.0f;
    float sin_r = 0.0f;
    float pixels_per_unit = 1.0f;
    float width = 0.0f;
    float height = 0.0f;

    // World y points up and screen y down, hence the minus on the second term. With an unturned
    // camera at the origin, an 800 x 600 screen and 50 pixels per unit, world (2, 1) lands at (400
    // + 100, 300 - 50) = (500, 250).
    Vec2 to_pixels(Vec2 world) const {
        Vec2 rel = world - centre;
        // The inverse of the camera's rotation.
        Vec2 r{rel.x * cos_r + rel.y * sin_r, -rel.x * sin_r + rel.y * cos_r};
        return {width * 0.5f + r.x * pixels_per_unit, height * 0.5f - r.y * pixels_per_unit};
    }
    // Undoes to_pixels step by step, so the two must change together. It divides by
    // pixels_per_unit, which tiles() checks to be positive before calling it.
    Vec2 to_world(Vec2 px) const {
        const Vec2 r{(px.x - width * 0.5f) / pixels_per_unit, (height * 0.5f - px.y) / pixels_per_unit};
        return centre + Vec2{r.x * cos_r - r.y * sin_r, r.x * sin_r + r.y * cos_r};
    }
};

// The flips a textured quad shows.
struct Flips {
    bool x = false;
    bool y = false;
    bool diagonal = false;
};

// Builds one frame into a list that may still hold the last one. used_ counts the commands written
// so far; entries past it are leftovers until finish() cuts them off.
class Builder {
public:
    Builder(AssetMetrics& metrics, DrawList& out) : metrics_(metrics), out_(out) {
        view_.width = static_cast<float>(out.width);
        view_.height = static_cast<float>(out.height);
    }

    void clear(Colour background) {
        DrawCommand& c = add(DrawKind::Clear);
        c.colour = to_rgba8(background);
        // The background is made opaque whatever alpha the camera's colour has.
        c.colour.a = 255;
    }

    void world(Scene& scene, const Camera& cam);
    void canvases(Scene& scene);
    void gui();
    // Drops the commands of an earlier frame that this one did not reuse.
    void finish() { out_.commands.resize(used_); }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The next command, reusing an earlier frame's storage, so a frame like the last allocates nothing.
    DrawCommand& add(DrawKind kind) {
        // A new command ends the open batch. Otherwise a later sprite could join a command lying
        // beneath the one added here and be painted too early.
        open_ = kNone;
        // Growing the vector can move its commands, so a reference from an earlier add() or
        // batch() must not be used after this.
        if (used_ == out_.commands.size()) out_.commands.emplace_back();
        DrawCommand& c = out_.commands[used_++];
        c.kind = kind;
        c.colour = {};
        // clear() empties the vectors but keeps their capacity. Each field has to be reset here,
        // since a reused command still carries the values of whatever it drew before; a field
        // added to DrawCommand needs its own line.
        c.vertices.clear();
        c.flats.clear();
        c.texture = {};
        c.rect = {};
        c.text.clear();
        c.at = {};
        c.line_height = 0.0f;
        c.angle = 0.0f;
        c.pivot = {};
        c.outline = {};
        c.outline_px = 0;
        c.control = {};
        c.control_rect = {};
        return c;
    }
    // Consecutive sprites of one kind and texture (tiles of a sheet, flat shapes) go out as one command.
    DrawCommand& batch(DrawKind kind, const TextureKey& texture) {
        // Only the latest command can be open, so merging doesn't change the paint order: sprites
        // with textures A, A, B, A make three commands, not two.
        if (open_ != kNone) {
            DrawCommand& c = out_.commands[open_];
            if (c.kind == kind && c.texture == texture) return c;
        }
        DrawCommand& c = add(kind);
        c.texture = texture;
        // Set after add(), which clears it. It is an index rather than a pointer because the
        // command vector may move as it grows.
        open_ = used_ - 1;
        return c;
    }
    void text_line(const std::string& line, float x, float y, float h, Colour colour, float angle = 0.0f,
                   float pivot_x = 0.0f, float pivot_y = 0.0f, const Entity* control = nullptr,
                   const ScreenRect& rect = {}) {
        // A blank line needs no command; the callers place lines by index, so its gap remains.
        if (line.empty()) return;
        DrawCommand& c = add(DrawKind::Text);
        c.text = line;
        c.at = {x, y};
        c.line_height = h;
        c.colour = to_rgba8(colour);
        c.angle = angle;
        c.pivot = {pivot_x, pivot_y};
        // outline_ is set by the caller around the layout of one text and is null for GUI lines,
        // which therefore get no ring.
        if (outline_) {
            c.outline = to_rgba8(outline_->colour);
            c.outline_px = TextOutline::width_for(font_pixels_for(h));
        }
        mark(c, control, rect);
    }
    static void mark(DrawCommand& c, const Entity* control, const ScreenRect& rect) {
        // World texts and GUI lines pass no control, and their commands keep the empty reference
        // that add() put there.
        if (!control) return;
        c.control = Ref<Entity>(const_cast<Entity*>(control));
        c.control_rect = rect;
    }
    float width_of(const std::string& line, float h) { return text_width(metrics_, line, h); }
    // Wholly beyond the screen by its reach from its entity: not worth laying out.
    bool far_off_screen(const Sprite& s, Vec3 position) const {
        const Vec3 sc = s.entity().scale();
        const Vec2 at = view_.to_pixels(position.xy());
        // Treats the sprite as a circle about its entity, so no rotation has to be worked out. The
        // larger scale is used for both axes, which can overstate the reach but not understate it.
        // A 1 x 1 box at scale 1 and 50 pixels per unit reaches 0.707 * 50 + 2, about 37.4 pixels;
        // the 2 is a margin for rounding.
        const float grow = std::max(std::fabs(sc.x), std::fabs(sc.y));
        const float outline = s.shape == shapes::Kind::Polygon ? reach_of(s.points) : 0.0f;
        const float reach = (Vec2{s.offset.x * sc.x, s.offset.y * sc.y}.length() +
                             grow * (0.5f * s.size.length() + outline)) *
                                view_.pixels_per_unit + 2.0f;
        return at.x + reach < 0.0f || at.y + reach < 0.0f || at.x - reach > view_.width || at.y - reach > view_.height;
    }
    void sprite(const Sprite& s);
    // A picture on the quad of corners top-left, top-right, bottom-right,
    // bottom-left (pixels); false when the texture's size is unknown. `map_picture`: a whole picture of a map's
    // grid, drawn between pixels.
    bool textured(const TextureRef& texture, const TextureRect& rect, Rgba8 c, const Vec2 (&px)[4], Flips flips,
                  std::int32_t transparent = -1, bool map_picture = false);
    void tiles(const TileGrid& grid);
    // One cell's picture (or flat colour) with its centre at `mid`, world units.
    void tile_picture(const TileLook& look, Vec2 mid, float clock);
    void image(const Entity& e, const Image& img, const ScreenRect& r, float scale, bool& skip_rest);
    void text(const Entity& e, const Text& text, const ScreenRect& r, float scale);

    AssetMetrics& metrics_;
    DrawList& out_;
    // The constructor fills in the width and height, world() the rest. Canvases read only the
    // height, so they can be laid out in a frame that has no camera.
    View view_;
    std::size_t used_ = 0;     // commands of this frame so far
    std::size_t open_ = kNone;  // the batch sprites are added to
    std::vector<WorldItem> items_;
    // Scratch storage kept to avoid allocating for each shape. sprite() and image() overwrite it,
    // so nothing may rely on its contents from one call to the next.
    std::vector<Vec2> points_;
    std::vector<DrawVertex> vertices_;
    const TextOutline* outline_ = nullptr;  // of the text being laid out
};

void Builder::world(Scene& scene, const Camera& cam) {
    Vec3 shake = shake::offset();
    // The shake is added to the view alone; the camera's entity stays where it is.
    view_.centre = cam.entity().position().xy() + shake.xy();
    float rot = (cam.entity().rotation() + shake::rotation_offset().z) * kDegToRad;
    view_.cos_r = std::cos(rot);
    view_.sin_r = std::sin(rot);
    // view_size() is half the height of the view in world units: 5 on a screen 600 pixels high
    // gives 600 / 10 = 60 pixels per unit. Zero or less falls back to 1, which avoids dividing by
    // zero.
    view_.pixels_per_unit = cam.view_size() > 0.0f ? view_.height / (2.0f * cam.view_size()) : 1.0f;

    std::vector<WorldItem>& items = items_;
    items.clear();
    // Runs on through all four loops, so items equal in order and depth are drawn in the order
    // they were gathered: sprites, then texts, then particles, then grids.
    std::size_t seq = 0;
    for (Sprite* s : scene.find_components<Sprite>()) {
        if (!s->visible) continue;
        const Vec3 at = s->entity().position();
        if (far_off_screen(*s, at)) continue;
        items.push_back({s->sorting_order, at.z, seq++, s, nullptr, nullptr});
    }
    for (WorldText* t : scene.find_components<WorldText>())
        if (!t->text.empty()) items.push_back({t->sorting_order, t->entity().position().z, seq++, nullptr, t, nullptr});
    // Particle systems sort as if at depth 0, whatever the z of their entity; only sorting_order
    // moves them against other items.
    for (ParticleSystem* p : scene.find_components<ParticleSystem>())
        if (!p->particles().empty()) items.push_back({p->sorting_order, 0.0f, seq++, nullptr, nullptr, p});
    // Grids are added without a visibility test, because tiles() picks out the visible cells
    // itself.
    for (TileGrid* g : scene.find_components<TileGrid>())
        items.push_back({g->sorting_order, g->entity().position().z, seq++, nullptr, nullptr, nullptr, g});
    // Sorting order first; within one order, what lies deeper (larger z) draws first.
    std::sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        // a and b swap places for z alone, which turns that key round: within one order, z = 5 is
        // drawn before z = 1 and ends up beneath it. std::sort doesn't keep equal items in order,
        // so seq settles ties and stops them from flickering between frames.
        return std::tie(a.order, b.z, a.seq) < std::tie(b.order, a.z, b.seq);
    });

    for (const WorldItem& item : items) {
        if (item.sprite) {
            sprite(*item.sprite);
        } else if (item.tiles) {
            tiles(*item.tiles);
        } else if (const WorldText* t = item.text) {
            const Entity& e = t->entity();
            float line_px = t->line_height() * std::fabs(e.scale().y) * view_.pixels_per_unit;
            open_ = kNone;
            // Less than a pixel high can't be read, so the text is dropped before anything is
            // measured. The skip comes before outline_ is set, so there is nothing to reset.
            if (line_px < 1.0f) continue;
            outline_ = TextOutline::of(e);
            auto lines = split_lines(t->text);
            Vec2 anchor = view_.to_pixels(e.position().xy());
            float total = line_px * static_cast<float>(lines.size());
            // World rotation runs anticlockwise and the command's angle clockwise, hence the
            // minus. The camera's turn, recovered in degrees from its sine and cosine, is added
            // back: a text turned 30 degrees under a camera turned 30 degrees comes out level.
            float angle = -(e.rotation() + 0.0f) + std::atan2(view_.sin_r, view_.cos_r) / kDegToRad;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                float lw = width_of(lines[i], line_px);
                float x = t->alignment == Align::Left ? 0.0f : (t->alignment == Align::Right ? -lw : -lw * 0.5f);
                // The block is centred on the anchor: three lines of 20 pixels start at -30, -10
                // and 10.
                float y = -total * 0.5f + line_px * static_cast<float>(i);
                // The pivot is measured from the line's own corner, so (-x, -y) leads back to the
                // anchor. All lines thus turn about one point and stay together as a block.
                text_line(lines[i], anchor.x + x, anchor.y + y, line_px, t->colour, angle, -x, -y);
            }
            outline_ = nullptr;
        } else if (const ParticleSystem* p = item.particles) {
            // The command is made at the first particle with a size, so a system whose particles
            // have all shrunk to nothing adds none. The pointer stays valid because nothing else
            // adds a command inside this loop.
            DrawCommand* c = nullptr;
            for (const Particle& part : p->particles()) {
                float half = p->size_at(part) * 0.5f;
                if (half <= 0.0f) continue;
                Rgba8 colour = to_rgba8(p->colour_at(part));
                // Particles are squares aligned to the world's axes. Each corner is projected on
                // its own, so the squares turn with the camera.
                Vec2 a = view_.to_pixels(part.position + Vec2{-half, -half});
                Vec2 b = view_.to_pixels(part.position + Vec2{half, -half});
                Vec2 cc = view_.to_pixels(part.position + Vec2{half, half});
                Vec2 d = view_.to_pixels(part.position + Vec2{-half, half});
                if (!c) c = &add(DrawKind::Shapes);
                for (Vec2 q : {a, b, cc, a, cc, d}) c->vertices.push_back(vertex(q, colour));
            }
        }
    }
}

void Builder::sprite(const Sprite& s) {
    const Entity& e = s.entity();
    const Vec3 sc = e.scale();
    const float angle = e.rotation();
    const Vec2 pos = e.position().xy();
    // Maps a point of the sprite to the screen: offset first, then scale, rotation and position.
    // The offset is therefore scaled and turned along with the entity.
    auto place = [&](Vec2 local) {
        local += s.offset;
        return view_.to_pixels(pos + rotate({local.x * sc.x, local.y * sc.y}, angle));
    };
    const Rgba8 c = to_rgba8(s.colour);
    const float W = view_.width, H = view_.height;
    if (s.texture) {
        const Vec2 h = s.size * 0.5f;
        const Vec2 px[4] = {place({-h.x, h.y}), place({h.x, h.y}), place({h.x, -h.y}), place({-h.x, -h.y})};
        // True also when the picture was off screen and nothing was added. False means its size is
        // unknown, and the sprite then falls through to its plain shape and colour.
        if (textured(s.texture, s.texture_rect, c, px, {s.flip_x, s.flip_y, s.flip_diagonal})) return;
    }
    const shapes::Kind kind = s.shape;
    const float kx = std::fabs(sc.x) * view_.pixels_per_unit, ky = std::fabs(sc.y) * view_.pixels_per_unit;
    // Unturned on screen: neither the entity nor the camera turns it.
    const bool upright = angle == 0.0f && view_.sin_r == 0.0f && view_.cos_r == 1.0f;
    // A round circle looks the same at any turn, so it is drawn upright while it spins.
    const bool round = kind == shapes::Kind::Circle && s.size.x == s.size.y && kx == ky;
    // Stays empty when the shape can't be given as an upright box by corner and size; the sprite
    // is then drawn as triangles from its outline.
    std::optional<FlatShape> flat;
    if (kind == shapes::Kind::Box) {
        const Vec2 h = s.size * 0.5f;
        // Tests the placed corners rather than the angles, so a box whose turn is cancelled by the
        // camera's can pass too. A negative scale swaps the corners, which fmin and fabs below put
        // right.
        const Vec2 a = place({-h.x, -h.y}), b = place({h.x, -h.y}), d = place({h.x, h.y});
        if (a.y == b.y && b.x == d.x)
            flat = FlatShape{kind, {std::fmin(a.x, d.x), std::fmin(a.y, d.y)}, {std::fabs(d.x - a.x), std::fabs(d.y - a.y)}, 0.0f, c};
    } else if (round || (upright && (kind == shapes::Kind::Circle || (kind == shapes::Kind::RoundedBox && kx == ky)))) {
        const Vec2 mid = place({0.0f, 0.0f});
        const Vec2 px{s.size.x * kx, s.size.y * ky};
        // One radius has to serve both axes, which is why a rounded box comes this way only when
        // kx equals ky. Stretched unevenly, it takes the outline path below.
        flat = FlatShape{kind, mid - px * 0.5f, px, s.corner_radius * kx, c};
    }
    if (flat) {
        if (!off_screen(*flat, W, H)) batch(DrawKind::Flat, {}).flats.push_back(*flat);
        return;
    }
    points_ = outline(kind, s.size, s.corner_radius, s.points);
    for (Vec2& p : points_) p = place(p);
    // The triangles are collected apart from the list and tested first. Calling batch() for a
    // shape that turns out to be off screen could end the open batch for nothing.
    vertices_.clear();
    fan(points_, vertices_, [&](Vec2 p) { return vertex(p, c); });
    if (off_screen(vertices_.data(), vertices_.size(), W, H)) return;
    std::vector<DrawVertex>& v = batch(DrawKind::Shapes, {}).vertices;
    v.insert(v.end(), vertices_.begin(), vertices_.end());
}

bool Builder::textured(const TextureRef& texture, const TextureRect& rect, Rgba8 c, const Vec2 (&px)[4], Flips flips,
                       std::int32_t transparent, bool map_picture) {
    // Showing just a part of the picture, such as one cell of a sheet, selects nearest sampling,
    // so that colours of the neighbouring cells don't bleed in.
    const bool part = !rect.whole();
    const std::optional<PixelSize> size = metrics_.texture_size(texture.id, part);
    if (!size) return false;
    TextureKey tex;
    tex.file = texture.id;
    tex.nearest = part;
    tex.transparent = transparent;
    Vec2 uv0{0, 0}, uv1{1, 1};
    const int tw = size->width, th = size->height;
    if (part && tw > 0 && th > 0) {
        uv0 = {pixel_edge(rect.x, tw), pixel_edge(rect.y, th)};
        // A part that overhangs the picture is cut at its edge: x 48 and width 32 in a picture 64
        // wide ends at 64, giving 1, not at 80. The quad keeps its size, so the remaining pixels
        // are stretched over it.
        uv1 = {pixel_edge(std::min(rect.x + rect.w, tw), tw), pixel_edge(std::min(rect.y + rect.h, th), th)};
    }
    auto uv = [&](Vec2 corner) { return flipped_uv(corner, uv0, uv1, flips.x, flips.y, flips.diagonal); };
    DrawVertex q[4] = {vertex(px[0], c, uv({0, 0})), vertex(px[1], c, uv({1, 0})), vertex(px[2], c, uv({1, 1})),
                       vertex(px[3], c, uv({0, 1}))};
    // Relies on the corner order top-left, top-right, bottom-right, bottom-left. The comparison is
    // exact, so the slightest turn leaves the quad unrounded.
    const bool upright = q[0].position.y == q[1].position.y && q[1].position.x == q[2].position.x;
    // A map's whole picture turned, mirrored or stretched lies between pixels, as the editor draws it; one
    // shown pixel for pixel goes on whole pixels there too.
    const bool pixel_for_pixel = upright && !flips.x && !flips.y && !flips.diagonal &&
                                 std::fabs(q[1].position.x - q[0].position.x - static_cast<float>(tw)) < 1e-3f &&
                                 std::fabs(q[3].position.y - q[0].position.y - static_cast<float>(th)) < 1e-3f;
    tex.between_pixels = map_picture && !part && !pixel_for_pixel;
    // Upright quads sit on whole pixels, so neighbouring tiles meet without a seam.
    if (!tex.between_pixels && upright)
        for (DrawVertex& corner : q) {
            corner.position.x = std::round(corner.position.x);
            corner.position.y = std::round(corner.position.y);
        }
    // Reports success, since the picture is known and merely out of view; false would make the
    // caller draw its plain colour instead.
    if (off_screen(q, 4, view_.width, view_.height)) return true;
    std::vector<DrawVertex>& v = batch(DrawKind::Shapes, tex).vertices;
    for (int i : {0, 1, 2, 0, 2, 3}) v.push_back(q[i]);
    return true;
}

// Only the cells the screen shows, and those whose pictures reach onto it.
void Builder::tiles(const TileGrid& grid) {
    if (grid.columns <= 0 || grid.rows <= 0 || view_.pixels_per_unit <= 0.0f) return;
    // A layer of parallax lags behind the camera (or runs ahead) from where it lies as placed.
    const Vec2 lag = view_.centre - grid.parallax_origin;
    // With parallax 0.5 and the camera 10 units right of the parallax origin, the grid is moved 5
    // units right and so seems to slide by half. A factor of 1 adds nothing; 0 makes the grid
    // travel with the camera.
    const Vec2 origin =
        grid.entity().position().xy() + Vec2{lag.x * (1.0f - grid.parallax.x), lag.y * (1.0f - grid.parallax.y)};
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    // All four corners are taken because a turned camera sees a tilted rectangle; the smallest and
    // largest values bound it in units from the grid's origin, one unit to a cell.
    for (Vec2 corner : {Vec2{0, 0}, Vec2{view_.width, 0}, Vec2{0, view_.height}, Vec2{view_.width, view_.height}}) {
        const Vec2 w = view_.to_world(corner) - origin;
        x0 = first ? w.x : std::min(x0, w.x);
        x1 = first ? w.x : std::max(x1, w.x);
        y0 = first ? w.y : std::min(y0, w.y);
        y1 = first ? w.y : std::max(y1, w.y);
        first = false;
    }
    const float reach = static_cast<float>(grid.reach + 1);
    // Clamps while still a float, as converting a value beyond int's range is undefined. The count
    // itself is allowed because the upper bounds are exclusive; a grid wholly to one side of the
    // view gets equal bounds and an empty loop.
    auto clamp_to = [](float v, int hi) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(hi))); };
    const int col0 = clamp_to(std::floor(x0 - reach), grid.columns), col1 = clamp_to(std::ceil(x1 + reach), grid.columns);
    // Rows count down from the top; y counts up from the bottom.
    const int row0 = clamp_to(std::floor(static_cast<float>(grid.rows) - y1 - reach), grid.rows);
    // With 10 rows, a view from y = 2 to y = 5 and a margin of 1, the rows run from 10 - 5 - 1 = 4
    // up to, but not including, 10 - 2 + 1 = 9. Row 4 spans y 5 to 6 and row 8 spans y 1 to 2, one
    // cell past the view on either side.
    const int row1 = clamp_to(std::ceil(static_cast<float>(grid.rows) - y0 + reach), grid.rows);
    // A repeating picture can show far from its own cell, so a grid with any such look walks all
    // its cells and leaves the narrowing to copies().
    const bool all = grid.repeats;
    for (int row = all ? 0 : row0; row < (all ? grid.rows : row1); ++row)
        for (int col = all ? 0 : col0; col < (all ? grid.columns : col1); ++col) {
            const TileLook* look = grid.look_at(col, row);
            if (!look) continue;
            const Vec2 placed =
                origin + Vec2{static_cast<float>(col), static_cast<float>(grid.rows - row - 1)} + look->centre;
            // A repeating picture's copies from just left of (and below) the view to just past it.
            auto copies = [](bool repeat, float at, float size, float lo, float hi) {
                // The loops below include both ends, so {0, 0} draws the picture once where it
                // lies. This also keeps a size of zero out of the divisions.
                if (!repeat || size <= 0.0f) return std::pair{0, 0};
                const float half = size * 0.5f;
                // For a picture 10 wide centred at 5 and a view from 12 to 38, first is floor(0.2)
                // = 0 and last is ceil(3.8) = 4. The copies then span 0 to 50 and cover the view.
                const float first = std::floor((lo - at - half) / size);
                // A speck of a picture seen from far out is not worth a frame's time.
                const float last = std::min(std::ceil((hi - at + half) / size), first + kMostCopies);
                return std::pair{static_cast<int>(first), static_cast<int>(last)};
            };
            // x0 to y1 are measured from the grid's origin, so the picture's centre has to be as
            // well.
            const auto [i0, i1] = copies(look->repeat_x, placed.x - origin.x, look->size.x, x0, x1);
            const auto [j0, j1] = copies(look->repeat_y, placed.y - origin.y, look->size.y, y0, y1);
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i)
                    tile_picture(
                        *look,
                        placed + Vec2{look->size.x * static_cast<float>(i), look->size.y * static_cast<float>(j)},
                        grid.clock);
        }
}

void Builder::tile_picture(const TileLook& look, Vec2 mid, float clock) {
    const Vec2 h = look.size * 0.5f;
    auto corner = [&](Vec2 local) {
        return view_.to_pixels(mid + (look.rotation != 0.0f ? rotate(local, look.rotation) : local));
    };
    const Vec2 px[4] = {corner({-h.x, h.y}), corner({h.x, h.y}), corner({h.x, -h.y}), corner({-h.x, -h.y})};
    const Rgba8 c = to_rgba8(look.colour);
    // An animated look supplies the frame for the grid's clock; without one, the look's own
    // picture is used.
    const TileFrame* frame = look.frame_at(clock);
    const TextureRef& texture = frame ? frame->texture : look.texture;
    const TextureRect& rect = frame ? frame->texture_rect : look.texture_rect;
    if (texture &&
        textured(texture, rect, c, px, {look.flip_x, look.flip_y, look.flip_diagonal}, look.transparent, true))
        return;
    // Reached when the cell has no picture or its size is unknown: the cell is then filled with
    // its colour.
    const Vec2 a = px[3], d = px[1];
    // A cell's own rotation leads here too. Such a quad can't be given as a corner and a size, so
    // it goes out as two triangles.
    if (a.y != px[2].y || px[2].x != d.x) {  // turned by the camera
        std::vector<DrawVertex>& v = batch(DrawKind::Shapes, {}).vertices;
        for (int i : {3, 2, 1, 3, 1, 0}) v.push_back(vertex(px[i], c));
        return;
    }
    const FlatShape flat{shapes::Kind::Box,
                         {std::fmin(a.x, d.x), std::fmin(a.y, d.y)},
                         {std::fabs(d.x - a.x), std::fabs(d.y - a.y)},
                         0.0f,
                         c};
    if (!off_screen(flat, view_.width, view_.height)) batch(DrawKind::Flat, {}).flats.push_back(flat);
}

// skip_rest tells canvases() to leave out the same entity's raw image and text. It is set after a
// radial fill and when the fill leaves nothing to draw; children are on the stack by then and are
// still drawn.
void Builder::image(const Entity& e, const Image& img, const ScreenRect& r, float scale, bool& skip_rest) {
    const float H = view_.height;
    // UI rectangles count y up from the bottom of the screen and draw commands down from the top.
    // The shape is worked out in UI coordinates and turned over here at the last moment.
    auto px = [&](Vec2 ll) { return Vec2{ll.x, H - ll.y}; };
    Rgba8 c = to_rgba8(img.colour);
    TextureKey tex;
    tex.file = img.texture.id;
    Vec2 half{r.w * 0.5f, r.h * 0.5f};
    Vec2 mid{r.x + half.x, r.y + half.y};
    float fill = img.fill_amount();
    std::vector<Vec2>& pts = points_;
    pts.clear();
    if (img.fill_method == Image::Fill::Radial) {
        if (fill <= 0.0f) {
            skip_rest = true;
            return;
        }
        // Start direction by origin: bottom, right, top, left.
        static const float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
        float start = kStart[std::clamp(img.fill_origin, 0, 3)];
        float sweep = (img.fill_clockwise ? -360.0f : 360.0f) * fill;
        // One step for every 4 degrees or less. A quarter fill clockwise sweeps -90 degrees in
        // ceil(22.5) = 23 steps, and at least two are used for a tiny sweep.
        int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / 4.0f)));
        // The slice fans out from the rectangle's middle, not from its centroid, so fan() doesn't
        // fit. The middle must be the first point, since each triangle below starts at pts[0].
        pts.push_back(mid);
        for (int i = 0; i <= steps; ++i) {
            float a = (start + sweep * static_cast<float>(i) / static_cast<float>(steps)) * kDegToRad;
            Vec2 dir{std::cos(a), std::sin(a)};
            const bool circle = img.shape == shapes::Kind::Circle;
            float reach = circle ? 1.0f : box_reach(half, dir);
            // On a circle the direction is scaled by each half size, which follows an ellipse when
            // the rectangle isn't square. Other shapes reach out to the edge of the rectangle.
            Vec2 off = circle ? Vec2{dir.x * half.x, dir.y * half.y} : dir * reach;
            pts.push_back(mid + off);
        }
        DrawCommand& out = add(DrawKind::Shapes);
        out.texture = tex;
        for (std::size_t i = 1; i + 1 < pts.size(); ++i)
            for (Vec2 q : {pts[0], pts[i], pts[i + 1]}) out.vertices.push_back(vertex(px(q), c, rect_uv(q, r)));
        mark(out, &e, r);
        skip_rest = true;
        return;
    }
    ScreenRect fr = r;
    if (img.fill_method == Image::Fill::Horizontal) {
        // At a fill of 0.25 a 200 wide rectangle keeps 50. Origin 1 holds the right edge in place,
        // so x moves by 150; otherwise the left edge stays.
        fr.w = r.w * fill;
        if (img.fill_origin == 1) fr.x = r.x + r.w - fr.w;
    } else if (img.fill_method == Image::Fill::Vertical) {
        fr.h = r.h * fill;
        if (img.fill_origin == 1) fr.y = r.y + r.h - fr.h;
    }
    if (fr.w <= 0.0f || fr.h <= 0.0f) {
        skip_rest = true;
        return;
    }
    const shapes::Kind kind = img.shape;
    // The compact form holds neither a picture, a polygon's points nor a cut, so it needs a whole,
    // untextured image. It uses add() rather than batch(), because a command can name only one
    // control.
    if (tex.empty() && kind != shapes::Kind::Polygon && fr == r) {
        DrawCommand& out = add(DrawKind::Flat);
        out.flats.push_back({kind, {r.x, H - (r.y + r.h)}, {r.w, r.h}, img.corner_radius * scale, c});
        mark(out, &e, r);
        return;
    }
    pts = outline(kind, {r.w, r.h}, img.corner_radius * scale, {});
    // The fill cuts the shape by a rectangle.
    for (Vec2& p : pts) {
        // Points beyond the cut slide onto its edge instead of being removed. The count stays the
        // same, and triangles flattened this way have no area and paint nothing.
        p = mid + p;
        p.x = std::clamp(p.x, fr.x, fr.x + fr.w);
        p.y = std::clamp(p.y, fr.y, fr.y + fr.h);
    }
    // Texture coordinates come from the full rectangle, not the filled part, so a partial fill
    // uncovers the picture instead of squeezing it.
    auto tv = [&](Vec2 q) { return vertex(px(q), c, rect_uv(q, r)); };
    DrawCommand& out = add(DrawKind::Shapes);
    out.texture = tex;
    // A box's four corners as two triangles, corners 0 1 2 then 0 2 3: a
    // rasteriser can tell an upright one for a rectangle and fill or copy it.
    if (pts.size() == 4 && kind != shapes::Kind::Polygon)
        for (int i : {0, 1, 2, 0, 2, 3}) out.vertices.push_back(tv(pts[static_cast<std::size_t>(i)]));
    else
        fan(pts, out.vertices, tv);
    mark(out, &e, r);
}

void Builder::text(const Entity& e, const Text& text, const ScreenRect& r, float scale) {
    const float H = view_.height;
    // Font size 20 at a canvas scale of 2 gives a line of 46.8 pixels, which font_pixels_for()
    // turns back into 40.
    float line_px = static_cast<float>(text.font_size) * scale * kLineHeightPerFontPixel;
    if (line_px < 1.0f) return;
    outline_ = TextOutline::of(e);
    // Words wrap at the rectangle's width, as UI text does.
    std::vector<std::string> lines;
    for (const std::string& para : split_lines(text.text)) {
        std::string line;
        std::size_t i = 0;
        // Runs up to and including the end, so an empty paragraph still passes through once and
        // yields its blank line.
        while (i <= para.size()) {
            std::size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            std::string candidate = line.empty() ? word : line + " " + word;
            // A line takes words until the next would overflow. A single word wider than the
            // rectangle stays whole on its own line, since an empty line takes any word. The half
            // pixel keeps rounding in the measured width from wrapping text that just fits.
            if (!line.empty() && width_of(candidate, line_px) > r.w + 0.5f) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (sp == std::string::npos) break;
            i = sp + 1;
        }
        lines.push_back(line);
    }
    // The height is known only after wrapping, so vertical alignment comes after it. Text taller
    // than its rectangle spills over: centred, 60 pixels in 40 start 10 above the top edge.
    float total = line_px * static_cast<float>(lines.size());
    float top = H - (r.y + r.h);
    if (text.vertical_alignment == VerticalAlign::Middle)
        top += (r.h - total) * 0.5f;
    else if (text.vertical_alignment == VerticalAlign::Bottom)
        top += r.h - total;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float lw = width_of(lines[i], line_px);
        float x = r.x;
        if (text.alignment == Align::Center)
            x += (r.w - lw) * 0.5f;
        else if (text.alignment == Align::Right)
            x += r.w - lw;
        text_line(lines[i], x, top + line_px * static_cast<float>(i), line_px, text.colour, 0.0f, 0.0f, 0.0f, &e, r);
    }
    // Cleared so that this entity's ring doesn't carry over to lines laid out later, such as the
    // GUI's.
    outline_ = nullptr;
}

void Builder::canvases(Scene& scene) {
    std::vector<Canvas*> canvases = scene.find_components<Canvas>();
    // Stable, so canvases with the same sorting order stay in the order the scene returned them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sorting_order < b->sorting_order; });
    const float H = view_.height;

    // Tree order: a parent is drawn before its children, so children lie on top.
    std::vector<const Entity*> stack;
    for (Canvas* canvas : canvases) {
        float scale = canvas->scale_factor();
        const ScreenRect bounds = canvas->rect();
        stack.assign(1, &canvas->entity());
        while (!stack.empty()) {
            const Entity* e = stack.back();
            stack.pop_back();
            // Leaves before the children are pushed, so an inactive entity hides its whole
            // subtree.
            if (!e->active()) continue;
            // A nested canvas draws in its own turn, by its own sorting order.
            if (e != &canvas->entity() && e->get_component<Canvas>()) continue;
            // Pushed in reverse, so the first child is popped first and later siblings lie on top.
            // This must come before the checks below: an entity with no RectTransform, out of view
            // or told to skip the rest still has its children drawn.
            for (auto it = e->children().rbegin(); it != e->children().rend(); ++it) stack.push_back(*it);
            auto* rt = e->get_component<RectTransform>();
            if (!rt) continue;
            ScreenRect r = rt->screen_rect();
            // Wholly outside its canvas (parked below the banner's strip): out of view.
            if (!r.overlaps(bounds) && e != &canvas->entity()) continue;
            if (auto* img = e->get_component<Image>(); img && img->drawn()) {
                bool skip_rest = false;
                image(*e, *img, r, scale, skip_rest);
                if (skip_rest) continue;
            }
            if (auto* raw = e->get_component<RawImage>(); raw && raw->image_enabled()) {
                TextureKey tex;
                // Pixels held by the component take precedence over a picture file. The command
                // only points at them, so the component must outlive the drawing of the list.
                if (raw->has_pixels()) {
                    tex.image_id = raw->image_id();
                    tex.pixels_version = raw->version();
                    tex.pixels_width = raw->pixel_width();
                    tex.pixels_height = raw->pixel_height();
                    tex.pixels = &raw->pixels();
                } else if (raw->texture) {
                    tex.file = raw->texture.id;
                }
                if (!tex.empty()) {
                    DrawCommand& c = add(DrawKind::Picture);
                    c.texture = tex;
                    c.colour = to_rgba8(raw->colour);
                    const ScreenRect d = raw->drawn_rect(r);
                    // The lower edge and height give the top edge, measured down from the top of
                    // the screen. The control is marked with its full rectangle r, while the
                    // picture covers only what drawn_rect() returns.
                    c.rect = {d.x, H - (d.y + d.h), d.w, d.h};
                    mark(c, e, r);
                }
            }
            if (auto* t = e->get_component<Text>(); t && t->enabled_text && !t->text.empty()) text(*e, *t, r, scale);
        }
    }
}

void Builder::gui() {
    for (const gui::Widget& cmd : gui::draw_list()) {
        // GUI rectangles already count from the top left, so unlike canvas ones they aren't turned
        // over.
        ScreenRect rect{cmd.rect.x, cmd.rect.y, cmd.rect.w, cmd.rect.h};
        if (cmd.kind == gui::WidgetKind::Box || cmd.kind == gui::WidgetKind::Button) {
            // A held widget keeps its alpha and drops to 70 percent brightness.
            Colour fill = cmd.held ? tint(cmd.fill, {0.7f, 0.7f, 0.7f, 1.0f}) : cmd.fill;
            DrawCommand& c = add(DrawKind::Box);
            c.rect = rect;
            c.colour = to_rgba8(fill);
        }
        if (cmd.text.empty()) continue;
        // With no font size given, the line is fitted to the widget: a height of 40 gives 24
        // pixels, kept within 8 to 64. If the text then measures 150 in a width of 100, the line
        // shrinks to 24 * 100 / 150 = 16. A given font size is used as it is, even if the text
        // overflows.
        float line_px = cmd.font_size > 0 ? static_cast<float>(cmd.font_size) * kLineHeightPerFontPixel
                                          : std::clamp(cmd.rect.h * 0.6f, 8.0f, 64.0f);
        // A narrow screen shrinks a fitted line to the rectangle's width rather than cut it off.
        if (cmd.font_size <= 0)
            if (const float lw = width_of(cmd.text, line_px); lw > cmd.rect.w && lw > 0.0f)
                line_px = std::max(1.0f, line_px * cmd.rect.w / lw);
        // Only buttons centre their text; the other kinds start it at the top-left corner.
        if (cmd.kind == gui::WidgetKind::Button) {
            float lw = width_of(cmd.text, line_px);
            text_line(cmd.text, rect.x + (rect.w - lw) * 0.5f, rect.y + (rect.h - line_px) * 0.5f, line_px,
                      cmd.text_colour);
        } else {
            text_line(cmd.text, rect.x, rect.y, line_px, cmd.text_colour);
        }
    }
}

}  // namespace

Rgba8 to_rgba8(Colour c) {
    // Clamping first keeps the result within a byte. Rounding instead of truncating sends 0.5 to
    // 128.
    auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

float text_width(AssetMetrics& metrics, const std::string& line, float h) {
    if (line.empty()) return 0.0f;
    PixelSize s = metrics.text_size(line, font_pixels_for(h));
    // The font is measured at a whole pixel size and the result scaled to the line height asked
    // for. A line of 23.4 is measured at 20; if that comes back 100 x 24, the width is 100 * 23.4
    // / 24 = 97.5. A height of zero means no font, and the width is then zero.
    return s.height > 0 ? static_cast<float>(s.width) * h / static_cast<float>(s.height) : 0.0f;
}

// Starts from an empty list each time. A caller that draws frame after frame should keep a list
// and use the overload below, which reuses its storage.
DrawList build_draw_list(Runtime& runtime, AssetMetrics& metrics, int width, int height) {
    DrawList list;
    build_draw_list(runtime, metrics, width, height, list);
    return list;
}

void build_draw_list(Runtime& runtime, AssetMetrics& metrics, int width, int height, DrawList& list) {
    list.width = width;
    list.height = height;
    Input& input = runtime.input();
    const int old_w = input.screen_width();
    const int old_h = input.screen_height();
    // The target's size stands in for the screen's while the frame is built, and the earlier size
    // goes back at the end. A list can thus be built for a size other than that of the screen.
    input.set_screen_size(width, height);
    Builder b(metrics, list);
    // Without a scene or a main camera the frame still gets a dark background and the GUI; a scene
    // without a camera draws its canvases but no world.
    Camera* cam = runtime.has_scene() ? Camera::main() : nullptr;
    b.clear(cam ? cam->background : Colour{0.08f, 0.08f, 0.1f, 1.0f});
    if (runtime.has_scene()) {
        if (cam) b.world(runtime.scene(), *cam);
        b.canvases(runtime.scene());
    }
    b.gui();
    // Has to follow the last command, or leftovers of a longer earlier frame would be drawn on top
    // of this one.
    b.finish();
    input.set_screen_size(old_w, old_h);
}

}  // namespace qel
