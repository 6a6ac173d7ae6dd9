/*
 * Paints one frame through an SDL renderer in layers: the main camera's world, then the UI
 * canvases, then the immediate-mode gui commands. Each frame starts in draw, which advances frame_
 * and stores the output size in view_; draw_world adds the camera's centre, rotation and scale,
 * which world_to_pixels needs. Shapes become triangle lists sent through geometry, while text
 * becomes cached textures scaled to the wanted line height. Text and pixel textures are stamped
 * with frame_ when used, and evict frees stale ones once drawing is done. save_png reads back
 * whatever the renderer holds, so it belongs after draw.
 */
#include "platform/sdl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/core/entity.h"
#include "engine/core/file_write.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/presentation/render/Camera.h"
#include "engine/presentation/render/ParticleSystem.h"
#include "engine/presentation/render/Sprite.h"
#include "engine/presentation/render/WorldText.h"
#include "engine/presentation/shake.h"
#include "engine/presentation/ui/Canvas.h"
#include "engine/presentation/ui/Image.h"
#include "engine/presentation/ui/ImmediateGui.h"
#include "engine/presentation/ui/RawImage.h"
#include "engine/presentation/ui/RectTransform.h"
#include "engine/presentation/ui/Text.h"

namespace qel::platform {
namespace {

// Texture coordinates of a point in a rect; rounding can land just outside
// 0..1, and the renderer refuses a whole draw call for that.
Vec2 rect_uv(Vec2 q, const ScreenRect& r) {
    // The rect's y grows upward while texture rows run downward, so v is flipped: a point on the
    // top edge, q.y = r.y + r.h, gets v = 0.
    return {std::clamp((q.x - r.x) / r.w, 0.0f, 1.0f), std::clamp(1.0f - (q.y - r.y) / r.h, 0.0f, 1.0f)};
}


// A full turn in 40 steps puts a rim point every 9 degrees.
constexpr int kCircleSegments = 40;
// Steps per quarter turn; both ends are included, so a corner has 7 points and a rounded box 28.
constexpr int kCornerSegments = 6;
// Cached text and pixel textures not drawn for this many frames are freed.
constexpr std::uint64_t kEvictAfterFrames = 120;
// Used only when the asset folder has no bundled font.
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Clamping comes before the scaling because an overbright 1.2 would give 306, which does not fit a
// byte. Rounding is to nearest: 0.5 gives 127.5 and so 128.
SDL_Color to_sdl(Colour c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

Colour tint(Colour a, Colour b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Points start on the +x axis and run counter-clockwise with y up. The first point is not repeated
// at the end; users of the outline close the ring themselves.
std::vector<Vec2> ellipse(Vec2 half, int segments) {
    std::vector<Vec2> out;
    for (int i = 0; i < segments; ++i) {
        float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({std::cos(a) * half.x, std::sin(a) * half.y});
    }
    return out;
}

std::vector<Vec2> rounded_box(Vec2 half, float radius) {
    // A radius beyond the shorter half side would make the corner centres cross over: with half
    // {10, 4} a radius of 6 becomes 4.
    float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    // Centres of the corner arcs, in the order upper right, upper left, lower left, lower right.
    // The angle formula below relies on this order.
    const Vec2 corners[4] = {{half.x - r, half.y - r}, {-half.x + r, half.y - r}, {-half.x + r, -half.y + r},
                             {half.x - r, -half.y + r}};
    std::vector<Vec2> out;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= kCornerSegments; ++i) {
            // Corner c sweeps from c * 90 to (c + 1) * 90 degrees; c = 1, i = 3 gives 135 degrees,
            // the middle of the upper left arc.
            float a = (static_cast<float>(c) + static_cast<float>(i) / kCornerSegments) * 0.5f * 3.14159265f;
            out.push_back(corners[c] + Vec2{std::cos(a) * r, std::sin(a) * r});
        }
    return out;
}

// Outline of a shape centred on the origin, counter-clockwise.
std::vector<Vec2> outline(const std::string& shape, Vec2 size, float corner_radius, const std::vector<Vec2>& points) {
    // Polygon points are returned as given, without regard to size. An unknown shape name, or a
    // polygon with fewer than three points, ends up as the plain box on the last line.
    Vec2 half = size * 0.5f;
    if (shape == "circle") return ellipse(half, kCircleSegments);
    if (shape == "rounded_box") return rounded_box(half, corner_radius);
    if (shape == "polygon" && points.size() >= 3) return points;
    return {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
}

// The mean of the corner points, not the centre of area. The empty check avoids dividing by zero.
Vec2 centroid(const std::vector<Vec2>& pts) {
    Vec2 c;
    for (Vec2 p : pts) c += p;
    return pts.empty() ? c : c / static_cast<float>(pts.size());
}

SDL_Vertex vertex(Vec2 p, SDL_Color c, Vec2 uv = {}) { return {{p.x, p.y}, c, {uv.x, uv.y}}; }

// All of the vertices lie beyond one edge of a w x h output.
bool off_screen(const SDL_Vertex* v, std::size_t n, float w, float h) {
    // An empty list has no first vertex to start the bounds from, and nothing to draw anyway.
    if (n == 0) return true;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (std::size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, v[i].position.x);
        x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        y1 = std::max(y1, v[i].position.y);
    }
    // Tests the bounding box only, so a shape that passes near a screen corner may be kept
    // although it shows nothing. Touching an edge, such as x1 == 0, also counts as on screen.
    return x1 < 0.0f || y1 < 0.0f || x0 > w || y0 > h;
}

// Triangle fan from the centroid: right for the convex and star-shaped outlines used here.
void fan(const std::vector<Vec2>& pts, SDL_Color c, std::vector<SDL_Vertex>& out) {
    if (pts.size() < 3) return;
    Vec2 mid = centroid(pts);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        out.push_back(vertex(mid, c));
        out.push_back(vertex(pts[i], c));
        // The modulo joins the last point back to the first, so n points give n triangles: a
        // 40-point circle makes 120 vertices.
        out.push_back(vertex(pts[(i + 1) % pts.size()], c));
    }
}

// Distance from the centre of a half-extent box to its edge along a unit direction.
float box_reach(Vec2 half, Vec2 dir) {
    // A direction almost parallel to an axis never meets that axis's edge; the huge value avoids a
    // division by zero and lets the other axis win the minimum. For half {50, 20} at 45 degrees
    // the two reaches are about 70.7 and 28.3, so the result is 28.3.
    float tx = std::fabs(dir.x) > 1e-6f ? half.x / std::fabs(dir.x) : 1e9f;
    float ty = std::fabs(dir.y) > 1e-6f ? half.y / std::fabs(dir.y) : 1e9f;
    return std::min(tx, ty);
}

// Returns at least one line: empty text gives one empty line, and "a\n" gives "a" and an empty
// line. Blank lines therefore keep their height in the layout.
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

// One entry of the world's draw order. The component pointer is borrowed from the scene and used
// only within one draw_world call; seq is the order of collection and settles ties.
struct WorldItem {
    int order;
    float z;
    std::size_t seq;
    const Component* component;
};

}  // namespace

// The SDL renderer is borrowed: the destructor frees textures and fonts but not the renderer. A
// failed font library start is only a warning, since font() then returns null and the text drawing
// skips itself.
Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) log::warn(std::string("text drawing unavailable: ") + TTF_GetError());
    std::string bundled = paths::asset_path("fonts/DejaVuSans.ttf");
    // Only the path is settled here; font() opens the file when a size is first needed.
    font_path_ = std::filesystem::exists(bundled) ? bundled : kSystemFont;
}

