// The texts of a clip report: its four lines and the open-failure messages.
#pragma once

#include "vfw.h"

#include <array>
#include <string>
#include <string_view>

namespace report {

/// The four lines for a file: width, height, length and frame rate, each a 16-character label followed at
/// once by its value. `frameRate` is the record's rate over its scale, already computed.
std::array<std::string, 4> reportLines(const AVIFILEINFOA& record, long double frameRate,
                                       std::string_view decimalSeparator);

/// The message for a failed open: a fixed text for the four failures a user can meet, the empty text for
/// any other code.
std::string openFailureMessage(HRESULT code);

}  // namespace report
