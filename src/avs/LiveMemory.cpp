#include "LiveMemory.h"

#include "Query.h"

namespace avs {

void MemoryCharge::add(std::size_t bytes) {
    if (!query_) {
        query_ = Query::current();
        if (!query_)
            return;
        serial_ = query_->serial();
    }
    if (Query::current() != query_)
        return;
    query_->liveBytes += bytes;
    bytes_ += bytes;
}

MemoryCharge::~MemoryCharge() {
    if (query_ && Query::current() == query_ && query_->serial() == serial_)
        query_->liveBytes -= bytes_;
}

}  // namespace avs
