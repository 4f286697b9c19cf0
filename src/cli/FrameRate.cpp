#include "FrameRate.h"

#include <charconv>
#include <numeric>

namespace cli {

std::string frameRateFraction(std::uint32_t rate, std::uint32_t scale) {
    const std::uint32_t divisor = std::gcd(rate, scale);  // never 0: scale is not
    return std::to_string(rate / divisor) + '/' + std::to_string(scale / divisor);
}

std::string frameRateValue(std::uint32_t rate, std::uint32_t scale) {
    // Both fit a double exactly, so the one rounding is the division's.
    const double value = double(rate) / double(scale);
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    std::string shown(text, result.ptr);
    // A whole number keeps a point, so that readers take every value as a real number.
    if (shown.find_first_of(".e") == std::string::npos)
        shown += ".0";
    return shown;
}

}  // namespace cli
