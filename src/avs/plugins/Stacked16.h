// The stacked 16-bit form that the Dither tools introduced and other plugins follow: an 8-bit planar clip twice
// as tall as its pictures, the most significant bytes of each sample above the least significant ones.
#pragma once

#include "Builtin.h"
#include "PluginChecks.h"

namespace avs::plugins {

/// The formats that can carry stacked 16-bit pictures: 8-bit planar YUV and Y.
extern const Formats kStackedFormats;

/// Fails unless the clip can hold stacked pictures: one of kStackedFormats, its height a multiple of twice the
/// vertical chroma subsampling, so that both halves keep whole chroma rows.
void requireStacked(const ClipInfo& clip, const char* filter, Environment& env);

/// The pictures a stacked clip holds, as an 8-bit clip: half its height. Checks the clip with requireStacked.
ClipInfo unstacked(const ClipInfo& clip, const char* filter, Environment& env);

/// The stacked form of an 8-bit clip's pictures: twice its height.
ClipInfo stacked(ClipInfo clip, const char* filter, Environment& env);

/// The pictures of a clip that carries them as frame pairs (the most significant bytes in even frames, the least
/// significant ones in odd frames): half the frames at half the rate. Fails for an odd frame count.
ClipInfo halvedFramePairs(const ClipInfo& clip, const char* filter, Environment& env);

/// Fails unless `other`, the clip given as `parameter`, has the size and pixel type of `clip`.
void requireSameFrames(const ClipInfo& clip, const ClipInfo& other, const char* filter, const char* parameter,
                       Environment& env);

}  // namespace avs::plugins
