// How much proof time one address may use: a bucket per address holding a
// minute's allowance of milliseconds, refilling evenly. A submission is taken
// while its address's bucket holds any time at all, and its proof's time is
// taken out afterwards, so the bucket may go below empty: one long proof then
// costs its address the minutes it took from everybody else. The rate limit
// counts submissions; this counts what they cost.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class ProofBudget {
public:
    // msPerMinute 0 lets everything through.
    explicit ProofBudget(uint64_t msPerMinute, size_t maxAddresses = 100000)
        : msPerMinute(msPerMinute), maxAddresses(maxAddresses) {}

    // True while the address has time left.
    bool allows(const std::string& address);
    void charge(const std::string& address, std::chrono::milliseconds spent);

private:
    using Clock = std::chrono::steady_clock;
    struct Bucket {
        double ms;
        Clock::time_point updated;
    };
    Bucket& refilled(const std::string& address, Clock::time_point now);

    uint64_t msPerMinute;
    size_t maxAddresses;
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
};
