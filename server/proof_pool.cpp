#include "server/proof_pool.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Proofs yield the processor to reads: on a busy machine a page or a table is
// answered in milliseconds while the proofs take what is left.
void lowerPriority() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
}

}  // namespace

ProofPool::ProofPool(size_t threadCount, size_t queue) : capacity(threadCount + queue) {
    for (size_t i = 0; i < threadCount; ++i) threads.emplace_back([this] { work(); });
}

ProofPool::~ProofPool() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& t : threads) t.join();
}

bool ProofPool::reserve() {
    std::lock_guard<std::mutex> lock(mutex);
    if (held >= capacity) return false;
    ++held;
    return true;
}

void ProofPool::start(std::function<void()> proof) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        waiting.push_back(std::move(proof));
    }
    wake.notify_one();
}

void ProofPool::drain() {
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return held == 0; });
}

void ProofPool::work() {
    lowerPriority();
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !waiting.empty(); });
        if (waiting.empty()) return;  // stopping, and nothing left to prove
        std::function<void()> proof = std::move(waiting.front());
        waiting.pop_front();
        lock.unlock();
        proof();
        lock.lock();
        if (--held == 0) idle.notify_all();
    }
}
