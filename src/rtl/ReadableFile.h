// The one way the program opens a file that a user or a script names: for reading, and never a device.
#pragma once

#include <cstdint>
#include <string>

namespace rtl {

/// A file descriptor open for reading, closed when it goes.
class ReadableFile {
public:
    ReadableFile() = default;
    ReadableFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~ReadableFile();
    ReadableFile(ReadableFile&& other) noexcept;
    ReadableFile& operator=(ReadableFile&& other) noexcept;
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    /// The size of a regular file when it was opened; 0 for a pipe.
    std::uint64_t size() const { return size_; }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

/// What an open accepts besides a regular file.
enum class AlsoAccept { Nothing, Pipe };

/// Opens `path` for reading when it names a regular file (or, when asked, a named pipe). Opening a device
/// can do something (opening /dev/ptmx makes a pseudo-terminal, a tape drive rewinds), so the name is
/// checked with stat before it is opened; the open uses O_NOCTTY | O_NONBLOCK | O_CLOEXEC, so nothing
/// blocks, becomes the controlling terminal or reaches a child process, and the opened file is checked
/// again with fstat, in case the name changed in between. A pipe is opened blocking: its reader waits for
/// its writer. Returns a closed file with `*error` set otherwise: the system's text, "is a directory" or
/// "is not a regular file".
ReadableFile openReadable(const std::string& path, AlsoAccept also, std::string* error);

}  // namespace rtl
