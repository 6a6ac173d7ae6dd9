// The promotion feed's JSON mapped onto its record, and its addresses through the allow-list.
#include "FuzzRuntime.h"
#include "services/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<GameData> d = GameData::FromJson(qel::fuzz::text(data, size));
    if (!d) return 0;
    qel::url_allowed(d->gameUrl);
    qel::url_allowed(d->adUrl);
    std::size_t chars = 0;
    for (char c : d->title) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    if (chars > GameData::kMaxTitleChars || d->adUrl.size() > GameData::kMaxAddressBytes ||
        d->gameUrl.size() > GameData::kMaxAddressBytes || d->type.size() > GameData::kMaxTypeBytes)
        __builtin_trap();
    return 0;
}
