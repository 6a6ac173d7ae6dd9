/*
 * Turns the bytes of a picture into RGBA pixels under a cap on its sides. The header is read first
 * and picks the path: GIF goes to the GIF decoder, other kinds to a hook shared by the whole
 * process. The shorter overloads fill in a fresh DecodeStop or the installed hook and pass on to
 * the last one, which does the work.
 */
#include "engine/services/image/StillImage.h"

namespace qel::gif {

namespace {
// Built on first use, so a decoder can be installed during static initialisation in whatever order
// files run. No lock guards it: replacing the hook must not overlap a read on another thread.
StillImageDecoder& hook() {
    static StillImageDecoder decoder;
    return decoder;
}

std::optional<DecodedImage> fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}
}  // namespace

void set_still_image_decoder(StillImageDecoder decoder) { hook() = std::move(decoder); }
bool has_still_image_decoder() { return static_cast<bool>(hook()); }
StillImageDecoder still_image_decoder() { return hook(); }

std::optional<DecodedImage> decode_still_image(const std::string& bytes, std::string* error) {
    // The time budget starts counting here, before the header is read.
    const DecodeStop stop;
    return decode_still_image(bytes, stop, error);
}

std::optional<DecodedImage> decode_still_image(const std::string& bytes, const DecodeStop& stop, std::string* error) {
    return decode_still_image(bytes, hook(), stop, error);
}

std::optional<DecodedImage> decode_still_image(const std::string& bytes, const StillImageDecoder& decoder,
                                               const DecodeStop& stop, std::string* error) {
    const std::optional<PictureHeader> header = read_picture_header(bytes, error);
    if (!header) return std::nullopt;
    if (header->width > kMaxStillImageSide || header->height > kMaxStillImageSide)
        return fail(error, "picture of " + std::to_string(header->width) + "x" + std::to_string(header->height) +
                               " is over the size cap");
    std::optional<DecodedImage> out;
    if (header->kind == PictureKind::Gif) {
        std::unique_ptr<GifDecoder> g = GifDecoder::open(bytes, error);
        if (!g) return std::nullopt;
        out = DecodedImage{g->width(), g->height(), g->canvas()};
    } else if (decoder) {
        out = decoder(bytes, header->kind, kMaxStillImageSide, stop, error);
        if (!out) return std::nullopt;
    } else {
        return fail(error, "no still-image decoder installed");
    }
    // The decoder's word is not taken for the size: a 100x50 picture must bring exactly 100 * 50 *
    // 4 = 20000 bytes. The product is taken in size_t so that it cannot overflow an int.
    if (out->width != header->width || out->height != header->height ||
        out->rgba.size() != static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height) * 4)
        return fail(error, "picture size is out of range");
    return out;
}

}  // namespace qel::gif
