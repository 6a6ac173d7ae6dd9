#pragma once
// Names of parameterised cases, made from each case's own values so that a
// failing case names itself. Test names allow only letters, digits and '_'.
#include <string>
#include <string_view>

namespace qel::test {

// Words joined in upper camel case, other characters dropped; a '.' between
// digits becomes 'p', a '-' before a digit 'm', and two numbers in a row are
// kept apart by '_': "Bullet Turret 1" gives "BulletTurret1", "--dt 0.5"
// gives "Dt0p5", "tap 0.5 -0.1" gives "Tap0p5m0p1", "1.5 0.5" "1p5_0p5".
std::string name_part(std::string_view text);
// Shortest form that reads back as the value: 0.05 gives "0p05", -90 "m90".
std::string name_part(double value);
inline std::string name_part(int value) { return name_part(static_cast<double>(value)); }

// The parts one after the other; two numbers in a row are kept apart by '_'.
template <class... Parts>
std::string case_name(const Parts&... parts) {
    std::string out;
    auto add = [&out](const std::string& part) {
        if (part.empty()) return;
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        if (!out.empty() && digit(out.back()) && digit(part.front())) out += '_';
        out += part;
    };
    (add(name_part(parts)), ...);
    return out;
}

}  // namespace qel::test
