/*
 * Meters proof time by address without a timer: allows() and charge() both go through refilled(),
 * which credits the time passed since the bucket was last touched before it is read or debited.
 * Both hold the mutex throughout.
 */
#include "server/proof_budget.h"

#include <algorithm>

// The caller must hold the mutex, and may use the reference only while it does, since another call
// can erase the bucket.
ProofBudget::Bucket& ProofBudget::refilled(const std::string& address, Clock::time_point now) {
    auto found = buckets.find(address);
    if (found == buckets.end()) {
        if (buckets.size() >= maxAddresses) {
            // Only a bucket in debt is worth keeping: a full one is what a
            // new one would be.
            for (auto it = buckets.begin(); it != buckets.end();) {
                it = it->second.ms >= static_cast<double>(msPerMinute) ? buckets.erase(it)
                                                                       : std::next(it);
            }
            if (buckets.size() >= maxAddresses) buckets.clear();
        }
        found = buckets.emplace(address, Bucket{static_cast<double>(msPerMinute), now}).first;
    }
    Bucket& bucket = found->second;
    const double minutes = std::chrono::duration<double>(now - bucket.updated).count() / 60.0;
    // At 20000 ms a minute, a bucket at -10000 is back to 0 after 30 seconds and full after 90.
    bucket.ms = std::min<double>(static_cast<double>(msPerMinute),
                                 bucket.ms + minutes * static_cast<double>(msPerMinute));
    bucket.updated = now;
    return bucket;
}

bool ProofBudget::allows(const std::string& address) {
    if (msPerMinute == 0) return true;
    std::lock_guard<std::mutex> lock(mutex);
    return refilled(address, Clock::now()).ms > 0.0;
}

void ProofBudget::charge(const std::string& address, std::chrono::milliseconds spent) {
    if (msPerMinute == 0) return;
    std::lock_guard<std::mutex> lock(mutex);
    refilled(address, Clock::now()).ms -= static_cast<double>(spent.count());
}
