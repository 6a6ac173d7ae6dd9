/*
 * Builds test name parts by walking the text once: letters and digits are kept, signs inside
 * numbers become letters, and anything else only ends the current word.
 */
#include "support/case_name.h"

#include <cctype>
#include <cstdio>

namespace qel::test {

std::string name_part(std::string_view text) {
    std::string out;
    bool word_start = true;
    const auto digit_at = [&text](std::size_t i) {
        return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c)) {
            // Only a digit that opens a word is checked, so "12" stays whole while "1 2" gives
            // "1_2".
            if (word_start && std::isdigit(c) && !out.empty() && std::isdigit(static_cast<unsigned char>(out.back())))
                out += '_';
            out += static_cast<char>(word_start ? std::toupper(c) : c);
            word_start = false;
        } else if (c == '.' && i > 0 && digit_at(i - 1) && digit_at(i + 1)) {
            // word_start is left alone, so the number carries on as one word.
            out += 'p';
        } else if (c == '-' && digit_at(i + 1)) {
            out += 'm';
        } else {
            word_start = true;
        }
    }
    return out;
}

std::string name_part(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    std::string out;
    for (const char* c = buffer; *c; ++c) {
        // The plus of an exponent is dropped: 1e+20 gives "1e20".
        if (*c == '.')
            out += 'p';
        else if (*c == '-')
            out += 'm';
        else if (*c != '+')
            out += *c;
    }
    return out;
}

}  // namespace qel::test
