#include "Families.h"

namespace avs {

std::span<const Builtin> numericFunctions() { return {}; }

}  // namespace avs
