#include "Families.h"

namespace avs {

std::span<const Builtin> frameRateFilters() { return {}; }

}  // namespace avs
