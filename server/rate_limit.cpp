/*
 * Admits or refuses a submission by its address's token bucket, which is topped up from the time
 * passed whenever that address asks, so no background thread is needed.
 */
#include "server/rate_limit.h"

#include <algorithm>

bool RateLimit::allow(const std::string& address) {
    if (perMinute == 0) return true;
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex);
    auto found = buckets.find(address);
    if (found == buckets.end()) {
        if (buckets.size() >= maxAddresses) makeRoom(now);
        found = buckets.emplace(address, Bucket{static_cast<double>(perMinute), now}).first;
    }
    Bucket& bucket = found->second;
    const double minutes = std::chrono::duration<double>(now - bucket.updated).count() / 60.0;
    // At 120 a minute a bucket gains 2 tokens a second, so an empty one admits again after half a
    // second.
    bucket.tokens = std::min<double>(perMinute, bucket.tokens + minutes * perMinute);
    bucket.updated = now;
    // A refusal takes nothing, so the fraction gathered so far still counts.
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

void RateLimit::makeRoom(Clock::time_point now) {
    // A bucket untouched for a minute is full again: forgetting it changes nothing.
    for (auto it = buckets.begin(); it != buckets.end();) {
        it = now - it->second.updated >= std::chrono::minutes(1) ? buckets.erase(it) : std::next(it);
    }
    if (buckets.size() >= maxAddresses) buckets.clear();
}
