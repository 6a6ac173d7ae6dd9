/*
 * Decodes an animated GIF into one RGBA canvas, a frame at a time, with giflib reading from bytes
 * held in memory. open() has scan() walk the whole file for each frame's timing, disposal and
 * transparency, then rewind() opens a fresh reader and compose() paints frame 0. After that
 * advance() undoes the current frame as its disposal asks and composes the next, or rewinds after
 * the last. The reader only moves forward, so frames must be composed in file order.
 */
#include "engine/services/gif/GifDecoder.h"

#include <algorithm>
#include <cstring>

#include <gif_lib.h>

namespace qel::gif {

// One pass of giflib over the kept data, from its start.
struct GifReader {
    // Not owned: the string must outlive the reader and stay unchanged while it is in use.
    const std::string* bytes = nullptr;
    std::size_t offset = 0;
    GifFileType* gif = nullptr;

    ~GifReader() {
        int err = 0;
        if (gif) DGifCloseFile(gif, &err);
    }
};

namespace {

int read_from_memory(GifFileType* gif, GifByteType* out, int length) {
    auto* r = static_cast<GifReader*>(gif->UserData);
    const std::size_t left = r->bytes->size() - r->offset;
    // Near the end this gives fewer bytes than asked: with 10 left and 256 wanted it copies 10,
    // then 0. giflib takes the short count as a read error.
    const std::size_t n = std::min(left, static_cast<std::size_t>(std::max(length, 0)));
    std::memcpy(out, r->bytes->data() + r->offset, n);
    r->offset += n;
    return static_cast<int>(n);
}

std::unique_ptr<GifReader> open_reader(const std::string& bytes, std::string* error) {
    auto r = std::make_unique<GifReader>();
    // Must be set before DGifOpen, which already reads the header through the callback.
    r->bytes = &bytes;
    int err = 0;
    r->gif = DGifOpen(r.get(), &read_from_memory, &err);
    if (!r->gif) {
        if (error) *error = std::string("GIF header: ") + GifErrorString(err);
        return nullptr;
    }
    return r;
}

// Returns false so that a caller can set the message and leave in one statement; a null error
// drops the message.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

bool skip_extension(GifFileType* gif, GraphicsControlBlock* gcb) {
    int code = 0;
    GifByteType* ext = nullptr;
    if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return false;
    // ext[0] is the block's length and its data starts at ext + 1; a graphics control block needs
    // 4 bytes. With a null gcb the extension is only skipped.
    if (gcb && code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) DGifExtensionToGCB(ext[0], ext + 1, gcb);
    // The remaining sub-blocks have to be read, or the next record would start in the middle of
    // this one.
    while (ext)
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return false;
    return true;
}

GraphicsControlBlock no_control() {
    GraphicsControlBlock gcb{};
    // Zero would mean that palette entry 0 is transparent, so the "none" marker has to be set
    // explicitly.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    return gcb;
}

}  // namespace

bool looks_like_gif(const std::string& bytes) {
    return bytes.size() >= 6 && (bytes.compare(0, 6, "GIF87a") == 0 || bytes.compare(0, 6, "GIF89a") == 0);
}

GifDecoder::~GifDecoder() = default;

std::unique_ptr<GifDecoder> GifDecoder::open(std::string bytes, std::string* error, const GifLimits& limits) {
    if (!looks_like_gif(bytes)) {
        fail(error, "not a GIF");
        return nullptr;
    }
    std::unique_ptr<GifDecoder> d(new GifDecoder());
    d->bytes_ = std::move(bytes);
    // The order matters: scan() sets the size and frame list that rewind() and compose() depend
    // on.
    if (!d->scan(error, limits) || !d->rewind(error) || !d->compose(0, error)) return nullptr;
    return d;
}

// Reads every record once without decoding pixels: sizes, colour tables,
// timing and disposal of each frame, and that the data is complete.
bool GifDecoder::scan(std::string* error, const GifLimits& limits) {
    std::unique_ptr<GifReader> r = open_reader(bytes_, error);
    if (!r) return false;
    GifFileType* gif = r->gif;
    width_ = gif->SWidth;
    height_ = gif->SHeight;
    if (width_ <= 0 || height_ <= 0) return fail(error, "GIF without a size");
    // Checked before rewind() allocates width x height x 4 bytes for the canvas.
    if (width_ > limits.max_width || height_ > limits.max_height)
        return fail(error, "GIF of " + std::to_string(width_) + "x" + std::to_string(height_) + " is over the size cap");
    GraphicsControlBlock gcb = no_control();
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return fail(error, std::string("GIF record: ") + GifErrorString(gif->Error));
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            if (!skip_extension(gif, &gcb)) return fail(error, "GIF extension is damaged");
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) return fail(error, "GIF image descriptor is damaged");
        const GifImageDesc& desc = gif->Image;
        // A frame has its own size, and compose() allocates a buffer of width x height from it, so
        // the caps apply here as well.
        if (desc.Width <= 0 || desc.Height <= 0 || desc.Width > limits.max_width || desc.Height > limits.max_height)
            return fail(error, "GIF frame size is out of range");
        if (!desc.ColorMap && !gif->SColorMap) return fail(error, "GIF frame without a colour table");
        if (frames_.size() >= limits.max_frames) return fail(error, "GIF frames are over the frame cap");
        Frame f;
        // Browsers treat delays under 2 hundredths as 10; so do we.
        f.delay_seconds = gcb.DelayTime < 2 ? 0.1f : static_cast<float>(gcb.DelayTime) / 100.0f;
        f.disposal = gcb.DisposalMode;
        f.transparent = gcb.TransparentColor;
        frames_.push_back(f);
        int code_size = 0;
        GifByteType* block = nullptr;
        // The compressed blocks are read past without being unpacked, which reaches the next
        // record and reveals data that is cut short.
        if (DGifGetCode(gif, &code_size, &block) == GIF_ERROR) return fail(error, "GIF image data is damaged");
        while (block)
            if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return fail(error, "GIF image data is damaged");
        // A control block applies to the one image after it; without the reset a later frame would
        // inherit its delay and transparency.
        gcb = no_control();
    }
    if (frames_.empty()) return fail(error, "GIF without frames");
    return true;
}

