#include "ClipQuery.h"

#include "DecimalSeparator.h"
#include "MathError.h"
#include "ReportText.h"

#include <cstring>

namespace report {
namespace {

/// Gives back an open file and stops the library, however the query ends.
class OpenFileGuard {
public:
    explicit OpenFileGuard(PAVIFILE file) : file_(file) {}
    ~OpenFileGuard() {
        AVIFileRelease(file_);
        AVIFileExit();
    }
    OpenFileGuard(const OpenFileGuard&) = delete;
    OpenFileGuard& operator=(const OpenFileGuard&) = delete;

private:
    PAVIFILE file_;
};

}  // namespace

void queryClip(const std::string& fileName, ReportSink& sink) {
    sink.clear();
    AVIFileInit();

    PAVIFILE file = nullptr;
    const HRESULT opened = AVIFileOpenA(&file, fileName.c_str(), OF_READ, nullptr);
    if (opened != AVIERR_OK) {
        const std::string detail = vfw::lastOpenErrorDetail();
        AVIFileExit();
        sink.openFailed(opened, openFailureMessage(opened), detail);
        return;
    }
    OpenFileGuard guard(file);

    // Room for the wide record, although the 8-bit one is asked for: whichever variant fills it, the
    // numeric fields lie at the same offsets.
    AVIFILEINFOW buffer{};
    const HRESULT read = AVIFileInfoA(file, reinterpret_cast<LPAVIFILEINFOA>(&buffer), sizeof buffer);
    if (read != AVIERR_OK) {
        sink.infoFailed(read);
        return;
    }
    AVIFILEINFOA record;
    std::memcpy(&record, &buffer, sizeof record);

    const long double frameRate = rtl::divideExtended(record.dwRate, record.dwScale);
    sink.recordRead(record);
    for (const std::string& line : reportLines(record, frameRate, rtl::decimalSeparator()))
        sink.appendLine(line);
}

}  // namespace report
