// Closes connections that have been open longer than the server allows.
//
// cpp-httplib's read timeout counts from the last byte read, so a client
// sending a byte a second would hold a worker for as long as it likes. The
// reaper looks at the process's connected sockets a few times a second and
// shuts down each one older than the limit; the worker serving it then reads
// the end of the stream and closes it as for any client that left.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// Reads no more from the connection of this peer: the answer being made still
// goes out, and then the worker finds the end of the stream and closes it.
// For a request refused with its body unread, whose rest would otherwise be
// read as requests of their own. cpp-httplib hands handlers no socket, so
// the socket is found by its peer.
void stopReading(const std::string& peerAddress, int peerPort);

class ConnectionReaper {
public:
    explicit ConnectionReaper(std::chrono::milliseconds limit);
    ~ConnectionReaper();
    ConnectionReaper(const ConnectionReaper&) = delete;
    ConnectionReaper& operator=(const ConnectionReaper&) = delete;

private:
    struct Seen {
        ino_t inode;  // tells a socket from a later one given the same number
        std::chrono::steady_clock::time_point since;
    };
    void loop();
    void sweep();

    std::chrono::milliseconds limit;
    std::map<int, Seen> seen;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};
