#include "Families.h"

namespace avs {

std::span<const Builtin> audioFilters() { return {}; }

}  // namespace avs
