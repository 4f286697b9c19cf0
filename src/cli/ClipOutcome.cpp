#include "ClipOutcome.h"

#include "ClipQuery.h"
#include "MathError.h"

#include <cstdio>

namespace cli {
namespace {

/// Keeps everything the query reports in one outcome.
class OutcomeSink : public report::ReportSink {
public:
    explicit OutcomeSink(ClipOutcome& outcome) : outcome_(outcome) {}

    void clear() override { outcome_ = ClipOutcome{}; }
    void appendLine(const std::string& line) override { outcome_.lines.push_back(line); }
    void openFailed(HRESULT code, const std::string& message, const std::string& detail) override {
        outcome_.kind = ClipOutcome::Kind::OpenFailed;
        outcome_.code = code;
        outcome_.message = message.empty() ? "error " + codeText(code) : message;
        outcome_.detail = detail;
    }
    void infoFailed(HRESULT code) override {
        outcome_.kind = ClipOutcome::Kind::InfoFailed;
        outcome_.code = code;
        outcome_.message = "The file's information could not be read (error " + codeText(code) + ")";
    }
    void recordRead(const AVIFILEINFOA& record) override { outcome_.record = record; }

private:
    ClipOutcome& outcome_;
};

}  // namespace

ClipOutcome queryOutcome(const std::string& path) {
    ClipOutcome outcome;
    OutcomeSink sink(outcome);
    try {
        report::queryClip(path, sink);
    } catch (const rtl::MathError& error) {
        outcome = ClipOutcome{};
        outcome.kind = ClipOutcome::Kind::RateFailed;
        outcome.message = error.what();
        outcome.detail = "the frame rate's scale is 0";
    }
    return outcome;
}

std::string codeText(HRESULT code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(static_cast<std::uint32_t>(code)));
    return text;
}

}  // namespace cli
