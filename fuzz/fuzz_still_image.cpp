// Still pictures (PNG, JPEG, GIF) through the header check and the platform's decoder.
#include "FuzzRuntime.h"
#include "engine/services/image/StillImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const auto picture = qel::gif::decode_still_image(qel::fuzz::text(data, size), &why);
    if (picture && (picture->width > qel::gif::kMaxStillImageSide || picture->height > qel::gif::kMaxStillImageSide))
        __builtin_trap();
    return 0;
}
