// The threads that prove submissions, apart from the ones that read and
// answer requests, so that a queue of proofs never holds up a read. The
// queue is bounded: a submission that finds it full is refused at once (503
// busy) rather than left waiting behind proofs the server cannot catch up
// with. Proof threads run at a lower priority than the rest of the server.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ProofPool {
public:
    // threads proving at once; queue proofs waiting at most besides them.
    ProofPool(size_t threads, size_t queue);
    // Runs every proof taken, then ends.
    ~ProofPool();
    ProofPool(const ProofPool&) = delete;
    ProofPool& operator=(const ProofPool&) = delete;

    // Holds a place for one proof: false when every thread is busy and the
    // queue is full. A place held must be used by start().
    bool reserve();
    void start(std::function<void()> proof);
    // Blocks until no proof is waiting or running.
    void drain();

private:
    void work();

    size_t capacity;  // threads + queue
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> waiting;
    size_t held = 0;  // places reserved, waiting or running
    bool stopping = false;
    std::vector<std::thread> threads;
};
