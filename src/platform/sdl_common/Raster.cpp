#include "platform/sdl_common/Raster.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "platform/sdl_common/DimFold.h"
#include "platform/sdl_common/OutputRect.h"
#include "platform/sdl_common/PictureTexture.h"
#include "platform/sdl_common/PixelFormats.h"
#include "platform/sdl_common/Uncovered.h"

namespace qel::platform {
namespace {

// Cached text and pixel textures not drawn for this many frames are freed.
constexpr std::uint64_t kEvictAfterFrames = 120;
constexpr std::size_t kMostMeasured = 1024;
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

SDL_Color to_sdl(Rgba8 c) { return {c.r, c.g, c.b, c.a}; }
SDL_Vertex to_sdl(const DrawVertex& d) { return {{d.position.x, d.position.y}, to_sdl(d.colour), {d.uv.x, d.uv.y}}; }

bool software(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // The flags are read only after the query succeeded; a failed query counts as not software.
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

Raster::Raster(SDL_Renderer* renderer, std::uint32_t target_format, RasterPath path)
    : renderer_(renderer),
      software_(software(renderer)),
      batched_(path == RasterPath::Batched || !software_),
      picture_format_(alpha_format_for(target_format)),
      quads_(renderer, target_format),
      smooth_(renderer, picture_format_),
      fans_(renderer, picture_format_),
      solid_(renderer, target_format),
      flats_(renderer, picture_format_, software_ ? &solid_ : nullptr),
      batch_(renderer),
      glyphs_(renderer, SDL_PIXELFORMAT_ARGB8888) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) log::warn(std::string("text drawing unavailable: ") + TTF_GetError());
    std::string bundled = paths::asset_path("fonts/DejaVuSans.ttf");
    font_path_ = std::filesystem::exists(bundled) ? bundled : kSystemFont;
}

Raster::~Raster() {
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : pixels_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (FileTexture& f : files_)
        for (FileTexture::Variant& v : f.variants) SDL_DestroyTexture(v.texture);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

void Raster::draw(const DrawList& frame) {
    ++frame_;
    // The whole output, also right after a resize the renderer has not caught up with.
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (batched_) {
        for (const DrawCommand& c : frame.commands) batched(c);
        batch_.flush();
        evict();
        return;
    }
    const SDL_Rect out = output_rect(renderer_);
    const DrawList& list = fold_dim(frame, out.w, out.h, folded_) ? folded_ : frame;
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        switch (c.kind) {
            case DrawKind::Clear:
                if (i + 1 < list.commands.size()) {
                    clear_under(c.colour, list.commands[i + 1]);
                } else {
                    clear(c.colour);
                }
                break;
            case DrawKind::Shapes: shapes(c); break;
            case DrawKind::Flat: flat(c); break;
            case DrawKind::Text: text(c); break;
            case DrawKind::Picture: picture(c); break;
            case DrawKind::Box: fill({c.rect.x, c.rect.y, c.rect.w, c.rect.h}, c.colour); break;
        }
    }
    evict();
}

void Raster::shapes(const DrawCommand& c) {
    if (c.vertices.empty()) return;
    SDL_Texture* tex = texture(c.texture);
    std::vector<SDL_Vertex>& run = geometry_;
    run.clear();
    auto flush = [&] { geometry(tex); };
    const std::vector<DrawVertex>& v = c.vertices;
    PixelQuad quad;
    for (std::size_t i = 0; i + 3 <= v.size();) {
        if (tex && c.texture.between_pixels && i + 6 <= v.size()) {
            flush();
            if (smooth_.draw(tex, &v[i], frame_)) {
                i += 6;
                continue;
            }
        }
        if (i + 6 <= v.size() && upright_quad(&v[i], quad)) {
            if (!tex) {
                flush();
                fill(quad, v[i].colour);
            } else if (flush(), !quads_.draw(tex, &v[i], quad, frame_)) {
                // A turned picture goes one triangle a call (see turned_picture).
                const std::size_t step = turned_picture(&v[i]) ? 3 : 6;
                for (std::size_t k = i; k < i + 6; k += step) {
                    for (std::size_t j = k; j < k + step; ++j) run.push_back(to_sdl(v[j]));
                    if (step == 3) flush();
                }
            }
            i += 6;
            continue;
        }
        if (!tex) {
            const std::size_t n = fan_length(v, i);
            if (n >= 6) {
                flush();
                if (!fans_.draw(&v[i], n, frame_))
                    for (std::size_t k = i; k < i + n; ++k) run.push_back(to_sdl(v[k]));
                i += n;
                continue;
            }
        }
        for (std::size_t k = i; k < i + 3; ++k) run.push_back(to_sdl(v[k]));
        i += 3;
    }
    flush();
}

void Raster::clear(Rgba8 colour) {
    // Opaque, as a fill of the whole output it copies faster, and a clear would not blend either.
    if (software_ && colour.a == 255 && solid_.fill(output_rect(renderer_), colour, frame_)) return;
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderClear(renderer_);
}

void Raster::clear_under(Rgba8 colour, const DrawCommand& next) {
    SDL_Texture* tex = colour.a == 255 && next.kind == DrawKind::Shapes ? texture(next.texture) : nullptr;
    if (!tex) {
        clear(colour);
        return;
    }
    // Where the quads of an opaque floor go, walked as shapes() walks them.
    covered_.clear();
    const std::vector<DrawVertex>& v = next.vertices;
    PixelQuad quad;
    for (std::size_t i = 0; i + 3 <= v.size();) {
        if (i + 6 <= v.size() && upright_quad(&v[i], quad)) {
            SDL_Rect r;
            if (quads_.covers(tex, &v[i], quad, frame_, r)) covered_.push_back(r);
            i += 6;
        } else {
            i += 3;
        }
    }
    uncovered_parts(output_rect(renderer_), covered_, showing_);
    for (const SDL_Rect& r : showing_)
        if (!solid_.fill(r, colour, frame_)) {
            clear(colour);
            return;
        }
}

// Sends the triangles gathered in geometry_ and leaves it empty even when the call fails, so the
// next run never starts with old vertices.
void Raster::geometry(SDL_Texture* texture) {
    std::vector<SDL_Vertex>& run = geometry_;
    // A refused draw call drops the whole run; say so once rather than draw nothing in silence.
    if (!run.empty() && SDL_RenderGeometry(renderer_, texture, run.data(), static_cast<int>(run.size()), nullptr, 0) != 0 &&
        !geometry_error_logged_) {
        geometry_error_logged_ = true;
        log::warn(std::string("a shape could not be drawn: ") + SDL_GetError());
    }
    run.clear();
}

void Raster::flat(const DrawCommand& c) {
    for (const FlatShape& s : c.flats) {
        // A box needs no outline or picture of its own, so it takes the same path as untextured
        // quads.
        if (s.kind == shapes::Kind::Box) {
            fill({s.at.x, s.at.y, s.size.x, s.size.y}, s.colour);
            continue;
        }
        if (flats_.draw(s, frame_)) continue;
        // Too big or too far out for a picture: its outline's triangles.
        const Vec2 mid = s.at + s.size * 0.5f;
        const std::vector<Vec2> pts = shapes::outline(s.kind, s.size, s.corner_radius, {});
        const SDL_Color sc = to_sdl(s.colour);
        geometry_.clear();
        // One triangle per outline edge, from the middle to two neighbouring points; the modulo
        // joins the last point to the first. Four points give four triangles, twelve vertices.
        // Outline points have y upwards, so p.y 10 around mid.y 50 lands at 40.
        for (std::size_t i = 0; i < pts.size(); ++i)
            for (Vec2 p : {Vec2{}, pts[i], pts[(i + 1) % pts.size()]})
                geometry_.push_back({{mid.x + p.x, mid.y - p.y}, sc, {0, 0}});
        geometry(nullptr);
    }
}

void Raster::fill(const PixelQuad& r, Rgba8 colour) {
    if (colour.a == 0) return;
    // The casts cut towards zero and a side is at least one pixel: x 10.7 with width 0.5 fills the
    // single column 10.
    if (software_) {
        // Whole pixels as the renderer's own fill takes them.
        const SDL_Rect whole{static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
                             std::max(static_cast<int>(r.h), 1)};
        const SDL_Rect screen = output_rect(renderer_);
        SDL_Rect shown;
        // Only the visible part is filled: x -10 with width 30 leaves columns 0 to 19. Nothing
        // visible means nothing to draw.
        if (!SDL_IntersectRect(&whole, &screen, &shown)) return;
        // When solid_ refuses, the renderer's own fill below draws the rectangle from its original
        // float values.
        if (solid_.fill(shown, colour, frame_)) return;
    }
    // Opaque fills need no blending, which is most of their cost.
    SDL_SetRenderDrawBlendMode(renderer_, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    SDL_FRect rect{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(renderer_, &rect);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Raster::text(const DrawCommand& c) {
    if (c.text.empty()) return;
    // Rasterised at the size the line is drawn at and copied pixel for pixel:
    // a stretched copy drops or doubles rows and strokes of small text.
    // In its own colour and alpha, so the copy blends without tinting, which
    // the software renderer does at twice the cost. An outline's ring and
    // glyphs fade as one, by the copy's alpha.
    TextKey key{c.text, static_cast<int>(std::lround(c.line_height / kLineHeightPerFontPixel)), 0, c.colour, {}};
    if (c.outline_px > 0 && c.outline.a > 0) {
        key.outline_px = c.outline_px;
        key.fill.a = 255;
        key.outline = c.outline;
    }
    TextTexture* t = text_texture(key);
    if (!t || t->h <= 0) return;
    const int o = t->margin;
    // The glyphs' line centred on the laid-out line, on whole pixels.
    const float x = std::round(c.at.x) - static_cast<float>(o);
    const float y = std::round(c.at.y + (c.line_height - static_cast<float>(t->h - 2 * o)) * 0.5f) - static_cast<float>(o);
    SDL_FRect dst{x, y, static_cast<float>(t->w), static_cast<float>(t->h)};
    SDL_SetTextureAlphaMod(t->texture, key.outline_px > 0 ? c.colour.a : 255);
    SDL_FPoint pivot{c.pivot.x + c.at.x - x, c.pivot.y + c.at.y - y};
    SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, c.angle, &pivot, SDL_FLIP_NONE);
}

void Raster::picture(const DrawCommand& c) {
    SDL_Texture* tex = texture(c.texture);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, c.colour.r, c.colour.g, c.colour.b);
    SDL_SetTextureAlphaMod(tex, c.colour.a);
    SDL_FRect dst{c.rect.x, c.rect.y, c.rect.w, c.rect.h};
    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
    // The texture is shared by every command that names this picture, so the tint is taken off
    // again.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
}

PixelSize Raster::text_size(const std::string& line, int font_pixels) {
    // The layout measures every line of every frame; shaping it each time cost more than drawing it.
    measure_key_.assign(reinterpret_cast<const char*>(&font_pixels), sizeof font_pixels);
    measure_key_ += line;
    if (auto it = measured_.find(measure_key_); it != measured_.end()) return it->second;
    TTF_Font* f = font(font_pixels);
    if (!f) return {};
    int w = 0, h = 0;
    TTF_SizeUTF8(f, line.c_str(), &w, &h);
    // Lines that change (a counter) are let go all at once, now and then.
    if (measured_.size() >= kMostMeasured) measured_.clear();
    measured_.emplace(measure_key_, PixelSize{w, h});
    return {w, h};
}

std::optional<PixelSize> Raster::texture_size(FileId file, bool nearest) {
    SDL_Texture* t = file_texture(file, nearest);
    if (!t) return std::nullopt;
    PixelSize s;
    if (SDL_QueryTexture(t, nullptr, nullptr, &s.width, &s.height) != 0) return PixelSize{};
    return s;
}

TTF_Font* Raster::font(int pixel_size, int outline_px) {
    pixel_size = std::clamp(pixel_size, 4, 512);
    const auto key = std::make_pair(pixel_size, outline_px);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_WasInit() ? TTF_OpenFont(font_path_.c_str(), pixel_size) : nullptr;
    if (!f) {
        if (!font_warned_) log::warn("no font at " + font_path_ + "; text is not drawn");
        font_warned_ = true;
        return nullptr;
    }
    // The font's own hints keep small strokes on whole pixels.
    TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
    // An outline is a font state of its own, so each width has its own copy.
    if (outline_px > 0) TTF_SetFontOutline(f, outline_px);
    fonts_[key] = f;
    return f;
}

bool Raster::TextKey::operator<(const TextKey& o) const {
    auto packed = [](Rgba8 c) { return std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 | c.a; };
    return std::tie(text, pixels, outline_px) < std::tie(o.text, o.pixels, o.outline_px) ||
           (std::tie(text, pixels, outline_px) == std::tie(o.text, o.pixels, o.outline_px) &&
            std::pair(packed(fill), packed(outline)) < std::pair(packed(o.fill), packed(o.outline)));
}

Raster::TextTexture* Raster::text_texture(const TextKey& key) {
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.used = frame_;
        return &it->second;
    }
    TTF_Font* f = font(key.pixels);
    if (!f || key.text.empty()) return nullptr;
    const SDL_Color fill{key.fill.r, key.fill.g, key.fill.b, key.fill.a};
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, key.text.c_str(), fill);
    int margin = 0;
    if (s && key.outline_px > 0) {
        // The outline's glyphs, grown by its width on every side, under the fill's.
        TTF_Font* ring = font(key.pixels, key.outline_px);
        SDL_Surface* under = ring ? TTF_RenderUTF8_Blended(ring, key.text.c_str(),
                                                           SDL_Color{key.outline.r, key.outline.g, key.outline.b, key.outline.a})
                                  : nullptr;
        if (under) {
            SDL_Rect at{key.outline_px, key.outline_px, s->w, s->h};
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(s, nullptr, under, &at);
            SDL_FreeSurface(s);
            s = under;
            margin = key.outline_px;
        }
    }
    if (!s) return nullptr;
    TextTexture t;
    // Kept in the font's ARGB: a desktop window's own channel order already, and
    // screenshots in RGBA round their blends as they always have.
    t.texture = SDL_CreateTextureFromSurface(renderer_, s);
    if (t.texture) ++text_textures_made_;
    t.w = s->w;
    t.h = s->h;
    t.margin = margin;
    t.used = frame_;
    SDL_FreeSurface(s);
    if (!t.texture) return nullptr;
    return &(texts_[key] = t);
}

