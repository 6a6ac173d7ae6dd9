#include "engine/services/gif/GifDecoder.h"

#include <algorithm>
#include <cstring>

#include <gif_lib.h>

namespace qel::gif {

namespace {

struct Reader {
    const std::string* bytes;
    std::size_t offset = 0;
};

int read_from_memory(GifFileType* gif, GifByteType* out, int length) {
    auto* r = static_cast<Reader*>(gif->UserData);
    const std::size_t left = r->bytes->size() - r->offset;
    const std::size_t n = std::min(left, static_cast<std::size_t>(std::max(length, 0)));
    std::memcpy(out, r->bytes->data() + r->offset, n);
    r->offset += n;
    return static_cast<int>(n);
}

struct GifCloser {
    GifFileType* gif;
    ~GifCloser() {
        int err = 0;
        if (gif) DGifCloseFile(gif, &err);
    }
};

// A frame's rectangle clipped to the canvas; a frame may lie partly or wholly outside it.
struct Clip {
    int x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

Clip clip_to_canvas(const GifImageDesc& d, int w, int h) {
    return {std::max(0, d.Left), std::max(0, d.Top), std::min(w, d.Left + d.Width), std::min(h, d.Top + d.Height)};
}

std::optional<GifImage> fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

bool looks_like_gif(const std::string& bytes) {
    return bytes.size() >= 6 && (bytes.compare(0, 6, "GIF87a") == 0 || bytes.compare(0, 6, "GIF89a") == 0);
}

std::optional<GifImage> decode_gif(const std::string& bytes, std::string* error, const GifLimits& limits) {
    if (!looks_like_gif(bytes)) return fail(error, "not a GIF");
    Reader reader{&bytes};
    int err = 0;
    GifFileType* gif = DGifOpen(&reader, &read_from_memory, &err);
    if (!gif) return fail(error, std::string("GIF header: ") + GifErrorString(err));
    GifCloser closer{gif};

    const int w = gif->SWidth;
    const int h = gif->SHeight;
    if (w <= 0 || h <= 0) return fail(error, "GIF without a size");
    if (w > limits.max_width || h > limits.max_height)
        return fail(error, "GIF of " + std::to_string(w) + "x" + std::to_string(h) + " is over the size cap");
    const std::size_t canvas_pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);

    GifImage image;
    image.width = w;
    image.height = h;
    std::vector<std::uint8_t> canvas(canvas_pixels * 4, 0);
    std::vector<std::uint8_t> raster;
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    std::size_t total_pixels = 0;

    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return fail(error, std::string("GIF record: ") + GifErrorString(gif->Error));
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return fail(error, "GIF extension is damaged");
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) DGifExtensionToGCB(ext[0], ext + 1, &gcb);
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return fail(error, "GIF extension is damaged");
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) return fail(error, "GIF image descriptor is damaged");

        total_pixels += canvas_pixels;
        if (total_pixels > limits.max_total_pixels) return fail(error, "GIF frames are over the pixel cap");

        const GifImageDesc& d = gif->Image;
        if (d.Width <= 0 || d.Height <= 0 || d.Width > limits.max_width || d.Height > limits.max_height)
            return fail(error, "GIF frame size is out of range");
        raster.assign(static_cast<std::size_t>(d.Width) * static_cast<std::size_t>(d.Height), 0);
        if (d.Interlace) {
            static const int offsets[] = {0, 4, 2, 1};
            static const int steps[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = offsets[pass]; y < d.Height; y += steps[pass])
                    if (DGifGetLine(gif, raster.data() + static_cast<std::size_t>(y) * d.Width, d.Width) == GIF_ERROR)
                        return fail(error, "GIF image data is damaged");
        } else {
            for (int y = 0; y < d.Height; ++y)
                if (DGifGetLine(gif, raster.data() + static_cast<std::size_t>(y) * d.Width, d.Width) == GIF_ERROR)
                    return fail(error, "GIF image data is damaged");
        }
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (!map) return fail(error, "GIF frame without a colour table");

        const std::vector<std::uint8_t> before = gcb.DisposalMode == DISPOSE_PREVIOUS ? canvas : std::vector<std::uint8_t>{};
        const Clip r = clip_to_canvas(d, w, h);
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                const int index = raster[static_cast<std::size_t>(y - d.Top) * d.Width + (x - d.Left)];
                if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
                const GifColorType& c = map->Colors[index];
                std::uint8_t* px = &canvas[(static_cast<std::size_t>(y) * w + x) * 4];
                px[0] = c.Red;
                px[1] = c.Green;
                px[2] = c.Blue;
                px[3] = 255;
            }
        }
        GifFrame frame;
        frame.rgba = canvas;
        // Browsers treat delays under 2 hundredths as 10; so do we.
        frame.delay_seconds = gcb.DelayTime < 2 ? 0.1f : static_cast<float>(gcb.DelayTime) / 100.0f;
        image.frames.push_back(std::move(frame));

        if (gcb.DisposalMode == DISPOSE_BACKGROUND && !r.empty()) {
            for (int y = r.y0; y < r.y1; ++y)
                std::fill_n(&canvas[(static_cast<std::size_t>(y) * w + r.x0) * 4], static_cast<std::size_t>(r.x1 - r.x0) * 4, 0);
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before;
        }
        gcb = GraphicsControlBlock{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    }
    if (image.frames.empty()) return fail(error, "GIF without frames");
    return image;
}

}  // namespace qel::gif
