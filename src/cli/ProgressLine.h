// The line on a terminal that shows how far a long count has come.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace cli {

/// Shows, on one line that rewrites itself, how far the reading of one file has come. It stays silent for
/// the first half second, so the many files that answer at once never flicker, and it rewrites itself at
/// most ten times a second, so the work it reports on pays nothing for it.
class ProgressLine {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Writer = std::function<void(const std::string&)>;

    /// `name` is the file as the user gave it; `write` puts text on the terminal.
    ProgressLine(std::string name, Writer write, Clock clock = std::chrono::steady_clock::now);
    ~ProgressLine() { finish(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    /// `done` of `total` bytes are read.
    void update(std::uint64_t done, std::uint64_t total);
    /// Wipes the line, if one was written, so the report that follows starts on a clean line.
    void finish();

    static constexpr std::chrono::milliseconds kQuietStart{500};
    static constexpr std::chrono::milliseconds kInterval{100};

private:
    std::string name_;
    Writer write_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastWritten_{};
    bool written_ = false;
};

}  // namespace cli
