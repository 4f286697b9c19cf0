#include "AvsHandler.h"

namespace vfw {

OpenResult AvsHandler::open(ByteSource&, const std::string&) {
    return OpenResult::failure(AVIERR_BADFORMAT, "AVS scripts cannot be read yet");
}

}  // namespace vfw
