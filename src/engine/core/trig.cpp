#include "engine/core/trig.h"

#include <cmath>
#include <limits>

namespace qel::trig {
namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kHalfPi = 1.57079632679489655800e+00;
constexpr double kQuarterPi = 7.85398163397448278999e-01;
// pi/2 in two parts, the first with its low bits clear, so k times it is exact for k below 2^20.
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
constexpr double kTanEighthPi = 0.41421356237309503;

// Taylor series on |r| <= pi/4: the first dropped terms are below 1e-19.
double sin_near(double r) {
    const double r2 = r * r;
    double s = 1.0 / 355687428096000.0;  // 1/17!
    s = s * r2 - 1.0 / 1307674368000.0;
    s = s * r2 + 1.0 / 6227020800.0;
    s = s * r2 - 1.0 / 39916800.0;
    s = s * r2 + 1.0 / 362880.0;
    s = s * r2 - 1.0 / 5040.0;
    s = s * r2 + 1.0 / 120.0;
    s = s * r2 - 1.0 / 6.0;
    return r + r * r2 * s;
}

double cos_near(double r) {
    const double r2 = r * r;
    double c = 1.0 / 6402373705728000.0;  // 1/18!
    c = c * r2 - 1.0 / 20922789888000.0;
    c = c * r2 + 1.0 / 87178291200.0;
    c = c * r2 - 1.0 / 479001600.0;
    c = c * r2 + 1.0 / 3628800.0;
    c = c * r2 - 1.0 / 40320.0;
    c = c * r2 + 1.0 / 720.0;
    c = c * r2 - 1.0 / 24.0;
    c = c * r2 + 0.5;
    return 1.0 - r2 * c;
}

// The angle as a quarter turn count and a rest within pi/4 either side.
double reduce(double x, long long& quarter) {
    const double k = std::nearbyint(x / kHalfPi);
    quarter = static_cast<long long>(k);
    return (x - k * kHalfPiHigh) - k * kHalfPiLow;
}

double sin_of(double x, bool cosine) {
    long long q = 0;
    const double r = reduce(x, q);
    switch ((q + (cosine ? 1 : 0)) & 3) {
        case 0: return sin_near(r);
        case 1: return cos_near(r);
        case 2: return -sin_near(r);
        default: return -cos_near(r);
    }
}

// atan on |t| <= tan(pi/8), by its series: the first dropped term is below 1e-17.
double atan_near(double t) {
    const double t2 = t * t;
    double s = 0.0;
    for (int n = 41; n >= 3; n -= 2) s = s * t2 + ((n / 2) % 2 == 0 ? 1.0 : -1.0) / n;
    return t + t * t2 * s;
}

// atan of t >= 0.
double atan_positive(double t) {
    if (t > 1.0) return kHalfPi - atan_positive(1.0 / t);
    if (t > kTanEighthPi) return kQuarterPi + atan_near((t - 1.0) / (t + 1.0));
    return atan_near(t);
}

double atan2_of(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    const double ax = std::fabs(x), ay = std::fabs(y);
    double a;
    if (ax == 0.0 && ay == 0.0) {
        a = 0.0;
    } else if (std::isinf(ax) || std::isinf(ay)) {
        a = std::isinf(ax) && std::isinf(ay) ? kQuarterPi : std::isinf(ax) ? 0.0 : kHalfPi;
    } else {
        a = ay <= ax ? atan_positive(ay / ax) : kHalfPi - atan_positive(ax / ay);
    }
    if (std::signbit(x)) a = kPi - a;
    return std::signbit(y) ? -a : a;
}

}  // namespace

float sin(float radians) {
    if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(sin_of(radians, false));
}

float cos(float radians) {
    if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(sin_of(radians, true));
}

float atan2(float y, float x) { return static_cast<float>(atan2_of(y, x)); }

float acos(float cosine) {
    const double c = cosine;
    if (!(c >= -1.0 && c <= 1.0)) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(atan2_of(std::sqrt((1.0 - c) * (1.0 + c)), c));
}

}  // namespace qel::trig
