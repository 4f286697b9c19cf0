#include "ReportText.h"

#include "FloatFormat.h"

namespace report {

std::array<std::string, 4> reportLines(const AVIFILEINFOA& record, long double frameRate,
                                       std::string_view decimalSeparator) {
    return {
        "AVS Width     : " + std::to_string(record.dwWidth),
        "AVS Height    : " + std::to_string(record.dwHeight),
        "AVS Length    : " + std::to_string(record.dwLength),
        "AVS Framerate : " + rtl::formatFixed3(frameRate, decimalSeparator),
    };
}

std::string openFailureMessage(HRESULT code) {
    switch (code) {
    case AVIERR_BADFORMAT:
        return "The file couldn't be read";
    case AVIERR_MEMORY:
        return "The file could not be opened because of insufficient memory.";
    case AVIERR_FILEREAD:
        return "A disk error occurred while reading the file.";
    case AVIERR_FILEOPEN:
        return "A disk error occurred while opening the file.";
    default:
        return {};
    }
}

}  // namespace report
