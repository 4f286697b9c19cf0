// The handler for AVS scripts.
#pragma once

#include "Handler.h"

namespace vfw {

/// Takes .avs files. Until the script engine is in, it refuses them with a clear detail.
class AvsHandler : public Handler {
public:
    bool takesExtension(std::string_view extension) const override { return extension == ".avs"; }
    OpenResult open(ByteSource& file, const std::string& path) override;
};

}  // namespace vfw
