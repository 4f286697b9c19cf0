// Frame rates as reduced fractions, and the rule that turns a float frame rate into one.
#pragma once

#include <cstdint>
#include <optional>

namespace avs {

/// A positive rate held as a reduced fraction whose numerator and denominator both fit in 31 bits, the way
/// clips keep their frame rate.
struct Rational {
    static constexpr std::uint32_t kLimit = 0x7fffffff;

    std::uint32_t numerator = 1;
    std::uint32_t denominator = 1;

    /// `numerator / denominator` reduced. When a part still passes 2^31 - 1, the closest fraction whose parts
    /// fit instead. Empty when either part is zero or the value cannot be held (above 2^31 - 1, or so small
    /// that it would become zero).
    static std::optional<Rational> reduced(unsigned __int128 numerator, unsigned __int128 denominator);

    /// A float frame rate as a fraction: the value is taken in single precision, as scripts pass frame rates,
    /// and the result is the fraction with the smallest denominator that reads back as that same single
    /// precision number. So 23.976 gives 2997/125, 29.97 gives 2997/100 (not 30000/1001: a float cannot say
    /// which standard was meant) and 33.3333 gives 329833/9895. When no such fraction fits in 31 bits, the
    /// closest one that does. Empty for values that are not positive and finite or cannot be held.
    static std::optional<Rational> fromFloat(double value);

    /// A float frame rate as BlankClip and ImageSource take it: the value (in double precision) times 2^n,
    /// rounded to the nearest integer, over 2^n, with n the smallest power that brings the numerator to 2^24
    /// or more but no more than 24; then reduced. So 29.97 gives 31425823/1048576 and 0.1 gives
    /// 838861/8388608. Empty for values that are not positive and finite, that round to zero, or that pass
    /// 2^31 - 1.
    static std::optional<Rational> fromFloatBinary(double value);

    /// This rate times `multiplier / divisor`, as reduced() makes it.
    std::optional<Rational> scaled(std::uint64_t multiplier, std::uint64_t divisor) const {
        return reduced(static_cast<unsigned __int128>(numerator) * multiplier,
                       static_cast<unsigned __int128>(denominator) * divisor);
    }

    double value() const { return double(numerator) / double(denominator); }

    friend bool operator==(const Rational&, const Rational&) = default;
};

}  // namespace avs
