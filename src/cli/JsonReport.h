// The report for programs: one JSON object per file, on one line.
#pragma once

#include "ClipOutcome.h"

#include <string>

namespace cli {

/// Appends the outcome for `path` as one line of JSON, ending in a newline. A reported file gives
///   {"path":…,"width":…,"height":…,"length":…,"rate":…,"scale":…,
///    "fps":{"fraction":"30000/1001","value":29.97002997002997},"streams":…,"fileType":"AVI"}
/// and a failure gives
///   {"path":…,"error":{"code":"0x80044066","message":…,"detail":…}}
/// where code is null for a frame rate with scale 0 (the message is then the arithmetic's text) and detail
/// is the empty string when there is none. Strings are escaped as appendJsonString does.
void appendJsonReport(std::string& out, const std::string& path, const ClipOutcome& outcome);

}  // namespace cli
