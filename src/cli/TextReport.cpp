#include "TextReport.h"

#include "VisibleText.h"

namespace cli {

void appendHeader(std::string& out, const std::string& path) {
    out += "==> ";
    appendVisible(out, path);
    out += " <==\n";
}

void appendReportLines(std::string& out, const ClipOutcome& outcome) {
    for (const std::string& line : outcome.lines) {
        out += line;
        out += '\n';
    }
}

std::string failureLine(const std::string& path, const ClipOutcome& outcome) {
    std::string line = "framlet-info: ";
    appendVisible(line, path);
    line += ": ";
    appendVisible(line, outcome.message);
    if (!outcome.detail.empty()) {
        line += " (";
        appendVisibleCut(line, outcome.detail, kMaxDetailBytes);
        line += ')';
    }
    line += '\n';
    return line;
}

std::string problemLine(std::string_view subject, std::string_view problem) {
    std::string line = "framlet-info: ";
    appendVisible(line, subject);
    line += ": ";
    appendVisibleCut(line, problem, kMaxDetailBytes);
    line += '\n';
    return line;
}

}  // namespace cli
