#include "Families.h"

namespace avs {

std::span<const Builtin> stringFunctions() { return {}; }

}  // namespace avs
