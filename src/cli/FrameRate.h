// The frame rate as the machine-readable report gives it: an exact fraction and a number.
#pragma once

#include <cstdint>
#include <string>

namespace cli {

/// `rate/scale` in lowest terms ("30000/1001", "25/1", "0/1"). `scale` must not be 0.
std::string frameRateFraction(std::uint32_t rate, std::uint32_t scale);

/// `rate/scale` as the nearest double, in the shortest text that reads back to that same double
/// ("29.97002997002997", "25.0": a whole number keeps a point), independent of the locale. `scale` must
/// not be 0.
std::string frameRateValue(std::uint32_t rate, std::uint32_t scale);

}  // namespace cli
