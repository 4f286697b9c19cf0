// Read-only access to the bytes of one file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vfw {

/// The bytes of one opened file: the only way a handler reaches the outside world, so that tests and the
/// fuzzer can hand it bytes from memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    /// The file's size in bytes, as it was when it was opened.
    virtual std::uint64_t size() const = 0;

    /// Reads up to `count` bytes at `offset` into `buffer`, setting `*got` to how many were read (fewer
    /// only at the end of the file). Returns false, with `*err` set, when the operating system fails the read.
    virtual bool readAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t* got,
                        std::string* err) = 0;
};

/// A file in memory.
class MemoryByteSource : public ByteSource {
public:
    explicit MemoryByteSource(std::string bytes) : bytes_(std::move(bytes)) {}

    std::uint64_t size() const override { return bytes_.size(); }
    bool readAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t* got,
                std::string* err) override;

private:
    std::string bytes_;
};

/// A regular file on disk, opened read-only.
class PosixByteSource : public ByteSource {
public:
    /// Opens `path` without blocking (a FIFO or a device never holds the caller up) and accepts only a
    /// regular file. Returns null with `*err` set otherwise.
    static std::unique_ptr<PosixByteSource> open(const char* path, std::string* err);
    ~PosixByteSource() override;

    std::uint64_t size() const override { return size_; }
    bool readAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t* got,
                std::string* err) override;

private:
    PosixByteSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    int fd_;
    std::uint64_t size_;
};

}  // namespace vfw
