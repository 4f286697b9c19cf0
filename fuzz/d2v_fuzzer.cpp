// Feeds arbitrary text to the DGIndex project reader: it must take it as a project with figures a clip can
// have, or refuse it with a message that names a line, and never crash or hang.
#include "filters/D2vProject.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    avs::D2vProject project;
    std::string error;
    if (avs::readD2vProject(text, &project, &error)) {
        const bool sound = project.width > 0 && project.height > 0 && project.frameCount >= 0 &&
                           project.pictureCount >= 0 && project.frameCount <= 2 * project.pictureCount;
        if (!sound)
            std::abort();
    } else if (error.rfind("line ", 0) != 0) {
        std::abort();
    }
    return 0;
}
