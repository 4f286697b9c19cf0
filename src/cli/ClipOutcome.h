// What one query about one file came to: its report, or why there is none.
#pragma once

#include "vfw.h"

#include <optional>
#include <string>
#include <vector>

namespace cli {

struct ClipOutcome {
    enum class Kind {
        Reported,    ///< the four lines and the record are there
        OpenFailed,  ///< the library could not open the file
        InfoFailed,  ///< the file opened, but its record could not be read
        RateFailed,  ///< the record's frame rate has scale 0
    };

    Kind kind = Kind::Reported;
    std::vector<std::string> lines;  ///< the window's four report lines
    AVIFILEINFOA record{};           ///< as read; for Reported only
    /// The library's status code; none for a frame-rate failure, which is the program's own arithmetic.
    std::optional<HRESULT> code;
    /// What went wrong, for a person, never empty: the window's text where it has one, otherwise the code.
    std::string message;
    /// What the handler or the program adds about the cause; may be empty.
    std::string detail;

    bool reported() const { return kind == Kind::Reported; }
};

/// Runs the window's query on `path` and gathers what it reports.
ClipOutcome queryOutcome(const std::string& path);

/// A status code as text: "0x80044066".
std::string codeText(HRESULT code);

}  // namespace cli
