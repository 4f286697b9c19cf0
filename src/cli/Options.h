// The command line of framlet-info.
#pragma once

#include "NameQueue.h"

#include <span>
#include <string>
#include <vector>

namespace cli {

struct Options {
    enum class Action { Report, Help, Version };

    Action action = Action::Report;
    bool json = false;
    std::vector<NameSource> sources;  ///< files and lists of files, in command-line order
};

/// The outcome of reading the command line: options, or what is wrong with it.
struct ParsedOptions {
    Options options;
    std::string usageError;  ///< "unknown option '--x'", say; empty when the command line is fine

    bool ok() const { return usageError.empty(); }
};

/// Reads the arguments after the program name. Options may stand anywhere among the files, as with the
/// GNU tools, up to a `--`; a lone `-` is a file name. Arguments are taken in order, and --help or
/// --version decides the run as soon as it is met. A run that names no file and no list is a usage error.
ParsedOptions parseOptions(std::span<const char* const> arguments);

/// The --help text.
const char* usageText();

/// The --version line: "framlet-info 0.1.0".
const char* versionText();

}  // namespace cli