SDL_Texture* Raster::texture(const TextureKey& key) {
    if (key.image_id != 0) return pixel_texture(key);
    if (key.file != 0) return file_texture(key.file, key.nearest, key.transparent);
    return nullptr;
}

SDL_Texture* Raster::file_texture(FileId file, bool nearest, std::int32_t transparent) {
    if (file == 0) return nullptr;
    if (file >= files_.size()) files_.resize(file + 1);
    FileTexture& f = files_[file];
    // The scaling mode belongs to the texture, so each mode has its own copy; so does a clear colour.
    for (const FileTexture::Variant& v : f.variants)
        if (v.nearest == nearest && v.transparent == transparent) return v.texture;
    if (f.failed) return nullptr;
    const std::string path = file_path(file);
    std::string why;
    SDL_Texture* t = load_picture_texture(renderer_, path, &why, picture_format_, transparent);
    if (!t) {
        log::warn("cannot load texture " + path + ": " + why);
        f.failed = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    f.variants.push_back({nearest, transparent, t});
    return t;
}

SDL_Texture* Raster::pixel_texture(const TextureKey& key) {
    // Image ids are never reused, so a cached texture is never another image's.
    PixelTexture& p = pixels_[key.image_id];
    if ((!p.texture || p.version != key.pixels_version) && key.pixels) {
        if (p.texture) SDL_DestroyTexture(p.texture);
        p.texture = SDL_CreateTexture(renderer_, picture_format_, SDL_TEXTUREACCESS_STATIC, key.pixels_width,
                                      key.pixels_height);
        if (p.texture) {
            const int pitch = key.pixels_width * 4;
            std::vector<std::uint8_t> own(key.pixels->size());
            if (SDL_ConvertPixels(key.pixels_width, key.pixels_height, SDL_PIXELFORMAT_RGBA32, key.pixels->data(), pitch,
                                  picture_format_, own.data(), pitch) == 0)
                SDL_UpdateTexture(p.texture, nullptr, own.data(), pitch);
            SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        }
        p.version = key.pixels_version;
    }
    p.used = frame_;
    return p.texture;
}

void Raster::evict() {
    // Pictures between pixels change with every move of the camera: only this frame's are kept.
    smooth_.evict(frame_);
    if (frame_ > kEvictAfterFrames) {
        quads_.evict(frame_ - kEvictAfterFrames);
        fans_.evict(frame_ - kEvictAfterFrames);
        solid_.evict(frame_ - kEvictAfterFrames);
        flats_.evict(frame_ - kEvictAfterFrames);
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.used + kEvictAfterFrames < frame_) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = pixels_.begin(); it != pixels_.end();) {
        if (it->second.used + kEvictAfterFrames < frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = pixels_.erase(it);
        } else {
            ++it;
        }
    }
}

// Reads the current render target, so call it after draw and before presenting, when SDL no longer
// guarantees the contents. On a failed read, rgba has been resized but holds no usable picture.
bool Raster::read_opaque_pixels(std::vector<std::uint8_t>& rgba, int& w, int& h) {
    const SDL_Rect out = output_rect(renderer_);
    w = out.w;
    h = out.h;
    if (w <= 0 || h <= 0) return false;
    rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) {
        log::error(std::string("cannot read the frame back: ") + SDL_GetError());
        return false;
    }
    // Opaque like the screen it shows.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace qel::platform
