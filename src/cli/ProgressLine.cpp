#include "ProgressLine.h"

#include <utility>

namespace cli {
namespace {

// Goes back to the line's start and clears to its end (the terminal's "erase in line").
constexpr const char* kRewind = "\r\033[K";

}  // namespace

ProgressLine::ProgressLine(std::string name, Writer write, Clock clock)
    : name_(std::move(name)), write_(std::move(write)), clock_(std::move(clock)), start_(clock_()) {}

void ProgressLine::update(std::uint64_t done, std::uint64_t total) {
    const auto now = clock_();
    if (now - start_ < kQuietStart || (written_ && now - lastWritten_ < kInterval))
        return;
    const auto percent =
        done >= total ? 100 : static_cast<unsigned>(static_cast<unsigned __int128>(done) * 100 / total);
    write_(std::string(kRewind) + "framlet-info: " + name_ + ": counting frames, " + std::to_string(percent) +
           "%");
    written_ = true;
    lastWritten_ = now;
}

void ProgressLine::finish() {
    if (!written_)
        return;
    written_ = false;
    write_(kRewind);
}

}  // namespace cli
