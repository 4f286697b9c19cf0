#include "Families.h"

namespace avs {

std::span<const Builtin> environmentFunctions() { return {}; }

}  // namespace avs
