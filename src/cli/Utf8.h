// Telling well-formed UTF-8 from bytes that only look like it.
#pragma once

#include <cstddef>
#include <string_view>

namespace cli {

/// The length of the well-formed UTF-8 sequence of two to four bytes that starts `text` at `at`, or 0 when
/// the bytes there form none: an ASCII byte, a stray continuation byte, a cut-off sequence, an overlong form,
/// a surrogate or a code point past U+10FFFF.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

}  // namespace cli
