// The size of a picture read from the first bytes of its file, without decoding it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace avs {

/// What an image file's header says.
struct ImageHeader {
    std::string format;  // "BMP", "PNG", "JPEG", "GIF", "PPM", "PGM", "PBM", "TGA" or "TIFF"
    int width = 0;
    int height = 0;
    bool alpha = false;  // the picture carries transparency
    /// GIF only: the number of images, when every one was seen before the end of the bytes given (0 when not
    /// counted), and the delay before the second image in hundredths of a second (0 when none was given).
    int imageCount = 0;
    int firstDelay = 0;
};

/// Reads the header of the image file `fileName` (its extension decides only for TGA, which has no
/// signature) from its first bytes. Fails, with `*error` naming the file, for an unknown format, a header cut
/// short or broken, or a size of zero or above 2^31 - 1.
bool readImageHeader(std::string_view bytes, std::string_view fileName, ImageHeader* header, std::string* error);

/// The file name for frame `number` from a template that may hold one integer conversion, as printf writes
/// it: %d or %i or %u with the flags - 0 + and space and a width up to 64 ("%06d"); "%%" is a percent sign.
/// A template without a conversion names the same file for every frame. Fails, with `*error` set, for any
/// other conversion or for more than one.
bool frameFileName(std::string_view pattern, std::int64_t number, std::string* name, std::string* error);

}  // namespace avs
