// The colour presets: globals that every script sees, as the language's standard installation defines them.
#pragma once

#include "Value.h"

#include <string_view>

namespace avs {

/// The preset of this lower-case name (color_white, color_gray50, ...) as an int $RRGGBB, or null.
const Value* colourPreset(std::string_view key);

}  // namespace avs
