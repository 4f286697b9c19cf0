// One query: what a video file is, from its name to the four report lines or a message.
#pragma once

#include "vfw.h"

#include <string>

namespace report {

/// Where one query's results go: the window's report view and message dialog, or a terminal.
class ReportSink {
public:
    virtual ~ReportSink() = default;

    /// Empties the report view. Always the first call, so a failed query leaves no earlier report behind.
    virtual void clear() = 0;
    /// Adds one report line at the end.
    virtual void appendLine(const std::string& line) = 0;
    /// The file could not be opened. `message` is the fixed text for `code` (empty for a code without one),
    /// `detail` what the handler said about it (may be empty).
    virtual void openFailed(HRESULT code, const std::string& message, const std::string& detail) = 0;
    /// The file opened but its record could not be read. The window shows nothing for this.
    virtual void infoFailed(HRESULT code) { (void)code; }
    /// The record as read, before its lines are added: for callers that want more than the four lines.
    virtual void recordRead(const AVIFILEINFOA& record) { (void)record; }
};

/// Asks the video-file library about `fileName` and reports to `sink`. The library is started and stopped
/// and the file released within the call on every path. A frame rate with scale 0 throws rtl::MathError
/// (after the file is released and the library stopped) and adds no line.
void queryClip(const std::string& fileName, ReportSink& sink);

}  // namespace report
