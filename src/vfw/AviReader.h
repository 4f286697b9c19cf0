// Reads what an AVI file's headers say about it.
#pragma once

#include "ByteSource.h"
#include "vfw.h"

#include <string>

namespace vfw {

/// Reads the headers of a RIFF AVI file (its `hdrl` list, never the media data) into `record`.
/// Returns AVIERR_OK; AVIERR_BADFORMAT for a file that is not a well-formed AVI; AVIERR_FILEREAD when the
/// file ends inside its headers or the operating system fails a read. `*detail` says what was wrong.
HRESULT readAviHeaders(ByteSource& file, AVIFILEINFOW* record, std::string* detail);

}  // namespace vfw
