#include "Families.h"

namespace avs {

std::span<const Builtin> colourFilters() { return {}; }

}  // namespace avs
