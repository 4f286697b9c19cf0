// The rules of the Dither plugin's functions that its script library calls under other names.
#pragma once

#include "Builtin.h"

namespace avs::plugins {

/// Dither_resize16's rule, on arguments bound to its parameters (Dither_resize16nr's begin the same way).
Value ditherResize16(const Args& args, Environment& env);

/// Dither_out's rule: a stacked clip laid out as 16-bit samples, twice as wide and half as tall.
Value ditherOut(const Args& args, Environment& env);

}  // namespace avs::plugins
