// Closes connections that have been open longer than the server allows.
//
// The HTTP library's timeout counts from the last byte read, so a client
// sending a byte a second would hold its connection for as long as it likes.
// The front tells the reaper of every connection it opens and closes; a few
// times a second the reaper shuts down the socket of each one older than the
// limit, and the library then finds the stream ended and closes it as for
// any client that left.
#pragma once
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

class ConnectionReaper {
public:
    explicit ConnectionReaper(std::chrono::milliseconds limit);
    ~ConnectionReaper();
    ConnectionReaper(const ConnectionReaper&) = delete;
    ConnectionReaper& operator=(const ConnectionReaper&) = delete;

    // key names the connection until closed() is called for it, which must
    // come before its socket is closed.
    void opened(const void* key, int socket);
    void closed(const void* key);

private:
    using Clock = std::chrono::steady_clock;
    struct Open {
        int socket;
        Clock::time_point since;
        bool shut;
    };
    void loop();
    void sweep();

    std::chrono::milliseconds limit;
    std::map<const void*, Open> open;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};