// Must run while the SDL renderer and the font library are still up, because destroying a renderer
// also frees its textures and closing a font needs the library.
Renderer::~Renderer() {
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : pixels_) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : files_) SDL_DestroyTexture(t);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

// Takes a plain triangle list, three vertices a triangle with no index buffer. A null texture
// gives flat vertex colours.
void Renderer::geometry(const std::vector<SDL_Vertex>& v, SDL_Texture* texture) {
    if (v.empty()) return;
    // A refused draw call drops the whole shape; say so once rather than draw nothing in silence.
    if (SDL_RenderGeometry(renderer_, texture, v.data(), static_cast<int>(v.size()), nullptr, 0) != 0 &&
        !geometry_error_logged_) {
        geometry_error_logged_ = true;
        log::warn(std::string("a shape could not be drawn: ") + SDL_GetError());
    }
}

Vec2 Renderer::world_to_pixels(Vec2 world) const {
    // Steps: move relative to the camera, undo its rotation, scale, then flip y because pixels
    // count downward. With an 800 x 600 output, 30 pixels a unit and an unrotated camera at the
    // origin, world (1, 2) lands at (430, 240).
    Vec2 rel = world - view_.centre;
    // The inverse of the camera's rotation.
    Vec2 r{rel.x * view_.cos_r + rel.y * view_.sin_r, -rel.x * view_.sin_r + rel.y * view_.cos_r};
    return {view_.width * 0.5f + r.x * view_.pixels_per_unit, view_.height * 0.5f - r.y * view_.pixels_per_unit};
}

