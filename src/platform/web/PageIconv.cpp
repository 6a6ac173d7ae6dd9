// The page's character conversion: UTF-8 from the Unicode forms and Latin-1,
// which is all the libraries ask for here (formatted wide strings, sound
// files' tags). It stands in for the C library's own, whose tables of the
// older East Asian code pages are a sixth of the page's download.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <strings.h>

namespace {

enum class Form { Utf8, Latin1, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// All that a descriptor remembers. The output is always UTF-8, and no half-read character is kept
// between calls.
struct Converter {
    Form from;
};

// Matches names without regard to case and leaves *form alone when none fits. UTF-16 and UTF-32
// without a suffix are read as big-endian, and ASCII as Latin-1, so its bytes above 0x7F are
// accepted too.
bool form_named(const char* name, Form* form) {
    struct Named {
        const char* name;
        Form form;
    };
    static constexpr Named kNames[] = {
        {"", Form::Utf8},           {"UTF-8", Form::Utf8},        {"UTF8", Form::Utf8},
        {"ASCII", Form::Latin1},    {"US-ASCII", Form::Latin1},   {"ISO-8859-1", Form::Latin1},
        {"LATIN1", Form::Latin1},   {"UTF-16LE", Form::Utf16Le},  {"UCS-2LE", Form::Utf16Le},
        {"UTF-16BE", Form::Utf16Be}, {"UCS-2BE", Form::Utf16Be},  {"UTF-16", Form::Utf16Be},
        {"UCS-2", Form::Utf16Be},   {"UTF-32LE", Form::Utf32Le},  {"UCS-4LE", Form::Utf32Le},
        {"WCHAR_T", Form::Utf32Le}, {"UTF-32BE", Form::Utf32Be},  {"UCS-4BE", Form::Utf32Be},
        {"UTF-32", Form::Utf32Be},  {"UCS-4", Form::Utf32Be},
    };
    for (const Named& n : kNames)
        if (strcasecmp(name, n.name) == 0) {
            *form = n.form;
            return true;
        }
    return false;
}

std::size_t unit_size(Form form) {
    switch (form) {
        case Form::Utf8:
        case Form::Latin1: return 1;
        case Form::Utf16Le:
        case Form::Utf16Be: return 2;
        case Form::Utf32Le:
        case Form::Utf32Be: return 4;
    }
    return 1;
}

// The caller makes sure that a whole unit is there. The top byte of a 32-bit unit is widened to
// unsigned before its shift by 24, since 0x80 or more would overflow an int. Bytes AC 20 in
// Utf16Le give 0x20AC.
std::uint32_t unit_at(const unsigned char* p, Form form) {
    switch (form) {
        case Form::Utf16Le: return p[0] | (p[1] << 8);
        case Form::Utf16Be: return (p[0] << 8) | p[1];
        case Form::Utf32Le: return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
        case Form::Utf32Be: return (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        default: return p[0];
    }
}

// The next character of the input and its length in bytes; 0 when the input
// ends inside it, -1 when it is not a character of its form.
int next_char(const unsigned char* p, std::size_t left, Form form, std::uint32_t* c) {
    // Latin-1 bytes are their own code points, so no value can fail.
    if (form == Form::Latin1) {
        *c = p[0];
        return 1;
    }
    if (form == Form::Utf8) {
        const unsigned char b = p[0];
        // The lead byte's high bits give the length: 0xE2 >> 4 is 14, so three bytes. A
        // continuation byte such as 0x82 fits no pattern and is refused as a start.
        const int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : -1;
        if (length < 0) return -1;
        if (static_cast<std::size_t>(length) > left) return 0;
        // The mask drops the length bits: for three bytes 0x7F >> 3 is 0x0F, so E2 82 AC starts at
        // 2, becomes 0x82, then 0x20AC.
        std::uint32_t v = length == 1 ? b : b & (0x7F >> length);
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) return -1;
            v = (v << 6) | (p[i] & 0x3F);
        }
        // The least code point that needs each length, indexed by length. C0 80 decodes to 0,
        // below 0x80, so this overlong form is refused, as are surrogates and values past
        // 0x10FFFF.
        static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (v < kLeast[length] || v > 0x10FFFF || (v >= 0xD800 && v < 0xE000)) return -1;
        *c = v;
        return length;
    }
    const std::size_t unit = unit_size(form);
    if (left < unit) return 0;
    std::uint32_t v = unit_at(p, form);
    // A high surrogate needs the low one after it: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // 0x1F600. If the input ends between them the answer is 0, so the caller can supply the rest.
    if (unit == 2 && v >= 0xD800 && v < 0xDC00) {
        if (left < 4) return 0;
        const std::uint32_t low = unit_at(p + 2, form);
        if (low < 0xDC00 || low >= 0xE000) return -1;
        *c = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
        return 4;
    }
    // Catches a low surrogate with no high one before it, and any surrogate in a 32-bit form.
    if ((v >= 0xD800 && v < 0xE000) || v > 0x10FFFF) return -1;
    *c = v;
    return static_cast<int>(unit);
}

// Writes one to four bytes and returns how many; `out` must have room for four. next_char has
// already kept c within 0x10FFFF, so four are enough. 0x20AC becomes E2 82 AC.
int utf8_of(std::uint32_t c, unsigned char* out) {
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 4;
}

}  // namespace

extern "C" {

// Any target other than UTF-8 is refused with EINVAL and the (iconv_t)-1 that callers test for. A
// descriptor that is returned lives on the heap until iconv_close.
iconv_t iconv_open(const char* to, const char* from) {
    Form to_form = Form::Utf8, from_form = Form::Utf8;
    if (!form_named(to, &to_form) || to_form != Form::Utf8 || !form_named(from, &from_form)) {
        errno = EINVAL;
        return reinterpret_cast<iconv_t>(-1);
    }
    return reinterpret_cast<iconv_t>(new Converter{from_form});
}

// Pointers and counts move only after a whole character is converted. On an error *in therefore
// still points at the character that stopped it, and the caller can go on from there with more
// input or more room.
std::size_t iconv(iconv_t cd, char** in, std::size_t* in_left, char** out, std::size_t* out_left) {
    if (!in || !*in) return 0;  // no shift state to reset
    const Form from = reinterpret_cast<Converter*>(cd)->from;
    while (*in_left > 0) {
        std::uint32_t c = 0;
        const int read = next_char(reinterpret_cast<const unsigned char*>(*in), *in_left, from, &c);
        if (read <= 0) {
            // EINVAL means the input ends inside a character, EILSEQ that its bytes are not valid.
            errno = read == 0 ? EINVAL : EILSEQ;
            return static_cast<std::size_t>(-1);
        }
        // Encoded here first, so a character that does not fit is never half written: three bytes
        // with two left give E2BIG and consume nothing.
        unsigned char bytes[4];
        const int written = utf8_of(c, bytes);
        if (static_cast<std::size_t>(written) > *out_left) {
            errno = E2BIG;
            return static_cast<std::size_t>(-1);
        }
        std::memcpy(*out, bytes, static_cast<std::size_t>(written));
        *out += written;
        *out_left -= static_cast<std::size_t>(written);
        *in += read;
        *in_left -= static_cast<std::size_t>(read);
    }
    // The result counts inexact conversions, and there are none: every character read has a UTF-8
    // form.
    return 0;
}

int iconv_close(iconv_t cd) {
    delete reinterpret_cast<Converter*>(cd);
    return 0;
}

}  // extern "C"
