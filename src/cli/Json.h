// JSON text for the machine-readable report.
#pragma once

#include <string>
#include <string_view>

namespace cli {

/// Appends `text` to `out` as a quoted JSON string. File names may hold any byte, so the result is valid
/// UTF-8 JSON whatever `text` holds: well-formed UTF-8 is copied as it is, and each byte that is not part of
/// a well-formed sequence (a stray continuation byte, a cut-off sequence, an overlong form, a surrogate,
/// a code point past U+10FFFF) becomes U+FFFD. The quote and the backslash are escaped with a backslash,
/// control characters and DEL as \u00XX.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace cli
