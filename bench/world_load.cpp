// The world benchmark's load: CLIENTS threads, each on one kept-alive
// connection, send the given replay files to a server on loopback. Written in
// C++ on plain sockets so that the clients, which share the two cores with
// the server, cost little next to it. Prints one line:
//   stored PER_SECOND p50 MS p99 MS refused COUNT unanswered COUNT
// where refused counts every submission not stored, and unanswered those of
// them that had no answer at all (the connection failed, was closed or
// stayed silent for 30 seconds).
//
//     world_load PORT CLIENTS FILE...
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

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
    std::atomic<int> unanswered{0};
};

// One kept-alive connection to the server, speaking just enough HTTP/1.1 for
// a submission: the request leaves in one write, as libcurl sends a small
// body, and the answer is read to the end its length gives.
class Connection {
public:
    explicit Connection(int port) : fd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const timeval wait{30, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) close();
    }
    ~Connection() { close(); }

    // The answer's status, or 0 when the connection failed.
    int post(const std::string& body) {
        const std::string request = "POST /v1/scores?name=Bench HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                    "Content-Type: application/octet-stream\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\n\r\n" + body;
        if (fd < 0 || !sendAll(request)) return 0;
        return readAnswer();
    }

private:
    bool sendAll(const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    bool fill() {
        char chunk[4096];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        pending.append(chunk, static_cast<size_t>(n));
        return true;
    }

    int readAnswer() {
        size_t headEnd;
        while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
            if (pending.size() > 65536 || !fill()) return fail();
        }
        const int status = pending.size() > 12 ? atoi(pending.c_str() + 9) : 0;
        const std::string head = pending.substr(0, headEnd);
        const size_t lengthAt = head.find("Content-Length: ");
        const size_t length = lengthAt == std::string::npos
                                  ? 0
                                  : static_cast<size_t>(atol(head.c_str() + lengthAt + 16));
        while (pending.size() < headEnd + 4 + length) {
            if (!fill()) return fail();
        }
        pending.erase(0, headEnd + 4 + length);
        return status;
    }

    int fail() {
        close();
        return 0;
    }

    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    int fd;
    std::string pending;
};

void sendShare(Load& load, int port, size_t first, size_t step) {
    Connection connection(port);
    std::vector<double> mine;
    for (size_t i = first; i < load.bodies.size(); i += step) {
        const auto started = Clock::now();
        const int status = connection.post(load.bodies[i]);
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        if (status != 201) ++load.refused;
        if (status == 0) ++load.unanswered;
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
    printf("stored %.1f p50 %.2f p99 %.2f refused %d unanswered %d\n",
           (static_cast<double>(load.bodies.size()) - load.refused) / seconds,
           percentile(load.latencies, 0.5), percentile(load.latencies, 0.99), load.refused.load(),
           load.unanswered.load());
    return load.refused == 0 ? 0 : 1;
}
