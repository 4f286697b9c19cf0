#include "Families.h"

namespace avs {

std::span<const Builtin> geometryFilters() { return {}; }

}  // namespace avs
