#include "ReadableFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rtl {

ReadableFile::~ReadableFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)) {}

ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

namespace {

/// Whether a file of this mode may be read; otherwise says why not.
bool acceptable(mode_t mode, AlsoAccept also, std::string* error) {
    if (S_ISREG(mode) || (also == AlsoAccept::Pipe && S_ISFIFO(mode)))
        return true;
    *error = S_ISDIR(mode) ? "is a directory" : "is not a regular file";
    return false;
}

}  // namespace

ReadableFile openReadable(const std::string& path, AlsoAccept also, std::string* error) {
    struct stat named;
    if (::stat(path.c_str(), &named) != 0) {
        *error = std::strerror(errno);
        return {};
    }
    if (!acceptable(named.st_mode, also, error))
        return {};
    const int flags = O_RDONLY | O_NOCTTY | O_CLOEXEC | (S_ISFIFO(named.st_mode) ? 0 : O_NONBLOCK);
    int fd;
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);  // a pipe's open waits, and a signal may cut the wait short
    if (fd < 0) {
        *error = std::strerror(errno);
        return {};
    }
    struct stat opened;
    const bool known = ::fstat(fd, &opened) == 0;
    ReadableFile file(fd, known && S_ISREG(opened.st_mode) ? static_cast<std::uint64_t>(opened.st_size) : 0);
    if (!known) {
        *error = std::strerror(errno);
        return {};
    }
    if (!acceptable(opened.st_mode, also, error))
        return {};
    return file;
}

}  // namespace rtl
