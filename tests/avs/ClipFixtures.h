// Clips for tests, built from the few figures a test cares about.
#pragma once

#include "ClipInfo.h"

#include <cstdint>

namespace testing_support {

/// Video without audio.
inline avs::ClipInfo video(int width, int height, const char* pixelType, int frames, std::uint32_t fpsNumerator,
                           std::uint32_t fpsDenominator = 1) {
    avs::ClipInfo clip;
    clip.width = width;
    clip.height = height;
    clip.pixelType = *avs::PixelType::fromName(pixelType);
    clip.frameCount = frames;
    clip.fpsNumerator = fpsNumerator;
    clip.fpsDenominator = fpsDenominator;
    return clip;
}

/// The clip with this audio.
inline avs::ClipInfo withAudio(avs::ClipInfo clip, int rate, int channels, avs::SampleType type,
                               std::int64_t samples) {
    clip.audioRate = rate;
    clip.audioChannels = channels;
    clip.sampleType = type;
    clip.audioSamples = samples;
    return clip;
}

/// Audio without video.
inline avs::ClipInfo audioOnly(int rate, int channels, avs::SampleType type, std::int64_t samples) {
    return withAudio(avs::ClipInfo{}, rate, channels, type, samples);
}

}  // namespace testing_support