void Renderer::draw(Runtime& runtime) {
    // Advanced before any drawing, so textures touched in this frame carry the new number when
    // evict compares at the end.
    ++frame_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    view_.width = static_cast<float>(w);
    view_.height = static_cast<float>(h);
    // The whole output, also right after a resize the renderer has not caught up with.
    SDL_RenderSetViewport(renderer_, nullptr);
    // Lets translucent gui boxes mix with what lies beneath; textures carry their own blend mode.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Without a scene or a main camera the screen is cleared to a dark default. Canvases need only
    // the size in view_, so they are drawn even when there is no camera.
    Camera* cam = runtime.has_scene() ? Camera::main() : nullptr;
    SDL_Color bg = to_sdl(cam ? cam->background : Colour{0.08f, 0.08f, 0.1f, 1.0f});
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
    if (runtime.has_scene()) {
        if (cam) draw_world(runtime);
        draw_canvases(runtime);
    }
    draw_gui();
    evict();
}

// Relies on draw having checked that a main camera exists; the pointer is used here without
// another test.
void Renderer::draw_world(Runtime& runtime) {
    Camera* cam = Camera::main();
    Vec3 shake = shake::offset();
    view_.centre = cam->entity().position().xy() + shake.xy();
    float rot = (cam->entity().rotation() + shake::rotation_offset().z) * kDegToRad;
    view_.cos_r = std::cos(rot);
    view_.sin_r = std::sin(rot);
    // The camera's size is half the visible height in world units: size 5 on a 720 pixel high
    // output gives 72 pixels a unit. A size of zero or less falls back to 1 instead of dividing by
    // zero.
    view_.pixels_per_unit = cam->size > 0.0f ? view_.height / (2.0f * cam->size) : 1.0f;

    Scene& scene = runtime.scene();
    std::vector<WorldItem> items;
    std::size_t seq = 0;
    for (Sprite* s : scene.find_components<Sprite>())
        if (s->visible) items.push_back({s->sorting_order, s->entity().position().z, seq++, s});
    for (WorldText* t : scene.find_components<WorldText>())
        if (!t->text.empty()) items.push_back({t->sorting_order, t->entity().position().z, seq++, t});
    for (ParticleSystem* p : scene.find_components<ParticleSystem>())
        if (!p->particles().empty()) items.push_back({p->sorting_order, 0.0f, seq++, p});
    // Sorting order first; within one order, what lies deeper (larger z) draws first.
    std::sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        // The z values are swapped between the two sides to sort depth in descending order.
        // std::sort may reorder equal elements, so seq keeps the order fixed; on a full tie
        // sprites come before texts and texts before particles.
        return std::tie(a.order, b.z, a.seq) < std::tie(b.order, a.z, b.seq);
    });

    // Consecutive sprites with one texture (tiles of a sheet, flat shapes) go out in one call.
    std::vector<SDL_Vertex> batch;
    // Null also stands for flat shapes, so untextured sprites in a row share a batch too.
    SDL_Texture* batch_texture = nullptr;
    // Harmless on an empty batch, since geometry returns at once.
    auto flush = [&] {
        geometry(batch, batch_texture);
        batch.clear();
    };
    std::vector<SDL_Vertex> v;
    for (const WorldItem& item : items) {
        v.clear();
        if (auto* s = dynamic_cast<const Sprite*>(item.component)) {
            const Entity& e = s->entity();
            Vec3 sc = e.scale();
            float angle = e.rotation();
            Vec2 pos = e.position().xy();
            // The offset is added before scale and rotation, so it stretches and turns with the
            // entity.
            auto place = [&](Vec2 local) {
                local += s->offset;
                return world_to_pixels(pos + rotate({local.x * sc.x, local.y * sc.y}, angle));
            };
            SDL_Color c = to_sdl(s->colour);
            // A sprite that shows part of a sheet asks for the nearest-pixel copy, because linear
            // scaling would mix in pixels from the neighbouring tiles.
            const bool part = !s->texture_rect.whole();
            // Null for a sprite without a texture and also after a failed load; both fall to the
            // outline branch and show the shape in the sprite's colour.
            SDL_Texture* tex = s->texture ? file_texture(s->texture.path, part) : nullptr;
            if (tex) {
                Vec2 uv0{0, 0}, uv1{1, 1};
                int tw = 0, th = 0;
                // If the texture size can't be read, the whole picture stays selected.
                if (part && SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) == 0 && tw > 0 && th > 0) {
                    const TextureRect& r = s->texture_rect;
                    // Pixels to texture fractions: a 32 pixel wide rect at x = 64 in a 256 pixel
                    // wide sheet runs from 0.25 to 0.375. The far edge is capped at the sheet's
                    // size.
                    uv0 = {static_cast<float>(r.x) / tw, static_cast<float>(r.y) / th};
                    uv1 = {static_cast<float>(std::min(r.x + r.w, tw)) / tw, static_cast<float>(std::min(r.y + r.h, th)) / th};
                }
                Vec2 h = s->size * 0.5f;
                // Corners go top left, top right, bottom right, bottom left. Local y points up
                // while texture v points down, hence +h.y is paired with v = 0.
                SDL_Vertex q[4] = {vertex(place({-h.x, h.y}), c, s->corner_uv({0, 0}, uv0, uv1)),
                                   vertex(place({h.x, h.y}), c, s->corner_uv({1, 0}, uv0, uv1)),
                                   vertex(place({h.x, -h.y}), c, s->corner_uv({1, 1}, uv0, uv1)),
                                   vertex(place({-h.x, -h.y}), c, s->corner_uv({0, 1}, uv0, uv1))};
                // Upright quads sit on whole pixels, so neighbouring tiles meet without a seam.
                if (q[0].position.y == q[1].position.y && q[1].position.x == q[2].position.x)
                    for (SDL_Vertex& corner : q) {
                        corner.position.x = std::round(corner.position.x);
                        corner.position.y = std::round(corner.position.y);
                    }
                // Two triangles sharing the diagonal from top left to bottom right.
                v = {q[0], q[1], q[2], q[0], q[2], q[3]};
            } else {
                std::vector<Vec2> pts = outline(s->shape, s->size, s->corner_radius, s->points);
                for (Vec2& p : pts) p = place(p);
                fan(pts, c, v);
            }
            // Skipped before the texture comparison, so a hidden sprite does not split the batch
            // around it.
            if (off_screen(v.data(), v.size(), view_.width, view_.height)) continue;
            // The waiting vertices belong to the old texture and must go out before batch_texture
            // changes.
            if (tex != batch_texture) {
                flush();
                batch_texture = tex;
            }
            batch.insert(batch.end(), v.begin(), v.end());
            continue;
        }
        // Texts and particles are drawn directly. Sprites still waiting in the batch sort below
        // them and have to be sent first, or they would cover them later.
        flush();
        if (auto* t = dynamic_cast<const WorldText*>(item.component)) {
            const Entity& e = t->entity();
            // The absolute value keeps the height positive for an entity mirrored by a negative
            // scale.
            float line_px = t->line_height() * std::fabs(e.scale().y) * view_.pixels_per_unit;
            if (line_px < 1.0f) continue;
            auto lines = split_lines(t->text);
            Vec2 anchor = world_to_pixels(e.position().xy());
            float total = line_px * static_cast<float>(lines.size());
            // SDL turns clockwise for positive degrees, so the entity's rotation is negated and
            // the camera's, recovered from its sine and cosine, is added. An entity at 30 degrees
            // under a camera at 10 gives -20, which is 20 counter-clockwise on screen.
            float angle = -(e.rotation() + 0.0f) + std::atan2(view_.sin_r, view_.cos_r) / kDegToRad;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                float lw = text_width(lines[i], line_px);
                float x = t->alignment == "left" ? 0.0f : (t->alignment == "right" ? -lw : -lw * 0.5f);
                // Centres the block of lines on the anchor: three lines of 20 pixels start at -30,
                // -10 and 10.
                float y = -total * 0.5f + line_px * static_cast<float>(i);
                // The pivot is measured from the line's own top left corner, so -x, -y is the
                // anchor itself. All lines of the text thus turn about one point as a block.
                draw_text_line(lines[i], anchor.x + x, anchor.y + y, line_px, t->colour, angle, -x, -y);
            }
        } else if (auto* p = dynamic_cast<const ParticleSystem*>(item.component)) {
            for (const Particle& part : p->particles()) {
                float half = p->size_at(part) * 0.5f;
                if (half <= 0.0f) continue;
                SDL_Color c = to_sdl(p->colour_at(part));
                // The corners are offset in world space before projection, so particles turn and
                // scale with the camera.
                Vec2 a = world_to_pixels(part.position + Vec2{-half, -half});
                Vec2 b = world_to_pixels(part.position + Vec2{half, -half});
                Vec2 cc = world_to_pixels(part.position + Vec2{half, half});
                Vec2 d = world_to_pixels(part.position + Vec2{-half, half});
                for (Vec2 q : {a, b, cc, a, cc, d}) v.push_back(vertex(q, c));
            }
            geometry(v, nullptr);
        }
    }
    // Sends the sprites left over when the list ends with a sprite.
    flush();
}

