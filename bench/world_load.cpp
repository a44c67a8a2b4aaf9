// The world benchmark's load: CLIENTS threads, each on one kept-alive
// connection, send the given replay files to a server on loopback. Written in
// C++ so that the clients, which share the two cores with the server, cost
// little next to it. Prints one line:
//   stored PER_SECOND p50 MS p99 MS refused COUNT
//
//     world_load PORT CLIENTS FILE...
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string readWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Load {
    std::vector<std::string> bodies;
    std::mutex lock;
    std::vector<double> latencies;  // milliseconds
    std::atomic<int> refused{0};
};

void sendShare(Load& load, int port, size_t first, size_t step) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    // Headers and body leave as two writes: without this, Nagle holds the
    // body for the server's delayed ACK, some 40 ms a request.
    client.set_tcp_nodelay(true);
    client.set_read_timeout(30, 0);
    std::vector<double> mine;
    for (size_t i = first; i < load.bodies.size(); i += step) {
        const auto started = Clock::now();
        auto result = client.Post("/v1/scores?name=Bench", load.bodies[i],
                                  "application/octet-stream");
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        if (!result || result->status != 201) ++load.refused;
    }
    std::lock_guard<std::mutex> hold(load.lock);
    load.latencies.insert(load.latencies.end(), mine.begin(), mine.end());
}

double percentile(const std::vector<double>& sorted, double fraction) {
    const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(sorted.size() * fraction));
    return sorted[at];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: world_load PORT CLIENTS FILE...\n");
        return 2;
    }
    const int port = atoi(argv[1]);
    const int clients = std::max(1, atoi(argv[2]));
    Load load;
    for (int i = 3; i < argc; ++i) load.bodies.push_back(readWhole(argv[i]));
    const auto started = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back(sendShare, std::ref(load), port, static_cast<size_t>(c),
                             static_cast<size_t>(clients));
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::sort(load.latencies.begin(), load.latencies.end());
    printf("stored %.1f p50 %.2f p99 %.2f refused %d\n",
           (static_cast<double>(load.bodies.size()) - load.refused) / seconds,
           percentile(load.latencies, 0.5), percentile(load.latencies, 0.99), load.refused.load());
    return load.refused == 0 ? 0 : 1;
}
