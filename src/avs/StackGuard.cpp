#include "StackGuard.h"

#if defined(__linux__)
#include <pthread.h>
#endif

namespace avs {

namespace {

// When the thread's stack cannot be measured: a budget every thread we run on has (the smallest default
// stack of the platforms is 512 KiB).
constexpr std::size_t kAssumedStack = 480 * 1024;

}  // namespace

StackGuard::StackGuard(std::size_t reserve) {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    std::uintptr_t low = here > kAssumedStack ? here - kAssumedStack : 0;
#if defined(__linux__)
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* address = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attributes, &address, &size) == 0 && address != nullptr) {
            const auto bottom = reinterpret_cast<std::uintptr_t>(address);
            if (bottom < here)
                low = bottom;
        }
        pthread_attr_destroy(&attributes);
    }
#endif
    floor_ = low + reserve < here ? low + reserve : here;
}

}  // namespace avs