// Back to the first frame on a clear canvas.
bool GifDecoder::rewind(std::string* error) {
    // A new reader starts again at offset 0, as the old one cannot go back.
    reader_ = open_reader(bytes_, error);
    if (!reader_) return false;
    // All zero is fully transparent; a 100x50 canvas takes 20000 bytes.
    canvas_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    last_x0_ = last_y0_ = last_x1_ = last_y1_ = 0;
    return true;
}

bool GifDecoder::advance(std::string* error) {
    // Three frames run 0, 1, 2, 0. The wrap needs no disposal, since rewind() clears the canvas; a
    // single frame is repainted each time.
    const std::size_t next = index_ + 1 < frames_.size() ? index_ + 1 : 0;
    if (next == 0) {
        if (!rewind(error)) return false;
    } else {
        dispose(index_);
    }
    return compose(next, error);
}

void GifDecoder::dispose(std::size_t frame) {
    const int mode = frames_[frame].disposal;
    if (mode == DISPOSE_BACKGROUND) {
        // Clears just the rectangle the last frame covered, to transparent and not to the file's
        // background colour.
        for (int y = last_y0_; y < last_y1_; ++y)
            std::fill_n(&canvas_[(static_cast<std::size_t>(y) * width_ + last_x0_) * 4],
                        static_cast<std::size_t>(last_x1_ - last_x0_) * 4, 0);
    } else if (mode == DISPOSE_PREVIOUS) {
        // Brings back the copy compose() took before painting. What is left in previous_ is stale
        // until the next such frame overwrites it.
        canvas_.swap(previous_);
    }
}

bool GifDecoder::compose(std::size_t frame, std::string* error) {
    GifFileType* gif = reader_->gif;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return fail(error, "GIF record is damaged");
        if (type == TERMINATE_RECORD_TYPE) return fail(error, "GIF ended early");
        if (type == EXTENSION_RECORD_TYPE) {
            // Control data is ignored here because scan() already stored it in frames_.
            if (!skip_extension(gif, nullptr)) return fail(error, "GIF extension is damaged");
            continue;
        }
        if (type == IMAGE_DESC_RECORD_TYPE) break;
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR) return fail(error, "GIF image descriptor is damaged");
    const GifImageDesc& d = gif->Image;
    raster_.assign(static_cast<std::size_t>(d.Width) * static_cast<std::size_t>(d.Height), 0);
    // Interlaced rows arrive in four passes: at height 10 they are 0 and 8, then 4, then 2 and 6,
    // then 1, 3, 5, 7 and 9. Each is stored at its final row.
    static const int offsets[] = {0, 4, 2, 1};
    static const int steps[] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = d.Interlace ? offsets[pass] : 0;
        const int step = d.Interlace ? steps[pass] : 1;
        for (int y = start; y < d.Height; y += step)
            if (DGifGetLine(gif, raster_.data() + static_cast<std::size_t>(y) * d.Width, d.Width) == GIF_ERROR)
                return fail(error, "GIF image data is damaged");
    }
    // A frame's own colour table takes priority over the shared one.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map) return fail(error, "GIF frame without a colour table");

    const Frame& f = frames_[frame];
    // Saved before painting, so that dispose() can restore the canvas without this frame.
    if (f.disposal == DISPOSE_PREVIOUS) previous_ = canvas_;
    // A frame may lie partly or wholly outside the canvas.
    last_x0_ = std::clamp(d.Left, 0, width_);
    last_y0_ = std::clamp(d.Top, 0, height_);
    // On a canvas 100 wide, a frame at 90 with width 20 covers 90 to 100; one at 120 gives 100 to
    // 100 and paints nothing.
    last_x1_ = std::clamp(d.Left + d.Width, last_x0_, width_);
    last_y1_ = std::clamp(d.Top + d.Height, last_y0_, height_);
    for (int y = last_y0_; y < last_y1_; ++y) {
        for (int x = last_x0_; x < last_x1_; ++x) {
            const int index = raster_[static_cast<std::size_t>(y - d.Top) * d.Width + (x - d.Left)];
            // Skipped pixels keep what earlier frames left there, which is how partial frames
            // build on each other.
            if (index == f.transparent || index >= map->ColorCount) continue;
            const GifColorType& c = map->Colors[index];
            std::uint8_t* px = &canvas_[(static_cast<std::size_t>(y) * width_ + x) * 4];
            px[0] = c.Red;
            px[1] = c.Green;
            px[2] = c.Blue;
            px[3] = 255;
        }
    }
    index_ = frame;
    return true;
}

// Counts capacity, not size, as the buffers keep their memory between frames; giflib's own
// allocations are not included.
std::size_t GifDecoder::held_bytes() const {
    return bytes_.capacity() + canvas_.capacity() + previous_.capacity() + raster_.capacity() +
           frames_.capacity() * sizeof(Frame);
}

}  // namespace qel::gif