void Renderer::draw_canvases(Runtime& runtime) {
    Scene& scene = runtime.scene();
    std::vector<Canvas*> canvases = scene.find_components<Canvas>();
    // The stable sort leaves canvases of equal sorting order in the order the scene returned them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sorting_order < b->sorting_order; });
    const float H = view_.height;
    // UI rectangles count y from the bottom, SDL from the top: with H = 600, y = 100 becomes 500.
    auto px = [&](Vec2 ll) { return Vec2{ll.x, H - ll.y}; };

    // Tree order: a parent is drawn before its children, so children lie on top.
    std::vector<const Entity*> stack;
    for (Canvas* canvas : canvases) {
        float scale = canvas->scale_factor();
        stack.assign(1, &canvas->entity());
        while (!stack.empty()) {
            const Entity* e = stack.back();
            stack.pop_back();
            // Skipped before its children are pushed, so an inactive entity hides its whole
            // subtree.
            if (!e->active()) continue;
            // A nested canvas draws in its own turn, by its own sorting order.
            if (e != &canvas->entity() && e->get_component<Canvas>()) continue;
            // Pushed in reverse, so the first child is popped first and lies under its later
            // siblings. This also happens before the checks below, so children are visited even
            // when their parent has no RectTransform.
            for (auto it = e->children().rbegin(); it != e->children().rend(); ++it) stack.push_back(*it);
            auto* rt = e->get_component<RectTransform>();
            if (!rt) continue;
            ScreenRect r = rt->screen_rect();
            if (auto* img = e->get_component<Image>(); img && img->drawn()) {
                SDL_Color c = to_sdl(img->colour);
                SDL_Texture* tex = img->texture ? file_texture(img->texture.path) : nullptr;
                Vec2 half{r.w * 0.5f, r.h * 0.5f};
                Vec2 mid{r.x + half.x, r.y + half.y};
                float fill = img->fill_amount();
                std::vector<Vec2> pts;
                if (img->fill_method == "radial") {
                    if (fill <= 0.0f) continue;
                    // Start direction by origin: bottom, right, top, left.
                    static const float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
                    // The clamp keeps an out-of-range origin from reading past the table.
                    float start = kStart[std::clamp(img->fill_origin, 0, 3)];
                    // Angles grow counter-clockwise here, so a clockwise fill sweeps negative: a
                    // quarter gives -90 degrees.
                    float sweep = (img->fill_clockwise ? -360.0f : 360.0f) * fill;
                    // About one step every 4 degrees: a sweep of 90 takes 23 steps, a full turn
                    // 90. At least two keep a tiny fill drawable.
                    int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / 4.0f)));
                    // The centre is point 0, the hub that every triangle below shares.
                    pts.push_back(mid);
                    for (int i = 0; i <= steps; ++i) {
                        float a = (start + sweep * static_cast<float>(i) / static_cast<float>(steps)) * kDegToRad;
                        Vec2 dir{std::cos(a), std::sin(a)};
                        float reach = img->shape == "circle" ? 1.0f : box_reach(half, dir);
                        Vec2 off = img->shape == "circle" ? Vec2{dir.x * half.x, dir.y * half.y} : dir * reach;
                        pts.push_back(mid + off);
                    }
                    std::vector<SDL_Vertex> v;
                    // Unlike the closed outlines, a sector stays open, so the last rim point is
                    // not joined to the first.
                    for (std::size_t i = 1; i + 1 < pts.size(); ++i)
                        for (Vec2 q : {pts[0], pts[i], pts[i + 1]})
                            v.push_back(vertex(px(q), c, rect_uv(q, r)));
                    geometry(v, tex);
                    continue;
                }
                // The filled part of r. With r.w = 200, a horizontal fill of 0.25 and origin 1, it
                // is 50 wide and starts at r.x + 150, so it stays attached to the right edge.
                ScreenRect fr = r;
                if (img->fill_method == "horizontal") {
                    fr.w = r.w * fill;
                    if (img->fill_origin == 1) fr.x = r.x + r.w - fr.w;
                } else if (img->fill_method == "vertical") {
                    fr.h = r.h * fill;
                    if (img->fill_origin == 1) fr.y = r.y + r.h - fr.h;
                }
                if (fr.w <= 0.0f || fr.h <= 0.0f) continue;
                // The radius is multiplied by the canvas scale because r is already in screen
                // pixels. No points are passed, so a polygon image becomes a box.
                pts = outline(img->shape, {r.w, r.h}, img->corner_radius * scale, {});
                // The fill cuts the shape by a rectangle.
                for (Vec2& p : pts) {
                    p = mid + p;
                    p.x = std::clamp(p.x, fr.x, fr.x + fr.w);
                    p.y = std::clamp(p.y, fr.y, fr.y + fr.h);
                }
                std::vector<SDL_Vertex> v;
                // Taken after the clamping, so the hub lies within the filled part.
                Vec2 m = centroid(pts);
                // Texture coordinates come from the full rect r, not fr, so a partial fill cuts
                // the picture off instead of squeezing it.
                auto tv = [&](Vec2 q) { return vertex(px(q), c, rect_uv(q, r)); };
                for (std::size_t i = 0; i < pts.size(); ++i) {
                    v.push_back(tv(m));
                    v.push_back(tv(pts[i]));
                    v.push_back(tv(pts[(i + 1) % pts.size()]));
                }
                geometry(v, tex);
            }
            if (auto* raw = e->get_component<RawImage>(); raw && raw->image_enabled()) {
                // Pixels held by the component take precedence over a texture file.
                SDL_Texture* tex = raw->has_pixels() ? pixel_texture(*raw)
                                   : raw->texture    ? file_texture(raw->texture.path)
                                                     : nullptr;
                if (tex) {
                    SDL_Color c = to_sdl(raw->colour);
                    // Colour and alpha modulation are stored on the texture, which file_texture
                    // may hand to other users as well. They are reset after the copy so the tint
                    // does not leak.
                    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(tex, c.a);
                    const ScreenRect d = raw->drawn_rect(r);
                    // SDL wants the top left corner, so the rect's upper edge d.y + d.h is the one
                    // that is flipped.
                    SDL_FRect dst{d.x, H - (d.y + d.h), d.w, d.h};
                    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
                    SDL_SetTextureColorMod(tex, 255, 255, 255);
                    SDL_SetTextureAlphaMod(tex, 255);
                }
            }
            if (auto* text = e->get_component<Text>(); text && text->enabled_text && !text->text.empty()) {
                // text_width and draw_text_line divide by the same 1.17 to get back the font size,
                // so the factor must match there: size 20 at scale 1 gives a line of 23.4 pixels
                // and a font of 20.
                float line_px = static_cast<float>(text->font_size) * scale * 1.17f;
                if (line_px < 1.0f) continue;
                // Words wrap at the rectangle's width, as UI text does.
                std::vector<std::string> lines;
                for (const std::string& para : split_lines(text->text)) {
                    std::string line;
                    std::size_t i = 0;
                    // The <= lets an empty paragraph pass once and yield a blank line.
                    while (i <= para.size()) {
                        std::size_t sp = para.find(' ', i);
                        std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                        std::string candidate = line.empty() ? word : line + " " + word;
                        // A word wider than the rectangle is kept whole on its own line; the
                        // empty-line test stops a blank line from being put before it. The half
                        // pixel absorbs rounding in the measured width.
                        if (!line.empty() && text_width(candidate, line_px) > r.w + 0.5f) {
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
                float total = line_px * static_cast<float>(lines.size());
                // From here on y counts downward from the top of the screen. An alignment other
                // than middle or bottom leaves the text at the upper edge.
                float top = H - (r.y + r.h);
                if (text->vertical_alignment == "middle")
                    top += (r.h - total) * 0.5f;
                else if (text->vertical_alignment == "bottom")
                    top += r.h - total;
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    float lw = text_width(lines[i], line_px);
                    float x = r.x;
                    if (text->alignment == "center")
                        x += (r.w - lw) * 0.5f;
                    else if (text->alignment == "right")
                        x += r.w - lw;
                    draw_text_line(lines[i], x, top + line_px * static_cast<float>(i), line_px, text->colour);
                }
            }
        }
    }
}

