// Frame rates from counts and durations, in exact integer arithmetic: a rate is a fraction of integers, and a
// long film's rate must not drift in the last digits because a double rounded it.
#include "MediaTiming.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vfw {
namespace {

using Wide = unsigned __int128;

Wide greatestCommonDivisor(Wide a, Wide b) {
    while (b != 0) {
        const Wide rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

Wide distance(Wide a, Wide b) { return a > b ? a - b : b - a; }

/// Best rational approximation by continued fractions: the last convergent within the limit, or the
/// semiconvergent between it and the next one when that is closer.
Fraction approximate(Wide num, Wide den, std::uint32_t limit) {
    const Wide valueNum = num;
    const Wide valueDen = den;
    Wide p0 = 0, q0 = 1, p1 = 1, q1 = 0;  // the convergents before and at the current term
    while (den != 0) {
        const Wide a = num / den;
        const Wide p2 = a * p1 + p0;
        const Wide q2 = a * q1 + q0;
        if (p2 > limit || q2 > limit) {
            if (q1 == 0)  // the value itself is above the limit: the largest fraction there is
                return Fraction{limit, 1};
            const Wide byP = p1 == 0 ? ~Wide(0) : (limit - p0) / p1;  // p1 is 0 for values below 1/limit
            const Wide byQ = (limit - q0) / q1;
            const Wide k = byP < byQ ? byP : byQ;
            const Wide ps = k * p1 + p0;
            const Wide qs = k * q1 + q0;
            // The semiconvergent is the closer one when it takes more than half of the next term; at exactly
            // half, either may be, and the distances decide.
            bool semiconvergent = 2 * k > a;
            if (k > 0 && 2 * k == a) {
                const long double x = (long double)valueNum / (long double)valueDen;
                const long double fromSemi = x - (long double)ps / (long double)qs;
                const long double fromLast = x - (long double)p1 / (long double)q1;
                semiconvergent = fromSemi * fromSemi < fromLast * fromLast;
            }
            if (semiconvergent)
                return Fraction{std::int64_t(ps), std::int64_t(qs)};
            return Fraction{std::int64_t(p1), std::int64_t(q1)};
        }
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        const Wide rest = num - a * den;
        num = den;
        den = rest;
    }
    return Fraction{std::int64_t(p1), std::int64_t(q1)};
}

/// Whether `frames` at `rate` last `duration` (in `timeBase`) within half a frame:
/// |frames/rate - duration*timeBase| <= 1/(2*rate), multiplied out by rate and the time base's denominator.
bool lastsAt(const StreamTiming& timing, Fraction rate) {
    const Wide framesTime = Wide(timing.frames) * Wide(rate.den) * Wide(timing.timeBase.den);
    const Wide streamTime = Wide(timing.duration) * Wide(timing.timeBase.num) * Wide(rate.num);
    return 2 * distance(framesTime, streamTime) <= Wide(rate.den) * Wide(timing.timeBase.den);
}

constexpr std::uint32_t kLimit = std::numeric_limits<std::int32_t>::max();

/// Whether the count and duration are known and small enough for exact products (no real stream comes near).
bool knownTiming(const StreamTiming& timing) {
    constexpr std::int64_t kMaxTerm = std::int64_t(1) << 40;
    return timing.frames > 0 && timing.duration > 0 && timing.duration < kMaxTerm && timing.frames < kMaxTerm &&
           timing.timeBase.valid() && timing.timeBase.num <= kLimit && timing.timeBase.den <= kLimit;
}

bool usable(const Fraction& rate) { return rate.valid() && rate.num <= kLimit && rate.den <= kLimit; }

}  // namespace

FrameGrid::FrameGrid(Fraction rate, Fraction timeBase) {
    if (usable(rate) && timeBase.valid() && timeBase.num <= kLimit && timeBase.den <= kLimit) {
        step_ = __int128(timeBase.num) * rate.num;
        frame_ = __int128(timeBase.den) * rate.den;
    }
}

void FrameGrid::add(std::int64_t timestamp) {
    if (frame_ == 0 || offGrid_)
        return;
    if (times_++ == 0)
        origin_ = timestamp;
    // The time from the origin in grid units, A = ticks * step; its place k = A / frame to the nearest; it is
    // on the grid when A lies within a tick of k * frame.
    const __int128 offset = (__int128(timestamp) - origin_) * step_;
    const __int128 half = frame_ / 2;
    const __int128 place = offset >= 0 ? (offset + half) / frame_ : -((-offset + half) / frame_);
    const __int128 miss = offset - place * frame_;
    if (miss > step_ || miss < -step_) {
        offGrid_ = true;
        return;
    }
    if (times_ == 1) {
        first_ = last_ = beforeLast_ = place;
        return;
    }
    first_ = std::min(first_, place);
    if (place > last_) {
        beforeLast_ = last_;
        last_ = place;
    }
}

bool FrameGrid::holds(std::int64_t frames) const {
    const bool fineEnough = frame_ != 0 && 4 * step_ <= frame_;
    // Only when every frame came with its time are the places missing known to be frames lost.
    const bool everyFrameTimed = times_ >= frames;
    const __int128 lostAtTheEnd = everyFrameTimed && last_ - beforeLast_ > 1 ? last_ - beforeLast_ - 1 : 0;
    return fineEnough && !offGrid_ && times_ >= 2 && last_ - first_ + 1 <= frames + lostAtTheEnd;
}

Fraction fitFraction(std::uint64_t num, std::uint64_t den, std::uint32_t limit) {
    if (num == 0 || den == 0)
        return Fraction{0, 1};
    const Wide divisor = greatestCommonDivisor(num, den);
    return approximate(Wide(num) / divisor, Wide(den) / divisor, limit);
}

std::optional<Fraction> constantRateOf(const StreamTiming& timing) {
    if (!knownTiming(timing))
        return std::nullopt;
    for (std::size_t i = 0; i < timing.nominalRates.size(); ++i) {
        const Fraction& rate = timing.nominalRates[i];
        const bool gridHolds = i < timing.grids.size() && timing.grids[i].holds(timing.frames);
        if (usable(rate) && (lastsAt(timing, rate) || gridHolds))
            return fitFraction(std::uint64_t(rate.num), std::uint64_t(rate.den), kLimit);
    }
    return std::nullopt;
}

std::optional<Fraction> frameRateOf(const StreamTiming& timing) {
    if (const auto constant = constantRateOf(timing))
        return constant;
    if (knownTiming(timing)) {
        // frames / (duration * num/den) = frames * den / (duration * num)
        const Wide num = Wide(timing.frames) * Wide(timing.timeBase.den);
        const Wide den = Wide(timing.duration) * Wide(timing.timeBase.num);
        const Wide divisor = greatestCommonDivisor(num, den);
        return approximate(num / divisor, den / divisor, kLimit);
    }
    for (const Fraction& rate : timing.nominalRates) {
        if (usable(rate))
            return fitFraction(std::uint64_t(rate.num), std::uint64_t(rate.den), kLimit);
    }
    return std::nullopt;
}

}  // namespace vfw
