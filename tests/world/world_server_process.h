// The real cubewell-server on a loopback port, for the world link's tests;
// and listeners that misbehave as no real server should: one that accepts and
// never answers, one that answers without end.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// Every deadline of these tests, stretched for slow builds and machines.
inline double timeFactor() {
    double factor = 1;
    for (const char* name : {"CUBEWELL_BUILD_TIME_FACTOR", "CUBEWELL_TEST_TIME_FACTOR"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && std::atof(value) > 1) factor *= std::atof(value);
    }
    return factor;
}

inline std::chrono::milliseconds stretched(long ms) {
    return std::chrono::milliseconds(static_cast<long>(ms * timeFactor()));
}

// Waits for condition, looking every 10 ms; false when seconds (stretched)
// passed first.
inline bool waitFor(const std::function<bool()>& condition, long seconds) {
    const auto end = std::chrono::steady_clock::now() + stretched(seconds * 1000);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A port no one listens on now: bound, read and let go.
inline int freeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        return 0;
    }
    close(fd);
    return ntohs(address.sin_port);
}

// A listening loopback socket and no thread: the system completes the
// connections to it, and nobody ever answers. port gets its port.
inline int silentListener(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Takes the next connection to a silent listener and reads from it until
// text has come (the start of a request), within seconds (stretched).
inline bool requestArrives(int listening, const std::string& text, long seconds) {
    int client = -1;
    std::string got;
    const bool arrived = waitFor([&] {
        if (client < 0) client = accept4(listening, nullptr, nullptr, SOCK_NONBLOCK);
        char buffer[4096];
        const ssize_t n = client < 0 ? -1 : recv(client, buffer, sizeof buffer, 0);
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
        return got.find(text) != std::string::npos;
    }, seconds);
    if (client >= 0) close(client);
    return arrived;
}

class WorldServerProcess {
public:
    // port 0: the system picks one. folder holds the database and the log.
    // rate: the submissions one address may send a minute, 0 for no limit.
    WorldServerProcess(const std::string& folder, int port, const char* today = "2030-05-01",
                       const char* rate = "0")
        : logPath_(folder + "/server-log.txt") {
        const std::string listen = "127.0.0.1:" + std::to_string(port);
        const std::string db = folder + "/server.db";
        std::vector<std::string> args = {CUBEWELL_SERVER_BIN, "--listen", listen, "--db", db,
                                         "--rate", rate};
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::string(*e).rfind("CUBEWELL_SERVER_TODAY=", 0) != 0) env.push_back(*e);
        }
        env.push_back(std::string("CUBEWELL_SERVER_TODAY=") + today);
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(&a[0]);
        for (std::string& e : env) envp.push_back(&e[0]);
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        waitFor([&] {
            port_ = listeningPort(this->log());
            return port_ != 0 || pid_ == 0 || exited();
        }, 30);
    }
    ~WorldServerProcess() { stop(); }

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string log() const { return fileText(logPath_); }
    // How often the server answered a request line "METHOD PATH STATUS".
    // It logs an answer after sending it, so a client can hold the answer
    // before its line is written: the count stops the server first, and then
    // every answer it sent is in the log.
    int answers(const std::string& methodPathStatus) {
        stop();
        const std::string text = log();
        int count = 0;
        for (size_t at = 0; (at = text.find(" " + methodPathStatus + " ", at)) != std::string::npos; ++at) {
            ++count;
        }
        return count;
    }
    void stop() {
        if (pid_ == 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    // The port of the server's first line, "listening on 127.0.0.1:PORT", or 0.
    static int listeningPort(const std::string& log) {
        const std::string words = "listening on 127.0.0.1:";
        const size_t at = log.find(words);
        if (at == std::string::npos) return 0;
        int port = 0;
        for (size_t i = at + words.size(); i < log.size() && log[i] >= '0' && log[i] <= '9'; ++i) {
            port = port * 10 + (log[i] - '0');
        }
        return port;
    }

    bool exited() {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        pid_ = 0;
        return true;
    }

    std::string logPath_;
    pid_t pid_ = 0;
    int port_ = 0;
};

// A loopback listener run by a thread of the test: each connection is
// handed to serve(fd), which answers as it likes (or not at all) until the
// listener is destroyed.
class MisbehavingListener {
public:
    explicit MisbehavingListener(std::function<void(int fd, const std::atomic<bool>& stop)> serve)
        : serve_(std::move(serve)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 16);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~MisbehavingListener() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        thread_.join();
        close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int accepted() const { return accepted_.load(); }

private:
    void run() {
        while (!stop_) {
            const int client = accept(fd_, nullptr, nullptr);
            if (client < 0) break;
            ++accepted_;
            serve_(client, stop_);
            close(client);
        }
    }

    std::function<void(int, const std::atomic<bool>&)> serve_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};
