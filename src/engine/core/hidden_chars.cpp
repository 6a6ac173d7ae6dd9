/*
 * Decodes text as strict UTF-8, one code point at a time, and looks each up in a sorted table of
 * ranges. The scan stops at the first hidden character or malformed sequence, and both give true;
 * empty text gives false.
 */
#include "engine/core/hidden_chars.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace qel {
namespace {

struct CodeRange {
    char32_t first;
    char32_t last;
};

// General categories Cc, Cf, Zl and Zp of the Unicode character database (15.1).
constexpr CodeRange kHidden[] = {
    {0x0, 0x1F},       {0x7F, 0x9F},       {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},
    {0x6DD, 0x6DD},    {0x70F, 0x70F},     {0x890, 0x891},     {0x8E2, 0x8E2},     {0x180E, 0x180E},
    {0x200B, 0x200F},  {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB},  {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

// upper_bound finds the first range starting past c, so only the one before it can hold c. For
// 0x200D that is 0x200B to 0x200F, a hit; 0x2010 gets the same range but lies past its end. The
// table must stay sorted and free of overlaps.
bool hidden(char32_t c) {
    const CodeRange* after =
        std::upper_bound(std::begin(kHidden), std::end(kHidden), c, [](char32_t v, const CodeRange& r) { return v < r.first; });
    return after != std::begin(kHidden) && c <= std::prev(after)->last;
}

// The code point at text[at] in its shortest UTF-8 form, moving at past it; null when the bytes are not UTF-8.
std::optional<char32_t> next_code_point(const std::string& text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    struct Form {
        unsigned char mask, bits;
        int extra;
        char32_t lowest;
    };
    static constexpr Form kForms[] = {{0xE0, 0xC0, 1, 0x80}, {0xF0, 0xE0, 2, 0x800}, {0xF8, 0xF0, 3, 0x10000}};
    const Form* form = std::find_if(std::begin(kForms), std::end(kForms), [&](const Form& f) { return (lead & f.mask) == f.bits; });
    if (form == std::end(kForms)) return std::nullopt;
    const int extra = form->extra;
    char32_t c = lead & static_cast<unsigned char>(~form->mask);
    // A sequence cut short by the end of the text is refused here, before the loop would index
    // past it.
    if (text.size() - at <= static_cast<std::size_t>(extra)) return std::nullopt;
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    // The bytes C0 80 decode to 0, below the 0x80 that a two-byte form must reach, so they are
    // refused as overlong.
    if (c < form->lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    at += static_cast<std::size_t>(extra) + 1;
    return c;
}

}  // namespace

bool has_hidden_char(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> c = next_code_point(text, at);
        if (!c || hidden(*c)) return true;
    }
    return false;
}

}  // namespace qel