void Renderer::draw_gui() {
    for (const gui::DrawCommand& cmd : gui::draw_list()) {
        // Gui rectangles already count y from the top, so they are passed on without a flip.
        SDL_FRect rect{cmd.rect.x, cmd.rect.y, cmd.rect.w, cmd.rect.h};
        if (cmd.kind == gui::DrawKind::Box || cmd.kind == gui::DrawKind::Button) {
            // A held button is darkened to 70 percent while its alpha stays as it was.
            Colour fill = cmd.held ? tint(cmd.fill, {0.7f, 0.7f, 0.7f, 1.0f}) : cmd.fill;
            SDL_Color c = to_sdl(fill);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer_, &rect);
        }
        if (cmd.text.empty()) continue;
        // Without a font size the line takes 60 percent of the rect's height, within 8 to 64
        // pixels: a 30 pixel high rect gives 18.
        float line_px = cmd.font_size > 0 ? static_cast<float>(cmd.font_size) * 1.17f
                                          : std::clamp(cmd.rect.h * 0.6f, 8.0f, 64.0f);
        if (cmd.kind == gui::DrawKind::Button) {
            float lw = text_width(cmd.text, line_px);
            draw_text_line(cmd.text, rect.x + (rect.w - lw) * 0.5f, rect.y + (rect.h - line_px) * 0.5f, line_px,
                           cmd.text_colour);
        } else {
            draw_text_line(cmd.text, rect.x, rect.y, line_px, cmd.text_colour);
        }
    }
}

