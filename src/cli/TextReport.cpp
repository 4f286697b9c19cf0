#include "TextReport.h"

namespace cli {

void appendHeader(std::string& out, const std::string& path) {
    out += "==> ";
    out += path;
    out += " <==\n";
}

void appendReportLines(std::string& out, const ClipOutcome& outcome) {
    for (const std::string& line : outcome.lines) {
        out += line;
        out += '\n';
    }
}

std::string failureLine(const std::string& path, const ClipOutcome& outcome) {
    std::string line = "framlet-info: " + path + ": " + outcome.message;
    if (!outcome.detail.empty())
        line += " (" + outcome.detail + ")";
    line += '\n';
    return line;
}

}  // namespace cli
