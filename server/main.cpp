// cubewell-server: the world table, where every score is proved by its replay.
#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

#include "server/connection_reaper.h"
#include "server/rate_limit.h"
#include "server/server_options.h"
#include "server/submission_desk.h"
#include "server/utc_date.h"
#include "server/world_routes.h"
#include "server/world_store.h"

namespace {

// SIGTERM and SIGINT wait for the signal thread, which stops the server: it
// takes no new connection, the requests in flight finish, and main returns 0.
sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

void configure(httplib::Server& server, const ServerOptions& options) {
    const size_t threads = options.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Headers and body leave as separate writes: without this, Nagle and the
    // client's delayed ACK hold every answer some 40 ms.
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(options.maxBytes);
    server.set_read_timeout(static_cast<time_t>(options.readSeconds), 0);
    server.set_write_timeout(static_cast<time_t>(options.readSeconds), 0);
    server.set_keep_alive_timeout(static_cast<time_t>(options.readSeconds));
    // Fewer new connections, fewer to queue at a burst. The reaper still
    // bounds a connection's life.
    server.set_keep_alive_max_count(1000);
}

// The library listens with a backlog of 5: a burst of clients connecting at
// once loses SYNs, and each waits a second for the retry. Listening again on
// the bound socket only raises its backlog.
void widenBacklog(int listener) {
    if (listener >= 0) ::listen(listener, SOMAXCONN);
}

int serve(const ServerOptions& options) {
    const sigset_t signals = stopSignals();
    // Blocked before any thread starts, so every thread inherits it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A client that leaves mid-answer must not end the server.
    signal(SIGPIPE, SIG_IGN);

    WorldClock clock;
    WorldStore store(options.db, options.syncFull);
    SubmissionLimits limits;
    limits.maxBytes = options.maxBytes;
    limits.maxPlayTime = static_cast<uint64_t>(options.maxGameMinutes) * 60 * 1000;
    limits.proofTime = std::chrono::milliseconds(options.proofMilliseconds);
    SubmissionDesk desk(store, clock, limits);
    RateLimit rate(options.ratePerMinute);
    WorldServices world{store, clock, desk, rate, options.daily, options.maxBytes};

    httplib::Server server;
    configure(server, options);
    int listener = -1;
    server.set_socket_options([&listener](socket_t sock) {
        httplib::default_socket_options(sock);
        listener = sock;
    });
    addWorldRoutes(server, world);
    int port = options.port;
    const bool bound = port == 0 ? (port = server.bind_to_any_port(options.host)) > 0
                                 : server.bind_to_port(options.host, port);
    if (!bound) {
        std::fprintf(stderr, "cubewell-server: cannot listen on %s:%d\n", options.host.c_str(),
                     options.port);
        return 1;
    }
    widenBacklog(listener);
    std::fprintf(stderr, "cubewell-server: listening on %s:%d, database %s\n",
                 options.host.c_str(), port, options.db.c_str());
    ConnectionReaper reaper(std::chrono::seconds(options.connectionSeconds));
    std::atomic<bool> listenEnded{false}, stopAsked{false};
    std::thread stopper([&] {
        int received = 0;
        sigwait(&signals, &received);
        if (listenEnded) return;
        stopAsked = true;
        // A signal in the moment before the server runs would find nothing
        // to stop.
        while (!server.is_running() && !listenEnded) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        server.stop();
    });
    server.listen_after_bind();
    listenEnded = true;
    // When listening failed, the signal thread is still waiting: wake it.
    if (!stopAsked) pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    if (!stopAsked) {
        std::fprintf(stderr, "cubewell-server: the server stopped taking requests\n");
        return 1;
    }
    std::fprintf(stderr, "cubewell-server: stopped\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ServerOptions options;
    std::string error;
    if (!parseServerOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "cubewell-server: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        printServerHelp(stdout);
        return 0;
    }
    try {
        return serve(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cubewell-server: %s\n", e.what());
        return 1;
    }
}