TTF_Font* Renderer::font(int pixel_size) {
    // Clamped before the lookup, so out-of-range sizes share the cached font of the nearest limit.
    pixel_size = std::clamp(pixel_size, 4, 512);
    if (auto it = fonts_.find(pixel_size); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_WasInit() ? TTF_OpenFont(font_path_.c_str(), pixel_size) : nullptr;
    if (!f) {
        // Only the warning is limited to once; a failed open is not remembered and is tried again
        // on the next call.
        if (!font_warned_) log::warn("no font at " + font_path_ + "; text is not drawn");
        font_warned_ = true;
        return nullptr;
    }
    fonts_[pixel_size] = f;
    return f;
}

// The result points into texts_, so it is to be used before evict runs, not kept across frames.
// Null means no font, empty text or a failed render.
const Renderer::TextTexture* Renderer::text_texture(const std::string& text, int size) {
    auto key = std::make_pair(text, size);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.used = frame_;
        return &it->second;
    }
    TTF_Font* f = font(size);
    if (!f || text.empty()) return nullptr;
    // Drawn white and tinted at copy time, so one texture serves every colour.
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    TextTexture t;
    t.texture = SDL_CreateTextureFromSurface(renderer_, s);
    t.w = s->w;
    t.h = s->h;
    t.used = frame_;
    SDL_FreeSurface(s);
    // A failure is not cached, so the same text is tried again at its next use.
    if (!t.texture) return nullptr;
    return &(texts_[key] = t);
}

