// How far a long read of a file has come, for whoever waits on it.
#pragma once

#include <cstdint>
#include <functional>

namespace vfw {

/// Told, now and then, how many of a file's bytes a handler has gone through, out of how many. A handler
/// that reads only headers never calls it; one that walks a whole file does, every few megabytes. It runs
/// on the thread that opened the file, inside the open, and must return quickly.
using ProgressObserver = std::function<void(std::uint64_t done, std::uint64_t total)>;

/// Sets the observer for opens on this thread (an empty one for none) and returns the one it replaces.
ProgressObserver setProgressObserver(ProgressObserver observer);

/// For handlers: passes the figures to this thread's observer, if there is one.
void reportProgress(std::uint64_t done, std::uint64_t total);

/// Sets an observer for as long as it lives, then puts the previous one back.
class ScopedProgressObserver {
public:
    explicit ScopedProgressObserver(ProgressObserver observer)
        : previous_(setProgressObserver(std::move(observer))) {}
    ~ScopedProgressObserver() { setProgressObserver(std::move(previous_)); }
    ScopedProgressObserver(const ScopedProgressObserver&) = delete;
    ScopedProgressObserver& operator=(const ScopedProgressObserver&) = delete;

private:
    ProgressObserver previous_;
};

}  // namespace vfw
