// How the language writes values as text: String() and Format() share it.
#pragma once

#include "Builtin.h"

#include <string>
#include <string_view>

namespace avs {

/// A value as String() writes it without a format: ints in decimal, floats with six decimals ("1.230000"),
/// bools as "true" or "false", strings as they are, clips, arrays, functions and void as "".
/// The decimal separator is always '.', whatever the process's locale says.
std::string valueText(const Value& value);

/// A number written by a printf-like pattern: text around one conversion %[flags][width][.precision]f (e and g
/// are accepted too), "%%" for a percent sign. Fails with a message starting with `function` when the pattern
/// is not one of these.
std::string formatNumber(double number, std::string_view pattern, const char* function, Environment& env);

}  // namespace avs
