// Numbers stored most significant byte first, as MP4 boxes and PNG chunks store them.
#pragma once

#include <cstdint>

namespace vfw {

/// The 32-bit number stored big-endian at `bytes`.
inline std::uint32_t bigEndian32(const unsigned char* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

}  // namespace vfw
