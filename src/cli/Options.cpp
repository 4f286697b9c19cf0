#include "Options.h"

#include <string_view>

namespace cli {
namespace {

ParsedOptions usageError(std::string error) {
    ParsedOptions parsed;
    parsed.usageError = std::move(error);
    return parsed;
}

}  // namespace

ParsedOptions parseOptions(std::span<const char* const> arguments) {
    constexpr std::string_view kFilesFrom = "--files-from";
    ParsedOptions parsed;
    Options& options = parsed.options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            options.sources.push_back({NameSource::Kind::File, std::string(argument)});
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help") {
            options.action = Options::Action::Help;
            return parsed;
        } else if (argument == "--version") {
            options.action = Options::Action::Version;
            return parsed;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == kFilesFrom) {
            if (i + 1 == arguments.size())
                return usageError("option '--files-from' needs a file name");
            options.sources.push_back({NameSource::Kind::List, arguments[++i]});
        } else if (argument.starts_with(kFilesFrom) && argument[kFilesFrom.size()] == '=') {
            const std::string_view list = argument.substr(kFilesFrom.size() + 1);
            if (list.empty())
                return usageError("option '--files-from' needs a file name");
            options.sources.push_back({NameSource::Kind::List, std::string(list)});
        } else {
            return usageError("unknown option '" + std::string(argument) + "'");
        }
    }
    if (options.sources.empty())
        return usageError("no file given");
    return parsed;
}

const char* usageText() {
    return "Usage: framlet-info [OPTION]... FILE...\n"
           "Print the frame width, frame height, length in frames and frame rate of each video FILE.\n"
           "\n"
           "      --json              print one JSON object per file, each on its own line\n"
           "      --files-from=LIST   also report the files named in LIST, one name per line;\n"
           "                          '-' reads the names from standard input\n"
           "      --help              print this help and exit\n"
           "      --version           print the version and exit\n"
           "      --                  take every later argument as a file name\n"
           "\n"
           "With more than one file, each report is headed by a line '==> FILE <=='.\n"
           "Exit status: 0 when every file was reported, 1 when any could not be, 2 for a usage error.\n";
}

const char* versionText() { return "framlet-info " FRAMLET_VERSION "\n"; }

}  // namespace cli
