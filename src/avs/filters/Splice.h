// Joining clips end to end, and the format checks that filters combining several clips share.
#pragma once

#include "Builtin.h"

#include <span>

namespace avs {

/// Fails unless the two clips' video can be combined: both have video or neither has, and when they have,
/// the same frame size and pixel type. Messages begin with `filter`.
void checkSameVideoFormat(const ClipInfo& a, const ClipInfo& b, const char* filter, Environment& env);

/// Fails unless the two clips' audio can be combined: both have audio or neither has, and when they have,
/// the same sample rate, sample type and channel count.
void checkSameAudioFormat(const ClipInfo& a, const ClipInfo& b, const char* filter, Environment& env);

/// The clips joined end to end, after the checks above and an exactly equal frame rate. UnalignedSplice
/// (`aligned` false) simply joins the sound tracks; AlignedSplice first cuts or pads each sound track to the
/// length of its video, so that the next one starts in sync.
ClipInfo spliceClips(std::span<const ClipInfo> clips, bool aligned, Environment& env);

}  // namespace avs
