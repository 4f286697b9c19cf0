#include "Rational.h"

#include <cmath>

namespace avs {
namespace {

using Wide = unsigned __int128;

Wide gcd(Wide a, Wide b) {
    while (b != 0) {
        const Wide r = a % b;
        a = b;
        b = r;
    }
    return a;
}

long double distance(Wide p, Wide q, Wide n, Wide d) {
    return std::fabs(static_cast<long double>(p) / static_cast<long double>(q) -
                     static_cast<long double>(n) / static_cast<long double>(d));
}

// The fraction closest to n/d whose parts fit, from the continued fraction of n/d: the last convergent that
// fits, or the largest semiconvergent after it when that is closer. Expects n/d reduced, positive and not
// above the limit.
std::optional<Rational> closestFitting(Wide n, Wide d) {
    const Wide limit = Rational::kLimit;
    const Wide originalN = n;
    const Wide originalD = d;
    Wide h2 = 0, h1 = 1, k2 = 1, k1 = 0;  // the convergents before the current one
    while (d != 0) {
        const Wide a = n / d;
        const Wide h = a * h1 + h2;
        const Wide k = a * k1 + k2;
        if (h > limit || k > limit) {
            // The largest step of this term that still fits.
            Wide m = limit;
            if (h1 != 0)
                m = (limit - h2) / h1;
            if (k1 != 0 && (limit - k2) / k1 < m)
                m = (limit - k2) / k1;
            if (m >= 1 && k1 != 0) {
                const Wide p = m * h1 + h2;
                const Wide q = m * k1 + k2;
                if (distance(p, q, originalN, originalD) < distance(h1, k1, originalN, originalD)) {
                    h1 = p;
                    k1 = q;
                }
            }
            break;
        }
        h2 = h1;
        h1 = h;
        k2 = k1;
        k1 = k;
        const Wide rest = n - a * d;
        n = d;
        d = rest;
    }
    if (h1 == 0 || k1 == 0)
        return std::nullopt;
    return Rational{static_cast<std::uint32_t>(h1), static_cast<std::uint32_t>(k1)};
}

}  // namespace

std::optional<Rational> Rational::reduced(Wide numerator, Wide denominator) {
    if (numerator == 0 || denominator == 0)
        return std::nullopt;
    const Wide g = gcd(numerator, denominator);
    numerator /= g;
    denominator /= g;
    if (numerator <= kLimit && denominator <= kLimit)
        return Rational{static_cast<std::uint32_t>(numerator), static_cast<std::uint32_t>(denominator)};
    if (numerator / denominator >= kLimit)
        return std::nullopt;
    return closestFitting(numerator, denominator);
}

std::optional<Rational> Rational::fromFloat(double value) {
    const float x = static_cast<float>(value);
    if (!std::isfinite(x) || !(x > 0.0f) || x > float(kLimit))
        return std::nullopt;

    // The single precision value exactly, as n/d: a 24-bit mantissa times a power of two.
    int exponent = 0;
    const float mantissa = std::frexp(x, &exponent);
    Wide n = static_cast<Wide>(std::ldexp(mantissa, 24));
    exponent -= 24;
    Wide d = 1;
    if (exponent >= 0) {
        n <<= exponent;
    } else {
        if (exponent < -100)  // far below 1 / 2^31: no fraction of 31-bit parts comes near
            return std::nullopt;
        d <<= -exponent;
    }
    const Wide g = gcd(n, d);
    n /= g;
    d /= g;
    const Wide exactN = n;
    const Wide exactD = d;

    // Walk the continued fraction. Within each term, the semiconvergents approach x from one side, so those
    // that read back as x form a tail: find where it starts by bisection.
    Wide h2 = 0, h1 = 1, k2 = 1, k1 = 0;
    auto readsBack = [&](Wide m) {
        const Wide q = m * k1 + k2;
        return q != 0 && static_cast<float>(static_cast<double>(m * h1 + h2) / static_cast<double>(q)) == x;
    };
    while (d != 0) {
        const Wide a = n / d;
        if (a >= 1 && readsBack(a)) {
            Wide low = 1, high = a;
            while (low < high) {
                const Wide middle = low + (high - low) / 2;
                if (readsBack(middle))
                    high = middle;
                else
                    low = middle + 1;
            }
            const Wide p = low * h1 + h2;
            const Wide q = low * k1 + k2;
            if (p <= kLimit && q <= kLimit)
                return Rational{static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(q)};
            break;
        }
        const Wide h = a * h1 + h2;
        const Wide k = a * k1 + k2;
        h2 = h1;
        h1 = h;
        k2 = k1;
        k1 = k;
        const Wide rest = n - a * d;
        n = d;
        d = rest;
    }
    return reduced(exactN, exactD);
}

std::optional<Rational> Rational::fromFloatBinary(double value) {
    // The numerator reaches this many significant bits, unless the denominator would pass it first.
    constexpr int kPrecisionBits = 24;
    if (!std::isfinite(value) || !(value > 0.0) || value > double(kLimit))
        return std::nullopt;
    int shift = 0;
    while (shift < kPrecisionBits && std::ldexp(value, shift) < std::ldexp(1.0, kPrecisionBits))
        ++shift;
    const double numerator = std::floor(std::ldexp(value, shift) + 0.5);
    if (numerator < 1.0 || numerator > double(kLimit))
        return std::nullopt;
    return reduced(static_cast<Wide>(numerator), Wide{1} << shift);
}

}  // namespace avs
