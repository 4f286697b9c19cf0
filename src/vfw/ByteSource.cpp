#include "ByteSource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vfw {

bool MemoryByteSource::readAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t* got,
                              std::string*) {
    *got = 0;
    if (count > 0 && offset < bytes_.size()) {
        *got = std::min<std::uint64_t>(count, bytes_.size() - offset);
        std::memcpy(buffer, bytes_.data() + offset, *got);
    }
    return true;
}

std::unique_ptr<PosixByteSource> PosixByteSource::open(const char* path, std::string* err) {
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *err = std::strerror(errno);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        *err = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        *err = S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file";
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<PosixByteSource>(new PosixByteSource(fd, static_cast<std::uint64_t>(st.st_size)));
}

PosixByteSource::~PosixByteSource() { ::close(fd_); }

bool PosixByteSource::readAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t* got,
                             std::string* err) {
    *got = 0;
    char* out = static_cast<char*>(buffer);
    while (*got < count) {
        ssize_t n = pread(fd_, out + *got, count - *got, static_cast<off_t>(offset + *got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *err = std::strerror(errno);
            return false;
        }
        if (n == 0)
            break;
        *got += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace vfw
