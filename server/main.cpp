// cubewell-server: the world table, where every score is proved by its replay.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <thread>

#include "server/connection_reaper.h"
#include "server/http_front.h"
#include "server/open_world_store.h"
#include "server/proof_budget.h"
#include "server/proof_pool.h"
#include "server/rate_limit.h"
#include "server/server_options.h"
#include "server/submission_desk.h"
#include "server/utc_date.h"
#include "server/world_copy.h"
#include "server/world_core.h"

namespace {

// SIGTERM and SIGINT wait for the main thread, which stops the server: it
// takes no new connection, the requests in flight finish, and main returns 0.
sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// Every connection is a descriptor: the soft limit, often 1024, would turn
// clients away long before --connections does.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

size_t proofThreads(const ServerOptions& options) {
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return options.proofThreads == 0 ? cores : options.proofThreads;
}

int serve(const ServerOptions& options) {
    const sigset_t signals = stopSignals();
    // Blocked before any thread starts, so every thread inherits it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A client that leaves mid-answer must not end the server.
    signal(SIGPIPE, SIG_IGN);
    raiseDescriptorLimit();

    WorldClock clock;
    const std::unique_ptr<WorldStore> opened = openWorldStore(
        StoreSettings{options.db, options.syncFull, options.dbConnections, options.readDb});
    WorldStore& store = *opened;
    SubmissionLimits limits;
    limits.maxBytes = options.maxBytes;
    limits.maxPlayTime = static_cast<uint64_t>(options.maxGameMinutes) * 60 * 1000;
    limits.proofTime = std::chrono::milliseconds(options.proofMilliseconds);
    SubmissionDesk desk(store, clock, limits);
    RateLimit rate(options.ratePerMinute);
    ProofBudget budget(options.proofBudgetMs);
    WorldServices world{store, clock, desk, rate, budget, options.daily, options.maxBytes};

    ProofPool proofs(proofThreads(options), options.proofQueue);
    ConnectionReaper reaper(std::chrono::seconds(options.connectionSeconds));
    HttpFront front(options, world, proofs, reaper);
    std::fprintf(stderr, "cubewell-server: listening on %s:%d, database %s\n",
                 options.host.c_str(), front.port(), shownDatabase(options.db).c_str());
    int received = 0;
    sigwait(&signals, &received);
    // A request begun before the signal is answered; one that dawdles is cut
    // off as it would have been anyway.
    front.quiesce(std::chrono::seconds(options.connectionSeconds));
    std::fprintf(stderr, "cubewell-server: stopped\n");
    return 0;
}

int copy(const ServerOptions& options) {
    const CopyCounts counts = copyWorld(options.copyFrom, options.copyTo);
    std::printf("cubewell-server: copied %lld days, %lld entries, %lld replays and %lld setups "
                "from %s to %s\n",
                static_cast<long long>(counts.days), static_cast<long long>(counts.entries),
                static_cast<long long>(counts.replays), static_cast<long long>(counts.setups),
                options.copyFrom.c_str(), shownDatabase(options.copyTo).c_str());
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
        if (!options.copyFrom.empty()) return copy(options);
        return serve(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cubewell-server: %s\n", e.what());
        return 1;
    }
}
