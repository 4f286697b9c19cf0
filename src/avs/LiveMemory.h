// The memory that a query's scripts hold alive, counted where it is held.
#pragma once

#include <cstddef>
#include <cstdint>

namespace avs {

class Query;

/// Counts bytes in the memory alive of the query in progress on this thread for as long as it lives: a
/// value's string or array, a function's captures, a frame's variables, a parsed text. Counts nothing outside
/// a query, and gives nothing back to a query that has ended.
class MemoryCharge {
public:
    MemoryCharge() = default;
    explicit MemoryCharge(std::size_t bytes) { add(bytes); }
    ~MemoryCharge();
    MemoryCharge(const MemoryCharge&) = delete;
    MemoryCharge& operator=(const MemoryCharge&) = delete;

    /// Counts `bytes` more.
    void add(std::size_t bytes);

private:
    Query* query_ = nullptr;
    std::uint64_t serial_ = 0;  // of query_, which may have ended and another begun at its address
    std::size_t bytes_ = 0;
};

/// What a shared payload of `bytes` takes beyond them: its control block and the object that holds it.
constexpr std::size_t kSharedOverhead = 64;

}  // namespace avs
