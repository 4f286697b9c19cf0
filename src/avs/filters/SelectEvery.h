// Picking a fixed pattern of frames out of every group, shared by the edit and field filters.
#pragma once

#include "Builtin.h"

#include <cstdint>
#include <vector>

namespace avs {

/// Out of every `step` frames, those at `offsets` (each zero or more; a group may lack the later ones at the
/// clip's end). The frame rate scales by offsets / step; the sound track is kept as it is. Failures name
/// `filter`.
ClipInfo selectEvery(const ClipInfo& clip, std::int64_t step, const std::vector<std::int64_t>& offsets,
                     const char* filter, Environment& env);

}  // namespace avs
