#include "JsonReport.h"

#include "FrameRate.h"
#include "Json.h"

#include <cstring>
#include <string_view>

namespace cli {
namespace {

void appendNumberField(std::string& out, const char* name, std::uint32_t value) {
    out += ",\"";
    out += name;
    out += "\":";
    out += std::to_string(value);
}

void appendRecord(std::string& out, const AVIFILEINFOA& record) {
    appendNumberField(out, "width", record.dwWidth);
    appendNumberField(out, "height", record.dwHeight);
    appendNumberField(out, "length", record.dwLength);
    appendNumberField(out, "rate", record.dwRate);
    appendNumberField(out, "scale", record.dwScale);
    out += ",\"fps\":{\"fraction\":\"";
    out += frameRateFraction(record.dwRate, record.dwScale);
    out += "\",\"value\":";
    out += frameRateValue(record.dwRate, record.dwScale);
    out += '}';
    appendNumberField(out, "streams", record.dwStreams);
    out += ",\"fileType\":";
    // The library ends the text with a NUL, but a handler's record is not trusted to.
    appendJsonString(out, std::string_view(record.szFileType, strnlen(record.szFileType, sizeof record.szFileType)));
}

void appendError(std::string& out, const ClipOutcome& outcome) {
    out += ",\"error\":{\"code\":";
    if (outcome.code)
        appendJsonString(out, codeText(*outcome.code));
    else
        out += "null";
    out += ",\"message\":";
    appendJsonString(out, outcome.message);
    out += ",\"detail\":";
    appendJsonString(out, outcome.detail);
    out += '}';
}

}  // namespace

void appendJsonReport(std::string& out, const std::string& path, const ClipOutcome& outcome) {
    out += "{\"path\":";
    appendJsonString(out, path);
    if (outcome.reported())
        appendRecord(out, outcome.record);
    else
        appendError(out, outcome);
    out += "}\n";
}

}  // namespace cli
