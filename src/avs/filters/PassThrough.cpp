#include "Families.h"

namespace avs {

std::span<const Builtin> passThroughFilters() { return {}; }

}  // namespace avs