float Renderer::text_width(const std::string& line, float h) {
    if (line.empty()) return 0.0f;
    int size = static_cast<int>(std::lround(h / 1.17f));
    TTF_Font* f = font(size);
    if (!f) return 0.0f;
    int w = 0, th = 0;
    TTF_SizeUTF8(f, line.c_str(), &w, &th);
    // Scales the measured width just as draw_text_line scales the texture, so alignment and
    // wrapping match what is drawn. A font measuring 100 x 24 for a line height of 23.4 gives
    // 97.5.
    return th > 0 ? static_cast<float>(w) * h / static_cast<float>(th) : 0.0f;
}

void Renderer::draw_text_line(const std::string& line, float x, float y, float h, Colour colour, float angle,
                              float pivot_x, float pivot_y) {
    if (line.empty()) return;
    const TextTexture* t = text_texture(line, static_cast<int>(std::lround(h / 1.17f)));
    if (!t || t->h <= 0) return;
    // The rendered texture is rarely exactly h high; one factor for both axes keeps the letters'
    // proportions.
    float k = h / static_cast<float>(t->h);
    SDL_FRect dst{x, y, static_cast<float>(t->w) * k, h};
    SDL_Color c = to_sdl(colour);
    // Set before every copy, so a text texture needs no reset afterwards.
    SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->texture, c.a);
    SDL_FPoint pivot{pivot_x, pivot_y};
    SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, angle, &pivot, SDL_FLIP_NONE);
}

