#include "FloatFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rtl {
namespace {

constexpr int kSignificantDigits = 18;
constexpr int kDecimals = 3;

// Adds one unit in the last place of a string of decimal digits, carrying leftwards.
void incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

std::string formatFixed3(long double value, std::string_view separator) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";

    // "d.ddd…e±x" holds the value rounded to 18 significant digits.
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", kSignificantDigits - 1, std::fabs(value));
    std::string significand;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            significand += *p;
    }
    const int pointAt = std::atoi(p + 1) + 1;  // digits of `significand` before the decimal point

    // Lay the digits out around the point, then round at the third decimal.
    std::string whole;
    std::string fraction;
    if (pointAt <= 0) {
        whole = "0";
        fraction = std::string(static_cast<std::size_t>(-pointAt), '0') + significand;
    } else if (pointAt >= kSignificantDigits) {
        whole = significand + std::string(static_cast<std::size_t>(pointAt - kSignificantDigits), '0');
    } else {
        whole = significand.substr(0, static_cast<std::size_t>(pointAt));
        fraction = significand.substr(static_cast<std::size_t>(pointAt));
    }
    fraction.resize(kDecimals + 1, '0');
    const bool roundUp = fraction[kDecimals] >= '5';
    std::string digits = whole + fraction.substr(0, kDecimals);
    if (roundUp)
        incrementDigits(digits);

    std::string integerPart = digits.substr(0, digits.size() - kDecimals);
    const std::size_t firstNonZero = integerPart.find_first_not_of('0');
    integerPart = firstNonZero == std::string::npos ? "0" : integerPart.substr(firstNonZero);
    const std::string decimals = digits.substr(digits.size() - kDecimals);

    const bool negative = value < 0 && digits.find_first_not_of('0') != std::string::npos;
    return (negative ? "-" : "") + integerPart + std::string(separator) + decimals;
}

}  // namespace rtl
