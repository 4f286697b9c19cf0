// The report as people read it: the window's lines on standard output, failures on standard error.
#pragma once

#include "ClipOutcome.h"

#include <string>

namespace cli {

/// The line that heads a file's report when several files are reported: "==> FILE <==".
void appendHeader(std::string& out, const std::string& path);

/// The outcome's report lines, each ending in a newline; nothing for a failure.
void appendReportLines(std::string& out, const ClipOutcome& outcome);

/// The failure as standard error shows it: "framlet-info: FILE: MESSAGE (DETAIL)", the part in parentheses
/// only when there is a detail, ending in a newline.
std::string failureLine(const std::string& path, const ClipOutcome& outcome);

}  // namespace cli
