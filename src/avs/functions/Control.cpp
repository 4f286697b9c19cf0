#include "Families.h"

namespace avs {

std::span<const Builtin> controlFunctions() { return {}; }

}  // namespace avs
