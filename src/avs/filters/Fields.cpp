#include "Families.h"

namespace avs {

std::span<const Builtin> fieldFilters() { return {}; }

}  // namespace avs
