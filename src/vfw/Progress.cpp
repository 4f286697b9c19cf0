#include "Progress.h"

#include <utility>

namespace vfw {
namespace {

thread_local ProgressObserver observer;

}  // namespace

ProgressObserver setProgressObserver(ProgressObserver replacement) {
    return std::exchange(observer, std::move(replacement));
}

void reportProgress(std::uint64_t done, std::uint64_t total) {
    if (observer)
        observer(done, total);
}

}  // namespace vfw
