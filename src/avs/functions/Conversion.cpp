#include "Families.h"

namespace avs {

std::span<const Builtin> conversionFunctions() { return {}; }

}  // namespace avs
