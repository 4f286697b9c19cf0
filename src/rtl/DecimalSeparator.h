// The user's regional decimal separator.
#pragma once

#include <string>

namespace rtl {

/// Reads the decimal separator of the user's numeric locale (LC_ALL, then LC_NUMERIC, then LANG) without
/// touching the process's global locale. A point when the locale is unset or not installed.
std::string readDecimalSeparator();

/// The separator as it was read at first use: regional settings are taken once per run, as the desktop
/// platform does at start-up.
const std::string& decimalSeparator();

}  // namespace rtl
