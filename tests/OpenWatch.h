// Counts the times a file is opened, by anyone: to show that a reader never opens what it refuses.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace testing_support {

/// How many times `path` was opened while `action` ran. Opening some files does something (a pipe's writer
/// sees a reader come, /dev/ptmx makes a pseudo-terminal), so a refusal made after the open is too late.
inline int opensDuring(const std::string& path, const std::function<void()>& action) {
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, path.c_str(), IN_OPEN) < 0) {
        if (watch >= 0)
            close(watch);
        throw std::runtime_error("cannot watch " + path);
    }
    action();
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            opens += (event->mask & IN_OPEN) != 0;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    return opens;
}

}  // namespace testing_support
