#include "Families.h"

namespace avs {

std::span<const Builtin> editFilters() { return {}; }

}  // namespace avs
