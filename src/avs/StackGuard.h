// Keeps the evaluator's recursion from running off the end of the thread's stack.
#pragma once

#include <cstddef>
#include <cstdint>

namespace avs {

/// Knows how much stack the current thread has left. The interpreter and the parser ask it before each
/// step that may recurse, and fail with a script error long before the stack would overflow.
class StackGuard {
public:
    /// Measures the current thread's stack; `reserve` is the stack kept free for the code that runs after a
    /// refusal (error handling, destructors, the caller).
    explicit StackGuard(std::size_t reserve = 256 * 1024);

    /// Whether the stack at the caller's frame has less than the reserve left.
    bool exhausted() const {
        const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        return here < floor_;
    }

private:
    std::uintptr_t floor_ = 0;  // the lowest frame address allowed (stacks grow down)
};

}  // namespace avs
