// How many submissions one address may send: a bucket per address that
// holds a minute's allowance and refills evenly. The table of addresses is
// bounded; when it is full, the buckets that have refilled are dropped first,
// and if none has, every bucket is (a flood of addresses then costs it its
// memory, never the server its).
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimit {
public:
    // perMinute 0 lets everything through.
    explicit RateLimit(uint32_t perMinute, size_t maxAddresses = 100000)
        : perMinute(perMinute), maxAddresses(maxAddresses) {}

    // Takes one from the address's bucket; false when it is empty.
    bool allow(const std::string& address);

private:
    using Clock = std::chrono::steady_clock;
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };
    void makeRoom(Clock::time_point now);

    uint32_t perMinute;
    size_t maxAddresses;
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
};
