#pragma once
// GIF decoding from memory, one frame at a time. The compressed data is kept
// and each frame is composed on one canvas (with the previous frame's
// disposal) when it comes due, so memory follows the canvas, not the number
// of frames. Caps on the canvas, on each frame's rectangle and on the number
// of frames keep a hostile file from exhausting memory or time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qel::gif {

// What a panel can show; larger pictures are refused.
inline constexpr int kMaxCanvasSide = 2048;

struct GifLimits {
    int max_width = kMaxCanvasSide;
    int max_height = kMaxCanvasSide;
    std::size_t max_frames = 5000;
};

bool looks_like_gif(const std::string& bytes);

struct GifReader;

class GifDecoder {
public:
    // Checks the whole file's structure and composes the first frame. Null
    // with a reason in *error when the data is not a GIF, is damaged or is
    // over the caps.
    static std::unique_ptr<GifDecoder> open(std::string bytes, std::string* error, const GifLimits& limits = {});
    ~GifDecoder();
    GifDecoder(const GifDecoder&) = delete;
    GifDecoder& operator=(const GifDecoder&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t frame_count() const { return frames_.size(); }
    float delay_seconds(std::size_t frame) const { return frames_.at(frame).delay_seconds; }

    // The canvas as frame index() left it: width * height * 4 RGBA, rows from the top.
    const std::vector<std::uint8_t>& canvas() const { return canvas_; }
    std::size_t index() const { return index_; }

    // Composes the next frame; after the last comes the first again, on a
    // clear canvas. False with a reason when the frame's data is damaged;
    // the animation cannot go on then.
    bool advance(std::string* error);

    // Bytes this decoder holds: the compressed data and its working buffers.
    std::size_t held_bytes() const;

private:
    struct Frame {
        float delay_seconds = 0.1f;
        int disposal = 0;
        int transparent = -1;
    };
    GifDecoder() = default;
    bool scan(std::string* error, const GifLimits& limits);
    bool rewind(std::string* error);
    bool compose(std::size_t frame, std::string* error);
    void dispose(std::size_t frame);

    std::string bytes_;
    std::unique_ptr<GifReader> reader_;
    int width_ = 0;
    int height_ = 0;
    std::vector<Frame> frames_;
    std::vector<std::uint8_t> canvas_;
    std::vector<std::uint8_t> previous_;  // the canvas before a frame that restores it
    std::vector<std::uint8_t> raster_;
    std::size_t index_ = 0;
    int last_x0_ = 0, last_y0_ = 0, last_x1_ = 0, last_y1_ = 0;  // the drawn frame's clipped rectangle
};

}  // namespace qel::gif
