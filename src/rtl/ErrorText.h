// The text of the application's error box.
#pragma once

#include <string>

namespace rtl {

/// The text the error box shows for a failure: a full stop is appended unless the text is empty or already
/// ends in a character whose code is that of the full stop or lower.
std::string errorBoxText(const std::string& text);

}  // namespace rtl
