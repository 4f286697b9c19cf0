// framlet-info: prints what the window shows for each video file named, for scripts and terminals.
#include "ClipOutcome.h"
#include "JsonReport.h"
#include "NameQueue.h"
#include "Options.h"
#include "Progress.h"
#include "ProgressLine.h"
#include "TextReport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <unistd.h>

namespace {

constexpr int kAllReported = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

void writeOut(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

/// Writes a failure on standard error. What is already on standard output goes first, so that both keep
/// their order when they share a terminal or a file.
void writeError(const std::string& text) {
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
}

/// Queries one file. On a terminal, a count that takes a while shows its progress on standard error; the
/// line is gone before the report comes.
cli::ClipOutcome query(const std::string& path, bool showProgress) {
    if (!showProgress)
        return cli::queryOutcome(path);
    cli::ProgressLine line(path, [](const std::string& text) {
        std::fflush(stdout);
        std::fwrite(text.data(), 1, text.size(), stderr);
    });
    const vfw::ScopedProgressObserver observer(
        [&line](std::uint64_t done, std::uint64_t total) { line.update(done, total); });
    cli::ClipOutcome outcome = cli::queryOutcome(path);
    line.finish();
    return outcome;
}

/// Reports every file the queue gives; returns whether every one was reported.
bool reportAll(cli::NameQueue& names, bool json) {
    bool allReported = true;
    std::string out;
    std::optional<std::string> path = names.next();
    // Whether reports get headers depends on whether there is a second file, so it is looked for first.
    std::optional<std::string> following = path ? names.next() : std::nullopt;
    const bool headed = !json && following;
    bool first = true;
    const bool showProgress = isatty(STDERR_FILENO) == 1;
    while (path) {
        const cli::ClipOutcome outcome = query(*path, showProgress);
        out.clear();
        if (json) {
            cli::appendJsonReport(out, *path, outcome);
        } else {
            if (headed) {
                if (!first)
                    out += '\n';
                cli::appendHeader(out, *path);
            }
            cli::appendReportLines(out, outcome);
        }
        writeOut(out);
        if (!outcome.reported()) {
            allReported = false;
            if (!json)
                writeError(cli::failureLine(*path, outcome));
        }
        first = false;
        path = std::move(following);
        following = path ? names.next() : std::nullopt;
    }
    return allReported;
}

int run(int argc, char** argv) {
    const cli::ParsedOptions parsed =
        cli::parseOptions(std::span<const char* const>(argv + 1, argc > 0 ? std::size_t(argc - 1) : 0));
    if (!parsed.ok()) {
        writeError("framlet-info: " + parsed.usageError + "\nTry 'framlet-info --help'.\n");
        return kUsageError;
    }
    const cli::Options& options = parsed.options;
    switch (options.action) {
    case cli::Options::Action::Help:
        std::fputs(cli::usageText(), stdout);
        return kAllReported;
    case cli::Options::Action::Version:
        std::fputs(cli::versionText(), stdout);
        return kAllReported;
    case cli::Options::Action::Report:
        break;
    }

    bool listsRead = true;
    cli::NameQueue names(options.sources, [&listsRead](const std::string& list, const std::string& problem) {
        listsRead = false;
        const std::string shown = list == "-" ? "standard input" : list;
        writeError("framlet-info: " + shown + ": list of file names: " + problem + "\n");
    });
    const bool allReported = reportAll(names, options.json);
    return allReported && listsRead ? kAllReported : kSomeFailed;
}

}  // namespace

int main(int argc, char** argv) {
    int status;
    try {
        status = run(argc, argv);
    } catch (const std::exception& error) {
        writeError(std::string("framlet-info: ") + error.what() + "\n");
        status = kSomeFailed;
    }
    // Output that cannot be written (a full disk, say) is a failure like any other.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "framlet-info: cannot write the report: %s\n", std::strerror(errno));
        status = kSomeFailed;
    }
    return status;
}
