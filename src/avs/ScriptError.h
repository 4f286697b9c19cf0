// A script's failure: what went wrong and where.
#pragma once

#include <stdexcept>
#include <string>

namespace avs {

/// Where in which script file something stands. Line and column count from 1; 0 when unknown.
struct SourcePlace {
    std::string file;
    int line = 0;
    int column = 0;
};

/// A failed script: its message and the place, shown as "message (file, line N, column M)".
struct ScriptError {
    std::string message;
    SourcePlace place;

    std::string describe() const;
};

/// Carries a ScriptError out of the evaluation that raised it, to the script's try/catch or to the engine's
/// caller. Never leaves the engine.
class ScriptException : public std::runtime_error {
public:
    explicit ScriptException(ScriptError error) : std::runtime_error(error.message), error_(std::move(error)) {}
    const ScriptError& error() const { return error_; }
    ScriptError& error() { return error_; }

private:
    ScriptError error_;
};

}  // namespace avs
