// The report as people read it: the window's lines on standard output, failures on standard error.
#pragma once

#include "ClipOutcome.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

/// A detail longer than this is cut: a script's message may be megabytes long, and a line of a few
/// kilobytes still says all that a person reads.
inline constexpr std::size_t kMaxDetailBytes = 4096;

// Every text here that comes from outside (a file name, a message, a detail) is shown as appendVisible shows
// it, so that it cannot drive the terminal.

/// The line that heads a file's report when several files are reported: "==> FILE <==".
void appendHeader(std::string& out, const std::string& path);

/// The outcome's report lines, each ending in a newline; nothing for a failure.
void appendReportLines(std::string& out, const ClipOutcome& outcome);

/// The failure as standard error shows it: "framlet-info: FILE: MESSAGE (DETAIL)", the part in parentheses
/// only when there is a detail, cut at kMaxDetailBytes, ending in a newline.
std::string failureLine(const std::string& path, const ClipOutcome& outcome);

/// Any other trouble as standard error shows it: "framlet-info: SUBJECT: PROBLEM", the problem cut at
/// kMaxDetailBytes, ending in a newline.
std::string problemLine(std::string_view subject, std::string_view problem);

}  // namespace cli
