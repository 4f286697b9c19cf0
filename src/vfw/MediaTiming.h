// The rules that turn what a media stream says about its timing into a frame rate.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace vfw {

/// A fraction of 64-bit integers: a time base (1/90000), a rate (24000/1001), a duration's seconds.
struct Fraction {
    std::int64_t num = 0;
    std::int64_t den = 1;

    bool valid() const { return num > 0 && den > 0; }
    friend bool operator==(const Fraction&, const Fraction&) = default;
};

/// The fraction closest to num/den (both positive) whose terms are at most `limit`, reduced: the value itself
/// when it fits, else its best rational approximation.
Fraction fitFraction(std::uint64_t num, std::uint64_t den, std::uint32_t limit);

/// What is known of a video stream's timing: its frames, how long they last, and the rates it states.
struct StreamTiming {
    std::int64_t frames = 0;
    std::int64_t duration = 0;   ///< from the first frame's start to the last one's end, in timeBase; 0: unknown
    Fraction timeBase;
    std::span<const Fraction> nominalRates;  ///< the rates the file states, most trusted first
};

/// The first nominal rate at which the frames last the duration within half a frame, reduced; none when the
/// duration is unknown or no nominal rate fits.
std::optional<Fraction> constantRateOf(const StreamTiming& timing);

/// The stream's frame rate, reduced, with terms up to INT32_MAX. A stream whose frames last its duration,
/// within half a frame, at one of its nominal rates has that rate exactly (24000/1001, not 23.976). Any other
/// has the exact average, frames over duration. With no duration known, the first valid nominal rate; none
/// at all when there is none.
std::optional<Fraction> frameRateOf(const StreamTiming& timing);

}  // namespace vfw
