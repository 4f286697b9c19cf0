#include "Families.h"

namespace avs {

std::span<const Builtin> sourceFilters() { return {}; }

}  // namespace avs
