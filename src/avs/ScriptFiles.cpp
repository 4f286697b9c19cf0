#include "ScriptFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace avs {

namespace {

/// Closes a file descriptor when it goes out of scope.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string tooLarge(std::size_t maxBytes) {
    return "the script is larger than " + std::to_string(maxBytes) + " bytes";
}

/// Opens `path` for reading when it is a regular file.
bool openRegular(const std::string& path, int* fd, std::uint64_t* size, std::string* error) {
    *fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    struct stat status;
    if (::fstat(*fd, &status) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *error = "not a regular file";
        return false;
    }
    *size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

}  // namespace

bool DiskScriptFiles::read(const std::string& path, std::size_t maxBytes, std::string* contents, std::string* error) {
    FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        *error = std::strerror(errno);
        return false;
    }
    struct stat status;
    if (::fstat(file.get(), &status) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *error = "not a regular file";
        return false;
    }
    if (static_cast<std::uint64_t>(status.st_size) > maxBytes) {
        *error = tooLarge(maxBytes);
        return false;
    }
    contents->clear();
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            *error = std::strerror(errno);
            return false;
        }
        if (got == 0)
            return true;
        if (contents->size() + static_cast<std::size_t>(got) > maxBytes) {  // the file grew while we read it
            *error = tooLarge(maxBytes);
            return false;
        }
        contents->append(buffer, static_cast<std::size_t>(got));
    }
}

bool DiskScriptFiles::readHead(const std::string& path, std::size_t maxBytes, std::string* bytes,
                               std::string* error) {
    bytes->clear();
    int fd = -1;
    std::uint64_t size = 0;
    const bool opened = openRegular(path, &fd, &size, error);
    FileHandle file(fd);
    if (!opened)
        return false;
    char buffer[64 * 1024];
    while (bytes->size() < maxBytes) {
        const std::size_t wanted = std::min(sizeof buffer, maxBytes - bytes->size());
        const ssize_t got = ::read(file.get(), buffer, wanted);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            *error = std::strerror(errno);
            return false;
        }
        if (got == 0)
            break;
        bytes->append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

std::string DiskScriptFiles::canonical(const std::string& path) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error)
        return std::filesystem::path(path).lexically_normal().string();
    return resolved.string();
}

void MemoryScriptFiles::add(const std::string& path, std::string contents) {
    files_[canonical(path)] = std::move(contents);
}

bool MemoryScriptFiles::read(const std::string& path, std::size_t maxBytes, std::string* contents,
                             std::string* error) {
    const auto found = files_.find(canonical(path));
    if (found == files_.end()) {
        *error = "no such file";
        return false;
    }
    if (found->second.size() > maxBytes) {
        *error = tooLarge(maxBytes);
        return false;
    }
    *contents = found->second;
    return true;
}

bool MemoryScriptFiles::readHead(const std::string& path, std::size_t maxBytes, std::string* bytes,
                                 std::string* error) {
    const auto found = files_.find(canonical(path));
    if (found == files_.end()) {
        bytes->clear();
        *error = "no such file";
        return false;
    }
    *bytes = found->second.substr(0, maxBytes);
    return true;
}

std::string MemoryScriptFiles::canonical(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

std::string resolveScriptPath(const std::string& folder, const std::string& given) {
    // Scripts are often written on Windows: "clips\\intro.avi" means the folder clips.
    std::string path = given;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path[0] == '/' || folder.empty())
        return path;
    return folder.back() == '/' ? folder + path : folder + "/" + path;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace avs
