#include "server/connection_reaper.h"

#include <sys/socket.h>

#include <algorithm>

ConnectionReaper::ConnectionReaper(std::chrono::milliseconds limit)
    : limit(limit), thread([this] { loop(); }) {}

ConnectionReaper::~ConnectionReaper() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void ConnectionReaper::opened(const void* key, int socket) {
    std::lock_guard<std::mutex> lock(mutex);
    open[key] = Open{socket, Clock::now(), false};
}

void ConnectionReaper::closed(const void* key) {
    // Under the lock, so that no sweep shuts a socket number that is being
    // closed and could be given to another connection.
    std::lock_guard<std::mutex> lock(mutex);
    open.erase(key);
}

void ConnectionReaper::loop() {
    // Often enough that a connection outlives its limit by a fraction of it.
    const auto interval = std::max(std::chrono::milliseconds(50),
                                   std::min(std::chrono::milliseconds(250), limit / 4));
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        wake.wait_for(lock, interval);
        if (!stopping) sweep();
    }
}

void ConnectionReaper::sweep() {
    const Clock::time_point now = Clock::now();
    for (auto& [key, connection] : open) {
        if (!connection.shut && now - connection.since > limit) {
            shutdown(connection.socket, SHUT_RDWR);
            connection.shut = true;
        }
    }
}
