// Text from files as a terminal shows it: seen, never obeyed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

/// Appends `text` to `out` so that a terminal shows it and does nothing else. A file name or a script's
/// message may hold escape sequences that clear the screen, set the window's title or fake a report line,
/// so well-formed printable UTF-8 is copied as it is, tab, newline and carriage return become \t, \n and \r,
/// the other control characters below 0x20 and DEL become \xHH, the C1 controls U+0080..U+009F become
/// \u0080..\u009F, and each byte that is not part of well-formed UTF-8 becomes \xHH. A backslash stays as it
/// is: the text is for people; --json gives it exactly.
void appendVisible(std::string& out, std::string_view text);

/// Appends `text` as appendVisible does, but of a text longer than `maxBytes` only its first `maxBytes`
/// (cut where a character starts), then the mark " [cut: N bytes in all]".
void appendVisibleCut(std::string& out, std::string_view text, std::size_t maxBytes);

}  // namespace cli
