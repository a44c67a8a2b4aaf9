#include "server/connection_reaper.h"

#include <dirent.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

// A connection's socket: a stream socket that is not listening.
bool isConnection(int fd, ino_t& inode) {
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) return false;
    int value = 0;
    socklen_t size = sizeof value;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &value, &size) != 0 || value != SOCK_STREAM) {
        return false;
    }
    size = sizeof value;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &value, &size) != 0 || value != 0) return false;
    sockaddr_storage address;
    socklen_t addressSize = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &addressSize) != 0) return false;
    if (address.ss_family != AF_INET && address.ss_family != AF_INET6) return false;
    inode = info.st_ino;
    return true;
}

// The numeric address and port of a socket's peer.
bool peerOf(int fd, std::string& address, int& port) {
    sockaddr_storage peer;
    socklen_t size = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return false;
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (getnameinfo(reinterpret_cast<sockaddr*>(&peer), size, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        return false;
    }
    address = host;
    port = std::atoi(service);
    return true;
}

}  // namespace

void stopReading(const std::string& peerAddress, int peerPort) {
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) return;
    while (dirent* item = readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(item->d_name, &end, 10);
        ino_t inode = 0;
        std::string address;
        int port = 0;
        if (*end != '\0' || end == item->d_name || fd == dirfd(fds) ||
            !isConnection(static_cast<int>(fd), inode) ||
            !peerOf(static_cast<int>(fd), address, port)) {
            continue;
        }
        if (address == peerAddress && port == peerPort) shutdown(static_cast<int>(fd), SHUT_RD);
    }
    closedir(fds);
}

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
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) return;
    const auto now = std::chrono::steady_clock::now();
    std::set<int> present;
    while (dirent* item = readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(item->d_name, &end, 10);
        ino_t inode = 0;
        if (*end != '\0' || end == item->d_name || fd == dirfd(fds) ||
            !isConnection(static_cast<int>(fd), inode)) {
            continue;
        }
        present.insert(static_cast<int>(fd));
        auto found = seen.find(static_cast<int>(fd));
        if (found == seen.end() || found->second.inode != inode) {
            seen[static_cast<int>(fd)] = Seen{inode, now};
        } else if (now - found->second.since > limit) {
            shutdown(static_cast<int>(fd), SHUT_RDWR);
        }
    }
    closedir(fds);
    for (auto it = seen.begin(); it != seen.end();) {
        it = present.count(it->first) != 0 ? std::next(it) : seen.erase(it);
    }
}
