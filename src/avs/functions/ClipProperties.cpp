#include "Families.h"

namespace avs {

std::span<const Builtin> clipPropertyFunctions() { return {}; }

}  // namespace avs
