// Number formats for the report.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

/// Formats `value` with the pattern "##0.000": the integer part in full (at least one digit, no grouping),
/// `separator`, exactly three decimals. The value is first taken to 18 significant digits, then rounded half
/// up (away from zero) at the third decimal, carrying as far as needed: 12.0625 gives "12.063", 9.9996
/// gives "10.000".
std::string formatFixed3(long double value, std::string_view separator);

}  // namespace rtl