SDL_Texture* Renderer::file_texture(const std::string& path, bool nearest) {
    // The scaling mode belongs to the texture, so each mode has its own copy.
    const std::string key = nearest ? path + "\n(nearest)" : path;
    if (auto it = files_.find(key); it != files_.end()) return it->second;
    // Failures are kept under the plain path, so both scaling modes share them. The disk is tried
    // and the warning logged once per path, and a file that appears later is not picked up by this
    // renderer.
    if (failed_files_.count(path)) return nullptr;
    SDL_Texture* t = IMG_LoadTexture(renderer_, path.c_str());
    if (!t) {
        log::warn("cannot load texture " + path + ": " + IMG_GetError());
        failed_files_[path] = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    files_[key] = t;
    return t;
}

SDL_Texture* Renderer::pixel_texture(const RawImage& image) {
    // Creates an empty entry on first sight of the id; the null texture then leads into the branch
    // below.
    PixelTexture& p = pixels_[image.image_id()];
    // A new version gets a new texture instead of an update in place, because the picture's size
    // may have changed too.
    if (!p.texture || p.version != image.version()) {
        if (p.texture) SDL_DestroyTexture(p.texture);
        p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.pixel_width(),
                                      image.pixel_height());
        if (p.texture) {
            // Rows are tightly packed at 4 bytes a pixel, so the pixel data must hold width *
            // height * 4 bytes.
            SDL_UpdateTexture(p.texture, nullptr, image.pixels().data(), image.pixel_width() * 4);
            SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        }
        p.version = image.version();
    }
    p.used = frame_;
    return p.texture;
}

void Renderer::evict() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        // A texture last used in frame 10 survives through frame 130 and is freed in frame 131.
        if (it->second.used + kEvictAfterFrames < frame_) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = pixels_.begin(); it != pixels_.end();) {
        if (it->second.used + kEvictAfterFrames < frame_) {
            // The texture is null when its creation failed in pixel_texture; the entry itself
            // still has to go.
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = pixels_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// Encodes into memory; the bound holds for any picture (stored deflate blocks
// add a few bytes per 64 KB, each row one filter byte).
bool encode_png(SDL_Surface* surface, std::string& out) {
    // Each row takes its pixels plus the filter byte: 1920 x 1080 gives 1080 * 7681 = 8295480
    // bytes. The memory stream cannot grow, so the buffer must be large enough from the start.
    const std::size_t raw = static_cast<std::size_t>(surface->h) * (static_cast<std::size_t>(surface->w) * 4 + 1);
    out.resize(raw + raw / 100 + 4096);
    SDL_RWops* mem = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    if (!mem) return false;
    // The 0 leaves the stream open after saving, so the position read next tells how many bytes
    // were written.
    const bool ok = IMG_SavePNG_RW(surface, mem, 0) == 0;
    const Sint64 size = SDL_RWtell(mem);
    SDL_RWclose(mem);
    if (!ok || size < 0) return false;
    // Cuts off the unused tail, which would otherwise end up in the file.
    out.resize(static_cast<std::size_t>(size));
    return true;
}

}  // namespace

// Call it after draw and before the frame is presented, since the back buffer's content is not
// dependable after that.
bool Renderer::save_png(const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    std::string png;
    if (ok) {
        // The PNG is opaque like the screen it shows.
        auto* bytes = static_cast<Uint8*>(s->pixels);
        // Alpha is byte 3 of each pixel in this format. Rows are stepped by pitch because a
        // surface may pad them beyond w * 4 bytes.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bytes[y * s->pitch + x * 4 + 3] = 255;
        ok = encode_png(s, png);
    }
    // Logged before the surface is freed, while SDL's message still belongs to the failed step.
    if (!ok) log::error("cannot write screenshot " + path + ": " + SDL_GetError());
    SDL_FreeSurface(s);
    if (!ok) return false;
    // Written by us and checked to the end: the image library would call a
    // full disk a success.
    const std::string problem = files::write_whole(path, png);
    if (!problem.empty()) log::error("cannot write screenshot: " + problem);
    return problem.empty();
}

}  // namespace qel::platform
