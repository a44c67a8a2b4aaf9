// The world's core on libmicrohttpd: a few threads, each waiting on epoll for
// many connections at once, so that an idle or slow connection costs its
// buffers and no thread. The front reads heads and bodies, hands whole
// requests to the core, runs submissions' proofs on the proof pool with their
// connections suspended meanwhile, and sends what the core answers.
//
// Its bounds: connections in all and per address, a request's head within
// the connection's memory (a longer one is refused), the inactivity timeout
// and, through the reaper, a whole connection's life. A body announced over
// the limit is refused before a byte of it is read, and no "100 Continue" goes
// out for it; one in chunks is cut off when it passes the limit.
#pragma once
#include <microhttpd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "server/connection_reaper.h"
#include "server/proof_pool.h"
#include "server/server_options.h"
#include "server/world_core.h"

class HttpFront {
public:
    // Listens and serves at once; throws std::runtime_error when it cannot.
    HttpFront(const ServerOptions& options, WorldServices& world, ProofPool& proofs,
              ConnectionReaper& reaper);
    // Stops at once: the connections still open are closed.
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    uint16_t port() const;
    // Takes no new connection, then waits, at most grace, until every request
    // begun is answered.
    void quiesce(std::chrono::milliseconds grace);

    // What libmicrohttpd calls back with: the front's own state.
    struct Shared {
        Shared(WorldServices& world, ProofPool& proofs, ConnectionReaper& reaper, int retrySeconds)
            : world(world), proofs(proofs), reaper(reaper), retrySeconds(retrySeconds) {}
        WorldServices& world;
        ProofPool& proofs;
        ConnectionReaper& reaper;
        int retrySeconds;
        std::atomic<int> inFlight{0};  // requests begun and not yet ended
        std::atomic<bool> stopping{false};  // from now on, no new connection
        // The statuses of the library's own refusals, by the thread that
        // sent them, until that thread closes their connections.
        std::mutex refusalsMutex;
        std::map<std::thread::id, std::deque<int>> refusals;
    };

private:
    Shared shared;
    MHD_Daemon* daemon = nullptr;
};
