#include "Query.h"

#include <atomic>

namespace avs {

namespace {

thread_local Query* currentQuery = nullptr;
std::atomic<std::uint64_t> lastSerial{0};

}  // namespace

Query::Query(const EngineLimits& limits) : limits_(limits), serial_(++lastSerial) {}

Query* Query::current() { return currentQuery; }

const Query::Probe* Query::findProbe(const std::string& path, const TrackChoice& tracks) const {
    const auto found = probes_.find(ProbeKey{path, tracks.video, tracks.audio});
    return found == probes_.end() ? nullptr : &found->second;
}

void Query::keepProbe(const std::string& path, const TrackChoice& tracks, Probe probe) {
    probes_.insert_or_assign(ProbeKey{path, tracks.video, tracks.audio}, std::move(probe));
}

QueryScope::QueryScope(const EngineLimits& limits) : query_(currentQuery) {
    if (!query_) {
        own_ = std::make_unique<Query>(limits);
        query_ = own_.get();
        currentQuery = query_;
    }
}

QueryScope::~QueryScope() {
    if (own_)
        currentQuery = nullptr;
}

}  // namespace avs
